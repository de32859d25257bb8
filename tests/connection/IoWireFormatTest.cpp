/*
 * Checks the byte format between IoServerProxy and the dispatcher from both ends. The fixture
 * tests send calls through the proxy to a simulated server, or hand raw requests to the
 * dispatcher, and use the simulator's call log to see what got through. The IoProxyReplyTest cases
 * put a transport with prepared bytes under the proxy, so its handling of bad replies is tested
 * without a server. A reply is an int32 status followed by the out blocks in parameter order.
 */
#include "IoRoundTrip.h"
#include "SimulatedServerFixture.h"

#include "connection/IoMethodTable.h"
#include "connection/IoStatus.h"
#include "connection/IoWireFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

using IoRoundTripTest = SimulatedServerFixture;

TEST_F(IoRoundTripTest, EveryPositionCarriesItsParametersBothWays)
{
    // The controls script and inspect the simulator directly, while the calls under test go
    // through the proxy.
    LocalRoundTripControls controls(simulator);
    RunEveryPositionRoundTrip(proxy, controls);
}

TEST_F(IoRoundTripTest, ServerStatusPassesThroughWithTheBlocks)
{
    LocalRoundTripControls controls(simulator);
    RunServerStatusRoundTrip(proxy, controls);
}

TEST_F(IoRoundTripTest, UnscriptedMethodsAnswerSuccess)
{
    // A fixed seed gives the same arguments on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const IoMethodSpec& method : kIoMethodTable) {
        SCOPED_TRACE(method.operation);
        GenericCall call(method, random);
        // A write to a channel the server does not know is refused, and so
        // are an unknown server action, folder, page and variable, and the
        // release of a configuration lock nobody holds; an unknown EAS
        // panel, pick template or top button is not found.
        const int32_t status = IoServerDispatcher::Invoke(proxy, call.Args());
        switch (method.position) {
        case IoPosition::SetChannelData:
        case IoPosition::ForceServerAction:
        case IoPosition::UnlockConfig:
        case IoPosition::SetVariableValue:
            EXPECT_EQ(status, kIoStatusFail);
            break;
        case IoPosition::GetGroupLogPath:
        case IoPosition::GetMimicFilename:
        case IoPosition::GetPanelEASChannelConfig:
        case IoPosition::GetPanelEASPageData:
        case IoPosition::GetPickTempDlg:
        case IoPosition::GetPickTempCtrl:
        case IoPosition::GetTopButtonDesc:
            EXPECT_EQ(status, 2);
            break;
        default:
            EXPECT_EQ(status, kIoStatusOk);
        }
    }
    // Positions without a model answer all-zero blocks of the exact size.
    GenericCall diagnostics(*FindIoMethod(11), random);
    EXPECT_EQ(IoServerDispatcher::Invoke(proxy, diagnostics.Args()), kIoStatusOk);
    const std::vector<uint8_t> out = diagnostics.OutBytes();
    EXPECT_EQ(out.size(), 53700u + 13425u);
    // GenericCall fills its out blocks with 0xCD beforehand, so zeros here must come from the
    // answer.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(IoRoundTripTest, TextsLongerThanTheirBlockAreCutAndTerminated)
{
    const std::u16string longName(50, u'N');
    ASSERT_EQ(proxy.RegisterClient(longName.c_str()), kIoStatusOk);
    ASSERT_EQ(simulator.RegisteredClients().size(), 1u);
    // The name block holds 40 units, so 50 characters arrive as 39 plus the terminator.
    EXPECT_EQ(simulator.RegisteredClients()[0], std::u16string(39, u'N'));

    // An answer text without a terminator reaches the caller terminated.
    std::vector<uint8_t> answer(60 + 4, 'x');
    // 60 bytes are the 30 units of the stamp and 4 are the counter; no unit among them is zero.
    simulator.SetScriptedReply(33, answer);
    char16_t stamp[30];
    int32_t counter = 0;
    ASSERT_EQ(proxy.GetConfigLastChange(stamp, &counter), kIoStatusOk);
    EXPECT_EQ(stamp[29], 0);
    // Only the last unit gives way to the terminator; the one before it keeps both its bytes of
    // 'x', 0x7878.
    EXPECT_EQ(stamp[28], u'x' | (u'x' << 8));
}

TEST_F(IoRoundTripTest, CallerCountsBeyondTheLimitsAreNotSent)
{
    // One channel over the limit, with arrays that really hold that many, so only the count can be
    // the reason for the refusal.
    std::vector<int32_t> channels(static_cast<size_t>(kIoMaxChannelList) + 1, 1);
    std::vector<_CHANUPDATERECORD> records(channels.size());
    int32_t answered = 0;
    EXPECT_EQ(
        proxy.UpdateBlockChannelData(static_cast<int32_t>(channels.size()), channels.data(), records.data(), &answered),
        kIoStatusInvalidArgument);
    EXPECT_EQ(proxy.UpdateBlockChannelData(-1, channels.data(), records.data(), &answered), kIoStatusInvalidArgument);
    EXPECT_TRUE(simulator.CallLog().empty());
}

// A transport that answers whatever reply it was given.
class CannedTransport : public IIoTransport {
public:
    int32_t Call(int32_t, std::span<const uint8_t>, std::vector<uint8_t>& reply) override
    {
        reply = canned;
        // This is the transport's own result; the server's status is the first int32 of the reply.
        return 0;
    }
    std::vector<uint8_t> canned;
};

std::vector<uint8_t> Int32Bytes(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

TEST(IoProxyReplyTest, AnswerCountBeyondTheCapacityIsTruncated)
{
    CannedTransport transport;
    IoServerProxy proxy(transport);
    constexpr int32_t kCapacity = 3;
    transport.canned = Int32Bytes(0);
    // The reply is laid out as status, three records of 104 bytes and the count: 4 + 312 + 4 = 320
    // bytes. Its size is right, so only the count of 999 is out of range.
    transport.canned.resize(4 + kCapacity * sizeof(_CHANUPDATERECORD), 0x11);
    const auto overCount = Int32Bytes(999);
    transport.canned.insert(transport.canned.end(), overCount.begin(), overCount.end());

    const std::array<int32_t, kCapacity> channels = {1, 2, 3};
    std::array<_CHANUPDATERECORD, kCapacity + 1> records{};
    records[kCapacity].status = 0xBEEF; // guard behind the caller's capacity
    int32_t answered = 0;
    EXPECT_EQ(proxy.UpdateBlockChannelData(kCapacity, channels.data(), records.data(), &answered), kIoStatusOk);
    // The count is cut to the capacity the caller passed, so a loop up to answered stays inside
    // the caller's array.
    EXPECT_EQ(answered, kCapacity);
    EXPECT_EQ(records[kCapacity].status, 0xBEEF);

    transport.canned = Int32Bytes(0);
    transport.canned.resize(4 + kCapacity * sizeof(_CHANUPDATERECORD), 0);
    const auto negative = Int32Bytes(-5);
    transport.canned.insert(transport.canned.end(), negative.begin(), negative.end());
    EXPECT_EQ(proxy.UpdateBlockChannelData(kCapacity, channels.data(), records.data(), &answered), kIoStatusOk);
    // A negative count becomes 0 rather than an error; the call still succeeds.
    EXPECT_EQ(answered, 0);
}

TEST(IoProxyReplyTest, RepliesThatDoNotFitLeaveTheOutputsAlone)
{
    CannedTransport transport;
    IoServerProxy proxy(transport);
    struct Case {
        const char* name;
        std::vector<uint8_t> reply;
        int32_t expected;
    };
    std::vector<uint8_t> shortReply = Int32Bytes(0);
    // A channel update record takes 104 bytes, so 103 and 105 miss the size by one either way; the
    // reply must match it exactly.
    shortReply.resize(4 + 103, 0x22);
    std::vector<uint8_t> longReply = Int32Bytes(0);
    longReply.resize(4 + 105, 0x22);
    // A failing status may come alone, but success must bring its blocks.
    const std::vector<Case> cases = {
        {"empty", {}, kIoStatusBadStubData},
        {"status cut", {0, 0}, kIoStatusBadStubData},
        {"success without blocks", Int32Bytes(0), kIoStatusBadStubData},
        {"record one byte short", shortReply, kIoStatusBadStubData},
        {"record one byte long", longReply, kIoStatusBadStubData},
        {"refusal without blocks", Int32Bytes(kIoStatusFail), kIoStatusFail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport.canned = c.reply;
        _CHANUPDATERECORD record{};
        // A mark that must survive each reply: even the 0x22 bytes of a nearly complete record may
        // not be copied in part.
        record.value = 42.5;
        EXPECT_EQ(proxy.UpdateChannelData(1001, &record), c.expected);
        EXPECT_EQ(record.value, 42.5);
    }
}

// Packs the values one after another without padding, as the dispatcher expects them in a request.
std::vector<uint8_t> RequestOf(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (int32_t value : values) {
        const auto b = Int32Bytes(value);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

TEST_F(IoRoundTripTest, MalformedRequestsAreRefusedUnread)
{
    std::vector<uint8_t> unterminated(80, 'a'); // client name text[40] without terminator
    // Two channels: 4 bytes of count, 8 of channel numbers and 1040 for the rest make 1052; the
    // short copy has 1051.
    std::vector<uint8_t> blockAck = RequestOf({2, 1001, 1002});
    blockAck.resize(blockAck.size() + 4 + 12 + 1024, 0); // two masks, three ints, the table
    std::vector<uint8_t> blockAckShort = blockAck;
    blockAckShort.pop_back();

    struct Case {
        const char* name;
        int32_t position;
        std::vector<uint8_t> request;
        int32_t expected;
    };
    // Three channels need 12 bytes after the count, but only 8 are sent. INT32_MAX channels would
    // need 8589934588 bytes, which wraps to -4 in 32 bits, so the count must be checked first or
    // the size computed in a wider type.
    const std::vector<Case> cases = {
        {"unknown position low", 2, {}, kIoStatusUnknownPosition},
        {"unknown position high", 97, {}, kIoStatusUnknownPosition},
        {"empty request for a value", 84, {}, kIoStatusBadStubData},
        {"short value", 84, {1, 2, 3}, kIoStatusBadStubData},
        {"trailing bytes", 84, RequestOf({1001, 0}), kIoStatusBadStubData},
        {"bytes for a method without parameters", 9, {0}, kIoStatusBadStubData},
        {"negative count", 83, RequestOf({-1}), kIoStatusBadStubData},
        {"count beyond the limit", 83, RequestOf({kIoMaxChannelList + 1}), kIoStatusBadStubData},
        {"count larger than the channels sent", 83, RequestOf({3, 1001, 1002}), kIoStatusBadStubData},
        {"huge count", 83, RequestOf({INT32_MAX}), kIoStatusBadStubData},
        {"symbol count beyond 32", 86, RequestOf({33}), kIoStatusBadStubData},
        {"text without terminator", 7, unterminated, kIoStatusBadStubData},
        {"block acknowledge one byte short", 3, blockAckShort, kIoStatusBadStubData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simulator.ClearCallLog();
        const std::vector<uint8_t> reply = dispatcher.Dispatch(c.position, c.request);
        // A refusal is the bare status without out blocks, and the empty log shows that the server
        // was not called.
        EXPECT_EQ(reply, IoWireFormat::StatusReply(c.expected));
        EXPECT_TRUE(simulator.CallLog().empty());
    }
    // The well-formed block acknowledge goes through.
    const std::vector<uint8_t> reply = dispatcher.Dispatch(3, blockAck);
    // This method answers no out blocks, so its success is a bare status too.
    EXPECT_EQ(reply, IoWireFormat::StatusReply(kIoStatusOk));
    EXPECT_EQ(simulator.CallLog().size(), 1u);
}

TEST_F(IoRoundTripTest, RefusedAndDroppedConnections)
{
    int32_t answer = 0;
    EXPECT_EQ(proxy.CheckServer(&answer), kIoStatusOk);
    EXPECT_EQ(answer, 3);

    simulator.DropConnections();
    // The first call after the drop reports the loss; later ones find no connection and answer
    // unavailable until a Connect succeeds.
    EXPECT_EQ(proxy.CheckServer(&answer), kIoStatusDisconnected);
    EXPECT_FALSE(transport.IsConnected());
    EXPECT_EQ(proxy.CheckServer(&answer), kIoStatusServerUnavailable);

    simulator.SetRefuseConnections(true);
    EXPECT_FALSE(transport.Connect());
    EXPECT_EQ(proxy.CheckServer(&answer), kIoStatusServerUnavailable);

    simulator.SetRefuseConnections(false);
    EXPECT_TRUE(transport.Connect());
    EXPECT_EQ(proxy.CheckServer(&answer), kIoStatusOk);
}

} // namespace
