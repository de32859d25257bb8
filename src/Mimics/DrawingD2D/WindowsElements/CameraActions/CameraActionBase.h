#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/IQORONVIFUser.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

class ICameraService;

inline constexpr EnumNameValuePair kPTZActionNames[] = {
    {u"Tilt Up", 0}, {u"Tilt Down", 1}, {u"Pan Left", 2}, {u"Pan Right", 3},
    {u"Zoom In", 4}, {u"Zoom Out", 5},  {nullptr, 0},
};
inline constexpr char16_t kPTZActionTypeName[] = u"PTZActionType";
using PTZActionPDTraits = EnumPDTraits<PTZAction, kPTZActionNames, kPTZActionTypeName>;

inline constexpr EnumNameValuePair kRelayStateNames[] = {
    {u"Active", 0},
    {u"Inactive", 1},
    {nullptr, 0},
};
inline constexpr char16_t kRelayStateTypeName[] = u"CameraRelayState";
using RelayStatePDTraits = EnumPDTraits<RelayLogicalState, kRelayStateNames, kRelayStateTypeName>;

// What every camera button shares: the camera's address and the credentials
// of its first connection. The credentials stay out of descriptions and logs.
// No camera action throws: a camera that does not answer just does not move.
// GUI thread only; the camera's answer is awaited on it.
class CameraActionBase : public UserAction, public IButtonUserAction {
public:
    static StaticValuePropertyDescriptor<StringPDTraits> CameraAddressPD;  // "CameraAddress"
    static StaticValuePropertyDescriptor<StringPDTraits> CameraUsernamePD; // "CameraUsername"
    static StaticValuePropertyDescriptor<StringPDTraits> CameraPasswordPD; // "CameraPassword"

    int32_t GetLogCategory() const override { return 1; }
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) final;

    const StringBuffer& GetCameraAddress() const noexcept { return _address; }
    void SetCameraAddress(const StringBuffer& address);
    const StringBuffer& GetCameraUsername() const noexcept { return _userName; }
    void SetCameraUsername(const StringBuffer& userName);
    const StringBuffer& GetCameraPassword() const noexcept { return _password; }
    void SetCameraPassword(const StringBuffer& password);

protected:
    CameraActionBase();
    CameraActionBase(const CameraActionBase& other) = default;

    // The action's one request to the known camera; its answer is not used.
    virtual void Send(ICameraService& service) = 0;

private:
    StringBuffer _address;
    StringBuffer _userName;
    StringBuffer _password;
};

} // namespace Drawing::Windows
