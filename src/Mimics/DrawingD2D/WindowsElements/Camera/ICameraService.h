#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraStreamer.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/IQORONVIFUser.h"
#include "platform/Win32Constants.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Drawing::Windows {

// The process-wide service through which pages use network cameras: one
// camera user per address, one streamer per camera and media profile.
// Results: 0 success, E_FAIL or the camera's connect error otherwise.
class ICameraService {
public:
    virtual ~ICameraService() = default;

    // Nothing when the address is known, even with other credentials.
    virtual void AddCamera(std::u16string_view ip, std::u16string_view userName, std::u16string_view password) = 0;
    virtual bool HasCamera(std::u16string_view ip) = 0;
    virtual HRESULT ContinuousMove(std::u16string_view ip, int32_t action, float speed) = 0;
    virtual HRESULT GetStreamUri(std::u16string_view ip, std::string& uri, uint32_t mediaProfile) = 0;
    virtual HRESULT GotoPreset(std::u16string_view ip, std::u16string_view presetToken, uint32_t mediaProfile) = 0;
    virtual HRESULT SetRelay(std::u16string_view ip, uint32_t relayNumber, RelayLogicalState state) = 0;
    virtual HRESULT SubscribeFeed(std::u16string_view ip, uint32_t mediaProfile, StreamingMode mode,
                                  DeinterlaceType deinterlace, CameraFrameCallback callback, void* context,
                                  CameraFrameHandle& handle)
        = 0;
    virtual HRESULT UnsubscribeFeed(std::u16string_view ip, uint32_t mediaProfile, void* context) = 0;
};

// The service the program installed, or none (the editor, most tests).
ICameraService* GetCameraService();

// Installs a service for its own lifetime; the previous one comes back after.
class CameraServiceInstallation {
public:
    explicit CameraServiceInstallation(ICameraService* service);
    ~CameraServiceInstallation();
    CameraServiceInstallation(const CameraServiceInstallation&) = delete;
    CameraServiceInstallation& operator=(const CameraServiceInstallation&) = delete;

private:
    ICameraService* _previous;
};

} // namespace Drawing::Windows
