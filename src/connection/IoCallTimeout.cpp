#include "connection/IoCallTimeout.h"

#include <cstring>

namespace {

constexpr int64_t kLogStorageMs = 5000;
constexpr int64_t kConfigLastChangeMs = 5000;
constexpr int64_t kSetServerActiveMs = 15000;
constexpr int64_t kForceCommandShutdownMs = 25000;
constexpr int64_t kReplayItemMs = 30000;
constexpr int64_t kPrintPagesMs = 30000;
constexpr int64_t kLongListMs = 60000;

constexpr int32_t kForceCommandLong = 3;
constexpr int32_t kReplayItemLong = 3;

// The first in int32 of a request; a request too short to carry one (the
// server refuses it anyway) takes the ordinary time-out.
bool FirstInt32(std::span<const uint8_t> request, int32_t& value)
{
    if (request.size() < sizeof(value))
        return false;
    std::memcpy(&value, request.data(), sizeof(value));
    return true;
}

} // namespace

int64_t IoCallTimeout::ForCall(int32_t position, std::span<const uint8_t> request, int64_t callTimeoutMs,
                               int64_t connectTimeoutMs)
{
    int32_t first = 0;
    switch (position) {
    case 7:  // client registration
    case 68: // _Initialize
        return connectTimeoutMs;
    case 17: // _ForceCommand
        return FirstInt32(request, first) && first == kForceCommandLong ? kForceCommandShutdownMs : callTimeoutMs;
    case 21: // _GetLogStorageData
        return kLogStorageMs;
    case 33: // _GetConfigLastChange
        return kConfigLastChangeMs;
    case 58: // _GetReplayTime
    case 77: // _SetReplayTime
        return FirstInt32(request, first) && first == kReplayItemLong ? kReplayItemMs : callTimeoutMs;
    case 61: // _GetSummaryList
    case 62: // _GetSummaryListDetails
    case 96: // _GetOperatorLog
        return kLongListMs;
    case 78: // page printing
        return kPrintPagesMs;
    case 79: // _SetServerActive
        return kSetServerActiveMs;
    default:
        return callTimeoutMs;
    }
}
