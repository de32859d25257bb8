#pragma once

#include "connection/IIoServer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// One IO server as the client sees it: main, back-up or local. The flags and
// the interface are written by the slot's monitor (and by start-up and
// shutdown) and read by every thread without a lock.
struct ServerSlot {
    explicit ServerSlot(int32_t number)
        : slotNumber(number)
    {}

    bool HasInterface() const { return interface.load() != nullptr; }

    const int32_t slotNumber;
    std::atomic<int32_t> active{0};
    std::atomic<int32_t> run{1};
    std::atomic<int32_t> connectedThisCycle{0};
    std::atomic<int32_t> monitoringEnabled{0};
    std::atomic<int32_t> answering{0};
    std::atomic<int32_t> timeZoneCheckSlot{0};
    // A work item keeps the interface it was queued with alive while the
    // monitor releases or replaces the slot's.
    std::atomic<std::shared_ptr<IIoServer>> interface;
    std::atomic<uint32_t> ipv4Address{0}; // network order
    std::atomic<int32_t> timeSyncCycleCounter{0};
    std::atomic<int32_t> callsInFlight{0};
    std::atomic<char16_t> serverDesignation{u'X'};
    std::atomic<int32_t> serverNumber{0};

    mutable std::mutex textMutex; // guards the two texts
    std::string addressText;      // at most 19 characters
    std::u16string errorText;
};
