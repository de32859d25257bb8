/*
 * Checks how an IoCallFrame carries a call from an array of argument pointers to a server and
 * back. Each test gathers its arguments with Pointers, builds a frame for one method of the table,
 * calls it on a RecordingServer and compares the bytes that arrived. The answers land in blocks of
 * the frame; the caller's variables change only in CopyBack, so the order is construct, Call,
 * CopyBack.
 */
#include "connection/IoCallFrame.h"
#include "connection/IoServerForwarder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Records what reached the server and answers with a pattern in every out
// block, as far as the call's counts reach.
class RecordingServer : public IoServerForwarder {
public:
    struct Param {
        bool null = false;
        std::vector<uint8_t> bytes;
    };
    std::vector<Param> received;
    uint8_t fill = 0x3C;

protected:
    int32_t HandleCall(const IoCallArgs& args) override
    {
        received.clear();
        for (int32_t i = 0; i < args.Method().paramCount; ++i) {
            const IoParamSpec& param = args.Param(i);
            // A negative count from the caller is taken as zero, since the cast to size_t below
            // would otherwise turn it into a huge size.
            const int64_t count = param.kind == IoParamKind::Value ? 1 : std::max<int64_t>(0, args.ElementCount(i));
            const std::size_t size = static_cast<std::size_t>(count * param.elementSize);
            Param copy;
            copy.null = args.Pointer(i) == nullptr;
            if (!copy.null) {
                const auto* bytes = static_cast<const uint8_t*>(args.Pointer(i));
                // Copied before the fill below, so an in/out block is recorded as it arrived and
                // not as the answer.
                copy.bytes.assign(bytes, bytes + size);
                if (param.direction != IoParamDirection::In)
                    std::memset(args.Pointer(i), fill, size);
            }
            received.push_back(copy);
        }
        return 7;
    }
};

// Builds the pointer array a frame expects, in parameter order: a value argument gives its own
// address, a pointer argument the address it holds, so a null pointer stays null. The entries
// point at the caller's variables, which must outlive the array's use.
template <class... Args>
std::array<void*, sizeof...(Args)> Pointers(Args&... arguments)
{
    const auto address = [](auto& argument) -> void* {
        if constexpr (std::is_pointer_v<std::remove_reference_t<decltype(argument)>>)
            return const_cast<void*>(static_cast<const void*>(argument));
        else
            return &argument;
    };
    return {address(arguments)...};
}

const IoMethodSpec& Method(int32_t position) { return *FindIoMethod(position); }

TEST(IoCallFrameTest, InTextsAreReadUpToTheirTerminatorAndPaddedWithZeros)
{
    // Shorter than the 12-unit block: nothing after the terminator is read.
    const char16_t tag[] = u"PT101";
    int32_t first = 4;
    int32_t numbers[30] = {};
    int32_t count = 0;
    const char16_t* tagPointer = tag;
    int32_t* numbersPointer = numbers;
    int32_t* countPointer = &count;
    auto pointers = Pointers(first, tagPointer, numbersPointer, countPointer);
    IoCallFrame frame(Method(IoPosition::GetChannelByTagName), pointers.data(),
                      &CallIoServer<&IIoServer::GetChannelByTagName>);
    RecordingServer server;
    EXPECT_EQ(frame.Call(server), 7);
    ASSERT_EQ(server.received.size(), 4u);
    std::vector<uint8_t> expected(24, 0);
    // Five characters of two bytes are 10; the terminator and the six units after it make up the
    // other 14 bytes of the 24, all zero.
    std::memcpy(expected.data(), tag, 10);
    EXPECT_EQ(server.received[1].bytes, expected);
    EXPECT_EQ(IoCallFrame::FirstIn(Method(IoPosition::GetChannelByTagName), pointers.data()), 4);
}

TEST(IoCallFrameTest, BlocksFollowTheCallsCountsAndComeBackOnlyWhenCopiedBack)
{
    struct Case {
        const char* name;
        int32_t count;
        std::size_t inBytes;
        std::size_t outBytes;
    };
    // A text record takes 640 bytes, so two channels send 2 * 4 = 8 bytes of numbers and get 2 *
    // 640 = 1280 back.
    const Case cases[] = {
        {"two channels", 2, 8, 1280},
        {"none", 0, 0, 0},
        {"a negative count is none", -3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t useAlt = 0;
        int32_t count = c.count;
        const int32_t channels[2] = {1001, 1002};
        _CHANTEXTRECORD records[2] = {};
        int32_t answered = -1;
        const int32_t* channelPointer = channels;
        _CHANTEXTRECORD* recordPointer = records;
        int32_t* answeredPointer = &answered;
        auto pointers = Pointers(useAlt, count, channelPointer, recordPointer, answeredPointer);
        IoCallFrame frame(Method(IoPosition::GetBlockChannelData), pointers.data(),
                          &CallIoServer<&IIoServer::GetBlockChannelData>);
        RecordingServer server;
        frame.Call(server);
        EXPECT_TRUE(frame.Called());
        ASSERT_EQ(server.received.size(), 5u);
        EXPECT_EQ(server.received[2].bytes.size(), c.inBytes);
        EXPECT_EQ(server.received[3].bytes.size(), c.outBytes);
        // The server wrote into the frame's blocks, not the caller's.
        EXPECT_EQ(answered, -1);
        frame.CopyBack(pointers.data());
        // The answered count does not depend on the number of channels, so it comes back even when
        // no records do; each of its four bytes holds the fill 0x3C.
        EXPECT_EQ(answered, 0x3C3C3C3C);
        EXPECT_EQ(records[0].tagName[0], c.count > 0 ? 0x3C3C : 0);
    }
}

TEST(IoCallFrameTest, MissingInBlocksReachTheServerAsNullAndInOutBlocksGoBothWays)
{
    int32_t result = 0x11223344;
    int32_t rights[32] = {};
    int32_t count = 0;
    const UserCredentials* missing = nullptr;
    int32_t* resultPointer = &result;
    int32_t* rightsPointer = rights;
    int32_t* countPointer = nullptr; // a missing out block is not copied back
    auto pointers = Pointers(missing, resultPointer, rightsPointer, countPointer);
    IoCallFrame frame(Method(IoPosition::AuthenticateUser), pointers.data(),
                      &CallIoServer<&IIoServer::AuthenticateUser>);
    RecordingServer server;
    frame.Call(server);
    ASSERT_EQ(server.received.size(), 4u);
    EXPECT_TRUE(server.received[0].null);
    // The frame gives the server a block even where the caller passed none, so the server has
    // somewhere to write its answer.
    EXPECT_FALSE(server.received[3].null);
    // result still holds 0x11223344 here, because the server's fill went into the frame; the
    // comparison shows that the caller's value travelled in.
    std::vector<uint8_t> in(4);
    std::memcpy(in.data(), &result, 4);
    EXPECT_EQ(server.received[1].bytes, in);
    frame.CopyBack(pointers.data());
    EXPECT_EQ(result, 0x3C3C3C3C);
    EXPECT_EQ(rights[31], 0x3C3C3C3C);
    EXPECT_EQ(count, 0);
}

} // namespace
