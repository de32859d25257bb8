/*
 * Probes a peer on a background thread and promotes the standby simulator after enough misses in a
 * row, until the destructor stops and joins that thread.
 */
#include "ioserver-sim/PeerWatch.h"

PeerWatch::PeerWatch(IoServerSimulator& simulator, Probe probe, std::chrono::milliseconds interval)
    : _simulator(simulator)
    , _probe(std::move(probe))
    , _interval(interval)
    , _thread([this] { Run(); })
{}

PeerWatch::~PeerWatch()
{
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

void PeerWatch::Run()
{
    int32_t misses = 0;
    std::unique_lock lock(_mutex);
    while (!_stop) {
        // Unlocked, a slow probe cannot keep the destructor from setting _stop.
        lock.unlock();
        misses = _probe() ? 0 : misses + 1;
        if (misses >= kMissesBeforeTakeOver && _simulator.ServerState() == kStandbyState)
            _simulator.SetServerState(kActiveState);
        lock.lock();
        _wake.wait_for(lock, _interval, [this] { return _stop; });
    }
}
