#pragma once

#include "Mimics/DrawingLib/Host/ITimerHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Drawing {

// Called on the GUI thread at every period with final false; called once
// with final true when the scheduler shuts down, and must then destroy its
// timer handle.
using TimerCallback = void (*)(void* context, bool final);

// The page engine's timer service; every call comes from the GUI thread.
class IScheduler {
public:
    virtual ~IScheduler() = default;

    // At most one live timer per (callback, context). The flag is kept for
    // the caller and changes nothing.
    virtual std::unique_ptr<ITimerHandle> CreateTimer(TimerCallback callback, void* context, uint32_t intervalMs,
                                                      bool flag)
        = 0;
    virtual std::size_t GetTimerCount() const = 0;
};

} // namespace Drawing
