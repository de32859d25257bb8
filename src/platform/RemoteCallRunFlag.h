#pragma once

#include <atomic>
#include <cstdint>

// Binds the calling thread's remote calls to a run flag for this object's
// life: a call ends, unanswered, once the flag drops to 0 instead of waiting
// out its time-out, so a stop that clears the flag and then waits for the
// thread waits for no server. The binding made before comes back when this
// object goes. Made and ended on the thread whose calls it binds.
class RemoteCallRunFlag {
public:
    explicit RemoteCallRunFlag(const std::atomic<int32_t>& run);
    ~RemoteCallRunFlag();
    RemoteCallRunFlag(const RemoteCallRunFlag&) = delete;
    RemoteCallRunFlag& operator=(const RemoteCallRunFlag&) = delete;

    // The calling thread's flag; null while its calls are bound to none.
    static const std::atomic<int32_t>* Current();

private:
    const std::atomic<int32_t>* const _previous;
};
