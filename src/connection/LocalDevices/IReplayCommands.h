#pragma once

#include <cstdint>

// The IO-server requests that drive the servers' replay and logging.
// Called from the NMEA reader thread; implementations are thread-safe.
class IReplayCommands {
public:
    static constexpr int32_t kCommandLogging = 27;
    static constexpr int32_t kCommandReplay = 28;
    static constexpr int32_t kReplayStartItem = 0;
    static constexpr int32_t kReplayWallClockItem = 1;
    static constexpr int32_t kReplaySpeedItem = 2;

    virtual ~IReplayCommands() = default;
    virtual bool SetReplayTime(int32_t item, int64_t value) = 0;
    virtual bool ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument) = 0;
};
