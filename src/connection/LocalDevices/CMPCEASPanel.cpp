/*
 * Follows the panel on one polling thread and derives two things from the servers' answers: a
 * cabin state table built from the configuration's mask, and a page request when the call
 * channel's level rises. The poller stores configuration and table together under _mutex, and the
 * getters return copies taken under the same lock. _runMutex serves only the start, sleep and stop
 * handshake, and no remote call is made while either lock is held. Stop joins the thread before it
 * resets the stored data, so a late fetch cannot refill it.
 */
#include "connection/LocalDevices/CMPCEASPanel.h"

#include "SystemUtilities/CQORLog.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecords.h"
#include "connection/ServerSelector.h"
#include "platform/RemoteCallRunFlag.h"

#include <cmath>
#include <cstring>
#include <utility>

CMPCEASPanel::CMPCEASPanel(CServerConnection& connection, int32_t refreshTimeMs,
                           std::function<int32_t()> stationAddress, std::function<bool()> requestEasPage)
    : _connection(connection)
    , _refreshTimeMs(refreshTimeMs)
    , _stationAddress(std::move(stationAddress))
    , _requestEasPage(std::move(requestEasPage))
    , _cabinStates(CabinStatesOf(_configuration.mask))
{}

CMPCEASPanel::~CMPCEASPanel() { Stop(); }

bool CMPCEASPanel::IsRunning() const { return _running.load() != 0; }

bool CMPCEASPanel::IsLinkedToPanelPc() const
{
    std::lock_guard lock(_mutex);
    return _running.load() != 0 && _configuration.panelPcLink != 0;
}

int32_t CMPCEASPanel::GetPanelPcDimming() const
{
    std::lock_guard lock(_mutex);
    return _configuration.dimmingLevel;
}

bool CMPCEASPanel::SwitchOnCommandChannel()
{
    return SwitchOnChannel(GetPanelConfiguration().acknowledgeCommandChannel);
}

bool CMPCEASPanel::SwitchOnStopHornChannel() { return SwitchOnChannel(GetPanelConfiguration().stopHornCommandChannel); }

GroupTable CMPCEASPanel::GetCabinStateTable() const
{
    std::lock_guard lock(_mutex);
    return _cabinStates;
}

EasChannelConfig CMPCEASPanel::GetPanelConfiguration() const
{
    std::lock_guard lock(_mutex);
    return _configuration;
}

void CMPCEASPanel::Start()
{
    std::lock_guard lock(_runMutex);
    _running = 1;
    // A second Start only sets the flag again; the thread object stays joinable until Stop has
    // joined it, so there is one poller at a time.
    if (_poller.joinable())
        return;
    _pollerEnded = false;
    _poller = std::thread([this] { Poll(); });
}

void CMPCEASPanel::Stop()
{
    {
        std::unique_lock lock(_runMutex);
        _running = 0;
        _runChanged.notify_all();
        if (!_poller.joinable())
            return;
        // The time limit only decides whether an error is logged; the join below waits for as long
        // as the poller takes. It stands outside this block because the poller needs _runMutex to
        // report its end.
        if (!_runChanged.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return _pollerEnded; }))
            CQORLog::AddLog("The poller did not end within the stop wait", CQORLog::kReportError, "CMPCEASPanel::Stop");
    }
    // A remote call in flight ends as the run flag drops.
    _poller.join();
    _poller = std::thread();

    std::lock_guard lock(_mutex);
    _configuration = EasChannelConfig{};
    // The table follows the stored mask, so a panel without bits after a
    // restart does not keep the cabins of the one before.
    _cabinStates = CabinStatesOf(_configuration.mask);
}

bool CMPCEASPanel::SleepWhileRunning(std::chrono::milliseconds duration)
{
    std::unique_lock lock(_runMutex);
    return !_runChanged.wait_for(lock, duration, [this] { return _running.load() == 0; });
}

void CMPCEASPanel::Poll()
{
    // A call may take the whole remote-call time-out: stopped, the poller
    // leaves it rather than hold the GUI thread that waits for it.
    const RemoteCallRunFlag boundCalls(_running);
    while (IsRunning() && !_connection.HasActiveServer(kSelectActive))
        SleepWhileRunning(std::chrono::milliseconds(kActiveServerCheckMs));

    const std::chrono::milliseconds refresh(_refreshTimeMs);
    int32_t callLevel = 0;
    // With a refresh time of 1000 ms the first fetch comes 2000 ms after an active server was
    // found; a stop during this wait skips the loop.
    if (IsRunning() && SleepWhileRunning(2 * refresh)) {
        while (IsRunning()) {
            EasChannelConfig fetched{};
            if (_connection.GetPanelEASChannelConfig(_stationAddress(), fetched))
                TakeConfiguration(fetched);
            if (!IsRunning())
                break;

            ChannelStatusAnswer answer{};
            const bool read = _connection.GetChannelDataTest(GetPanelConfiguration().callChannel, answer);
            // Fractions are cut off: 1.9 counts as level 1 and 2.5 as level 2, while 3.0, negative
            // values and a failed read give 0.
            const double whole = std::trunc(answer.value);
            const int32_t level = !read ? 0 : whole == 1.0 ? 1 : whole == 2.0 ? 2 : 0;
            // The page is requested on a rise only. Levels 0, 1, 1, 2, 1, 2 request it at the
            // first 1 and the first 2; callLevel keeps the highest level until a 0 rearms it.
            if (level == 0) {
                callLevel = 0;
            } else if (level > callLevel) {
                callLevel = level;
                _requestEasPage();
            }

            SleepWhileRunning(refresh);
        }
    }

    std::lock_guard lock(_runMutex);
    _pollerEnded = true;
    _runChanged.notify_all();
}

void CMPCEASPanel::TakeConfiguration(const EasChannelConfig& configuration)
{
    std::lock_guard lock(_mutex);
    if (std::memcmp(configuration.mask, _configuration.mask, sizeof configuration.mask) != 0)
        _cabinStates = CabinStatesOf(configuration.mask);
    _configuration = configuration;
}

bool CMPCEASPanel::SwitchOnChannel(int32_t channelNumber)
{
    // Channel number 0 counts as success without a remote call.
    if (channelNumber == 0)
        return true;
    _CHANUPDATERECORD record{};
    if (!_connection.UpdateChannelData(channelNumber, record, kSelectActive))
        return false;
    record.status = 1;
    return _connection.SetChannelData(channelNumber, record);
}

GroupTable CMPCEASPanel::CabinStatesOf(const uint32_t (&mask)[8])
{
    GroupTable table{};
    bool anyBit = false;
    for (int32_t j = 0; j < kAlarmGroupCount; ++j) {
        // Group j is bit j % 32 of word j / 32: group 37 is bit 5 of mask[1].
        if (((mask[j / 32] >> (j % 32)) & 1u) != 0) {
            table.entries[j] = kCabinStateActive;
            anyBit = true;
        }
    }
    // An empty mask still marks entry 0, so the table has at least one active entry.
    if (!anyBit)
        table.entries[0] = kCabinStateActive;
    return table;
}
