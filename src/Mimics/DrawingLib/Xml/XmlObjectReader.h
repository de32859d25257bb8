#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/TextRange.h"
#include "Mimics/DrawingLib/Xml/XmlAttribute.h"
#include "Mimics/DrawingLib/Xml/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Drawing {

class ObjectCollectionPropertyDescriptor;
class PropertyDescriptor;
class TypeDescriptor;
class ValueCollectionPropertyDescriptor;
class ValuePropertyDescriptor;

// Reads a tree of engine objects: an element is an object named by its
// registered type, an attribute one of its value properties, a child element
// one of its object or collection properties. Attributes no property takes
// are kept on the object. Every format error, including what the objects
// refuse as ContentError, raises LineNumberError; a value that cannot be
// applied only adds a warning.
class XmlObjectReader : public XmlReader {
public:
    XmlObjectReader(const std::vector<uint8_t>& bytes, StringBuffer fileName);
    XmlObjectReader(const uint8_t* bytes, std::size_t count, StringBuffer fileName);
    virtual ~XmlObjectReader();

    // Reads one object element with everything inside it. With existing the
    // element must name its type or a base type and fills it; otherwise a new
    // object of the named type is created.
    ObjectRef<Object> ReadObject(Object* existing = nullptr);

protected:
    virtual void OnBeginObject(Object* object);
    virtual void OnEndObject(Object* object);
    virtual bool SetValueFromText(Object* object, ValuePropertyDescriptor* pd, TextRange text);
    virtual bool AddValueCollectionEntryFromText(Object* object, ValueCollectionPropertyDescriptor* pd,
                                                 TextRange text);
    // Null for a name the registry does not know.
    virtual const TypeDescriptor* FindType(TextRange name);
    // What this class's FindType answered last, when name is the same and
    // the registry has not changed since; otherwise null.
    const TypeDescriptor* LastFoundType(TextRange name) const noexcept
    {
        if (_lastType != nullptr && _lastTypeGeneration == TypeDescriptor::GetRegistryGeneration() &&
            name.Length() == _lastTypeName.size() && SameUnits(name.begin, _lastTypeName.data(), name.Length()))
            return _lastType;
        return nullptr;
    }
    virtual uint32_t GetCollectionCount(Object* object, ObjectCollectionPropertyDescriptor* pd);
    virtual void InsertIntoCollection(Object* object, ObjectCollectionPropertyDescriptor* pd, uint32_t index,
                                      Object* child, TextRange childElementName);
    virtual PropertyDescriptor* FindPropertyDescriptor(Object* object, TextRange name);
    // Called after an element's attributes are applied: answering true
    // replaces object by a shared one and skips the element's content.
    virtual bool TakeSharedObject(TextRange elementName, const AttributeList& attributes, ObjectRef<Object>& object);
    // Whether TakeSharedObject may answer true for elements of that name;
    // only those are given their attribute list.
    virtual bool MayTakeSharedObject(TextRange elementName);

private:
    ObjectRef<Object> ReadObjectElement(Object* existing, TextRange* elementName);
    void ReadObjectBody(ObjectRef<Object>& object, TextRange elementName);
    void ApplyAttributes(Object* object, const AttributeList& attributes);
    void ApplyAttribute(Object* object, TextRange name, TextRange value);
    // Reads and applies the attributes without copying them into a list.
    void ReadAndApplyAttributes(Object* object);

    // An attribute as read: value lies in the file's text or, decoded, at
    // decodedOffset in _decodedTexts.
    struct AttributeRange {
        TextRange name;
        TextRange value;
        bool isDecoded = false;
        std::size_t decodedOffset = 0;
    };
    // The property elements up to the object's end tag.
    void ReadChildElements(Object* object, TextRange elementName);
    void ReadChildElement(Object* object, TextRange propertyName);

    // Siblings mostly share one element name: the last name found and its
    // type, valid while the registry's generation stays.
    static bool SameUnits(const char16_t* a, const char16_t* b, std::size_t count) noexcept
    {
        // Four units at a time: element names are mostly a few words long.
        for (; count >= 4; count -= 4, a += 4, b += 4) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, a, sizeof(x));
            std::memcpy(&y, b, sizeof(y));
            if (x != y)
                return false;
        }
        for (; count > 0; --count, ++a, ++b) {
            if (*a != *b)
                return false;
        }
        return true;
    }
    std::u16string _lastTypeName;
    const TypeDescriptor* _lastType = nullptr;
    uint64_t _lastTypeGeneration = 0;

    std::vector<XmlAttribute> _attributes;
    AttributeList _attributeList;
    std::vector<AttributeRange> _attributeRanges;
    std::u16string _decodedTexts;
    StringBuffer _decodedValue;
};

} // namespace Drawing
