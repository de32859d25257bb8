#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlWriter.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Drawing {

class ICharWriteStream;
class Object;
class TypeDescriptor;
class ObjectPropertyDescriptor;
class PropertyDescriptor;
class ValueCollectionPropertyDescriptor;
class ValuePropertyDescriptor;

// Writes an object tree as the page reader reads it: the type name as
// element, the serialisable value properties that differ from their default
// as attributes (kept unknown attributes last), the object and collection
// properties as child elements. The owner writes the declaration first and
// flushes after WriteObject.
class XmlObjectWriter : public XmlWriter {
public:
    explicit XmlObjectWriter(ICharWriteStream* target);

    void WriteObject(Object* object);

protected:
    virtual void OnBeginObject(Object* object);
    virtual void OnEndObject(Object* object);
    virtual void OnBeginChildObject(Object* object, ObjectPropertyDescriptor* pd, Object* child);
    virtual void OnEndChildObject(Object* object, ObjectPropertyDescriptor* pd, Object* child);
    virtual void GetValueCollectionEntryText(Object* object, ValueCollectionPropertyDescriptor* pd, uint32_t index,
                                             StringBuffer& text);
    virtual void GetValueText(Object* object, ValuePropertyDescriptor* pd, StringBuffer& text);

private:
    static constexpr uint32_t kValueTextReserve = 128;

    // What a type's element needs from its names, found once per writer:
    // the names of its static descriptors are checked once, not per object.
    struct TypeNames {
        std::u16string_view className;
        bool classNameValid = false;
        bool writesSubStrings = false;
        struct Static {
            const PropertyDescriptor* pd;
            std::u16string_view name;
            bool nameValid;
        };
        // In the order Object::GetPropertyDescriptors gives them.
        std::vector<Static> statics;
    };

    void WriteObjectElement(Object* object);
    const TypeNames& NamesOf(const TypeDescriptor* type);
    // The descriptor list of the object at depth, its room reused.
    std::vector<PropertyDescriptor*>& DescriptorsAt(std::size_t depth);

    StringBuffer _valueText;
    std::unordered_map<const TypeDescriptor*, TypeNames> _typeNames;
    const TypeDescriptor* _lastType = nullptr;
    const TypeNames* _lastTypeNames = nullptr;
    // A deque: a deeper list added never moves the lists being walked.
    std::deque<std::vector<PropertyDescriptor*>> _descriptorLists;
    std::size_t _depth = 0;
};

} // namespace Drawing
