#pragma once

#include "connection/IIoServer.h"
#include "connection/IoCallArgs.h"
#include "connection/IoMethodTable.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoStatus.h"
#include "ioserver-sim/IoServerSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <random>
#include <set>
#include <vector>

// The round trip of every position of the method table, shared by every
// transport: the same body runs in process and against a separate server.

// What the round trip needs of the simulated server, however it is reached.
class IoRoundTripControls {
public:
    virtual ~IoRoundTripControls() = default;
    virtual void SetScriptedReply(int32_t position, const std::vector<uint8_t>& outBlocks) = 0;
    // The call runs as usual and then answers the status.
    virtual void SetForcedStatusAfterApplying(int32_t position, int32_t status) = 0;
    virtual void ClearCallLog() = 0;
    virtual std::vector<IoServerSimulator::LoggedCall> CallLog() = 0;
};

// The controls of a simulator in this process.
class LocalRoundTripControls : public IoRoundTripControls {
public:
    explicit LocalRoundTripControls(IoServerSimulator& simulator)
        : _simulator(simulator)
    {}
    void SetScriptedReply(int32_t position, const std::vector<uint8_t>& outBlocks) override
    {
        _simulator.SetScriptedReply(position, outBlocks);
    }
    void SetForcedStatusAfterApplying(int32_t position, int32_t status) override
    {
        _simulator.SetForcedStatus(position, status, IoServerSimulator::ForcedMode::AfterApplying);
    }
    void ClearCallLog() override { _simulator.ClearCallLog(); }
    std::vector<IoServerSimulator::LoggedCall> CallLog() override { return _simulator.CallLog(); }

private:
    IoServerSimulator& _simulator;
};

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
            const auto capacity = static_cast<int32_t>(Size(param.countsParam)
                                                       / static_cast<size_t>(Param(param.countsParam).elementSize));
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

// Every position carries its in parameters to the server and the server's
// out blocks back, byte for byte.
inline void RunEveryPositionRoundTrip(IIoServer& proxy, IoRoundTripControls& controls)
{
    std::mt19937 random(20240101);
    for (const IoMethodSpec& method : kIoMethodTable) {
        SCOPED_TRACE(method.operation);
        GenericCall call(method, random);
        const std::vector<uint8_t> answer = call.OutPattern(random);
        controls.SetScriptedReply(method.position, answer);
        controls.ClearCallLog();
        std::vector<uint8_t> request = call.InBytes(); // before in/out blocks change
        // The server keeps no password in its call log.
        if (method.position == IoPosition::AuthenticateUser)
            std::fill_n(request.begin() + offsetof(UserCredentials, password), sizeof(UserCredentials::password), 0);

        EXPECT_EQ(IoServerDispatcher::Invoke(proxy, call.Args()), kIoStatusOk);

        const auto log = controls.CallLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].position, method.position);
        EXPECT_EQ(log[0].request, request);
        EXPECT_EQ(call.OutBytes(), answer);
    }
}

// A server's own status reaches the caller together with its blocks.
inline void RunServerStatusRoundTrip(IIoServer& proxy, IoRoundTripControls& controls)
{
    std::mt19937 random(7);
    constexpr int32_t kServerStatus = 0x40001234;
    for (const IoMethodSpec& method : kIoMethodTable) {
        SCOPED_TRACE(method.operation);
        GenericCall call(method, random);
        const std::vector<uint8_t> answer = call.OutPattern(random);
        controls.SetScriptedReply(method.position, answer);
        controls.SetForcedStatusAfterApplying(method.position, kServerStatus);
        EXPECT_EQ(IoServerDispatcher::Invoke(proxy, call.Args()), kServerStatus);
        EXPECT_EQ(call.OutBytes(), answer);
    }
}
