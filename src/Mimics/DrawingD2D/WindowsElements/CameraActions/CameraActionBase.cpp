/*
 * Runs the steps common to the camera buttons. Execute gets the service, registers the camera if
 * its address is new, and leaves the actual request to the derived class's Send. The address and
 * credentials start from the descriptors' defaults and change through the setters.
 */
#include "Mimics/DrawingD2D/WindowsElements/CameraActions/CameraActionBase.h"

#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraService.h"

namespace Drawing::Windows {

namespace {
// The cameras' factory setting: the same word for user and password.
constexpr char16_t kDefaultCredential[] = u"ruvok";
} // namespace

StaticValuePropertyDescriptor<StringPDTraits> CameraActionBase::CameraAddressPD(
    PropertyInfo{.name = u"CameraAddress",
                 .description = u"I.P address of the desired camera in the format \"xxx.xxx.xxx.xxx\".",
                 .category = u"COMMON"},
    StringBuffer(u"10.1.1.1"),
    MemberAccessors<StringPDTraits, &CameraActionBase::GetCameraAddress, &CameraActionBase::SetCameraAddress>());
StaticValuePropertyDescriptor<StringPDTraits> CameraActionBase::CameraUsernamePD(
    PropertyInfo{.name = u"CameraUsername",
                 .description = u"ONVIF username of the target camera, if unknown leave with the default value.",
                 .category = u"COMMON"},
    StringBuffer(kDefaultCredential),
    MemberAccessors<StringPDTraits, &CameraActionBase::GetCameraUsername, &CameraActionBase::SetCameraUsername>());
StaticValuePropertyDescriptor<StringPDTraits> CameraActionBase::CameraPasswordPD(
    PropertyInfo{.name = u"CameraPassword",
                 .description = u"ONVIF password of the target camera, if unknown, leave with the default value.",
                 .category = u"COMMON"},
    StringBuffer(kDefaultCredential),
    MemberAccessors<StringPDTraits, &CameraActionBase::GetCameraPassword, &CameraActionBase::SetCameraPassword>());

// Reads the three descriptors defined above, so they must be constructed before the first camera
// action is created.
CameraActionBase::CameraActionBase()
    : _address(CameraAddressPD.GetDefaultValue())
    , _userName(CameraUsernamePD.GetDefaultValue())
    , _password(CameraPasswordPD.GetDefaultValue())
{}

// Uses none of its three arguments: all it needs is in the action's own fields. Registration has
// to come before Send, which expects a camera the service already knows.
void CameraActionBase::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    // Without a service the button does nothing and reports nothing.
    ICameraService* service = GetCameraService();
    if (service == nullptr)
        return;
    // A known address keeps the credentials of its first connection.
    if (!service->HasCamera(_address.View()))
        service->AddCamera(_address.View(), _userName.View(), _password.View());
    // Reached whether or not a camera was just added; the result of adding is not looked at here.
    Send(*service);
}

void CameraActionBase::SetCameraAddress(const StringBuffer& address)
{
    SetNotified(_address, address, &CameraAddressPD, InvalidationMode::None);
}

void CameraActionBase::SetCameraUsername(const StringBuffer& userName)
{
    SetNotified(_userName, userName, &CameraUsernamePD, InvalidationMode::None);
}

// Changes only the stored text. While the service still knows the address, the next Execute skips
// AddCamera and the new password is not passed on.
void CameraActionBase::SetCameraPassword(const StringBuffer& password)
{
    SetNotified(_password, password, &CameraPasswordPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
