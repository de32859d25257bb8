#pragma once

#include "Mimics/DrawingLib/Properties/CollectionPropertyDescriptor.h"

#include <cstdint>

namespace Drawing {

class StringBuffer;

// A list of values: one entry element per item whose only attribute holds
// the item's text form ("Points" of "Point" entries with a "Coord" each).
class ValueCollectionPropertyDescriptor : public CollectionPropertyDescriptor {
public:
    using CountFunction = uint32_t (*)(Object* object);
    using RemoveFunction = void (*)(Object* object, uint32_t index);

    // remove may be null for lists that editors must not change.
    ValueCollectionPropertyDescriptor(const PropertyInfo& info, CountFunction count, RemoveFunction remove,
                                      const char16_t* entryXmlElementName, const char16_t* entryXmlAttributeName);

    ValueCollectionPropertyDescriptor* AsValueCollectionPropertyDescriptor() override;
    uint32_t GetCount(Object* object) const override;
    // False, with the list unchanged, when the text does not parse.
    virtual bool InsertFromText(Object* object, uint32_t index, const char16_t* begin, const char16_t* end) = 0;
    virtual void GetItemAsText(Object* object, uint32_t index, StringBuffer& text) const = 0;
    virtual const char16_t* GetItemDataTypeName() const = 0;
    // True when the list has both an insert and a remove function.
    virtual bool IsEditable() const = 0;

    void Remove(Object* object, uint32_t index) const;
    const char16_t* GetEntryXmlElementName() const noexcept { return _entryXmlElementName; }
    const char16_t* GetEntryXmlAttributeName() const noexcept { return _entryXmlAttributeName; }

protected:
    bool HasRemove() const noexcept { return _remove != nullptr; }

private:
    CountFunction _count;
    RemoveFunction _remove;
    const char16_t* _entryXmlElementName;
    const char16_t* _entryXmlAttributeName;
};

} // namespace Drawing
