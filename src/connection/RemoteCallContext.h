#pragma once

#include "connection/IIoServer.h"
#include "connection/ServerSlot.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// The state one remote call shares between its dispatcher and its work item.
// Both hold it, so whichever finishes last frees it; the work item answers
// into blocks of its own, and the dispatcher copies them to the caller only
// after it saw the call complete in time. A dispatcher that gave up is never
// written to again.
class RemoteCallContext {
public:
    static constexpr int64_t kRunPollMs = 100;

    RemoteCallContext(std::shared_ptr<ServerSlot> slot, std::shared_ptr<IIoServer> snapshot)
        : _slot(std::move(slot))
        , _snapshot(std::move(snapshot))
    {}

    // The interface to call: the slot's current one while it is still the
    // one the call was queued with, else null.
    std::shared_ptr<IIoServer> ServerToCall() const
    {
        std::shared_ptr<IIoServer> current = _slot->interface.load();
        if (current == nullptr || current != _snapshot)
            return nullptr;
        return current;
    }

    // From the work item; false when the dispatcher already gave up.
    bool Complete(int32_t result)
    {
        std::lock_guard lock(_mutex);
        if (_abandoned)
            return false;
        _result = result;
        _completed = true;
        _event.notify_all();
        return true;
    }

    // From the dispatcher: true when the call completed within the time-out;
    // otherwise the call is abandoned. With a run flag the wait also ends,
    // within kRunPollMs, once the flag drops to 0.
    bool WaitFor(int64_t timeoutMs, const std::atomic<int32_t>* run = nullptr)
    {
        std::unique_lock lock(_mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            const auto step = run != nullptr
                ? std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(kRunPollMs))
                : deadline - now;
            if (_event.wait_for(lock, step, [this] { return _completed; }))
                return true;
            if (std::chrono::steady_clock::now() >= deadline || (run != nullptr && run->load() == 0))
                break;
        }
        _abandoned = true;
        return false;
    }

    int32_t Result() const
    {
        std::lock_guard lock(_mutex);
        return _result;
    }

private:
    const std::shared_ptr<ServerSlot> _slot;
    const std::shared_ptr<IIoServer> _snapshot;
    mutable std::mutex _mutex;
    std::condition_variable _event;
    int32_t _result = 1;
    bool _completed = false;
    bool _abandoned = false;
};
