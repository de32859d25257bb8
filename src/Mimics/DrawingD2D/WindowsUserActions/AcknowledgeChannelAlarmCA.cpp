#include "Mimics/DrawingD2D/WindowsUserActions/AcknowledgeChannelAlarmCA.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/SystemMessages.h"

#include <string>

namespace Drawing::Windows {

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
    auto* host = dynamic_cast<IEditorZentavialApplication*>(application);
    // Without the client's host there is nobody to acknowledge with.
    const HRESULT hr = host != nullptr ? host->AcknowledgeChannel(static_cast<int32_t>(_channelNumber)) : E_FAIL;
    if (hr < 0)
        throw Exception(StringBuffer(platform::HResultErrorText(static_cast<uint32_t>(hr)).c_str()));
}

} // namespace Drawing::Windows
