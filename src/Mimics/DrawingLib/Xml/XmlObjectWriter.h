#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlWriter.h"

#include <cstdint>

namespace Drawing {

class ICharWriteStream;
class Object;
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

    StringBuffer _valueText;
};

} // namespace Drawing
