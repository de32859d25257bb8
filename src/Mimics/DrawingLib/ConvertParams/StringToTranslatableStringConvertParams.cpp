/*
 * Registers the pass-through text converter as a type and gives it its type lookup and cloning.
 */
#include "Mimics/DrawingLib/ConvertParams/StringToTranslatableStringConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

// The converter has no settings, hence a null property list with a count of 0.
const TypeDescriptor StringToTranslatableStringConvertParams::StaticType(
    u"StringToTranslatableStringConvertParams", u"String to translatable string", &ConvertParams::StaticType,
    CreateObject<StringToTranslatableStringConvertParams>, nullptr, 0);

const TypeDescriptor* StringToTranslatableStringConvertParams::GetType() const { return &StaticType; }

ObjectRef<Object> StringToTranslatableStringConvertParams::Clone() const
{
    return MakeObject<StringToTranslatableStringConvertParams>(*this);
}

} // namespace Drawing
