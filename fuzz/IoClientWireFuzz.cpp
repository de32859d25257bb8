// The IO-server client's reading of a server's reply: the bytes name a
// method, hold the request the call was made with (its counts decide what
// the reply must hold) and then the reply as the transport brings it. The
// call goes through the client's proxy, which copies the reply into the
// caller's outputs.
//   byte 0        method (an index into the method table)
//   bytes 1..2    request length n, little-endian
//   n bytes       the request
//   the rest      the reply

#include "FuzzIoRequest.h"
#include "FuzzSupport.h"
#include "connection/IIoTransport.h"
#include "connection/IoRequestFrame.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoServerProxy.h"
#include "connection/IoWireFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

class ReplyTransport : public IIoTransport {
public:
    explicit ReplyTransport(std::span<const uint8_t> reply)
        : _reply(reply)
    {}
    int32_t Call(int32_t, std::span<const uint8_t>, std::vector<uint8_t>& reply) override
    {
        reply.assign(_reply.begin(), _reply.end());
        return 0;
    }

private:
    std::span<const uint8_t> _reply;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZvFuzz::Bytes bytes(data, size);
    const IoMethodSpec& method = ZvFuzz::MethodOf(bytes.Take<uint8_t>());
    const std::string_view request = bytes.TakeText(bytes.Take<uint16_t>());
    const std::span<const uint8_t> reply(bytes.Data(), bytes.Size());
    IoRequestFrame frame;
    if (!ZvFuzz::ParseRequest(frame, method,
                              std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size())))
        return 0;
    ReplyTransport transport(reply);
    IoServerProxy proxy(transport);
    IoServerDispatcher::Invoke(proxy, frame.Args());
    // The out blocks alone, as a transport that strips the status hands them.
    IoWireFormat::ApplyOutBlocks(frame.Args(), reply);
    return 0;
}
