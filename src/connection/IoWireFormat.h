#pragma once

#include "connection/IoCallArgs.h"

#include <cstdint>
#include <span>
#include <vector>

// The wire form of the method table, shared by every transport. A request
// is the in (and in/out) parameters in table order; a reply is the 32-bit
// status followed by the out (and in/out) parameters in table order. All
// little-endian, every block at its exact size, arrays at the count the
// call states; texts are cut to their block and always terminated; an
// answer count is never above the capacity its array was sent with. A reply
// of the status alone means the server refused the request unread.
class IoWireFormat {
public:
    // Client side: kIoStatusInvalidArgument when a count is out of bounds.
    static int32_t MarshalRequest(const IoCallArgs& args, std::vector<uint8_t>& request);

    // Client side: copies a reply into the caller's outputs and returns the
    // server's status; kIoStatusBadStubData, outputs untouched, when the reply
    // does not fit the call.
    static int32_t UnmarshalReply(const IoCallArgs& args, std::span<const uint8_t> reply);

    // The out blocks alone (no status): copies them into the outputs; false,
    // outputs untouched, when they do not fit the call.
    static bool ApplyOutBlocks(const IoCallArgs& args, std::span<const uint8_t> blocks);

    // Server side: the out blocks of a call that has run.
    static void MarshalOutBlocks(const IoCallArgs& args, std::vector<uint8_t>& blocks);
    static std::vector<uint8_t> MarshalReply(int32_t status, const IoCallArgs& args);
    static std::vector<uint8_t> StatusReply(int32_t status);

    // Bytes of the out blocks the call expects; -1 when a count is out of bounds.
    static int64_t OutBlocksSize(const IoCallArgs& args);

    // Bytes of one parameter as the call states it; -1 when out of bounds.
    static int64_t ParamSize(const IoCallArgs& args, int32_t index);
};
