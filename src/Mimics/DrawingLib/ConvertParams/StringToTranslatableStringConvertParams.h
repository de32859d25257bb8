/*
 * Declares a converter whose two directions both copy the text as it is.
 */
#pragma once

#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"

namespace Drawing {

// Passes a plain text into a translatable-text property unchanged.
class StringToTranslatableStringConvertParams : public TypedConvertParams<StringPDTraits, TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    // Both traits hold a StringBuffer, so plain assignment does; an empty text stays empty.
    void Convert(const StringBuffer& value, StringBuffer& result) override { result = value; }
    void ConvertBack(const StringBuffer& value, StringBuffer& result) override { result = value; }
};

} // namespace Drawing
