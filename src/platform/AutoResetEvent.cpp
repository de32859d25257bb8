/*
 * A mutex-guarded flag plus a condition variable: Set raises the flag, and the Wait that sees it
 * lowers it again under the same lock, so one Set releases one waiter.
 */
#include "platform/AutoResetEvent.h"

#include "platform/FatalErrorReporter.h"
#include "platform/Win32Constants.h"

#include <chrono>

namespace platform {

uint32_t AutoResetEvent::Wait(uint32_t timeoutMilliseconds)
{
    uint32_t dwRes = WAIT_OBJECT_0;
    {
        std::unique_lock lock(_mutex);
        // Tested before sleeping and after each wake-up, so an earlier Set counts and a spurious
        // wake-up does not.
        const auto signalled = [this] { return _signalled; };
        if (timeoutMilliseconds == INFINITE)
            _changed.wait(lock, signalled);
        else if (!_changed.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), signalled))
            dwRes = WAIT_TIMEOUT;
        if (dwRes == WAIT_OBJECT_0)
            _signalled = false;
    }
    DRAWING_ASSERT((dwRes == WAIT_OBJECT_0) || ((timeoutMilliseconds != INFINITE) && (dwRes == WAIT_TIMEOUT)));
    return dwRes;
}

void AutoResetEvent::Set()
{
    // Notified under the lock: a waiter that wakes may destroy the event at once.
    std::lock_guard lock(_mutex);
    _signalled = true;
    _changed.notify_one();
}

} // namespace platform
