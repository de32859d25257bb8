#pragma once

#include "connection/AlarmRecords.h"
#include "connection/LocalDevices/IEasPanel.h"
#include "connection/ServerRecords.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CServerConnection;

// The EAS cabin panel poller: a thread that follows the panel's channel
// configuration on the IO servers, keeps the cabin state table derived from
// its mask, and asks the main frame for the EAS page when the panel's call
// channel rises. The GUI thread starts, stops and reads it and switches the
// panel's command channels; the poller thread writes the configuration and
// the table, both under _mutex.
class CMPCEASPanel : public IEasPanel {
public:
    static constexpr int32_t kActiveServerCheckMs = 500;
    static constexpr int32_t kStopWaitMs = 5000;
    static constexpr int32_t kCabinStateActive = 3;

    // Both functions are called on the poller thread: requestEasPage must
    // only mark the page to be shown; stationAddress names the panel to the
    // IO server. refreshTimeMs is the station's REFRESHTIME.
    CMPCEASPanel(CServerConnection& connection, int32_t refreshTimeMs, std::function<int32_t()> stationAddress,
                 std::function<bool()> requestEasPage);
    ~CMPCEASPanel() override;
    CMPCEASPanel(const CMPCEASPanel&) = delete;
    CMPCEASPanel& operator=(const CMPCEASPanel&) = delete;

    bool IsRunning() const override;
    bool IsLinkedToPanelPc() const override;
    int32_t GetPanelPcDimming() const override;
    bool SwitchOnCommandChannel() override;
    bool SwitchOnStopHornChannel() override;
    void Start() override;
    void Stop() override;
    GroupTable GetCabinStateTable() const override;

    // The last configuration the IO server gave.
    EasChannelConfig GetPanelConfiguration() const;

private:
    void Poll();
    void TakeConfiguration(const EasChannelConfig& configuration);
    bool SwitchOnChannel(int32_t channelNumber);
    // Sleeps until the time has passed or the run flag is cleared; false when cleared.
    bool SleepWhileRunning(std::chrono::milliseconds duration);
    static GroupTable CabinStatesOf(const uint32_t (&mask)[8]);

    CServerConnection& _connection;
    const int32_t _refreshTimeMs;
    const std::function<int32_t()> _stationAddress;
    const std::function<bool()> _requestEasPage;

    mutable std::mutex _mutex;
    EasChannelConfig _configuration{};
    GroupTable _cabinStates{};

    // _runMutex guards the run flag's changes and the poller's end, so
    // sleeps and the stop wait wake at once.
    std::mutex _runMutex;
    std::condition_variable _runChanged;
    // 1 while the poller shall run; an int so that its remote calls end on
    // stop as well (RemoteCallRunFlag).
    std::atomic<int32_t> _running{0};
    bool _pollerEnded = true;
    std::thread _poller;
};
