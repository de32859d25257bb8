#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/IPropertyCollectionObject.h"
#include "Mimics/DrawingD2D/WindowsBindings/SubStringProperty.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {
class PropertyDescriptor;
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The sub-strings of a string interpolation, in order. An entry keeps the
// name it was made with; page files number them by position.
class StringPropertyCollectionObject : public IPropertyCollectionObject {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> SubStringCountPD; // "SubStringCount"

    StringPropertyCollectionObject() noexcept = default;
    StringPropertyCollectionObject(const StringPropertyCollectionObject&) = delete;
    StringPropertyCollectionObject& operator=(const StringPropertyCollectionObject&) = delete;
    ~StringPropertyCollectionObject() override;

    const TypeDescriptor* GetType() const override;

    uint32_t GetCount() const override { return _count; }
    void InsertAt(uint32_t index) override;
    void RemoveAt(uint32_t index) override;
    void SetAt(uint32_t index, const StringBuffer& text) override;
    StringBuffer GetAt(uint32_t index) const override;

    // Read from page files on an empty list: appends count empty entries
    // SubString0.. without notification; an equal count changes nothing. A
    // list in use grows or loses entries at its end.
    uint32_t GetSubStringCount() const noexcept { return _count; }
    void SetSubStringCount(uint32_t count);

    // The entries' descriptors in list order.
    std::vector<PropertyDescriptor*> GetEntryDescriptors() const;
    // The entry's text with the change notifications, when it differs.
    void SetEntryText(SubStringProperty& entry, const StringBuffer& text);
    // The texts of all entries, whole and in order.
    StringBuffer Concatenate() const;

private:
    std::vector<std::unique_ptr<SubStringProperty>> _pdCollection;
    uint32_t _count = 0;
    uint32_t _nextNumber = 0;
};

} // namespace Drawing::Windows
