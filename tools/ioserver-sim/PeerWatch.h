#pragma once

#include "ioserver-sim/IoServerSimulator.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// A back-up server's watch on its main: while the back-up stands by, it
// takes the active role once the main has missed kMissesBeforeTakeOver
// checks in a row. A back-up told otherwise (by _SetServerActive,
// _ForceServerAction or a test control) keeps what it was told until it is
// standby again.
class PeerWatch {
public:
    static constexpr int32_t kMissesBeforeTakeOver = 3;
    static constexpr int32_t kStandbyState = 1;
    static constexpr int32_t kActiveState = 3;

    // probe answers whether the main answers; it runs on the watch's thread.
    using Probe = std::function<bool()>;

    PeerWatch(IoServerSimulator& simulator, Probe probe, std::chrono::milliseconds interval);
    ~PeerWatch();
    PeerWatch(const PeerWatch&) = delete;
    PeerWatch& operator=(const PeerWatch&) = delete;

private:
    void Run();

    IoServerSimulator& _simulator;
    const Probe _probe;
    const std::chrono::milliseconds _interval;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    std::thread _thread;
};
