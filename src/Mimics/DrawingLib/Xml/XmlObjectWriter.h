#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlWriter.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Drawing {

class ICharWriteStream;
class Object;
class TypeDescriptor;
class ObjectCollectionPropertyDescriptor;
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

    // What the writer needs of a descriptor, found once per type for the
    // static ones: its kind and how its name is written.
    struct Written {
        PropertyDescriptor* pd = nullptr;
        // At most one of the four, as the As... casts answer in this order.
        ValuePropertyDescriptor* valuePD = nullptr;
        ObjectPropertyDescriptor* objectPD = nullptr;
        ObjectCollectionPropertyDescriptor* itemsPD = nullptr;
        ValueCollectionPropertyDescriptor* valuesPD = nullptr;
        std::u16string_view name;
        // A checked name as ' name="' in ASCII, padded to whole 8-byte
        // words; empty for other names.
        std::string attributePrefix;
        std::size_t attributePrefixLength = 0;
        bool nameValid = false;
        bool serializable = false;
        bool hasDefault = false;
    };

    // What a type's element needs from its names, found once per writer:
    // the names of its static descriptors are checked once, not per object.
    struct TypeNames {
        std::u16string_view className;
        bool classNameValid = false;
        bool writesSubStrings = false;
        bool hasDynamicProviders = false;
        // In the order Object::GetPropertyDescriptors gives them.
        std::vector<Written> statics;
    };

    void WriteObjectElement(Object* object);
    const TypeNames& NamesOf(const TypeDescriptor* type);
    // Kind and flags of pd; its name is left unchecked.
    static void Describe(PropertyDescriptor* pd, Written& written);
    // A value that differs from its default, or has none.
    void WriteValueAttribute(Object* object, const Written& written);
    void WriteSubStringAttribute(Object* object, const Written& written, int32_t& subStringNumber);
    void WriteChildElements(Object* object, const Written& written);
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
