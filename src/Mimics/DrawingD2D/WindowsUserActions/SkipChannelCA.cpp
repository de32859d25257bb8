/*
 * Passes a skip or unskip of one channel to the host application when the button's action runs.
 * The property descriptors set the channel number and the wanted action through the setters, and
 * Execute turns the two into a single SetChannelSkip call. It then sorts the HRESULT: two refusal
 * codes become an exception worded with GetDescription, and other results go to ThrowIfFailed.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SkipChannelCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<ChannelNumberPDTraits> SkipChannelClickAction::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &SkipChannelClickAction::GetChannelNumber,
                    &SkipChannelClickAction::SetChannelNumber>());
// SkipChannel is named here as the property's default and must stay equal to the value the
// constructor sets.
StaticValuePropertyDescriptor<SkipActionPDTraits>
    SkipChannelClickAction::SkipActionPD(PropertyInfo{.name = u"SkipAction"}, SkipActions::SkipChannel,
                                         MemberAccessors<SkipActionPDTraits, &SkipChannelClickAction::GetSkipAction,
                                                         &SkipChannelClickAction::SetSkipAction>());

namespace {
PropertyDescriptor* const kSkipChannelPDs[]
    = {&SkipChannelClickAction::ChannelNumberPD, &SkipChannelClickAction::SkipActionPD};
} // namespace

const TypeDescriptor SkipChannelClickAction::StaticType(u"SkipChannelClickAction", u"Skip Channel",
                                                        &UserAction::StaticType, &CreateObject<SkipChannelClickAction>,
                                                        kSkipChannelPDs);

SkipChannelClickAction::SkipChannelClickAction() noexcept
    : _channelNumber(0)
    , _skipAction(SkipActions::SkipChannel)
{}

const TypeDescriptor* SkipChannelClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> SkipChannelClickAction::Clone() const { return MakeObject<SkipChannelClickAction>(*this); }

void SkipChannelClickAction::GetDescription(StringBuffer& description) const
{
    description.Format(u"%s: %u", EnumValueName<SkipActionPDTraits>(_skipAction).c_str(), _channelNumber);
}

void SkipChannelClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    IEditorZentavialApplication& host = ZentavialHostOf(application);
    // The host takes a signed number. No range is checked here, so a channel above 2147483647
    // would arrive as a negative one.
    const int32_t channel = static_cast<int32_t>(_channelNumber);
    // Stays E_FAIL when the action is neither of the two values below, so an unknown action ends
    // as a failure without the host being called.
    HRESULT hr = E_FAIL;
    if (_skipAction == SkipActions::SkipChannel)
        hr = host.SetChannelSkip(channel, 1);
    else if (_skipAction == SkipActions::UnskipChannel)
        hr = host.SetChannelSkip(channel, 0);
    // A refusal names the action and what refused it.
    if (hr == E_ABORT || hr == E_ACCESSDENIED) {
        // The same text as the action's description, so the message begins with the action's name
        // and the channel number.
        StringBuffer description;
        GetDescription(description);
        throw Exception(StringBuffer::MakeFormatted(hr == E_ABORT ? u"%s refused: no password was accepted."
                                                                  : u"%s refused: not allowed at this station.",
                                                    description.c_str()));
    }
    // Reached with success, with other failures of the host, and with the E_FAIL of an unknown
    // action.
    ThrowIfFailed(hr);
}

void SkipChannelClickAction::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

void SkipChannelClickAction::SetSkipAction(SkipActions action)
{
    SetNotified(_skipAction, action, &SkipActionPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
