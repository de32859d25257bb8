#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

StringBuffer SetValueTypeName(ENUM_SET_VARIABLE type)
{
    StringBuffer name;
    FloatSetValueTypePDTraits::Format(type, name);
    return name;
}

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> SetChannelValueClickAction::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &SetChannelValueClickAction::GetChannelNumber,
                    &SetChannelValueClickAction::SetChannelNumber>());
StaticValuePropertyDescriptor<FloatPDTraits> SetChannelValueClickAction::ValuePD(
    PropertyInfo{.name = u"Value"}, 0.0f,
    MemberAccessors<FloatPDTraits, &SetChannelValueClickAction::GetValue, &SetChannelValueClickAction::SetValue>());
StaticValuePropertyDescriptor<FloatSetValueTypePDTraits> SetChannelValueClickAction::SetValueTypePD(
    PropertyInfo{.name = u"SetValueType", .description = u"Select the desired operation"}, ENUM_SET_VARIABLE::SetValue,
    MemberAccessors<FloatSetValueTypePDTraits, &SetChannelValueClickAction::GetSetValueType,
                    &SetChannelValueClickAction::SetSetValueType>());

namespace {
PropertyDescriptor* const kSetChannelValueClickPDs[]
    = {&SetChannelValueClickAction::ChannelNumberPD, &SetChannelValueClickAction::ValuePD,
       &SetChannelValueClickAction::SetValueTypePD};
} // namespace

const TypeDescriptor SetChannelValueClickAction::StaticType(u"SetChannelValueClickAction", u"Set Channel Value",
                                                            &UserAction::StaticType,
                                                            &CreateObject<SetChannelValueClickAction>,
                                                            kSetChannelValueClickPDs);

SetChannelValueClickAction::SetChannelValueClickAction() noexcept
    : _channelNumber(0)
    , _value(ValuePD.GetDefaultValue())
    , _setValueType(SetValueTypePD.GetDefaultValue())
{}

const TypeDescriptor* SetChannelValueClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetChannelValueClickAction::Clone() const { return MakeObject<SetChannelValueClickAction>(*this); }

StringBuffer SetChannelValueClickAction::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Set Channel: %u Value %s", _channelNumber,
                                       SetValueTypeName(_setValueType).c_str());
}

void SetChannelValueClickAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer::MakeFormatted(u"Set Channel: %u SetType: %s Value: %g", _channelNumber,
                                              SetValueTypeName(_setValueType).c_str(), static_cast<double>(_value));
}

void SetChannelValueClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    IEditorZentavialApplication& host = ZentavialHostOf(application);
    const HRESULT hr
        = host.ChangeChannelValue(static_cast<int32_t>(_setValueType), static_cast<int32_t>(_channelNumber), _value);
    ThrowIfWriteFailed(hr, static_cast<double>(_value), _channelNumber);
}

void SetChannelValueClickAction::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

void SetChannelValueClickAction::SetValue(float value) { SetNotified(_value, value, &ValuePD, InvalidationMode::None); }

void SetChannelValueClickAction::SetSetValueType(ENUM_SET_VARIABLE type)
{
    SetNotified(_setValueType, type, &SetValueTypePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
