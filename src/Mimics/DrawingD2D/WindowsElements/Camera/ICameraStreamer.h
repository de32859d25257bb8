#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/DeinterlaceType.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/StreamingMode.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"

#include <cstdint>
#include <mutex>

namespace Drawing {
class IRenderer;
}

namespace Drawing::Windows {

class ICameraStreamer;

// Called on the streamer's worker at every state change and every read
// picture; it may only mark its subscriber for redrawing (never take the
// frame lock).
using CameraFrameCallback = void (*)(void* context);

// What a subscriber draws through: it holds frameLock while it reads the
// state and the text and while it draws.
struct CameraFrameHandle {
    std::mutex* frameLock = nullptr;
    ICameraStreamer* streamer = nullptr;
};

// The states a streamer reports.
enum class CameraStreamState : int32_t {
    NoSignal = 0,
    Connecting = 1,
    Streaming = 2,
    Reconnecting = 3,
};

// One camera stream kept alive while anyone subscribes.
class ICameraStreamer {
public:
    virtual ~ICameraStreamer() = default;

    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    // Under the frame lock and in the streaming state only.
    virtual void DrawFrame(IRenderer& renderer, const Rect& rect) = 0;
    virtual void AddCallback(CameraFrameCallback callback, void* context, CameraFrameHandle& handle) = 0;
    virtual void RemoveCallback(void* context) = 0;
    virtual CameraStreamState GetState() const = 0;
    virtual const char16_t* GetStatusText() const = 0;
    virtual void SetStreamingMode(StreamingMode mode) = 0;
    virtual void SetDeinterlaceType(DeinterlaceType type) = 0;
};

} // namespace Drawing::Windows
