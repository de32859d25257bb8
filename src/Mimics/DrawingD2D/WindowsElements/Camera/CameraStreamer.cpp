/*
 * Runs the worker that opens a capture, reads from it and reports its state, and draws the newest
 * picture on request. The first AddCallback starts the worker and the last RemoveCallback stops
 * it. Callbacks carry no picture: they only signal, and DrawFrame fetches the newest one from the
 * capture. Separate locks cover starting and stopping, the flags the worker waits on, the
 * subscribers, and what is drawn; the worker needs the last three to finish, so none of them may
 * be held while Stop joins it.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamer.h"

#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "platform/FatalErrorReporter.h"

#include <QtGlobal>

#include <chrono>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace Drawing::Windows {

CameraStreamer::CameraStreamer(std::string url, StreamingMode mode, DeinterlaceType deinterlace)
    : CameraStreamer(std::move(url), mode, deinterlace, &CreateCameraCapture)
{}

CameraStreamer::CameraStreamer(std::string url, StreamingMode mode, DeinterlaceType deinterlace, CaptureFactory factory)
    : _url(std::move(url))
    , _streamingMode(mode)
    , _deinterlaceType(deinterlace)
    , _captureFactory(std::move(factory))
{}

CameraStreamer::~CameraStreamer()
{
    DRAWING_ASSERT(_callbacks.empty());
    DRAWING_ASSERT(!_streaming);
    // A streamer must never outlive its worker, even after a broken check.
    Stop();
}

bool CameraStreamer::Start()
{
    const std::lock_guard control(_controlLock);
    if (_streaming)
        return true;
    {
        const std::lock_guard lock(_stopLock);
        _stop = false;
        _workerRunning = false;
    }
    // The worker reaches only members: nothing of this call's stack.
    _worker = std::thread([this] {
        {
            const std::lock_guard lock(_stopLock);
            _workerRunning = true;
        }
        _stopSignal.notify_all();
        Run();
    });
    std::unique_lock lock(_stopLock);
    // The predicate covers a worker that sent its signal before this wait began.
    _stopSignal.wait(lock, [this] { return _workerRunning; });
    _streaming = true;
    return true;
}

// Must not run on the worker, for instance from a frame callback, since a thread cannot join
// itself. The caller must not hold the frame lock either, because the worker takes it on its way
// out.
bool CameraStreamer::Stop()
{
    const std::lock_guard control(_controlLock);
    if (!_streaming)
        return true;
    {
        const std::lock_guard lock(_stopLock);
        // Set under the lock, so the worker cannot miss the signal between testing the flag and
        // going to sleep.
        _stop = true;
    }
    _stopSignal.notify_all();
    if (_worker.joinable())
        _worker.join();
    _streaming = false;
    return true;
}

bool CameraStreamer::IsStreaming() const
{
    const std::lock_guard control(_controlLock);
    return _streaming;
}

// Takes no lock itself: the caller holds the frame lock it received through its CameraFrameHandle.
// When the capture has nothing new, the previous picture and its bitmap are drawn again.
void CameraStreamer::DrawFrame(IRenderer& renderer, const Rect& rect)
{
    // The bitmap is made, kept and released here only, on the drawing thread
    // under the frame lock: the engine's bitmaps belong to that thread.
    if (_capture) {
        if (std::optional<QImage> frame = _capture->TakeFrame()) {
            _picture = std::move(*frame);
            _drawn.Reset();
        }
    }
    if (_picture.isNull()) {
        // ReplaceCapture clears the picture on the worker but leaves the bitmap, which is released
        // here on the next drawing.
        _drawn.Reset();
        return;
    }
    if (!_drawn)
        _drawn = MakeObject<D2DBitmap>(std::vector<QImage>{_picture});
    renderer.DrawImage(_drawn.Get(), 0, rect.x, rect.y, rect.width, rect.height, 1.0f);
}

// The context is the key: adding the same one again replaces its callback. The handle is filled
// under the callback lock, so a new subscriber's first callback finds it complete.
void CameraStreamer::AddCallback(CameraFrameCallback callback, void* context, CameraFrameHandle& handle)
{
    {
        const std::lock_guard lock(_callbackLock);
        _callbacks[context] = callback;
        handle.frameLock = &_frameLock;
        handle.streamer = this;
    }
    // Called outside the callback lock: a Stop on another thread may hold the control lock while
    // it joins a worker that still needs the callback lock.
    Start();
}

// Callbacks run under the callback lock, so once the entry is erased none is still running with
// this context, and the subscriber may be destroyed.
void CameraStreamer::RemoveCallback(void* context)
{
    bool empty = false;
    {
        const std::lock_guard lock(_callbackLock);
        const auto it = _callbacks.find(context);
        DRAWING_ASSERT(it != _callbacks.end());
        if (it != _callbacks.end())
            _callbacks.erase(it);
        empty = _callbacks.empty();
    }
    if (empty)
        Stop();
}

CameraStreamState CameraStreamer::GetState() const { return _state.load(); }

const char16_t* CameraStreamer::StatusText(CameraStreamState state)
{
    switch (state) {
    case CameraStreamState::Connecting:
    case CameraStreamState::Streaming:
        return u"Connected! Waiting for Video...";
    case CameraStreamState::Reconnecting:
        return u"Reconnecting...";
    default:
        return u"No Signal";
    }
}

const char16_t* CameraStreamer::GetStatusText() const { return StatusText(_state.load()); }

// Takes effect when the worker next opens a capture; the one now open keeps its mode.
void CameraStreamer::SetStreamingMode(StreamingMode mode) { _streamingMode = mode; }

void CameraStreamer::SetDeinterlaceType(DeinterlaceType type) { _deinterlaceType = type; }

// The state is atomic for readers without a lock; the frame lock also keeps it from changing in
// the middle of a drawing. It is released before the callbacks, which run on the worker and must
// not add or remove a callback, as the callback lock is held.
void CameraStreamer::SetState(CameraStreamState state)
{
    {
        const std::lock_guard lock(_frameLock);
        _state = state;
    }
    const std::lock_guard lock(_callbackLock);
    for (const auto& [context, callback] : _callbacks)
        callback(context);
}

bool CameraStreamer::HasCallbacks()
{
    const std::lock_guard lock(_callbackLock);
    return !_callbacks.empty();
}

void CameraStreamer::ReplaceCapture(std::unique_ptr<ICameraCapture> capture)
{
    // Declared outside the locked block, so that the old capture and picture are destroyed after
    // the frame lock is released.
    std::unique_ptr<ICameraCapture> old;
    QImage oldPicture;
    {
        const std::lock_guard lock(_frameLock);
        old = std::exchange(_capture, std::move(capture));
        // A new connection shows nothing until its first picture.
        oldPicture = std::exchange(_picture, QImage());
    }
    // Closing may wait on the network; the drawing no longer reaches it.
    old.reset();
}

// 100 steps of 100 ms make the ten seconds; a stop signal ends the current step and the loop at
// once.
bool CameraStreamer::PauseBeforeRetry()
{
    std::unique_lock lock(_stopLock);
    for (uint32_t step = 0; step < kRetryPauseSteps && !_stop; ++step)
        _stopSignal.wait_for(lock, std::chrono::milliseconds(kRetryPauseStepMs), [this] { return _stop; });
    return !_stop;
}

// Each pass opens a capture if none is open, then reads once. A failed open or read goes through
// the pause at the end and starts over with a new capture.
void CameraStreamer::Run()
{
    qDebug("Entering worker thread for %p.", static_cast<void*>(this));
    SetState(CameraStreamState::Connecting);
    bool open = false;
    bool lastReadOk = true;
    const auto stopping = [this] {
        const std::lock_guard lock(_stopLock);
        return _stop;
    };
    while (!stopping()) {
        bool failed = false;
        if (!open) {
            // The capture is built and opened before the drawing can see it.
            std::unique_ptr<ICameraCapture> capture = _captureFactory ? _captureFactory() : nullptr;
            try {
                open = capture != nullptr && capture->Open(_url, _streamingMode.load(), _deinterlaceType.load());
            } catch (const std::exception&) {
                open = false;
            }
            ReplaceCapture(std::move(capture));
            failed = !open;
            lastReadOk = open;
        }
        if (!failed) {
            if (HasCallbacks()) {
                bool readOk = false;
                bool threw = false;
                try {
                    // Read without the frame lock, so drawing can go on during a slow read. Only
                    // this thread replaces _capture, so the pointer cannot change here.
                    readOk = _capture->ReadFrame();
                } catch (const std::exception&) {
                    threw = true;
                }
                if (threw) {
                    // Counts as the previous result; the next pass opens anew.
                    readOk = lastReadOk;
                    open = false;
                }
                lastReadOk = readOk;
                if (readOk) {
                    SetState(CameraStreamState::Streaming);
                    continue;
                }
                failed = true;
            } else if (!lastReadOk) {
                failed = true;
            } else {
                // Nobody to read for until the last subscriber's Stop arrives.
                std::unique_lock lock(_stopLock);
                // The wait is bounded because AddCallback sends no signal to a running worker: a
                // new subscriber is noticed after 100 ms at most.
                _stopSignal.wait_for(lock, std::chrono::milliseconds(kRetryPauseStepMs), [this] { return _stop; });
                continue;
            }
        }
        SetState(CameraStreamState::NoSignal);
        if (PauseBeforeRetry())
            SetState(CameraStreamState::Reconnecting);
        // After a failed read the last picture stays through the pause and is dropped only here,
        // together with its capture.
        ReplaceCapture(nullptr);
        open = false;
    }
    ReplaceCapture(nullptr);
    qDebug("Exiting worker thread for %p.", static_cast<void*>(this));
}

} // namespace Drawing::Windows
