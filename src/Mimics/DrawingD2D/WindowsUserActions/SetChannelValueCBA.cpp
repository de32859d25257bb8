/*
 * Writes one of two configured values to a channel, chosen by the state of the check box that owns
 * the action. Execute and GetDescription both ask FindValue, which reads the box at the moment of
 * the call, so the box must already have its new state when Execute runs. Without an owning check
 * box neither goes any further. The result of the host's write goes to ThrowIfWriteFailed together
 * with the value and channel.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueCBA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

using namespace Drawing;

StaticValuePropertyDescriptor<ChannelNumberPDTraits> SetChannelValueCheckBoxAction::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &SetChannelValueCheckBoxAction::GetChannelNumber,
                    &SetChannelValueCheckBoxAction::SetChannelNumber>());
StaticValuePropertyDescriptor<FloatPDTraits> SetChannelValueCheckBoxAction::UncheckedValuePD(
    PropertyInfo{.name = u"UncheckedValue"}, 0.0f,
    MemberAccessors<FloatPDTraits, &SetChannelValueCheckBoxAction::GetUncheckedValue,
                    &SetChannelValueCheckBoxAction::SetUncheckedValue>());
StaticValuePropertyDescriptor<FloatPDTraits> SetChannelValueCheckBoxAction::CheckedValuePD(
    PropertyInfo{.name = u"CheckedValue"}, 1.0f,
    MemberAccessors<FloatPDTraits, &SetChannelValueCheckBoxAction::GetCheckedValue,
                    &SetChannelValueCheckBoxAction::SetCheckedValue>());

namespace {
PropertyDescriptor* const kSetChannelValueCheckBoxPDs[]
    = {&SetChannelValueCheckBoxAction::ChannelNumberPD, &SetChannelValueCheckBoxAction::UncheckedValuePD,
       &SetChannelValueCheckBoxAction::CheckedValuePD};
} // namespace

// The display name is the same as that of SetChannelValueClickAction; the type name tells the two
// apart.
const TypeDescriptor SetChannelValueCheckBoxAction::StaticType(u"SetChannelValueCheckBoxAction", u"Set Channel Value",
                                                               &UserAction::StaticType,
                                                               &CreateObject<SetChannelValueCheckBoxAction>,
                                                               kSetChannelValueCheckBoxPDs);

// With the descriptors' defaults a new action writes 0 for a cleared box and 1 for a checked one,
// to channel 0 until a number is set.
SetChannelValueCheckBoxAction::SetChannelValueCheckBoxAction() noexcept
    : _channelNumber(0)
    , _uncheckedValue(UncheckedValuePD.GetDefaultValue())
    , _checkedValue(CheckedValuePD.GetDefaultValue())
{}

const TypeDescriptor* SetChannelValueCheckBoxAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetChannelValueCheckBoxAction::Clone() const
{
    return MakeObject<SetChannelValueCheckBoxAction>(*this);
}

bool SetChannelValueCheckBoxAction::FindValue(float& value) const
{
    // The cast gives null both for a missing owner and for an element of another kind, so one
    // check covers the two. The caller's value is then left as it was.
    const auto* checkBox = dynamic_cast<const CheckBox*>(GetOwner());
    DRAWING_CHECK_OR_RETURN(checkBox != nullptr, false);
    value = checkBox->GetChecked() ? _checkedValue : _uncheckedValue;
    return true;
}

void SetChannelValueCheckBoxAction::GetDescription(StringBuffer& description) const
{
    float value = 0.0f;
    // Without a box the caller's text stays unchanged. For channel 12 and a checked box with the
    // default values it becomes "Set Channel: 12 Value: 1".
    if (!FindValue(value))
        return;
    description = StringBuffer::MakeFormatted(u"Set Channel: %u Value: %g", _channelNumber, static_cast<double>(value));
}

void SetChannelValueCheckBoxAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    float value = 0.0f;
    // Leaving here keeps the placeholder 0 from being written to the channel.
    if (!FindValue(value))
        return;
    IEditorZentavialApplication& host = Windows::ZentavialHostOf(application);
    // A plain write with no operation type, unlike the button action's ChangeChannelValue, so
    // running it twice in the same state sends the same value.
    const HRESULT hr = host.SetChannelValue(static_cast<int32_t>(_channelNumber), value);
    Windows::ThrowIfWriteFailed(hr, static_cast<double>(value), _channelNumber);
}

void SetChannelValueCheckBoxAction::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

// Changing either value writes nothing to the channel; it counts from the next Execute.
void SetChannelValueCheckBoxAction::SetUncheckedValue(float value)
{
    SetNotified(_uncheckedValue, value, &UncheckedValuePD, InvalidationMode::None);
}

void SetChannelValueCheckBoxAction::SetCheckedValue(float value)
{
    SetNotified(_checkedValue, value, &CheckedValuePD, InvalidationMode::None);
}
