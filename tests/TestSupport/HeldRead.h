#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace TestSupport {

// A server read the test holds until it lets it go. A read left held longer
// than kBound (a caller that waits for it on its own thread never returns
// otherwise) goes on by itself and says so: such a caller was held by it.
class HeldRead {
public:
    static constexpr std::chrono::seconds kBound{10};

    // From the read: waits for the release.
    void Hold()
    {
        std::unique_lock lock(_mutex);
        _entered = true;
        _change.notify_all();
        if (!_change.wait_for(lock, kBound, [this] { return _released; }))
            _outlasted = true;
    }
    void Release()
    {
        std::lock_guard lock(_mutex);
        _released = true;
        _change.notify_all();
    }
    // Once the read came: it waits for its release still.
    bool AwaitHeld()
    {
        std::unique_lock lock(_mutex);
        _change.wait_for(lock, kBound, [this] { return _entered; });
        return _entered && !_released && !_outlasted;
    }

private:
    std::mutex _mutex;
    std::condition_variable _change;
    bool _entered = false;
    bool _released = false;
    bool _outlasted = false;
};

} // namespace TestSupport
