#pragma once

#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <type_traits>

namespace Drawing {

// A converter's path property: offers the file filter of the path property
// its binding drives, since the converter itself knows no kind of file.
class ConverterPathPropertyDescriptor : public PathPropertyDescriptor {
public:
    ConverterPathPropertyDescriptor(const PropertyInfo& info, const StringBuffer& defaultValue,
                                    ValueAccessors<PathPDTraits> accessors);

    // Any file while the converter belongs to no inserted binding.
    const FileFilter& GetFileFilterFor(Object* object) const override;
};

// One text (or path) for false, one for true, for targets of traits T;
// reading back recognises only the true text, case-sensitive.
template <class T>
class BoolToStringConvertParams : public TypedConvertParams<BoolPDTraits, T> {
public:
    static const TypeDescriptor StaticType;
    using ValuePD = std::conditional_t<std::is_same_v<T, PathPDTraits>, ConverterPathPropertyDescriptor,
                                       StaticValuePropertyDescriptor<T>>;
    static ValuePD FalsePD;
    static ValuePD TruePD;

    BoolToStringConvertParams()
        : _whenFalse(FalsePD.GetDefaultValue())
        , _whenTrue(TruePD.GetDefaultValue())
    {}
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
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    BoolToStringConvertParams<TranslatableStringPDTraits>::FalsePD;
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
ConverterPathPropertyDescriptor BoolToStringConvertParams<PathPDTraits>::FalsePD;
template <>
ConverterPathPropertyDescriptor BoolToStringConvertParams<PathPDTraits>::TruePD;

} // namespace Drawing
