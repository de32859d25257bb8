#pragma once

#include <cstdint>

// What a server decides about its client connections: whether it accepts a
// new one and whether one it accepted is still open. Thread-safe.
class IIoConnectionGate {
public:
    virtual ~IIoConnectionGate() = default;

    // False refuses the connection; otherwise connectionId names it.
    virtual bool OpenConnection(uint64_t& connectionId) = 0;
    virtual bool IsConnectionOpen(uint64_t connectionId) const = 0;
};
