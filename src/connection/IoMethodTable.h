#pragma once

#include "connection/ServerSelector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

// The IO server's method table: every position with its parameters in call
// order, their directions and the exact sizes of the blocks that cross the
// wire, and how the client calls it. The position is the protocol: client
// and server agree on the whole table, reserved positions included.
// Marshalling, dispatch, the client's calls and the simulated server are all
// driven by this table, which is made from IoMethods.def.

enum class IoParamDirection : uint8_t { In, Out, InOut };

enum class IoParamKind : uint8_t {
    Value,  // passed by value (in only)
    Block,  // a block or an array of fixed-size elements behind a pointer
    Text16, // UTF-16 text block, zero-terminated inside the block
    Text8,  // 8-bit text block, zero-terminated inside the block
};

struct IoParamSpec {
    IoParamDirection direction = IoParamDirection::In;
    IoParamKind kind = IoParamKind::Block;
    int32_t elementSize = 0;
    int32_t fixedCount = 1;   // elements when sizeParam < 0
    int32_t sizeParam = -1;   // index of the in int32 that gives the element count
    int32_t maxCount = 0;     // largest count accepted for sizeParam
    int32_t countsParam = -1; // an out answer count: the array parameter it counts
};

inline constexpr int32_t kIoMaxParams = 12;

// Which server slots a call goes to (IoServerCalls runs each shape over
// CServerConnection's slot orders).
enum class IoCallShape : uint8_t {
    OneSlot,      // the slot the caller names
    Reader,       // the selected slots in the order main, back-up, local until one succeeds
    SingleReader, // the first selected slot only; its answer is final
    Writer,       // every usable server, active ones again when their first call failed
    Broadcast,    // every selected slot once
    ByCommand,    // the command number picks the servers
};

struct IoCallRule {
    IoCallShape shape = IoCallShape::OneSlot;
    int32_t selector = kSelectActive; // the ServerSelector unless the caller chooses
    ServerTestKind testKind = ServerTestKind::Usable;
    bool callerSelects = false; // the public operation takes the selector (one slot: the slot) from its caller
    bool withLocal = true;      // writers: the local server too, while it is active
    bool anyStatus = false;     // an answer in time counts, whatever its status
};

enum class IoTimeoutKind : uint8_t {
    Call,           // the station's per-call time-out
    Connect,        // the connect time-out
    Fixed,          // ms
    LongForFirstIn, // ms when the first in int32 equals firstIn, else the per-call time-out
};

struct IoTimeoutRule {
    IoTimeoutKind kind = IoTimeoutKind::Call;
    int64_t ms = 0;
    int32_t firstIn = 0;
};

struct IoMethodSpec {
    int32_t position = 0;
    const char* name = "";      // the server's label; empty for unnamed and reserved positions
    const char* operation = ""; // the IIoServer method
    bool reserved = false;
    int32_t paramCount = 0;
    std::array<IoParamSpec, kIoMaxParams> params{};
    IoCallRule call{};
    IoTimeoutRule timeout{};
};

inline constexpr int32_t kIoFirstPosition = 3;
inline constexpr int32_t kIoLastPosition = 96;
inline constexpr int32_t kIoMethodCount = kIoLastPosition - kIoFirstPosition + 1;

// Bounds of the counted arrays; a request beyond them is refused on both sides.
inline constexpr int32_t kIoMaxChannelList = 4096;
inline constexpr int32_t kIoMaxCapacity = 4096;
inline constexpr int32_t kIoMaxRanges = 1024;
inline constexpr int32_t kIoMaxNamesPerCall = 32;
inline constexpr int32_t kIoTemplateNameBytes = 256;

// The builders of the method table below: evaluated while compiling only.
namespace IoParams {

consteval IoParamSpec InValue(int32_t size) { return {IoParamDirection::In, IoParamKind::Value, size}; }
consteval IoParamSpec InBlock(int32_t size) { return {IoParamDirection::In, IoParamKind::Block, size}; }
consteval IoParamSpec InText(int32_t units) { return {IoParamDirection::In, IoParamKind::Text16, 2, units}; }
consteval IoParamSpec InText8(int32_t bytes) { return {IoParamDirection::In, IoParamKind::Text8, 1, bytes}; }
consteval IoParamSpec InArray(int32_t elementSize, int32_t sizeParam, int32_t maxCount)
{
    return {IoParamDirection::In, IoParamKind::Block, elementSize, 0, sizeParam, maxCount};
}
consteval IoParamSpec InFixedArray(int32_t elementSize, int32_t count)
{
    return {IoParamDirection::In, IoParamKind::Block, elementSize, count};
}
consteval IoParamSpec OutBlock(int32_t size) { return {IoParamDirection::Out, IoParamKind::Block, size}; }
consteval IoParamSpec OutText(int32_t units) { return {IoParamDirection::Out, IoParamKind::Text16, 2, units}; }
consteval IoParamSpec OutFixedArray(int32_t elementSize, int32_t count)
{
    return {IoParamDirection::Out, IoParamKind::Block, elementSize, count};
}
consteval IoParamSpec OutArray(int32_t elementSize, int32_t sizeParam, int32_t maxCount)
{
    return {IoParamDirection::Out, IoParamKind::Block, elementSize, 0, sizeParam, maxCount};
}
consteval IoParamSpec OutCount(int32_t arrayParam)
{
    return {IoParamDirection::Out, IoParamKind::Block, 4, 1, -1, 0, arrayParam};
}
consteval IoParamSpec InOutBlock(int32_t size) { return {IoParamDirection::InOut, IoParamKind::Block, size}; }

// Call rules. kCallersSelector: the public operation passes its caller's
// selector, the active server by default.
inline constexpr int32_t kCallersSelector = -1;
inline constexpr ServerTestKind kUsable = ServerTestKind::Usable;
inline constexpr ServerTestKind kPresent = ServerTestKind::Present;

consteval IoCallRule Rule(IoCallShape shape, int32_t selector, ServerTestKind kind)
{
    IoCallRule rule;
    rule.shape = shape;
    rule.callerSelects = selector == kCallersSelector;
    rule.selector = rule.callerSelects ? kSelectActive : selector;
    rule.testKind = kind;
    return rule;
}
consteval IoCallRule OneSlot(ServerTestKind kind) { return Rule(IoCallShape::OneSlot, kCallersSelector, kind); }
consteval IoCallRule Reader(int32_t selector = kSelectActive, ServerTestKind kind = kUsable)
{
    return Rule(IoCallShape::Reader, selector, kind);
}
consteval IoCallRule SingleReader(int32_t selector = kSelectActive, ServerTestKind kind = kUsable)
{
    return Rule(IoCallShape::SingleReader, selector, kind);
}
consteval IoCallRule Broadcast(int32_t selector, ServerTestKind kind = kUsable)
{
    return Rule(IoCallShape::Broadcast, selector, kind);
}
consteval IoCallRule Writer() { return Rule(IoCallShape::Writer, kSelectAny, kUsable); }
consteval IoCallRule WriterWithoutLocal()
{
    IoCallRule rule = Writer();
    rule.withLocal = false;
    return rule;
}
consteval IoCallRule ByCommand() { return Rule(IoCallShape::ByCommand, kSelectActive, kUsable); }
consteval IoCallRule AnyStatus(IoCallRule rule)
{
    rule.anyStatus = true;
    return rule;
}

// Time-out rules.
consteval IoTimeoutRule CallTimeout() { return {IoTimeoutKind::Call}; }
consteval IoTimeoutRule ConnectTimeout() { return {IoTimeoutKind::Connect}; }
consteval IoTimeoutRule FixedMs(int64_t ms) { return {IoTimeoutKind::Fixed, ms}; }
consteval IoTimeoutRule LongWhenFirstIs(int32_t firstIn, int64_t ms)
{
    return {IoTimeoutKind::LongForFirstIn, ms, firstIn};
}

consteval IoMethodSpec Method(int32_t position, const char* name, const char* operation,
                              std::initializer_list<IoParamSpec> params, IoCallRule call = {},
                              IoTimeoutRule timeout = {})
{
    IoMethodSpec method;
    method.position = position;
    method.name = name;
    method.operation = operation;
    for (const IoParamSpec& param : params)
        method.params[method.paramCount++] = param;
    method.call = call;
    method.timeout = timeout;
    return method;
}

consteval IoMethodSpec Reserved(int32_t position, const char* operation)
{
    IoMethodSpec method = Method(position, "", operation, {});
    method.reserved = true;
    return method;
}

inline constexpr IoParamSpec kInt32 = InValue(4);
inline constexpr IoParamSpec kOutInt32 = OutBlock(4);

} // namespace IoParams

inline constexpr std::array<IoMethodSpec, kIoMethodCount> kIoMethodTable = [] {
    using namespace IoParams;
    constexpr int32_t kChannels = kIoMaxChannelList;
    constexpr int32_t kCapacity = kIoMaxCapacity;
    return std::array<IoMethodSpec, kIoMethodCount>{{
#define IO_METHOD(position, label, operation, call, timeout, parameters, arguments, wire)                              \
    Method(position, label, #operation, {IO_UNPAREN wire}, call, timeout),
#define IO_RESERVED(position, operation) Reserved(position, #operation),
#define IO_UNPAREN(...) __VA_ARGS__
#include "connection/IoMethods.def"
#undef IO_UNPAREN
    }};
}();

// The positions by operation name: IoPosition::CountAlarms is 8.
namespace IoPosition {
#define IO_METHOD(position, label, operation, ...) inline constexpr int32_t operation = position;
#define IO_RESERVED(position, operation) inline constexpr int32_t operation = position;
#include "connection/IoMethods.def"
} // namespace IoPosition

// The method at a position, or null outside 3..96.
constexpr const IoMethodSpec* FindIoMethod(int32_t position)
{
    if (position < kIoFirstPosition || position > kIoLastPosition)
        return nullptr;
    return &kIoMethodTable[static_cast<std::size_t>(position - kIoFirstPosition)];
}

// Whether a C++ argument type carries a parameter of the table: values by
// value, in blocks through pointers to const, out blocks through pointers to
// mutable elements of the element size.
template <class Arg>
consteval bool IoArgMatches(const IoParamSpec& param)
{
    if constexpr (std::is_pointer_v<Arg>) {
        using Pointee = std::remove_pointer_t<Arg>;
        using Element = std::remove_cv_t<Pointee>;
        if (param.kind == IoParamKind::Value)
            return false;
        if ((param.direction == IoParamDirection::In) != std::is_const_v<Pointee>)
            return false;
        if (param.kind == IoParamKind::Text16)
            return std::is_same_v<Element, char16_t>;
        if (param.kind == IoParamKind::Text8)
            return std::is_same_v<Element, char>;
        return std::is_trivially_copyable_v<Element> && sizeof(Element) == static_cast<std::size_t>(param.elementSize);
    } else {
        return param.kind == IoParamKind::Value && param.direction == IoParamDirection::In
            && std::is_trivially_copyable_v<Arg> && sizeof(Arg) == static_cast<std::size_t>(param.elementSize);
    }
}

template <int32_t Position, class... Args>
consteval bool IoSignatureMatches()
{
    // By index, not by FindIoMethod's pointer: g++ with -fsanitize=address
    // does not take a global's address compared to null as a constant.
    if (Position < kIoFirstPosition || Position > kIoLastPosition)
        return false;
    const IoMethodSpec& method = kIoMethodTable[static_cast<std::size_t>(Position - kIoFirstPosition)];
    if (method.paramCount != static_cast<int32_t>(sizeof...(Args)))
        return false;
    int32_t index = 0;
    bool matches = true;
    ((matches = matches && IoArgMatches<Args>(method.params[static_cast<std::size_t>(index++)])), ...);
    return matches;
}

// Positions run without gaps; every count names an earlier in int32 (the
// request is read front to back) or, for out arrays, any in int32; every
// answer count names an array.
consteval bool IoMethodTableIsConsistent()
{
    for (std::size_t i = 0; i < kIoMethodTable.size(); ++i) {
        const IoMethodSpec& method = kIoMethodTable[i];
        if (method.position != kIoFirstPosition + static_cast<int32_t>(i))
            return false;
        for (int32_t j = 0; j < method.paramCount; ++j) {
            const IoParamSpec& param = method.params[static_cast<std::size_t>(j)];
            if (param.elementSize <= 0)
                return false;
            if (param.sizeParam >= 0) {
                if (param.sizeParam >= method.paramCount || param.maxCount <= 0)
                    return false;
                const IoParamSpec& size = method.params[static_cast<std::size_t>(param.sizeParam)];
                if (size.kind != IoParamKind::Value || size.direction != IoParamDirection::In || size.elementSize != 4)
                    return false;
                if (param.direction != IoParamDirection::Out && param.sizeParam >= j)
                    return false;
            } else if (param.fixedCount <= 0) {
                return false;
            }
            if (param.countsParam >= 0) {
                if (param.countsParam >= method.paramCount || param.direction != IoParamDirection::Out
                    || param.elementSize != 4)
                    return false;
                const IoParamSpec& array = method.params[static_cast<std::size_t>(param.countsParam)];
                if (array.direction != IoParamDirection::Out || array.kind != IoParamKind::Block)
                    return false;
            }
        }
    }
    return true;
}
static_assert(IoMethodTableIsConsistent());

// A time-out chosen by the first in int32 needs a method that starts with
// one (it is the request's first four bytes); only writers leave out the
// local server; selectors are ServerSelectors.
consteval bool IoCallRulesAreConsistent()
{
    for (const IoMethodSpec& method : kIoMethodTable) {
        const IoTimeoutRule& timeout = method.timeout;
        if ((timeout.kind == IoTimeoutKind::Fixed || timeout.kind == IoTimeoutKind::LongForFirstIn) && timeout.ms <= 0)
            return false;
        if (timeout.kind == IoTimeoutKind::LongForFirstIn) {
            const IoParamSpec& first = method.params[0];
            if (method.paramCount == 0 || first.kind != IoParamKind::Value || first.direction != IoParamDirection::In
                || first.elementSize != 4)
                return false;
        }
        if (!method.call.withLocal && method.call.shape != IoCallShape::Writer)
            return false;
        if (method.call.selector < kSelectActive || method.call.selector > kSelectAnyAtShutdown)
            return false;
    }
    return true;
}
static_assert(IoCallRulesAreConsistent());
