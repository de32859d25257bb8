#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraCapture.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraStreamer.h"

#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace Drawing::Windows {

// Keeps one RTSP stream of one camera and media profile alive while at least
// one subscriber wants it. A worker thread opens the stream through a
// capture, reads as fast as packets come and reports each state change and
// read to the subscribers; any failure shows "No Signal" for ten seconds,
// then the worker reconnects. Start and Stop block until the worker runs or
// has ended; the streamer owns everything they and the worker wait on. The
// captures only decode: the picture drawn and its bitmap are the streamer's,
// the bitmap made and released on the drawing thread only, so a capture the
// worker replaces or ends never frees anything being drawn. The streamer
// ends on the drawing thread (with its service).
class CameraStreamer final : public ICameraStreamer {
public:
    static constexpr uint32_t kRetryPauseSteps = 100;
    static constexpr uint32_t kRetryPauseStepMs = 100;

    using CaptureFactory = std::function<std::unique_ptr<ICameraCapture>()>;

    CameraStreamer(std::string url, StreamingMode mode, DeinterlaceType deinterlace);
    // Tests plug in their own captures.
    CameraStreamer(std::string url, StreamingMode mode, DeinterlaceType deinterlace, CaptureFactory factory);
    ~CameraStreamer() override;
    CameraStreamer(const CameraStreamer&) = delete;
    CameraStreamer& operator=(const CameraStreamer&) = delete;

    bool Start() override;
    bool Stop() override;
    void DrawFrame(IRenderer& renderer, const Rect& rect) override;
    void AddCallback(CameraFrameCallback callback, void* context, CameraFrameHandle& handle) override;
    void RemoveCallback(void* context) override;
    CameraStreamState GetState() const override;
    const char16_t* GetStatusText() const override;
    void SetStreamingMode(StreamingMode mode) override;
    void SetDeinterlaceType(DeinterlaceType type) override;

    static const char16_t* StatusText(CameraStreamState state);
    bool IsStreaming() const;

private:
    void Run();
    void SetState(CameraStreamState state);
    bool HasCallbacks();
    // Replaces the worker's capture under the frame lock, so a drawing
    // never sees one being destroyed.
    void ReplaceCapture(std::unique_ptr<ICameraCapture> capture);
    // False when the stop flag came during the pause.
    bool PauseBeforeRetry();

    const std::string _url;
    std::atomic<StreamingMode> _streamingMode;
    std::atomic<DeinterlaceType> _deinterlaceType;
    CaptureFactory _captureFactory;

    // Start and Stop come from the service, on any thread.
    mutable std::mutex _controlLock;
    std::thread _worker;
    bool _streaming = false;

    std::mutex _stopLock;
    std::condition_variable _stopSignal;
    bool _stop = false;
    // Set by the worker as it begins; Start waits for it.
    bool _workerRunning = false;

    std::mutex _callbackLock;
    std::unordered_map<void*, CameraFrameCallback> _callbacks;

    std::mutex _frameLock;
    std::unique_ptr<ICameraCapture> _capture;
    // Under the frame lock: the newest picture of the current capture, and
    // the bitmap last drawn of it, which only DrawFrame makes and releases.
    QImage _picture;
    ObjectRef<D2DBitmap> _drawn;
    std::atomic<CameraStreamState> _state{CameraStreamState::NoSignal};
};

} // namespace Drawing::Windows
