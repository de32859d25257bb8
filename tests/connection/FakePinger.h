/*
 * Plays the network for code that pings: an address answers only once SetReachable has marked it
 * true, and address zero does not answer even then. One mutex guards both maps, so pings and the
 * test's own calls may come from different threads.
 */
#pragma once

#include "connection/IPinger.h"

#include <map>
#include <mutex>

// Answers pings from a table of reachable addresses and counts them.
class FakePinger : public IPinger {
public:
    void SetTimeout(int32_t milliseconds) override { timeoutMs = milliseconds; }
    bool Ping(uint32_t ipv4Address, int32_t /*attempts*/) override
    {
        std::lock_guard lock(_mutex);
        // Counted before the answer is known, so failed pings count too.
        ++_pings[ipv4Address];
        return ipv4Address != 0 && _reachable[ipv4Address];
    }

    void SetReachable(uint32_t ipv4Address, bool reachable)
    {
        std::lock_guard lock(_mutex);
        _reachable[ipv4Address] = reachable;
    }
    int Pings(uint32_t ipv4Address)
    {
        std::lock_guard lock(_mutex);
        return _pings[ipv4Address];
    }

    int32_t timeoutMs = 0;

private:
    std::mutex _mutex;
    std::map<uint32_t, bool> _reachable;
    std::map<uint32_t, int> _pings;
};
