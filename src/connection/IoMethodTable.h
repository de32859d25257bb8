#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

// The IO server's method table: every position with its parameters in call
// order, their directions and the exact sizes of the blocks that cross the
// wire. The position is the protocol: client and server agree on the whole
// table, reserved positions included. Marshalling, dispatch and the
// simulated server are all driven by this table.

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

struct IoMethodSpec {
    int32_t position = 0;
    const char* name = "";      // the server's label; empty for unnamed and reserved positions
    const char* operation = ""; // the IIoServer method
    bool reserved = false;
    int32_t paramCount = 0;
    std::array<IoParamSpec, kIoMaxParams> params{};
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

namespace IoParams {

constexpr IoParamSpec InValue(int32_t size) { return {IoParamDirection::In, IoParamKind::Value, size}; }
constexpr IoParamSpec InBlock(int32_t size) { return {IoParamDirection::In, IoParamKind::Block, size}; }
constexpr IoParamSpec InText(int32_t units) { return {IoParamDirection::In, IoParamKind::Text16, 2, units}; }
constexpr IoParamSpec InText8(int32_t bytes) { return {IoParamDirection::In, IoParamKind::Text8, 1, bytes}; }
constexpr IoParamSpec InArray(int32_t elementSize, int32_t sizeParam, int32_t maxCount)
{
    return {IoParamDirection::In, IoParamKind::Block, elementSize, 0, sizeParam, maxCount};
}
constexpr IoParamSpec OutBlock(int32_t size) { return {IoParamDirection::Out, IoParamKind::Block, size}; }
constexpr IoParamSpec OutText(int32_t units) { return {IoParamDirection::Out, IoParamKind::Text16, 2, units}; }
constexpr IoParamSpec OutFixedArray(int32_t elementSize, int32_t count)
{
    return {IoParamDirection::Out, IoParamKind::Block, elementSize, count};
}
constexpr IoParamSpec OutArray(int32_t elementSize, int32_t sizeParam, int32_t maxCount)
{
    return {IoParamDirection::Out, IoParamKind::Block, elementSize, 0, sizeParam, maxCount};
}
constexpr IoParamSpec OutCount(int32_t arrayParam)
{
    return {IoParamDirection::Out, IoParamKind::Block, 4, 1, -1, 0, arrayParam};
}
constexpr IoParamSpec InOutBlock(int32_t size) { return {IoParamDirection::InOut, IoParamKind::Block, size}; }

constexpr IoMethodSpec Method(int32_t position, const char* name, const char* operation,
                              std::initializer_list<IoParamSpec> params)
{
    IoMethodSpec method;
    method.position = position;
    method.name = name;
    method.operation = operation;
    for (const IoParamSpec& param : params)
        method.params[method.paramCount++] = param;
    return method;
}

constexpr IoMethodSpec Reserved(int32_t position, const char* operation)
{
    IoMethodSpec method = Method(position, "", operation, {});
    method.reserved = true;
    return method;
}

inline constexpr IoParamSpec kInt32 = InValue(4);
inline constexpr IoParamSpec kOutInt32 = OutBlock(4);

} // namespace IoParams

// clang-format off
inline constexpr std::array<IoMethodSpec, kIoMethodCount> kIoMethodTable = [] {
    using namespace IoParams;
    constexpr int32_t kChannels = kIoMaxChannelList;
    constexpr int32_t kCapacity = kIoMaxCapacity;
    return std::array<IoMethodSpec, kIoMethodCount>{{
        Method(3, "_AcknowledgeBlChnn.", "AcknowledgeBlChnn",
               {kInt32, InArray(4, 0, kChannels), InArray(2, 0, kChannels), kInt32, kInt32, kInt32, InBlock(1024)}),
        Method(4, "_AcknowledgeChannel", "AcknowledgeChannel",
               {kInt32, InValue(2), kInt32, kInt32, kInt32, InBlock(1024)}),
        Method(5, "", "QueryPageState", {kInt32, kOutInt32}),
        Method(6, "_CheckServer", "CheckServer", {kOutInt32}),
        Method(7, "", "RegisterClient", {InText(40)}),
        Method(8, "_CountAlarms", "CountAlarms", {InBlock(1024), OutBlock(60)}),
        Reserved(9, "Reserved9"),
        Method(10, "_DiagnosticsGetWO.", "DiagnosticsGetWO", {OutBlock(26625)}),
        Method(11, "_DiagnosticsGetJYXC.", "DiagnosticsGetJYXC", {OutBlock(53700), OutBlock(13425)}),
        Method(12, "_DiagnosticsGetJYXE.", "DiagnosticsGetJYXE", {OutBlock(60000)}),
        Method(13, "_DisconnectClient", "DisconnectClient", {InText(40)}),
        Method(14, "_EnumGroups", "EnumGroups", {kInt32, kInt32, OutFixedArray(96, 256), OutCount(2)}),
        Method(15, "_EnumMimics", "EnumMimics", {kInt32, OutFixedArray(108, 640), OutCount(1)}),
        Method(16, "_FillSummaryRecords", "FillSummaryRecords",
               {kInt32, InBlock(11200), OutArray(324, 3, kCapacity), kInt32}),
        Method(17, "_ForceCommand", "ForceCommand", {kInt32, kInt32, kInt32}),
        Method(18, "_ForceServerAction", "ForceServerAction", {kInt32}),
        Method(19, "_GetActiveServer", "GetActiveServer", {kOutInt32, OutBlock(2), kOutInt32}),
        Method(20, "_GetAlarmGroups", "GetAlarmGroups", {OutBlock(3072)}),
        Method(21, "_GetLogStorageData", "GetLogStorageData",
               {kInt32, kInt32, kInt32, kInt32, InValue(16), InValue(16), kOutInt32, kInt32,
                OutArray(112, 7, kCapacity), OutCount(8)}),
        Method(22, "_GetAlarmXXXList", "GetAlarmXXXList",
               {kInt32, kInt32, kInt32, InBlock(32), InBlock(8), InBlock(8), kInt32, InArray(8, 6, kIoMaxRanges),
                OutBlock(20), OutArray(16, 2, kCapacity), OutCount(9)}),
        Method(23, "_GetAlarmXXXListCG", "GetAlarmXXXListCG",
               {kInt32, kInt32, kInt32, InBlock(1024), InBlock(8), InBlock(8), kInt32, InArray(8, 6, kIoMaxRanges),
                OutBlock(20), OutArray(16, 2, kCapacity), OutCount(9)}),
        Method(24, "_GetAltFontData", "GetAltFontData",
               {kOutInt32, kOutInt32, kOutInt32, kOutInt32, kOutInt32, kOutInt32, kOutInt32, OutText(255)}),
        Method(25, "_GetBlockChannelVRAXData", "GetBlockChannelVRAXData",
               {kInt32, InArray(4, 0, kChannels), OutArray(4, 0, kChannels), OutCount(2)}),
        Method(26, "_GetBlockChannelData", "GetBlockChannelData",
               {kInt32, kInt32, InArray(4, 1, kChannels), OutArray(640, 1, kChannels), OutCount(3)}),
        Method(27, "_GetBotButtonsDesc", "GetBotButtonsDesc", {kInt32, OutFixedArray(32, 8)}),
        Method(28, "_GetChannelTextValue", "GetChannelTextValue",
               {kInt32, InArray(4, 0, kChannels), OutArray(510, 0, kChannels)}),
        Method(29, "_GetChannelByTagName", "GetChannelByTagName",
               {kInt32, InText(12), OutFixedArray(4, 30), OutCount(2)}),
        Method(30, "_GetChannelData", "GetChannelData", {kInt32, kInt32, OutBlock(640)}),
        Method(31, "_GetChannelDataTest", "GetChannelDataTest", {kInt32, OutBlock(16)}),
        Method(32, "_GetClusterStopHornOff", "GetClusterStopHornOff", {InText(30), kOutInt32}),
        Method(33, "_GetConfigLastChange", "GetConfigLastChange", {OutText(30), kOutInt32}),
        Reserved(34, "Reserved34"),
        Method(35, "_GetCurrentGroupLogging", "GetCurrentGroupLogging", {OutBlock(512)}),
        Method(36, "_GetDisplayLocalTime", "GetDisplayLocalTime", {kOutInt32}),
        Method(37, "_GetDownloadStatus", "GetDownloadStatus", {OutBlock(776)}),
        Method(38, "_GetEASGlobalData", "GetEASGlobalData", {OutBlock(204)}),
        Method(39, "_GetGroupLogPath", "GetGroupLogPath", {kInt32, OutText(255)}),
        Method(40, "_GetGroupData", "GetGroupData",
               {kInt32, kInt32, kInt32, kInt32, OutArray(640, 3, kCapacity), OutCount(4)}),
        Method(41, "_GetGroupLayout", "GetGroupLayout",
               {kInt32, kInt32, kInt32, kOutInt32, OutArray(4, 2, kCapacity), OutCount(4)}),
        Method(42, "_GetGroupLogStatus", "GetGroupLogStatus", {kInt32, kOutInt32, kOutInt32}),
        Method(43, "_GetJobMessage", "GetJobMessage", {OutBlock(16)}),
        Method(44, "_GetIOServerDetails", "GetIOServerDetails", {OutBlock(32)}),
        Reserved(45, "Reserved45"),
        Method(46, "_GetJobMessage", "GetJobMessageList", {kInt32, OutBlock(1584)}),
        Method(47, "_GetLangTextStruct", "GetLangTextStruct",
               {kInt32, kInt32, kOutInt32, OutArray(248, 1, kCapacity), OutCount(3)}),
        Method(48, "_GetLastAlarms", "GetLastAlarms",
               {InBlock(1024), kInt32, OutCount(3), OutArray(16, 1, kCapacity), OutBlock(1), OutBlock(1)}),
        Method(49, "_GetLockingStatus", "GetLockingStatus", {OutBlock(248)}),
        Method(50, "_GetMemoryConsumption", "GetMemoryConsumption", {OutBlock(108)}),
        Method(51, "_GetMimicFilename", "GetMimicFilename", {kInt32, kInt32, OutText(255), kOutInt32}),
        Method(52, "_GetMimicLock", "GetMimicLock", {kInt32, OutText(40), kOutInt32}),
        Method(53, "_GetPanelEASChannelConfig", "GetPanelEASChannelConfig", {kInt32, OutBlock(72)}),
        Method(54, "_GetPanelEASPageData", "GetPanelEASPageData",
               {kInt32, kInt32, kInt32, kInt32, kOutInt32, OutArray(124, 3, kCapacity), OutCount(5)}),
        Method(55, "_GetPasswords", "GetPasswords", {OutFixedArray(140, 32), OutBlock(104)}),
        Method(56, "_GetPickTempCtrl", "GetPickTempCtrl",
               {kInt32, kInt32, kInt32, kOutInt32, OutArray(848, 2, kCapacity), OutCount(4)}),
        Method(57, "_GetPickTempDlg", "GetPickTempDlg", {InText8(kIoTemplateNameBytes), kInt32, OutBlock(800)}),
        Method(58, "_GetReplayTime", "GetReplayTime", {kInt32, OutBlock(8), kOutInt32}),
        Method(59, "_GetSaveChangesStatus", "GetSaveChangesStatus", {OutBlock(24)}),
        Reserved(60, "Reserved60"),
        Method(61, "_GetSummaryList", "GetSummaryList",
               {kInt32, kInt32, kInt32, kOutInt32, OutArray(324, 2, kCapacity), OutCount(4)}),
        Method(62, "_GetSummaryListDetails", "GetSummaryListDetails",
               {kInt32, kInt32, kInt32, InBlock(1024), InBlock(8), InBlock(8), kInt32, InArray(8, 6, kIoMaxRanges),
                kOutInt32, OutArray(324, 2, kCapacity), OutCount(9)}),
        Method(63, "_GetSystemHealthStatus", "GetSystemHealthStatus", {OutBlock(372)}),
        Method(64, "_GetTableConfigData", "GetTableConfigData",
               {kInt32, kInt32, kInt32, kInt32, kInt32, kInt32, kOutInt32, OutArray(208, 4, kCapacity), OutCount(7)}),
        Method(65, "_GetTopButtonDesc", "GetTopButtonDesc", {kInt32, kInt32, kInt32, OutBlock(32)}),
        Method(66, "_GetTrendMemoryData", "GetTrendMemoryData",
               {kInt32, InValue(16), kInt32, kOutInt32, OutArray(112, 2, kCapacity), OutCount(4)}),
        Method(67, "_GetVersion", "GetVersion", {OutText(32), OutText(32), OutText(255)}),
        Method(68, "_Initialize", "Initialize", {InValue(84)}),
        Reserved(69, "Reserved69"),
        Method(70, "_LockConfig", "LockConfig", {InText(40), OutText(40)}),
        Method(71, "_QueryPrinters", "QueryPrinters", {OutBlock(8320)}),
        Method(72, "_SetChannelData", "SetChannelData", {kInt32, InBlock(104)}),
        Method(73, "_SetChannelSkip", "SetChannelSkip", {kInt32, kInt32}),
        Method(74, "_SetDynamicText", "SetDynamicText", {InBlock(88)}),
        Method(75, "_SetMimicLock", "SetMimicLock", {kInt32, kInt32, InText(40)}),
        Method(76, "_SetReplayServerSingleFile", "SetReplayServerSingleFile", {InText(260)}),
        Method(77, "_SetReplayTime", "SetReplayTime", {kInt32, InValue(8)}),
        Method(78, "", "PrintPages",
               {kInt32, kInt32, kInt32, kInt32, kInt32, kInt32, kInt32, kInt32, kInt32, kInt32, kInt32, kOutInt32}),
        Method(79, "_SetServerActive", "SetServerActive", {kInt32}),
        Method(80, "_StopHorn", "StopHorn", {InBlock(64)}),
        Method(81, "_TimeSync", "TimeSync", {OutBlock(172), OutBlock(16)}),
        Method(82, "_UnlockConfig", "UnlockConfig", {InText(40)}),
        Method(83, "_UpdateBlockChannelData", "UpdateBlockChannelData",
               {kInt32, InArray(4, 0, kChannels), OutArray(104, 0, kChannels), OutCount(2)}),
        Method(84, "_UpdateChannelData", "UpdateChannelData", {kInt32, OutBlock(104)}),
        Method(85, "_UpdateGroupData", "UpdateGroupData", {kInt32, kInt32, kInt32, OutFixedArray(104, 12), OutCount(3)}),
        Method(86, "_GetSymbolValues", "GetSymbolValues",
               {kInt32, InArray(200, 0, kIoMaxNamesPerCall), OutArray(108, 0, kIoMaxNamesPerCall), OutCount(2)}),
        Reserved(87, "Reserved87"),
        Method(88, "_GetVariables", "GetVariables",
               {kInt32, InArray(106, 0, kIoMaxNamesPerCall), OutArray(216, 0, kIoMaxNamesPerCall), OutCount(2)}),
        Method(89, "_GetVariables", "GetVariablesShort",
               {kInt32, InArray(106, 0, kIoMaxNamesPerCall), OutArray(100, 0, kIoMaxNamesPerCall), OutCount(2)}),
        Method(90, "_SetVariableValue", "SetVariableValue", {kInt32, InBlock(100)}),
        Method(91, "_AddVariable", "AddVariable", {InBlock(108)}),
        Method(92, "_GetSystemVariableValue", "GetSystemVariableValue", {kInt32, OutBlock(8000)}),
        Method(93, "_SetSystemVariableValue", "SetSystemVariableValue", {kInt32, InBlock(8000)}),
        Method(94, "_AuthenticateUser", "AuthenticateUser",
               {InBlock(128), InOutBlock(4), OutFixedArray(4, 32), OutCount(2)}),
        Method(95, "_AddToOperatorLog", "AddToOperatorLog", {InBlock(544)}),
        Method(96, "_GetOperatorLog", "GetOperatorLog",
               {kInt32, kInt32, kInt32, kInt32, kInt32, kInt32, OutArray(588, 1, kCapacity), OutCount(6)}),
    }};
}();
// clang-format on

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
        return param.kind == IoParamKind::Value && param.direction == IoParamDirection::In &&
               std::is_trivially_copyable_v<Arg> && sizeof(Arg) == static_cast<std::size_t>(param.elementSize);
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
                if (param.countsParam >= method.paramCount || param.direction != IoParamDirection::Out ||
                    param.elementSize != 4)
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
