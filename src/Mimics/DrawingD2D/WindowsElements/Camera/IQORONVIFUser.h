#pragma once

#include "platform/Win32Constants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Drawing::Windows {

// Pan, tilt and zoom directions of a continuous move; Stop ends a move.
enum class PTZAction : int32_t {
    TiltUp = 0,
    TiltDown = 1,
    PanLeft = 2,
    PanRight = 3,
    ZoomIn = 4,
    ZoomOut = 5,
    Stop = 6,
};

enum class RelayLogicalState : int32_t {
    Active = 0,
    Inactive = 1,
};

// One network camera as the camera service talks to it: connection,
// pan-tilt-zoom, presets, relay outputs and the stream address of a media
// profile. Narrow strings throughout.
class IQORONVIFUser {
public:
    virtual ~IQORONVIFUser() = default;

    virtual bool IsConnected() = 0;
    // 0 when connected, a failure code otherwise.
    virtual HRESULT Connect() = 0;
    virtual std::string GetUserName() = 0;
    virtual std::string GetPassword() = 0;
    virtual bool ContinuousMove(int32_t action, float speed, float reserved1, float reserved2) = 0;
    virtual void SetRelay(uint32_t relayNumber, RelayLogicalState state) = 0;
    // The "rtsp://" address of the profile's stream.
    virtual bool GetStreamUri(std::string& uri, uint32_t mediaProfile) = 0;
    virtual bool GotoPreset(uint32_t mediaProfile, const std::string& presetToken) = 0;
};

// Makes the camera user for an address and credentials; never null.
using QORONVIFUserFactory = std::function<std::unique_ptr<IQORONVIFUser>(
    const std::string& ip, const std::string& userName, const std::string& password)>;

} // namespace Drawing::Windows
