#pragma once

#include "connection/IIoTransport.h"

#include <atomic>
#include <cstdint>

class IIoConnectionGate;
class IoServerDispatcher;

// A transport without a network: marshalled calls go straight to a
// dispatcher in the same process. With a gate it behaves like a connection
// the server may refuse or drop; without one it is always connected.
class InProcessIoTransport : public IIoTransport {
public:
    explicit InProcessIoTransport(IoServerDispatcher& dispatcher, IIoConnectionGate* gate = nullptr);

    // Opens the connection; false when the server refuses it.
    bool Connect();
    bool IsConnected() const { return _connected.load(); }

    int32_t Call(int32_t position, std::span<const uint8_t> request, std::vector<uint8_t>& reply) override;

private:
    IoServerDispatcher& _dispatcher;
    IIoConnectionGate* _gate;
    std::atomic<bool> _connected;
    std::atomic<uint64_t> _connectionId{0};
};
