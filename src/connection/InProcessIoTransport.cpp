/*
 * Runs marshalled calls on the caller's own thread, asking the gate, if there is one, before and
 * after each dispatch whether the connection still stands.
 */
#include "connection/InProcessIoTransport.h"

#include "connection/IIoConnectionGate.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoStatus.h"

InProcessIoTransport::InProcessIoTransport(IoServerDispatcher& dispatcher, IIoConnectionGate* gate)
    : _dispatcher(dispatcher)
    , _gate(gate)
    , _connected(gate == nullptr)
{}

bool InProcessIoTransport::Connect()
{
    if (_gate == nullptr)
        return true;
    uint64_t id = 0;
    if (!_gate->OpenConnection(id)) {
        _connected = false;
        return false;
    }
    // Stored before the flag, so that a call that sees the connection reopened also reads its new
    // id.
    _connectionId = id;
    _connected = true;
    return true;
}

int32_t InProcessIoTransport::Call(int32_t position, std::span<const uint8_t> request, std::vector<uint8_t>& reply)
{
    if (!_connected)
        return kIoStatusServerUnavailable;
    if (_gate != nullptr && !_gate->IsConnectionOpen(_connectionId)) {
        // Later calls answer kIoStatusServerUnavailable until Connect succeeds again.
        _connected = false;
        return kIoStatusDisconnected;
    }
    reply = _dispatcher.Dispatch(position, request);
    // A connection dropped while the server worked loses the answer.
    if (_gate != nullptr && !_gate->IsConnectionOpen(_connectionId)) {
        _connected = false;
        reply.clear();
        return kIoStatusDisconnected;
    }
    return 0;
}
