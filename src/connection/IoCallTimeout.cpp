#include "connection/IoCallTimeout.h"

#include <cstring>

namespace {

// The first in int32 of a request; a request too short to carry one (the
// server refuses it anyway) has none.
std::optional<int32_t> FirstInt32(std::span<const uint8_t> request)
{
    int32_t value = 0;
    if (request.size() < sizeof(value))
        return std::nullopt;
    std::memcpy(&value, request.data(), sizeof(value));
    return value;
}

} // namespace

int64_t IoCallTimeout::ForCall(int32_t position, std::span<const uint8_t> request, int64_t callTimeoutMs,
                               int64_t connectTimeoutMs)
{
    const IoMethodSpec* method = FindIoMethod(position);
    if (method == nullptr)
        return callTimeoutMs;
    return ForRule(method->timeout, FirstInt32(request), callTimeoutMs, connectTimeoutMs);
}
