#pragma once

#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// One text (or path) for false, one for true, for targets of traits T;
// reading back recognises only the true text, case-sensitive.
template <class T>
class BoolToStringConvertParams : public TypedConvertParams<BoolPDTraits, T> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<T> FalsePD;
    static StaticValuePropertyDescriptor<T> TruePD;

    BoolToStringConvertParams() : _whenFalse(FalsePD.GetDefaultValue()), _whenTrue(TruePD.GetDefaultValue()) {}
    BoolToStringConvertParams(const BoolToStringConvertParams& other) = default;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    ObjectRef<Object> Clone() const override { return MakeObject<BoolToStringConvertParams>(*this); }
    void Convert(const bool& value, StringBuffer& result) override { result = value ? _whenTrue : _whenFalse; }
    void ConvertBack(const StringBuffer& value, bool& result) override { result = value.Equals(_whenTrue); }

private:
    StringBuffer _whenFalse;
    StringBuffer _whenTrue;
};

using BoolToNTStringConvertParams = BoolToStringConvertParams<StringPDTraits>;
using BoolToPathConvertParams = BoolToStringConvertParams<PathPDTraits>;

template <>
const TypeDescriptor BoolToStringConvertParams<TranslatableStringPDTraits>::StaticType;
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits> BoolToStringConvertParams<TranslatableStringPDTraits>::FalsePD;
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits> BoolToStringConvertParams<TranslatableStringPDTraits>::TruePD;
template <>
const TypeDescriptor BoolToStringConvertParams<StringPDTraits>::StaticType;
template <>
StaticValuePropertyDescriptor<StringPDTraits> BoolToStringConvertParams<StringPDTraits>::FalsePD;
template <>
StaticValuePropertyDescriptor<StringPDTraits> BoolToStringConvertParams<StringPDTraits>::TruePD;
template <>
const TypeDescriptor BoolToStringConvertParams<PathPDTraits>::StaticType;
template <>
StaticValuePropertyDescriptor<PathPDTraits> BoolToStringConvertParams<PathPDTraits>::FalsePD;
template <>
StaticValuePropertyDescriptor<PathPDTraits> BoolToStringConvertParams<PathPDTraits>::TruePD;

} // namespace Drawing
