#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Carries one call of the method table to an IO server: the position and the
// marshalled in parameters go out, the reply (status and out blocks) comes
// back. Called from several threads at once.
class IIoTransport {
public:
    virtual ~IIoTransport() = default;

    // 0 with the reply filled, or a transport status (kIoStatus...) when the
    // call did not reach the server or its answer was lost.
    virtual int32_t Call(int32_t position, std::span<const uint8_t> request, std::vector<uint8_t>& reply) = 0;
};
