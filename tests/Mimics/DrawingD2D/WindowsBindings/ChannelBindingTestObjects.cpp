/*
 * Gives BindingTarget its entry in the object model and fills the fake channel records. Each
 * property descriptor ties a name such as "Float" to a getter and setter pair of the target, and
 * StaticType gathers the descriptors so that a binding or a test can reach a property by name.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestObjects.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace WindowsBindingsTests {

using namespace Drawing;

namespace {

// StaticType takes its properties from this table, so a new property needs an entry here besides
// its definition below. Only addresses are stored, so the descriptors need not be constructed yet.
PropertyDescriptor* const kTargetPDs[] = {
    &BindingTarget::FloatPD, &BindingTarget::BoolPD,  &BindingTarget::UInt32PD, &BindingTarget::ChannelPD,
    &BindingTarget::FlashPD, &BindingTarget::LimitPD, &BindingTarget::TextPD,
};

} // namespace

// Calling it again for a channel resets both records, whatever a test had changed in them. The
// returned reference points into the map and stays valid while other channels are added, until
// this entry is erased.
_CHANUPDATERECORD& FakeChannelCollection::AddChannel(int32_t channel, double value, uint16_t status,
                                                     uint16_t acknowledge)
{
    _CHANUPDATERECORD& record = updates[channel];
    record = _CHANUPDATERECORD{};
    record.value = value;
    record.status = status;
    record.acknowledge = acknowledge;
    _CHANTEXTRECORD& text = texts[channel];
    text = _CHANTEXTRECORD{};
    // A channel with neither description nor short name counts as invalid for ChannelValueBinding,
    // which would then write NaN.
    SetRecordText(text.description, u"Channel");
    return record;
}

StaticValuePropertyDescriptor<FloatPDTraits>
    BindingTarget::FloatPD(PropertyInfo{u"Float"},
                           MemberAccessors<FloatPDTraits, &BindingTarget::GetFloat, &BindingTarget::SetFloat>());
StaticValuePropertyDescriptor<BoolPDTraits>
    BindingTarget::BoolPD(PropertyInfo{u"Bool"},
                          MemberAccessors<BoolPDTraits, &BindingTarget::GetBool, &BindingTarget::SetBool>());
StaticValuePropertyDescriptor<UInt32PDTraits>
    BindingTarget::UInt32PD(PropertyInfo{u"UInt32"},
                            MemberAccessors<UInt32PDTraits, &BindingTarget::GetUInt32, &BindingTarget::SetUInt32>());
StaticValuePropertyDescriptor<ChannelNumberPDTraits> BindingTarget::ChannelPD(
    PropertyInfo{u"Channel"},
    MemberAccessors<ChannelNumberPDTraits, &BindingTarget::GetChannel, &BindingTarget::SetChannel>());
StaticValuePropertyDescriptor<FlashStatePDTraits>
    BindingTarget::FlashPD(PropertyInfo{u"Flash"},
                           MemberAccessors<FlashStatePDTraits, &BindingTarget::GetFlash, &BindingTarget::SetFlash>());
StaticValuePropertyDescriptor<LimitTypePDTraits>
    BindingTarget::LimitPD(PropertyInfo{u"Limit"},
                           MemberAccessors<LimitTypePDTraits, &BindingTarget::GetLimit, &BindingTarget::SetLimit>());
StaticValuePropertyDescriptor<TranslatableStringPDTraits> BindingTarget::TextPD(
    PropertyInfo{u"Text"},
    MemberAccessors<TranslatableStringPDTraits, &BindingTarget::GetText, &BindingTarget::SetText>());

// Stands after the descriptors it lists: objects in one source file are initialised in the order
// they are written.
const TypeDescriptor BindingTarget::StaticType(u"WindowsBindingTestTarget", nullptr, &BindableObject::StaticType,
                                               &CreateObject<BindingTarget>, kTargetPDs);

const TypeDescriptor* BindingTarget::GetType() const { return &StaticType; }

} // namespace WindowsBindingsTests
