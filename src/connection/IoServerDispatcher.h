#pragma once

#include <cstdint>
#include <span>
#include <vector>

class IIoServer;
class IoCallArgs;

// The server side of every transport: reads a request for a position, calls
// the IIoServer method of that position and answers its status and out
// blocks. A request that does not fit its method, or an unknown position, is
// refused with a reply of the status alone; the server is then not called.
// Thread-safe as far as the server is.
class IoServerDispatcher {
public:
    explicit IoServerDispatcher(IIoServer& server)
        : _server(server)
    {}

    std::vector<uint8_t> Dispatch(int32_t position, std::span<const uint8_t> request);

    // Calls the IIoServer method of the arguments' position with them.
    static int32_t Invoke(IIoServer& server, const IoCallArgs& args);

private:
    IIoServer& _server;
};
