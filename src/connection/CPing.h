#pragma once

#include "connection/IPinger.h"

#include <atomic>
#include <cstdint>
#include <functional>

// Echo requests to a server: ICMP echo over a datagram ICMP socket where the
// system allows one, else over a raw socket, else a TCP connect to the IO
// server's port (a refused connect still proves the host answers). Attempts
// are paced at one per 500 ms, the last failed one included. Thread-safe.
class CPing : public IPinger {
public:
    enum class Mode : uint8_t { Automatic, TcpOnly };

    static constexpr int32_t kDefaultTimeoutMs = 500;
    static constexpr int32_t kAttemptPeriodMs = 500;

    // One echo attempt, the monotonic clock and the pause between attempts;
    // tests give their own, an empty member is the system's.
    struct Seams {
        std::function<bool(uint32_t ipv4Address)> echo;
        std::function<int64_t()> nowMs;
        std::function<void(int64_t milliseconds)> sleepMs;
    };

    explicit CPing(uint16_t serverPort, Mode mode = Mode::Automatic, Seams seams = {});
    virtual ~CPing() = default;

    void SetTimeout(int32_t milliseconds) override;
    bool Ping(uint32_t ipv4Address, int32_t attempts) override;

private:
    bool EchoOnce(uint32_t ipv4Address) const;
    bool IcmpEcho(int fd, bool raw, uint32_t ipv4Address) const;
    bool TcpConnect(uint32_t ipv4Address) const;

    const uint16_t _serverPort;
    const Mode _mode;
    const Seams _seams;
    std::atomic<int32_t> _timeoutMs{kDefaultTimeoutMs};
    mutable std::atomic<uint16_t> _sequence{0};
};
