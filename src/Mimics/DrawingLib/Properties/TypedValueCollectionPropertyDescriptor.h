/*
 * Gives a value list its typed and text access through plain function pointers, with the traits T
 * converting each item. Incoming text passes through Parse to the insert function, and an item
 * comes back through the getter to Format. The descriptor holds no items itself, so object and
 * index go along with every call.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

// A value list whose items have traits T.
template <class T>
class TypedValueCollectionPropertyDescriptorBase : public ValueCollectionPropertyDescriptor {
public:
    using Value = typename T::ValueType;
    using InsertFunction = void (*)(Object* object, uint32_t index, const Value& value);
    using GetItemFunction = Value (*)(Object* object, uint32_t index);

    // insert may be null, which makes the list refuse text; getItem is called unchecked and must
    // be given.
    TypedValueCollectionPropertyDescriptorBase(const PropertyInfo& info, CountFunction count, RemoveFunction remove,
                                               const char16_t* entryXmlElementName,
                                               const char16_t* entryXmlAttributeName, InsertFunction insert,
                                               GetItemFunction getItem)
        : ValueCollectionPropertyDescriptor(info, count, remove, entryXmlElementName, entryXmlAttributeName)
        , _insert(insert)
        , _getItem(getItem)
    {}

    bool InsertFromText(Object* object, uint32_t index, const char16_t* begin, const char16_t* end) override
    {
        Value value = T::Zero();
        // The null test comes first, so without an insert function the text is not even parsed.
        // Either failure returns false before the list is touched.
        if (_insert == nullptr || !T::Parse(begin, end, value))
            return false;
        _insert(object, index, value);
        return true;
    }

    void GetItemAsText(Object* object, uint32_t index, StringBuffer& text) const override
    {
        T::Format(_getItem(object, index), text);
    }

    const char16_t* GetItemDataTypeName() const override { return T::GetDataTypeName(); }
    bool IsEditable() const override { return _insert != nullptr && HasRemove(); }

    // Unlike InsertFromText, this does not check for a missing insert function, so call it only
    // where one was given; IsEditable() returning true guarantees that.
    void Insert(Object* object, uint32_t index, const Value& value) const { _insert(object, index, value); }
    Value GetItem(Object* object, uint32_t index) const { return _getItem(object, index); }

private:
    InsertFunction _insert;
    GetItemFunction _getItem;
};

template <class T>
class TypedValueCollectionPropertyDescriptor : public TypedValueCollectionPropertyDescriptorBase<T> {
public:
    using TypedValueCollectionPropertyDescriptorBase<T>::TypedValueCollectionPropertyDescriptorBase;
};

} // namespace Drawing
