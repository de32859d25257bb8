#include "Mimics/DrawingLib/ConvertParams/BoolToStringConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

using TextCPs = BoolToStringConvertParams<TranslatableStringPDTraits>;

template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits> TextCPs::FalsePD(
    {.name = u"TextWhenFalse"}, StringBuffer(u"False"),
    FieldAccessors<TranslatableStringPDTraits, &TextCPs::_whenFalse>());
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits> TextCPs::TruePD(
    {.name = u"TextWhenTrue"}, StringBuffer(u"True"),
    FieldAccessors<TranslatableStringPDTraits, &TextCPs::_whenTrue>());

template <>
StaticValuePropertyDescriptor<StringPDTraits> BoolToNTStringConvertParams::FalsePD(
    {.name = u"TextWhenFalse"}, StringBuffer(u"False"),
    FieldAccessors<StringPDTraits, &BoolToNTStringConvertParams::_whenFalse>());
template <>
StaticValuePropertyDescriptor<StringPDTraits> BoolToNTStringConvertParams::TruePD(
    {.name = u"TextWhenTrue"}, StringBuffer(u"True"),
    FieldAccessors<StringPDTraits, &BoolToNTStringConvertParams::_whenTrue>());

template <>
StaticValuePropertyDescriptor<PathPDTraits> BoolToPathConvertParams::FalsePD(
    {.name = u"PathWhenFalse"}, StringBuffer(), FieldAccessors<PathPDTraits, &BoolToPathConvertParams::_whenFalse>());
template <>
StaticValuePropertyDescriptor<PathPDTraits> BoolToPathConvertParams::TruePD(
    {.name = u"PathWhenTrue"}, StringBuffer(), FieldAccessors<PathPDTraits, &BoolToPathConvertParams::_whenTrue>());

namespace {
PropertyDescriptor* const kTextPDs[] = {&TextCPs::FalsePD, &TextCPs::TruePD};
PropertyDescriptor* const kNTStringPDs[] = {&BoolToNTStringConvertParams::FalsePD,
                                            &BoolToNTStringConvertParams::TruePD};
PropertyDescriptor* const kPathPDs[] = {&BoolToPathConvertParams::FalsePD, &BoolToPathConvertParams::TruePD};
} // namespace

template <>
const TypeDescriptor TextCPs::StaticType(u"BoolToStringConvertParams", u"False/True texts", &ConvertParams::StaticType,
                                         CreateObject<TextCPs>, kTextPDs);
template <>
const TypeDescriptor BoolToNTStringConvertParams::StaticType(u"BoolToNTStringConvertParams", u"False/True texts",
                                                             &ConvertParams::StaticType,
                                                             CreateObject<BoolToNTStringConvertParams>, kNTStringPDs);
template <>
const TypeDescriptor BoolToPathConvertParams::StaticType(u"BoolToPathConvertParams", u"False/True paths",
                                                         &ConvertParams::StaticType,
                                                         CreateObject<BoolToPathConvertParams>, kPathPDs);

} // namespace Drawing
