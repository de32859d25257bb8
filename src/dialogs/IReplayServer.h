#pragma once

#include "connection/ServerRecords.h"

#include <cstdint>
#include <string>
#include <string_view>

// The IO server's logging and replay engine as the replay dialogs drive it.
// Each call blocks up to the client's time-out; false when no server took
// it. GUI thread.
class IReplayServer {
public:
    static constexpr int32_t kCommandLogging = 27;
    static constexpr int32_t kCommandReplayRun = 28;
    static constexpr int32_t kCommandReplayMode = 29;
    static constexpr int32_t kCommandSingleFile = 30;
    static constexpr int32_t kCommandPause = 31;
    static constexpr int32_t kTimeFirst = 0;
    static constexpr int32_t kTimeLast = 1;
    static constexpr int32_t kTimeInterval = 2;
    static constexpr int32_t kTimePrepare = 3;
    static constexpr int32_t kTimeLogInterval = 4;
    static constexpr int32_t kReplayLogPath = 8;

    virtual ~IReplayServer() = default;
    virtual bool ForceCommand(int32_t command, int32_t argument) = 0;
    // The path in the server's own form.
    virtual bool SetReplayServerSingleFile(std::u16string_view path) = 0;
    virtual bool SetReplayTime(int32_t item, int64_t value) = 0;
    // value in milliseconds; bias the server's time-zone bias in minutes.
    virtual bool GetReplayTime(int32_t item, int64_t& value, int32_t& bias) = 0;
    virtual bool RefreshServerDetails(IoServerDetails& details) = 0;
    virtual bool GetGroupLogPath(int32_t pathNumber, std::u16string& path) = 0;
};
