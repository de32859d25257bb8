#pragma once

#include "connection/IoServerForwarder.h"

class IIoTransport;

// The client's IIoServer: marshals each call, sends it through a transport
// and copies the reply into the caller's outputs. A call that fails in the
// transport or brings a reply that does not fit leaves the outputs as they
// were and returns the transport's status. Thread-safe as far as the
// transport is.
class IoServerProxy : public IoServerForwarder {
public:
    explicit IoServerProxy(IIoTransport& transport)
        : _transport(transport)
    {}

protected:
    int32_t HandleCall(const IoCallArgs& args) override;

private:
    IIoTransport& _transport;
};
