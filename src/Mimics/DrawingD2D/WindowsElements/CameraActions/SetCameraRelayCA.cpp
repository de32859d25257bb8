/*
 * Switches a numbered relay of a camera to the chosen state. Once the base class's Execute has
 * made the camera known, Send passes on the relay number and state. GetDescription puts the same
 * values and the address into one line of text, without the credentials.
 */
#include "Mimics/DrawingD2D/WindowsElements/CameraActions/SetCameraRelayCA.h"

#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraService.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<UInt32PDTraits> SetCameraRelayCA::RelayNumberPD(
    PropertyInfo{.name = u"RelayNumber", .description = u"The relay number to trigger", .category = u"MISC"}, 0u,
    MemberAccessors<UInt32PDTraits, &SetCameraRelayCA::GetRelayNumber, &SetCameraRelayCA::SetRelayNumber>());
StaticValuePropertyDescriptor<RelayStatePDTraits> SetCameraRelayCA::RelayStatePD(
    PropertyInfo{.name = u"RelayState", .description = u"The relay state to trigger", .category = u"MISC"},
    RelayLogicalState::Active,
    MemberAccessors<RelayStatePDTraits, &SetCameraRelayCA::GetRelayState, &SetCameraRelayCA::SetRelayState>());

namespace {
// The three inherited camera properties are listed beside the two own ones because the type's
// parent is UserAction's type, which is not specific to cameras.
PropertyDescriptor* const kSetCameraRelayPDs[]
    = {&CameraActionBase::CameraAddressPD, &CameraActionBase::CameraUsernamePD, &CameraActionBase::CameraPasswordPD,
       &SetCameraRelayCA::RelayNumberPD, &SetCameraRelayCA::RelayStatePD};
} // namespace

const TypeDescriptor SetCameraRelayCA::StaticType(u"SetCameraRelayCA", u"Activate Camera Relay",
                                                  &UserAction::StaticType, &CreateObject<SetCameraRelayCA>,
                                                  kSetCameraRelayPDs);

const TypeDescriptor* SetCameraRelayCA::GetType() const { return &StaticType; }

ObjectRef<Object> SetCameraRelayCA::Clone() const { return MakeObject<SetCameraRelayCA>(*this); }

void SetCameraRelayCA::GetDescription(StringBuffer& description) const
{
    description.Format(u"%s Relay %d On Camera %s", _relayState == RelayLogicalState::Active ? u"Active" : u"Inactive",
                       static_cast<int32_t>(_relayNumber), GetCameraAddress().c_str());
}

void SetCameraRelayCA::Send(ICameraService& service)
{
    // The number goes out as entered, with no range check here, so a relay the camera does not
    // have is for the service to deal with.
    service.SetRelay(GetCameraAddress().View(), _relayNumber, _relayState);
}

void SetCameraRelayCA::SetRelayNumber(uint32_t number)
{
    SetNotified(_relayNumber, number, &RelayNumberPD, InvalidationMode::None);
}

void SetCameraRelayCA::SetRelayState(RelayLogicalState state)
{
    SetNotified(_relayState, state, &RelayStatePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
