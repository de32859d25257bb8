/*
 * Halts a camera's movement by sending a continuous move with the Stop action. It has no settings
 * beyond the inherited address and credentials, and Send runs after the base class's Execute has
 * made the camera known.
 */
#include "Mimics/DrawingD2D/WindowsElements/CameraActions/StopPTZCA.h"

#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraService.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {
// Only the shared properties: a stop needs neither direction nor speed.
PropertyDescriptor* const kStopPTZPDs[]
    = {&CameraActionBase::CameraAddressPD, &CameraActionBase::CameraUsernamePD, &CameraActionBase::CameraPasswordPD};
} // namespace

const TypeDescriptor StopPTZClickAction::StaticType(u"StopPTZClickAction", u"Camera Stop PTZ action",
                                                    &UserAction::StaticType, &CreateObject<StopPTZClickAction>,
                                                    kStopPTZPDs);

const TypeDescriptor* StopPTZClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> StopPTZClickAction::Clone() const { return MakeObject<StopPTZClickAction>(*this); }

void StopPTZClickAction::GetDescription(StringBuffer& description) const
{
    description.Format(u"Camera %s Stop PTZ action", GetCameraAddress().c_str());
}

// Goes through the same service call as the continuous move action, so both must keep to one
// numbering of PTZAction.
void StopPTZClickAction::Send(ICameraService& service)
{
    // The action one past the directions at speed 0 halts every axis.
    service.ContinuousMove(GetCameraAddress().View(), static_cast<int32_t>(PTZAction::Stop), 0.0f);
}

} // namespace Drawing::Windows
