/*
 * Turns one forwarded call into a round trip of marshal, send and unmarshal, where a nonzero
 * status from either of the first two steps ends it early.
 */
#include "connection/IoServerProxy.h"

#include "connection/IIoTransport.h"
#include "connection/IoWireFormat.h"

int32_t IoServerProxy::HandleCall(const IoCallArgs& args)
{
    std::vector<uint8_t> request;
    const int32_t marshalled = IoWireFormat::MarshalRequest(args, request);
    if (marshalled != 0)
        return marshalled;
    std::vector<uint8_t> reply;
    const int32_t sent = _transport.Call(args.Method().position, request, reply);
    if (sent != 0)
        return sent;
    return IoWireFormat::UnmarshalReply(args, reply);
}
