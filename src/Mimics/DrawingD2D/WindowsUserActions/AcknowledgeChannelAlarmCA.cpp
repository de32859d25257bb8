/*
 * Acknowledges one channel whose number is set on the action, through the client's host. The
 * number lives in a single field that the property descriptor, the description and Execute share.
 * Whatever goes wrong in Execute is first expressed as an HRESULT and then thrown from one place.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/AcknowledgeChannelAlarmCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

// FieldAccessors ties the property directly to _channelNumber, which is why the class has a getter
// but no setter.
StaticValuePropertyDescriptor<ChannelNumberPDTraits> AcknowledgeChannelAlarmClickAction::ChannelNumberPD(
    {.name = u"ChannelNumber"},
    FieldAccessors<ChannelNumberPDTraits, &AcknowledgeChannelAlarmClickAction::_channelNumber>());

namespace {
PropertyDescriptor* const kAcknowledgeChannelAlarmPDs[] = {&AcknowledgeChannelAlarmClickAction::ChannelNumberPD};
} // namespace

const TypeDescriptor AcknowledgeChannelAlarmClickAction::StaticType(u"AcknowledgeChannelAlarmClickAction",
                                                                    u"Acknowledge Channel", &UserAction::StaticType,
                                                                    &AcknowledgeChannelAlarmClickAction::Create,
                                                                    kAcknowledgeChannelAlarmPDs);

Object* AcknowledgeChannelAlarmClickAction::Create() { return CreateObject<AcknowledgeChannelAlarmClickAction>(); }

// A new action starts with the descriptor's default, so the field and the property agree before
// anything is configured.
AcknowledgeChannelAlarmClickAction::AcknowledgeChannelAlarmClickAction()
    : _channelNumber(ChannelNumberPD.GetDefaultValue())
{}

const TypeDescriptor* AcknowledgeChannelAlarmClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> AcknowledgeChannelAlarmClickAction::Clone() const
{
    return MakeObject<AcknowledgeChannelAlarmClickAction>(*this);
}

void AcknowledgeChannelAlarmClickAction::GetDescription(StringBuffer& description) const
{
    description.Format(u"Acknowledge Channel Alarm: %d", static_cast<int32_t>(_channelNumber));
}

void AcknowledgeChannelAlarmClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // The cast gives null both for a null application and for one that is not the client's host.
    auto* host = dynamic_cast<IEditorZentavialApplication*>(application);
    // Without the client's host there is nobody to acknowledge with.
    const HRESULT hr = host != nullptr ? host->AcknowledgeChannel(static_cast<int32_t>(_channelNumber)) : E_FAIL;
    // A missing host arrives here as E_FAIL and so raises the same kind of exception as a refusal
    // by the host itself.
    ThrowIfFailed(hr);
}

} // namespace Drawing::Windows
