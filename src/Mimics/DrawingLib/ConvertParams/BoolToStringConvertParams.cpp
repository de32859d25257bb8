/*
 * Defines the property descriptors and type descriptors for the three bool-to-text converters
 * (translatable text, plain string and path), and the file filter lookup of the path variant. The
 * converters take their initial texts from the descriptors defined here, so these must be
 * initialised before an instance is made. Within the file the order runs from descriptors to the
 * arrays that point at them, then to the types that list those arrays. A path property on a
 * converter finds its filter by walking from the converter to its owner binding and on to the
 * property that the binding drives.
 */
#include "Mimics/DrawingLib/ConvertParams/BoolToStringConvertParams.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <iterator>

namespace Drawing {

namespace {

// Function-local statics are built on the first call and live until the program ends, so callers
// may hold the returned reference. The entries are static too, so they last as long as the filter
// built from them.
const FileFilter& AnyFileFilter()
{
    static const FileFilterEntry entries[] = {{u"All Files", u"*.*"}};
    static const FileFilter filter{entries, static_cast<uint32_t>(std::size(entries)), u""};
    return filter;
}

} // namespace

// The base gets the address of AnyFileFilter, not its result, so constructing the descriptor
// doesn't build the filter.
ConverterPathPropertyDescriptor::ConverterPathPropertyDescriptor(const PropertyInfo& info,
                                                                 const StringBuffer& defaultValue,
                                                                 ValueAccessors<PathPDTraits> accessors)
    : PathPropertyDescriptor(info, defaultValue, accessors, &AnyFileFilter)
{}

const FileFilter& ConverterPathPropertyDescriptor::GetFileFilterFor(Object* object) const
{
    // The cast also gives null for a null object, so both a missing object and one of another type
    // reach the assert and the fallback.
    auto* cps = dynamic_cast<ConvertParams*>(object);
    if (cps == nullptr) {
        DRAWING_ASSERT_TEXT("cps != nullptr");
        return AnyFileFilter();
    }
    Binding* binding = cps->GetOwnerBinding();
    // Having no binding, or a binding without a target object, is an ordinary state for a
    // converter, so this path falls back without an assert.
    if (binding == nullptr || binding->GetTargetObject() == nullptr)
        return AnyFileFilter();
    // A path converter is expected to drive a path property; another kind of descriptor, or none,
    // gives null here.
    auto* pathPD = dynamic_cast<PathPropertyDescriptor*>(binding->GetTargetPropertyDescriptor());
    if (pathPD == nullptr) {
        DRAWING_ASSERT_TEXT("pathPD != nullptr");
        return AnyFileFilter();
    }
    // The call is virtual and passes the target object, not the converter, so a target descriptor
    // with its own override decides. If that target is itself a path on another converter, the
    // lookup goes on through that converter's binding.
    return pathPD->GetFileFilterFor(binding->GetTargetObject());
}

using TextCPs = BoolToStringConvertParams<TranslatableStringPDTraits>;

template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    TextCPs::FalsePD({.name = u"TextWhenFalse"}, StringBuffer(u"False"),
                     FieldAccessors<TranslatableStringPDTraits, &TextCPs::_whenFalse>());
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    TextCPs::TruePD({.name = u"TextWhenTrue"}, StringBuffer(u"True"),
                    FieldAccessors<TranslatableStringPDTraits, &TextCPs::_whenTrue>());

// Same property names and default texts as the translatable variant; only the traits differ, so a
// change to one pair usually belongs in the other.
template <>
StaticValuePropertyDescriptor<StringPDTraits>
    BoolToNTStringConvertParams::FalsePD({.name = u"TextWhenFalse"}, StringBuffer(u"False"),
                                         FieldAccessors<StringPDTraits, &BoolToNTStringConvertParams::_whenFalse>());
template <>
StaticValuePropertyDescriptor<StringPDTraits>
    BoolToNTStringConvertParams::TruePD({.name = u"TextWhenTrue"}, StringBuffer(u"True"),
                                        FieldAccessors<StringPDTraits, &BoolToNTStringConvertParams::_whenTrue>());

template <>
ConverterPathPropertyDescriptor
    BoolToPathConvertParams::FalsePD({.name = u"PathWhenFalse"}, StringBuffer(),
                                     FieldAccessors<PathPDTraits, &BoolToPathConvertParams::_whenFalse>());
template <>
ConverterPathPropertyDescriptor
    BoolToPathConvertParams::TruePD({.name = u"PathWhenTrue"}, StringBuffer(),
                                    FieldAccessors<PathPDTraits, &BoolToPathConvertParams::_whenTrue>());

namespace {
PropertyDescriptor* const kTextPDs[] = {&TextCPs::FalsePD, &TextCPs::TruePD};
PropertyDescriptor* const kNTStringPDs[]
    = {&BoolToNTStringConvertParams::FalsePD, &BoolToNTStringConvertParams::TruePD};
PropertyDescriptor* const kPathPDs[] = {&BoolToPathConvertParams::FalsePD, &BoolToPathConvertParams::TruePD};
} // namespace

// The factory and the property list must belong to the same instantiation as the StaticType being
// defined, as GetType returns this object for that instantiation.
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
