#pragma once

#include "ioserver-sim/IoServerSimulator.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Drives the test controls of an ioserver-sim started with --test-controls.
// Every control answers false when the simulator could not be reached.
class SimulatorControlClient {
public:
    SimulatorControlClient(const std::string& address, uint16_t port);
    ~SimulatorControlClient();
    SimulatorControlClient(const SimulatorControlClient&) = delete;
    SimulatorControlClient& operator=(const SimulatorControlClient&) = delete;

    bool SetMethodDelayMs(int32_t position, int64_t delayMs);
    bool ReleaseDelays();
    bool SetForcedStatus(int32_t position, int32_t status);
    bool SetForcedStatusAfterApplying(int32_t position, int32_t status);
    bool ClearForcedStatus(int32_t position);
    bool SetScriptedReply(int32_t position, const std::vector<uint8_t>& outBlocks);
    bool ClearScriptedReply(int32_t position);
    bool SetAnswerLimit(std::optional<int32_t> limit);
    // On: the position's answers reach the client cut short (see
    // IoServerSimulator::SetCutShort); off: whole again.
    bool SetCutShort(int32_t position, bool on);
    bool SetRefuseConnections(bool refuse);
    bool DropConnections();
    bool SetClockMs(int64_t nowMs);
    // The server's clock runs offsetMs from the real one (0: true time).
    bool SetClockOffsetMs(int64_t offsetMs);
    std::optional<std::vector<IoServerSimulator::LoggedCall>> CallLog();
    bool ClearCallLog();
    bool SetServerState(int32_t state);
    bool SetChannelValue(int32_t channel, double value);
    bool SetKubDeadManFlags(bool first, bool second);
    bool StartDownload(int32_t processors, int64_t durationMs);
    bool SetHealthWords(int32_t word8, int32_t word16);

private:
    struct Stub;
    std::unique_ptr<Stub> _stub;
};
