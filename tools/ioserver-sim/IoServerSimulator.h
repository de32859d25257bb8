#pragma once

#include "connection/IIoConnectionGate.h"
#include "connection/IoServerForwarder.h"
#include "ioserver-sim/SimulatedChannel.h"
#include "ioserver-sim/SimulatorSetup.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// A simulated IO server behind IIoServer. It answers the channel, server
// role, user and acknowledge methods from a model loaded from a channel file
// and driven by a clock the caller steps; every other method answers success
// with zeroed blocks of the exact size. Test controls: a delay per position,
// a forced status, scripted out blocks, short answers, refused and dropped
// connections, and a log of the latest calls with their marshalled in
// parameters.
// Thread-safe: calls and controls may come from any thread.
class IoServerSimulator : public IoServerForwarder, public IIoConnectionGate {
public:
    struct LoggedCall {
        int32_t position = 0;
        std::vector<uint8_t> request; // the in parameters as the wire carries them
    };

    // 2024-01-01 00:00:00 UTC.
    static constexpr int64_t kDefaultClockMs = 1704067200000;
    // Calls the log keeps unless told otherwise; older ones are dropped.
    static constexpr std::size_t kDefaultCallLogLimit = 10000;

    IoServerSimulator();
    ~IoServerSimulator() override;
    IoServerSimulator(const IoServerSimulator&) = delete;
    IoServerSimulator& operator=(const IoServerSimulator&) = delete;

    // Replaces the model; false with the reason when the file is not valid.
    bool LoadChannelFile(const std::filesystem::path& path, std::string& error);
    bool LoadChannelText(std::string_view text, std::string& error);
    void LoadSetup(SimulatorSetup setup);

    // Milliseconds since 1970-01-01 UTC; the channels follow at once.
    int64_t ClockMs() const;
    void SetClockMs(int64_t nowMs);
    void AdvanceClockMs(int64_t deltaMs);

    void SetServerState(int32_t state);
    int32_t ServerState() const;
    void SetServerIdentity(char16_t designation, int32_t number);
    void SetConfigLastChange(std::u16string_view timeStamp, int32_t counter);
    std::vector<std::u16string> RegisteredClients() const;

    // False for an unknown channel.
    bool SetChannelStatusBits(int32_t channelNumber, uint16_t bits);
    bool SetChannelValue(int32_t channelNumber, double value);
    std::optional<_CHANUPDATERECORD> ChannelRecord(int32_t channelNumber);

    // Calls of the position wait this long before they are answered (until
    // ReleaseDelays or destruction).
    void SetMethodDelayMs(int32_t position, int64_t delayMs);
    void ReleaseDelays();
    // The position answers this status (its blocks are still filled).
    void SetForcedStatus(int32_t position, int32_t status);
    void ClearForcedStatus(int32_t position);
    // The position answers these out blocks (wire form, no status) instead of
    // the model; a block that does not fit the call is answered with E_FAIL.
    void SetScriptedReply(int32_t position, std::vector<uint8_t> outBlocks);
    void ClearScriptedReply(int32_t position);
    // Array answers of the channel methods hold at most this many entries.
    void SetAnswerLimit(std::optional<int32_t> limit);

    // New connections are refused while set.
    void SetRefuseConnections(bool refuse);
    // Every open connection is dropped; new ones may follow.
    void DropConnections();
    bool OpenConnection(uint64_t& connectionId) override;
    bool IsConnectionOpen(uint64_t connectionId) const override;

    // The latest calls, oldest first.
    std::vector<LoggedCall> CallLog() const;
    void ClearCallLog();
    // Keeps at most maxCalls calls (the oldest go first); 0 keeps none.
    void SetCallLogLimit(std::size_t maxCalls);

protected:
    int32_t HandleCall(const IoCallArgs& args) override;

private:
    void WaitDelay(int64_t delayMs);
    int32_t Answer(const IoCallArgs& args);
    SimulatedChannel* FindChannel(int32_t channelNumber);
    _CHANUPDATERECORD UpdateRecordOf(int32_t channelNumber);
    _CHANTEXTRECORD ConfigurationOf(int32_t channelNumber);
    int32_t AnswerCount(int64_t wanted) const;
    void Acknowledge(int32_t channelNumber, uint16_t mask);

    int32_t UpdateBlock(const IoCallArgs& args);
    int32_t UpdateGroup(const IoCallArgs& args);
    int32_t ConfigurationBlock(const IoCallArgs& args);
    int32_t GroupConfiguration(const IoCallArgs& args);
    int32_t GroupLayout(const IoCallArgs& args);
    int32_t ChannelTexts(const IoCallArgs& args);
    int32_t ChannelsByTag(const IoCallArgs& args);
    int32_t WriteChannel(const IoCallArgs& args);
    int32_t ForceCommandOf(const IoCallArgs& args);
    int32_t Passwords(const IoCallArgs& args);
    int32_t Authenticate(const IoCallArgs& args);
    int32_t TimeSyncOf(const IoCallArgs& args);

    mutable std::mutex _mutex;
    int64_t _clockMs = kDefaultClockMs;
    SimulatorSetup _setup;
    std::map<int32_t, SimulatedChannel> _channels;
    std::multiset<std::u16string> _clients;
    std::map<int32_t, int64_t> _delaysMs;
    std::map<int32_t, int32_t> _forcedStatus;
    std::map<int32_t, std::vector<uint8_t>> _scriptedReplies;
    std::optional<int32_t> _answerLimit;
    bool _refuseConnections = false;
    uint64_t _nextConnectionId = 1;
    uint64_t _firstOpenConnectionId = 1;
    std::deque<LoggedCall> _log;
    std::size_t _callLogLimit = kDefaultCallLogLimit;

    std::mutex _delayMutex;
    std::condition_variable _delayReleased;
    uint64_t _delayGeneration = 0;
};
