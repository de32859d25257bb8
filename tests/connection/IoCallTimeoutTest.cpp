#include "connection/IoCallTimeout.h"
#include "connection/CServerConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int64_t kCallMs = 1500;
constexpr int64_t kConnectMs = IoCallTimeout::kConnectTimeoutMs;

// The methods with a time-out of their own; onlyForFirst: only when the
// first in int32 has that value.
struct SpecialTimeout {
    int32_t position;
    int64_t ms;
    std::optional<int32_t> onlyForFirst;
};
const SpecialTimeout kSpecialTimeouts[] = {
    {7, kConnectMs, {}},  // client registration
    {68, kConnectMs, {}}, // _Initialize
    {17, 25000, 3},       // _ForceCommand, command 3
    {21, 5000, {}},       // _GetLogStorageData
    {33, 5000, {}},       // _GetConfigLastChange
    {58, 30000, 3},       // _GetReplayTime, item 3
    {77, 30000, 3},       // _SetReplayTime, item 3
    {61, 60000, {}},      // _GetSummaryList
    {62, 60000, {}},      // _GetSummaryListDetails
    {96, 60000, {}},      // _GetOperatorLog
    {78, 30000, {}},      // page printing
    {79, 15000, {}},      // _SetServerActive
};

int64_t ExpectedMs(int32_t position, std::optional<int32_t> first)
{
    for (const SpecialTimeout& special : kSpecialTimeouts) {
        if (special.position == position)
            return !special.onlyForFirst || special.onlyForFirst == first ? special.ms : kCallMs;
    }
    return kCallMs;
}

std::vector<uint8_t> RequestStartingWith(std::optional<int32_t> first)
{
    if (!first)
        return {1, 2}; // too short to carry an int32
    std::vector<uint8_t> bytes(12, 0);
    std::memcpy(bytes.data(), &*first, sizeof(*first));
    return bytes;
}

// The transport reads the first int32 from the request, the client takes it
// from the call; both follow the method table.
TEST(IoCallTimeoutTest, EveryPositionKeepsItsTimeOutOnBothSides)
{
    CServerConnection connection(kCallMs, 500, CServerConnection::Services{});
    for (int32_t position = 0; position <= kIoLastPosition + 2; ++position) {
        for (const std::optional<int32_t> first : {std::optional<int32_t>{}, std::optional<int32_t>{0},
                                                   std::optional<int32_t>{3}, std::optional<int32_t>{4}}) {
            SCOPED_TRACE(testing::Message() << "position " << position << ", first " << first.value_or(-1));
            const int64_t expected = ExpectedMs(position, first);
            EXPECT_EQ(IoCallTimeout::ForCall(position, RequestStartingWith(first), kCallMs, kConnectMs), expected);
            EXPECT_EQ(connection.TimeoutMs(position, first), expected);
        }
    }
}

} // namespace
