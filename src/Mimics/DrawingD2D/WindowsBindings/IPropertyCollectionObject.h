#pragma once

#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// A bindable object whose properties are an ordered list of texts made at
// run time, so that each entry can carry a binding of its own.
class IPropertyCollectionObject : public BindableObject {
public:
    // Abstract: no class name, no factory.
    static const TypeDescriptor StaticType;

    IPropertyCollectionObject() noexcept = default;
    IPropertyCollectionObject(const IPropertyCollectionObject& other) = default;

    const TypeDescriptor* GetType() const override;

    virtual uint32_t GetCount() const = 0;
    // index <= GetCount(); the new entry is empty.
    virtual void InsertAt(uint32_t index) = 0;
    // The entries below take index < GetCount().
    virtual void RemoveAt(uint32_t index) = 0;
    virtual void SetAt(uint32_t index, const StringBuffer& text) = 0;
    virtual StringBuffer GetAt(uint32_t index) const = 0;
};

} // namespace Drawing::Windows
