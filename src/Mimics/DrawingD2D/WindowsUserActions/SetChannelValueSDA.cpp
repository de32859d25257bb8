/*
 * Sends the current value of the slider that owns the action to one channel through the host
 * application. Both the description and the execution fetch the value through FindSliderValue at
 * the moment they run, so the action stores the channel number and no value of its own. The type
 * descriptor at namespace scope ties the class to its factory and to the ChannelNumber property.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueSDA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

using namespace Drawing;

StaticValuePropertyDescriptor<ChannelNumberPDTraits>
    SetChannelValueSDA::ChannelNumberPD(PropertyInfo{.name = u"ChannelNumber"},
                                        MemberAccessors<ChannelNumberPDTraits, &SetChannelValueSDA::GetChannelNumber,
                                                        &SetChannelValueSDA::SetChannelNumber>());

namespace {
PropertyDescriptor* const kSetChannelValueSliderPDs[] = {&SetChannelValueSDA::ChannelNumberPD};
} // namespace

const TypeDescriptor SetChannelValueSDA::StaticType(u"SetChannelValueSDA", u"Set Channel Value From Slider",
                                                    &UserAction::StaticType, &CreateObject<SetChannelValueSDA>,
                                                    kSetChannelValueSliderPDs);

SetChannelValueSDA::SetChannelValueSDA() noexcept
    : _channelNumber(0)
{}

const TypeDescriptor* SetChannelValueSDA::GetType() const { return &StaticType; }

ObjectRef<Object> SetChannelValueSDA::Clone() const { return MakeObject<SetChannelValueSDA>(*this); }

bool SetChannelValueSDA::FindSliderValue(float& value) const
{
    // The cast gives null both for an action without an owner and for an owner of another type, so
    // one check covers the two cases. The output parameter is written only on success.
    const auto* slider = dynamic_cast<const Slider*>(GetOwner());
    DRAWING_CHECK_OR_RETURN(slider != nullptr, false);
    value = slider->GetValue();
    return true;
}

void SetChannelValueSDA::GetDescription(StringBuffer& description) const
{
    float value = 0.0f;
    // Without a slider the caller's buffer keeps whatever it held; it is not cleared.
    if (!FindSliderValue(value))
        return;
    description = StringBuffer::MakeFormatted(u"Set Channel: %u Value: %g", _channelNumber, static_cast<double>(value));
}

void SetChannelValueSDA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    float value = 0.0f;
    // Leaving here means the host is not asked for and no write is attempted, so a missing slider
    // raises no write failure.
    if (!FindSliderValue(value))
        return;
    IEditorZentavialApplication& host = Windows::ZentavialHostOf(application);
    // The host takes a signed number, so the cast keeps channel numbers up to 2147483647
    // unchanged.
    const HRESULT hr = host.SetChannelValue(static_cast<int32_t>(_channelNumber), value);
    Windows::ThrowIfWriteFailed(hr, static_cast<double>(value), _channelNumber);
}

void SetChannelValueSDA::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}
