#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamer.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraCapture.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace CameraTests {

// What the scripted captures of one streamer do, and what they saw.
struct CaptureScript {
    std::atomic<bool> openSucceeds{true};
    std::atomic<bool> readSucceeds{true};
    std::atomic<int> opens{0};
    std::atomic<int> reads{0};
    // Each read decodes a picture of this size (none when empty); every
    // throwEvery-th read of a capture throws (0: never), so the worker makes
    // a new capture at once.
    std::atomic<int> pictureSize{0};
    std::atomic<int> throwEvery{0};
    std::atomic<int> readPauseMs{2};
    std::mutex lock;
    std::vector<std::string> urls;
    std::vector<Drawing::Windows::StreamingMode> modes;
};

class ScriptedCapture final : public Drawing::Windows::ICameraCapture {
public:
    explicit ScriptedCapture(std::shared_ptr<CaptureScript> script)
        : _script(std::move(script))
    {}

    bool Open(const std::string& url, Drawing::Windows::StreamingMode mode, Drawing::Windows::DeinterlaceType) override
    {
        {
            const std::lock_guard lock(_script->lock);
            _script->urls.push_back(url);
            _script->modes.push_back(mode);
        }
        ++_script->opens;
        return _script->openSucceeds.load();
    }
    bool ReadFrame() override
    {
        // A camera sends a few dozen packets a second, not millions.
        std::this_thread::sleep_for(std::chrono::milliseconds(_script->readPauseMs.load()));
        ++_script->reads;
        if (const int every = _script->throwEvery.load(); every > 0 && ++_ownReads % every == 0)
            throw std::runtime_error("stream broke");
        if (const int size = _script->pictureSize.load(); size > 0) {
            QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
            picture.fill(0xFF000000u | static_cast<uint32_t>(_script->reads.load()));
            const std::lock_guard lock(_pictureLock);
            _picture = std::move(picture);
        }
        return _script->readSucceeds.load();
    }
    void Close() override {}
    std::optional<QImage> TakeFrame() override
    {
        const std::lock_guard lock(_pictureLock);
        return std::exchange(_picture, std::nullopt);
    }
    void SetDeinterlaceType(Drawing::Windows::DeinterlaceType) override {}

    static Drawing::Windows::CameraStreamer::CaptureFactory Factory(std::shared_ptr<CaptureScript> script)
    {
        return [script] { return std::make_unique<ScriptedCapture>(script); };
    }

private:
    std::shared_ptr<CaptureScript> _script;
    int _ownReads = 0;
    std::mutex _pictureLock;
    std::optional<QImage> _picture;
};

// Records every state a streamer reports, in order, and lets a test wait
// for one. Its callback reads the state the streamer has just stored.
class StateRecorder {
public:
    explicit StateRecorder(Drawing::Windows::ICameraStreamer* streamer = nullptr)
        : streamer(streamer)
    {}

    static void OnFrame(void* context)
    {
        auto* self = static_cast<StateRecorder*>(context);
        {
            const std::lock_guard lock(self->_lock);
            if (self->streamer != nullptr)
                self->_states.push_back(self->streamer->GetState());
            ++self->_calls;
        }
        self->_changed.notify_all();
    }

    // False when the state did not come within the (generous) limit.
    bool WaitFor(Drawing::Windows::CameraStreamState state, std::chrono::seconds limit = std::chrono::seconds(120))
    {
        std::unique_lock lock(_lock);
        return _changed.wait_for(lock, limit, [&] {
            return std::find(_states.begin() + _seen, _states.end(), state) != _states.end();
        }) && Consume(state);
    }
    // False when no call beyond count came within the (generous) limit.
    bool WaitForCallsAbove(int count, std::chrono::seconds limit = std::chrono::seconds(120))
    {
        std::unique_lock lock(_lock);
        return _changed.wait_for(lock, limit, [&] { return _calls > count; });
    }
    std::vector<Drawing::Windows::CameraStreamState> States()
    {
        const std::lock_guard lock(_lock);
        return _states;
    }
    int Calls()
    {
        const std::lock_guard lock(_lock);
        return _calls;
    }

    Drawing::Windows::ICameraStreamer* streamer;

private:
    // Later waits look past the state found.
    bool Consume(Drawing::Windows::CameraStreamState state)
    {
        _seen
            = static_cast<std::size_t>(std::find(_states.begin() + _seen, _states.end(), state) - _states.begin()) + 1;
        return true;
    }

    std::mutex _lock;
    std::condition_variable _changed;
    std::vector<Drawing::Windows::CameraStreamState> _states;
    std::size_t _seen = 0;
    int _calls = 0;
};

} // namespace CameraTests
