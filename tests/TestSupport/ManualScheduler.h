#pragma once

#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace TestSupport {

// Scheduler for engine tests: time moves only when the test says so.
// AdvanceBy fires every timer that falls due, in due-time order; destroying
// the scheduler (or Shutdown) makes the final calls like the real one.
class ManualScheduler final : public Drawing::IScheduler {
public:
    ManualScheduler()
        : _state(std::make_shared<State>())
    {}
    ~ManualScheduler() override { Shutdown(); }
    ManualScheduler(const ManualScheduler&) = delete;
    ManualScheduler& operator=(const ManualScheduler&) = delete;

    std::unique_ptr<Drawing::ITimerHandle> CreateTimer(Drawing::TimerCallback callback, void* context,
                                                       uint32_t intervalMs, bool flag) override
    {
        // Named as in the real scheduler, so both report the same text.
        const auto& _timers = _state->timers;
        const auto existing = std::find_if(_timers.begin(), _timers.end(), [&](const auto& entry) {
            return entry.second.callback == callback && entry.second.context == context;
        });
        DRAWING_ASSERT(existing == _timers.end());
        const uint64_t id = ++_state->lastId;
        const uint64_t period = intervalMs == 0 ? 1 : intervalMs;
        _state->timers[id] = Entry{callback, context, period, _state->nowMs + period, flag};
        return std::make_unique<Handle>(_state, id);
    }

    std::size_t GetTimerCount() const override { return _state->timers.size(); }

    uint64_t NowMs() const { return _state->nowMs; }

    // Moves the clock forward and fires what falls due on the way.
    void AdvanceBy(uint64_t ms)
    {
        const uint64_t target = _state->nowMs + ms;
        for (;;) {
            auto next = _state->timers.end();
            for (auto it = _state->timers.begin(); it != _state->timers.end(); ++it) {
                if (it->second.dueMs <= target
                    && (next == _state->timers.end() || it->second.dueMs < next->second.dueMs))
                    next = it;
            }
            if (next == _state->timers.end())
                break;
            _state->nowMs = next->second.dueMs;
            next->second.dueMs += next->second.periodMs;
            const Entry entry = next->second; // the callback may destroy its own handle
            entry.callback(entry.context, false);
        }
        _state->nowMs = target;
    }

    // Final calls: each remaining callback once with final true.
    void Shutdown()
    {
        while (!_state->timers.empty()) {
            const auto first = _state->timers.begin();
            const uint64_t win32TimerId = first->first;
            const Entry entry = first->second;
            entry.callback(entry.context, true);
            const auto& _timers = _state->timers;
            DRAWING_ASSERT(_timers.count(win32TimerId) == 0);
            _state->timers.erase(win32TimerId);
        }
    }

    bool HasTimer(Drawing::TimerCallback callback, void* context) const
    {
        return std::any_of(_state->timers.begin(), _state->timers.end(), [&](const auto& entry) {
            return entry.second.callback == callback && entry.second.context == context;
        });
    }

private:
    struct Entry {
        Drawing::TimerCallback callback = nullptr;
        void* context = nullptr;
        uint64_t periodMs = 0;
        uint64_t dueMs = 0;
        bool flag = false;
    };
    struct State {
        std::map<uint64_t, Entry> timers;
        uint64_t nowMs = 0;
        uint64_t lastId = 0;
    };

    class Handle final : public Drawing::ITimerHandle {
    public:
        Handle(std::weak_ptr<State> state, uint64_t id)
            : _state(std::move(state))
            , _id(id)
        {}
        ~Handle() override
        {
            if (auto state = _state.lock())
                state->timers.erase(_id);
        }

    private:
        std::weak_ptr<State> _state;
        uint64_t _id;
    };

    std::shared_ptr<State> _state;
};

} // namespace TestSupport
