/*
 * Makes the recording target's accessors reachable by property name. Every descriptor ties a name
 * to one getter and one setter given as template arguments, so a write through it ends as a push
 * onto a vector and a read gives that vector's last entry. The table of descriptor addresses goes
 * into the type descriptor, which also names BindableObject's descriptor and the function that
 * creates an instance.
 */
#include "Mimics/DrawingD2D/WindowsBindings/RecordingBindingTarget.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace WindowsBindingsTests {

using namespace Drawing;

namespace {

// Only addresses are taken here, so the table may stand ahead of the descriptors that are
// constructed below it. A new property needs its entry here as well, or StaticType does not list
// it.
PropertyDescriptor* const kPropertyDescriptors[] = {
    &RecordingBindingTarget::FloatPD,    &RecordingBindingTarget::BoolPD,   &RecordingBindingTarget::UInt32PD,
    &RecordingBindingTarget::DateTimePD, &RecordingBindingTarget::StringPD, &RecordingBindingTarget::TextPD,
};

} // namespace

StaticValuePropertyDescriptor<FloatPDTraits> RecordingBindingTarget::FloatPD(
    PropertyInfo{u"Float"},
    MemberAccessors<FloatPDTraits, &RecordingBindingTarget::GetFloat, &RecordingBindingTarget::SetFloat>());
StaticValuePropertyDescriptor<BoolPDTraits> RecordingBindingTarget::BoolPD(
    PropertyInfo{u"Bool"},
    MemberAccessors<BoolPDTraits, &RecordingBindingTarget::GetBool, &RecordingBindingTarget::SetBool>());
StaticValuePropertyDescriptor<UInt32PDTraits> RecordingBindingTarget::UInt32PD(
    PropertyInfo{u"UInt32"},
    MemberAccessors<UInt32PDTraits, &RecordingBindingTarget::GetUInt32, &RecordingBindingTarget::SetUInt32>());
StaticValuePropertyDescriptor<DateTimePDTraits> RecordingBindingTarget::DateTimePD(
    PropertyInfo{u"DateTime"},
    MemberAccessors<DateTimePDTraits, &RecordingBindingTarget::GetDateTime, &RecordingBindingTarget::SetDateTime>());
StaticValuePropertyDescriptor<StringPDTraits> RecordingBindingTarget::StringPD(
    PropertyInfo{u"String"},
    MemberAccessors<StringPDTraits, &RecordingBindingTarget::GetString, &RecordingBindingTarget::SetString>());
StaticValuePropertyDescriptor<TranslatableStringPDTraits> RecordingBindingTarget::TextPD(
    PropertyInfo{u"Text"},
    MemberAccessors<TranslatableStringPDTraits, &RecordingBindingTarget::GetText, &RecordingBindingTarget::SetText>());

const TypeDescriptor RecordingBindingTarget::StaticType(u"WindowsBindingRecordingTarget", nullptr,
                                                        &BindableObject::StaticType,
                                                        &CreateObject<RecordingBindingTarget>, kPropertyDescriptors);

const TypeDescriptor* RecordingBindingTarget::GetType() const { return &StaticType; }

StringBuffer RecordingBindingTarget::GetString() const
{
    // back() on an empty vector is undefined, so an empty buffer stands in before the first write.
    return strings.empty() ? StringBuffer() : StringBuffer(strings.back());
}

StringBuffer RecordingBindingTarget::GetText() const
{
    // After writes of "a" and "b" this gives "b", while texts still holds both.
    return texts.empty() ? StringBuffer() : StringBuffer(texts.back());
}

} // namespace WindowsBindingsTests
