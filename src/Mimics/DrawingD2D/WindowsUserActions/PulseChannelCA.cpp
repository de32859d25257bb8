/*
 * Supplies the digital side of a channel pulse, where a single setting, the pulse type, fixes both
 * values. The base class obtains them through FirstValue and SecondValue, and calls for
 * ThrowWriteFailed to report a failure. Channel number and pulse length are inherited, yet are set
 * and described here with this class's own descriptors.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/PulseChannelCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<ChannelNumberPDTraits> PulseChannelClickAction::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"}, 0u,
    MemberAccessors<ChannelNumberPDTraits, &PulseChannelClickAction::GetChannelNumber,
                    &PulseChannelClickAction::SetChannelNumber>());
StaticValuePropertyDescriptor<UInt32PDTraits> PulseChannelClickAction::PulseLengthPD(
    PropertyInfo{.name = u"PulseLength", .description = u"Pulse length in milliseconds."}, 1000u,
    MemberAccessors<UInt32PDTraits, &PulseChannelClickAction::GetPulseLength,
                    &PulseChannelClickAction::SetPulseLength>());
StaticValuePropertyDescriptor<PulseTypePDTraits>
    PulseChannelClickAction::PulseTypePD(PropertyInfo{.name = u"PulseType"}, PulseType::PulseTypeHigh,
                                         MemberAccessors<PulseTypePDTraits, &PulseChannelClickAction::GetPulseType,
                                                         &PulseChannelClickAction::SetPulseType>());

namespace {
PropertyDescriptor* const kPulseChannelPDs[]
    = {&PulseChannelClickAction::ChannelNumberPD, &PulseChannelClickAction::PulseLengthPD,
       &PulseChannelClickAction::PulseTypePD};
} // namespace

const TypeDescriptor PulseChannelClickAction::StaticType(u"PulseChannelClickAction", u"Pulse Channel",
                                                         &UserAction::StaticType,
                                                         &CreateObject<PulseChannelClickAction>, kPulseChannelPDs);

// Only the pulse type is set here, to the same value as PulseTypePD's default. Channel number and
// pulse length start with what the base class gives them, which has to match the defaults 0 and
// 1000 above.
PulseChannelClickAction::PulseChannelClickAction() noexcept
    : _pulseType(PulseType::PulseTypeHigh)
{}

const TypeDescriptor* PulseChannelClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> PulseChannelClickAction::Clone() const { return MakeObject<PulseChannelClickAction>(*this); }

StringBuffer PulseChannelClickAction::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Pulse Channel %u", _channelNumber);
}

void PulseChannelClickAction::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

void PulseChannelClickAction::SetPulseLength(uint32_t pulseLength)
{
    SetNotified(_pulseLength, pulseLength, &PulseLengthPD, InvalidationMode::None);
}

void PulseChannelClickAction::SetPulseType(PulseType pulseType)
{
    SetNotified(_pulseType, pulseType, &PulseTypePD, InvalidationMode::None);
}

// Compares with high alone: type 0 gives 1 here and 0 from SecondValue, while type 1, or a stray
// 2, gives 0 and then 1.
float PulseChannelClickAction::FirstValue() const { return _pulseType == PulseType::PulseTypeHigh ? 1.0f : 0.0f; }

// Makes the same test as FirstValue with the results swapped, so for an unchanged type the two
// values always differ.
float PulseChannelClickAction::SecondValue() const { return _pulseType == PulseType::PulseTypeHigh ? 0.0f : 1.0f; }

void PulseChannelClickAction::ThrowWriteFailed(HRESULT hr, float value) const
{
    // Gets the first chance to throw, with the value and channel at hand. Should it return, the
    // throw below still ends the method with the plain text for hr, which keeps the [[noreturn]]
    // promise.
    ThrowIfWriteFailed(hr, static_cast<double>(value), _channelNumber);
    throw Exception(HResultMessage(hr));
}

} // namespace Drawing::Windows
