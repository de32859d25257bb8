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

// Arguments for any position built from the method table alone: in blocks
// hold random bytes, texts random terminated texts, counts small values,
// out blocks a fill pattern the answer must overwrite.
class GenericCall {
public:
    GenericCall(const IoMethodSpec& method, std::mt19937& random)
        : _method(method)
        , _buffers(static_cast<size_t>(method.paramCount))
    {
        std::set<int32_t> sizeParams;
        for (int32_t i = 0; i < method.paramCount; ++i) {
            if (Param(i).sizeParam >= 0)
                sizeParams.insert(Param(i).sizeParam);
        }
        for (int32_t i = 0; i < method.paramCount; ++i) {
            if (Param(i).kind == IoParamKind::Value) {
                _buffers[static_cast<size_t>(i)] = RandomBytes(static_cast<size_t>(Param(i).elementSize), random);
                if (sizeParams.count(i) != 0) {
                    const int32_t count = 1 + static_cast<int32_t>(random() % 3);
                    std::memcpy(_buffers[static_cast<size_t>(i)].data(), &count, sizeof(count));
                }
            }
        }
        for (int32_t i = 0; i < method.paramCount; ++i) {
            const IoParamSpec& param = Param(i);
            if (param.kind == IoParamKind::Value)
                continue;
            const size_t size = Size(i);
            if (param.direction == IoParamDirection::Out)
                _buffers[static_cast<size_t>(i)].assign(std::max<size_t>(size, 1), 0xCD);
            else
                _buffers[static_cast<size_t>(i)] = Content(i, random);
        }
        for (int32_t i = 0; i < method.paramCount; ++i)
            _pointers[static_cast<size_t>(i)] = _buffers[static_cast<size_t>(i)].data();
    }

    IoCallArgs Args() const { return IoCallArgs(_method, _pointers.data()); }
    const IoParamSpec& Param(int32_t i) const { return _method.params[static_cast<size_t>(i)]; }

    size_t Size(int32_t i) const
    {
        const IoParamSpec& param = Param(i);
        int32_t count = param.fixedCount;
        if (param.sizeParam >= 0)
            std::memcpy(&count, _buffers[static_cast<size_t>(param.sizeParam)].data(), sizeof(count));
        return static_cast<size_t>(count) * static_cast<size_t>(param.elementSize);
    }

    // A valid block for the parameter: texts terminated and padded, answer
    // counts within the capacity of their array.
    std::vector<uint8_t> Content(int32_t i, std::mt19937& random) const
    {
        const IoParamSpec& param = Param(i);
        std::vector<uint8_t> bytes = RandomBytes(Size(i), random);
        if (param.kind == IoParamKind::Text16) {
            std::vector<char16_t> text(static_cast<size_t>(param.fixedCount), 0);
            const size_t length = random() % static_cast<size_t>(param.fixedCount);
            for (size_t k = 0; k < length; ++k)
                text[k] = k % 5 == 4 ? u'\u20AC' : static_cast<char16_t>(u'A' + random() % 26);
            std::memcpy(bytes.data(), text.data(), bytes.size());
        } else if (param.kind == IoParamKind::Text8) {
            std::fill(bytes.begin(), bytes.end(), 0);
            const size_t length = random() % bytes.size();
            for (size_t k = 0; k < length; ++k)
                bytes[k] = static_cast<uint8_t>('a' + random() % 26);
        } else if (param.countsParam >= 0) {
            const auto capacity = static_cast<int32_t>(Size(param.countsParam) / static_cast<size_t>(Param(param.countsParam).elementSize));
            const int32_t count = static_cast<int32_t>(random() % static_cast<uint32_t>(capacity + 1));
            std::memcpy(bytes.data(), &count, sizeof(count));
        }
        return bytes;
    }

    // What the wire carries for the in parameters, concatenated in order.
    std::vector<uint8_t> InBytes() const { return Concatenate(IoParamDirection::Out); }
    std::vector<uint8_t> OutBytes() const { return Concatenate(IoParamDirection::In); }

    std::vector<uint8_t> OutPattern(std::mt19937& random) const
    {
        std::vector<uint8_t> pattern;
        for (int32_t i = 0; i < _method.paramCount; ++i) {
            if (Param(i).direction == IoParamDirection::In)
                continue;
            const std::vector<uint8_t> block = Content(i, random);
            pattern.insert(pattern.end(), block.begin(), block.end());
        }
        return pattern;
    }

private:
    static std::vector<uint8_t> RandomBytes(size_t size, std::mt19937& random)
    {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
        return bytes;
    }

    std::vector<uint8_t> Concatenate(IoParamDirection excluded) const
    {
        std::vector<uint8_t> bytes;
        for (int32_t i = 0; i < _method.paramCount; ++i) {
            if (Param(i).direction == excluded)
                continue;
            const auto& buffer = _buffers[static_cast<size_t>(i)];
            bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(Size(i)));
        }
        return bytes;
    }

    const IoMethodSpec& _method;
    std::vector<std::vector<uint8_t>> _buffers;
    std::array<void*, kIoMaxParams> _pointers{};
};

using IoRoundTripTest = SimulatedServerFixture;

TEST_F(IoRoundTripTest, EveryPositionCarriesItsParametersBothWays)
{
    std::mt19937 random(20240101);
    for (const IoMethodSpec& method : kIoMethodTable) {
        SCOPED_TRACE(method.operation);
        GenericCall call(method, random);
        const std::vector<uint8_t> answer = call.OutPattern(random);
        simulator.SetScriptedReply(method.position, answer);
        simulator.ClearCallLog();
        const std::vector<uint8_t> request = call.InBytes(); // before in/out blocks change

        EXPECT_EQ(IoServerDispatcher::Invoke(proxy, call.Args()), kIoStatusOk);

        const auto log = simulator.CallLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].position, method.position);
        EXPECT_EQ(log[0].request, request);
        EXPECT_EQ(call.OutBytes(), answer);
    }
}

TEST_F(IoRoundTripTest, ServerStatusPassesThroughWithTheBlocks)
{
    std::mt19937 random(7);
    constexpr int32_t kServerStatus = 0x40001234;
    for (const IoMethodSpec& method : kIoMethodTable) {
        SCOPED_TRACE(method.operation);
        GenericCall call(method, random);
        const std::vector<uint8_t> answer = call.OutPattern(random);
        simulator.SetScriptedReply(method.position, answer);
        simulator.SetForcedStatus(method.position, kServerStatus);
        EXPECT_EQ(IoServerDispatcher::Invoke(proxy, call.Args()), kServerStatus);
        EXPECT_EQ(call.OutBytes(), answer);
    }
}

TEST_F(IoRoundTripTest, UnscriptedMethodsAnswerSuccess)
{
    std::mt19937 random(11);
    for (const IoMethodSpec& method : kIoMethodTable) {
        SCOPED_TRACE(method.operation);
        GenericCall call(method, random);
        // A write to a channel the server does not know is refused.
        const int32_t expected = method.position == 72 ? kIoStatusFail : kIoStatusOk;
        EXPECT_EQ(IoServerDispatcher::Invoke(proxy, call.Args()), expected);
    }
    // Positions without a model answer all-zero blocks of the exact size.
    GenericCall diagnostics(*FindIoMethod(11), random);
    EXPECT_EQ(IoServerDispatcher::Invoke(proxy, diagnostics.Args()), kIoStatusOk);
    const std::vector<uint8_t> out = diagnostics.OutBytes();
    EXPECT_EQ(out.size(), 53700u + 13425u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(IoRoundTripTest, TextsLongerThanTheirBlockAreCutAndTerminated)
{
    const std::u16string longName(50, u'N');
    ASSERT_EQ(proxy.RegisterClient(longName.c_str()), kIoStatusOk);
    ASSERT_EQ(simulator.RegisteredClients().size(), 1u);
    EXPECT_EQ(simulator.RegisteredClients()[0], std::u16string(39, u'N'));

    // An answer text without a terminator reaches the caller terminated.
    std::vector<uint8_t> answer(60 + 4, 'x');
    simulator.SetScriptedReply(33, answer);
    char16_t stamp[30];
    int32_t counter = 0;
    ASSERT_EQ(proxy.GetConfigLastChange(stamp, &counter), kIoStatusOk);
    EXPECT_EQ(stamp[29], 0);
    EXPECT_EQ(stamp[28], u'x' | (u'x' << 8));
}

TEST_F(IoRoundTripTest, CallerCountsBeyondTheLimitsAreNotSent)
{
    std::vector<int32_t> channels(static_cast<size_t>(kIoMaxChannelList) + 1, 1);
    std::vector<_CHANUPDATERECORD> records(channels.size());
    int32_t answered = 0;
    EXPECT_EQ(proxy.UpdateBlockChannelData(static_cast<int32_t>(channels.size()), channels.data(), records.data(),
                                           &answered),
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
    transport.canned.resize(4 + kCapacity * sizeof(_CHANUPDATERECORD), 0x11);
    const auto overCount = Int32Bytes(999);
    transport.canned.insert(transport.canned.end(), overCount.begin(), overCount.end());

    const std::array<int32_t, kCapacity> channels = {1, 2, 3};
    std::array<_CHANUPDATERECORD, kCapacity + 1> records{};
    records[kCapacity].status = 0xBEEF; // guard behind the caller's capacity
    int32_t answered = 0;
    EXPECT_EQ(proxy.UpdateBlockChannelData(kCapacity, channels.data(), records.data(), &answered), kIoStatusOk);
    EXPECT_EQ(answered, kCapacity);
    EXPECT_EQ(records[kCapacity].status, 0xBEEF);

    transport.canned = Int32Bytes(0);
    transport.canned.resize(4 + kCapacity * sizeof(_CHANUPDATERECORD), 0);
    const auto negative = Int32Bytes(-5);
    transport.canned.insert(transport.canned.end(), negative.begin(), negative.end());
    EXPECT_EQ(proxy.UpdateBlockChannelData(kCapacity, channels.data(), records.data(), &answered), kIoStatusOk);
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
    shortReply.resize(4 + 103, 0x22);
    std::vector<uint8_t> longReply = Int32Bytes(0);
    longReply.resize(4 + 105, 0x22);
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
        record.value = 42.5;
        EXPECT_EQ(proxy.UpdateChannelData(1001, &record), c.expected);
        EXPECT_EQ(record.value, 42.5);
    }
}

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
        EXPECT_EQ(reply, IoWireFormat::StatusReply(c.expected));
        EXPECT_TRUE(simulator.CallLog().empty());
    }
    // The well-formed block acknowledge goes through.
    const std::vector<uint8_t> reply = dispatcher.Dispatch(3, blockAck);
    EXPECT_EQ(reply, IoWireFormat::StatusReply(kIoStatusOk));
    EXPECT_EQ(simulator.CallLog().size(), 1u);
}

TEST_F(IoRoundTripTest, RefusedAndDroppedConnections)
{
    int32_t answer = 0;
    EXPECT_EQ(proxy.CheckServer(&answer), kIoStatusOk);
    EXPECT_EQ(answer, 3);

    simulator.DropConnections();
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
