#pragma once

#include "connection/IoCallArgs.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The server side of one request: every parameter in a buffer of its own
// (aligned for any record), in blocks read from the request, out blocks
// zeroed at the size the request asks for. Never reads beyond the request.
class IoRequestFrame {
public:
    // False when the request does not fit the method: too short or too long,
    // a count out of bounds, a text without its terminator.
    bool Parse(const IoMethodSpec& method, std::span<const uint8_t> request);

    // Valid while the frame lives.
    IoCallArgs Args() const { return IoCallArgs(*_method, _pointers.data()); }

private:
    const IoMethodSpec* _method = nullptr;
    std::vector<std::vector<uint8_t>> _buffers;
    std::array<void*, kIoMaxParams> _pointers{};
};
