#pragma once

// Requests of the IO-server method table for the wire harnesses: the method
// an input names, and its request, or a request of zeros of the size the
// method takes when the input's does not fit it (every count zero, every
// text empty), so that each input reaches the method.

#include "connection/IoMethodTable.h"
#include "connection/IoRequestFrame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ZvFuzz {

inline const IoMethodSpec& MethodOf(uint8_t selector) { return kIoMethodTable[selector % kIoMethodTable.size()]; }

// The shortest request of zeros the method takes.
inline const std::vector<uint8_t>& ZeroRequest(const IoMethodSpec& method)
{
    static const std::array<std::vector<uint8_t>, kIoMethodCount> requests = [] {
        std::array<std::vector<uint8_t>, kIoMethodCount> made;
        for (std::size_t i = 0; i < kIoMethodTable.size(); ++i) {
            std::vector<uint8_t> zeros;
            IoRequestFrame frame;
            while (zeros.size() < (1u << 16) && !frame.Parse(kIoMethodTable[i], zeros))
                zeros.resize(zeros.empty() ? 1 : zeros.size() + 1);
            made[i] = zeros;
        }
        return made;
    }();
    return requests[static_cast<std::size_t>(method.position - kIoFirstPosition)];
}

// The request the bytes give, or the zero request when they do not fit.
inline bool ParseRequest(IoRequestFrame& frame, const IoMethodSpec& method, std::span<const uint8_t> request)
{
    return frame.Parse(method, request) || frame.Parse(method, ZeroRequest(method));
}

} // namespace ZvFuzz
