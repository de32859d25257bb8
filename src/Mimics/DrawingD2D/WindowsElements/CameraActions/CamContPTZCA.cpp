/*
 * Describes and sends a camera button's continuous move. The base class's Execute finds the
 * service and makes the address known to it, then calls Send here, which passes on the stored
 * direction and speed. The property descriptors reach the same two fields through the getters and
 * setters, so edits take effect at the next Execute.
 */
#include "Mimics/DrawingD2D/WindowsElements/CameraActions/CamContPTZCA.h"

#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraService.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<UInt32PDTraits> CamContPTZClickAction::MoveSpeedPD(
    PropertyInfo{.name = u"MoveSpeed"}, 1u,
    MemberAccessors<UInt32PDTraits, &CamContPTZClickAction::GetMoveSpeed, &CamContPTZClickAction::SetMoveSpeed>());
StaticValuePropertyDescriptor<PTZActionPDTraits> CamContPTZClickAction::PTZActionsPD(
    PropertyInfo{.name = u"PTZActions"}, PTZAction::TiltUp,
    MemberAccessors<PTZActionPDTraits, &CamContPTZClickAction::GetPTZAction, &CamContPTZClickAction::SetPTZAction>());

namespace {
// Holds addresses only, so it does not matter whether the descriptors, some of them defined in
// another source file, are constructed yet.
PropertyDescriptor* const kCamContPTZPDs[]
    = {&CamContPTZClickAction::MoveSpeedPD, &CamContPTZClickAction::PTZActionsPD, &CameraActionBase::CameraAddressPD,
       &CameraActionBase::CameraUsernamePD, &CameraActionBase::CameraPasswordPD};
} // namespace

const TypeDescriptor CamContPTZClickAction::StaticType(u"CamContPTZClickAction", u"Camera Continuous Move",
                                                       &UserAction::StaticType, &CreateObject<CamContPTZClickAction>,
                                                       kCamContPTZPDs);

const TypeDescriptor* CamContPTZClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> CamContPTZClickAction::Clone() const { return MakeObject<CamContPTZClickAction>(*this); }

void CamContPTZClickAction::GetDescription(StringBuffer& description) const
{
    description.Format(u"Camera %s Continuous Move", GetCameraAddress().c_str());
}

void CamContPTZClickAction::Send(ICameraService& service)
{
    // The direction travels as its plain number: Pan Right, listed as 3, with a speed of 2 is sent
    // as 3 and 2.0f.
    service.ContinuousMove(GetCameraAddress().View(), static_cast<int32_t>(_action), static_cast<float>(_moveSpeed));
}

void CamContPTZClickAction::SetMoveSpeed(uint32_t speed)
{
    SetNotified(_moveSpeed, speed, &MoveSpeedPD, InvalidationMode::None);
}

void CamContPTZClickAction::SetPTZAction(PTZAction action)
{
    SetNotified(_action, action, &PTZActionsPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
