/*
 * Supplies the analogue side of a channel pulse: the two values to write and the text of a failed
 * write. The channel number and pulse length are inherited, and the base class obtains the values
 * through FirstValue and SecondValue. No write or timing happens here; the code only stores
 * settings, describes them through four property descriptors and reports failures.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/PulseAnalogChannelCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

// The getter is inherited but the setter is this class's own, because it has to announce the
// change with this class's ChannelNumberPD.
StaticValuePropertyDescriptor<ChannelNumberPDTraits> PulseAnalogChannelClickAction::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"}, 0u,
    MemberAccessors<ChannelNumberPDTraits, &PulseAnalogChannelClickAction::GetChannelNumber,
                    &PulseAnalogChannelClickAction::SetChannelNumber>());
// The default of 1000 ms is one second. The constructor below does not set the length, so the base
// class's initial value has to agree with it.
StaticValuePropertyDescriptor<UInt32PDTraits> PulseAnalogChannelClickAction::PulseLengthPD(
    PropertyInfo{.name = u"PulseLength", .description = u"Pulse length in milliseconds."}, 1000u,
    MemberAccessors<UInt32PDTraits, &PulseAnalogChannelClickAction::GetPulseLength,
                    &PulseAnalogChannelClickAction::SetPulseLength>());
StaticValuePropertyDescriptor<FloatPDTraits> PulseAnalogChannelClickAction::BPValuePD(
    PropertyInfo{.name = u"BPValue", .description = u"Value sent when button is Pressed"}, 1.0f,
    MemberAccessors<FloatPDTraits, &PulseAnalogChannelClickAction::GetBPValue,
                    &PulseAnalogChannelClickAction::SetBPValue>());
StaticValuePropertyDescriptor<FloatPDTraits> PulseAnalogChannelClickAction::BRValuePD(
    PropertyInfo{.name = u"BRValue", .description = u"Value sent after PulseLength"}, 0.0f,
    MemberAccessors<FloatPDTraits, &PulseAnalogChannelClickAction::GetBRValue,
                    &PulseAnalogChannelClickAction::SetBRValue>());

namespace {
// Holds inherited and own settings alike, since StaticType names UserAction, not the pulse base,
// as its parent type.
PropertyDescriptor* const kPulseAnalogChannelPDs[]
    = {&PulseAnalogChannelClickAction::ChannelNumberPD, &PulseAnalogChannelClickAction::PulseLengthPD,
       &PulseAnalogChannelClickAction::BPValuePD, &PulseAnalogChannelClickAction::BRValuePD};
} // namespace

const TypeDescriptor PulseAnalogChannelClickAction::StaticType(u"PulseAnalogChannelClickAction", u"Pulse AnalogChannel",
                                                               &UserAction::StaticType,
                                                               &CreateObject<PulseAnalogChannelClickAction>,
                                                               kPulseAnalogChannelPDs);

// Sets only the two fields declared in this class. They repeat the defaults of BPValuePD and
// BRValuePD, so an untouched action pulses 1 and then 0; keep both places equal.
PulseAnalogChannelClickAction::PulseAnalogChannelClickAction() noexcept
    : _bpValue(1.0f)
    , _brValue(0.0f)
{}

const TypeDescriptor* PulseAnalogChannelClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> PulseAnalogChannelClickAction::Clone() const
{
    return MakeObject<PulseAnalogChannelClickAction>(*this);
}

StringBuffer PulseAnalogChannelClickAction::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Pulse AnalogChannel %u", _channelNumber);
}

void PulseAnalogChannelClickAction::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

void PulseAnalogChannelClickAction::SetPulseLength(uint32_t pulseLength)
{
    // Stores into the inherited field but passes this class's PulseLengthPD, the descriptor listed
    // in its own StaticType.
    SetNotified(_pulseLength, pulseLength, &PulseLengthPD, InvalidationMode::None);
}

void PulseAnalogChannelClickAction::SetBPValue(float value)
{
    SetNotified(_bpValue, value, &BPValuePD, InvalidationMode::None);
}

void PulseAnalogChannelClickAction::SetBRValue(float value)
{
    SetNotified(_brValue, value, &BRValuePD, InvalidationMode::None);
}

void PulseAnalogChannelClickAction::ThrowWriteFailed(HRESULT hr, float value) const
{
    // The failed value comes in as a parameter because either of the two writes may be the one
    // that failed. %g drops trailing zeros, so 1.0f on channel 12 gives "Could not write 1 to
    // analog channel 12", followed by the system's text in brackets.
    throw Exception(StringBuffer::MakeFormatted(u"Could not write %g to analog channel %d (%s).",
                                                static_cast<double>(value), static_cast<int32_t>(_channelNumber),
                                                HResultMessage(hr).c_str()));
}

} // namespace Drawing::Windows
