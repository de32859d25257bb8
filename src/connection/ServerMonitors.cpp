/*
 * Owns the threads that run the slot monitors and ends them. Start builds a monitor and its thread
 * for one slot; the thread marks its _ended entry under _endMutex when Run returns, and Stop waits
 * for that mark for a limited time. The connection and the slot array are held by reference, so
 * both must outlive this object.
 */
#include "connection/ServerMonitors.h"

#include "connection/IPinger.h"

#include <chrono>

ServerMonitors::ServerMonitors(CServerConnection& connection, const std::array<std::shared_ptr<ServerSlot>, 3>& slots,
                               TimeSynchronisation& timeSync, IPinger* pinger, IServerStatusSink* statusSink,
                               IMonitorClock* clock, int32_t pingTimeoutMs)
    : _connection(connection)
    , _slots(slots)
    , _timeSync(timeSync)
    , _pinger(pinger)
    , _statusSink(statusSink)
    , _clock(clock)
{
    if (_pinger != nullptr)
        _pinger->SetTimeout(pingTimeoutMs);
}

ServerMonitors::~ServerMonitors()
{
    // Stop clears the run flags first; a join without that would wait for loops that do not end. A
    // std::thread still joinable when destroyed would terminate the process.
    Stop();
    for (std::thread& thread : _threads) {
        if (thread.joinable())
            thread.join();
    }
}

bool ServerMonitors::SetPingCount(int32_t& count)
{
    bool inRange = true;
    if (count < kMinPingCount) {
        count = kMinPingCount;
        inRange = false;
    } else if (count > kMaxPingCount) {
        count = kMaxPingCount;
        inRange = false;
    }
    _pingCount = count;
    return inRange;
}

bool ServerMonitors::Ping(const ServerSlot& slot) const
{
    if (_pinger == nullptr)
        return false;
    // One attempt at a time: a monitor told to stop ends after the attempt
    // in hand instead of the whole count, which may last minutes.
    const int32_t attempts = _pingCount.load();
    for (int32_t attempt = 0; attempt < attempts; ++attempt) {
        if (_pinger->Ping(slot.ipv4Address.load(), 1))
            return true;
        // Tested after the attempt, so a slot whose run flag is 0 still gets one ping.
        if (slot.run.load() == 0)
            return false;
    }
    return false;
}

bool ServerMonitors::Start(int32_t slotNumber)
{
    // Slot number 0 wraps to a huge index, so the one range test refuses it too.
    const std::size_t index = static_cast<std::size_t>(slotNumber - 1);
    if (index >= _threads.size() || _threads[index].joinable())
        return false;
    // The two other slots, in the order main, back-up, local.
    const std::size_t first = index == 0 ? 1 : 0;
    const std::size_t second = index == 2 ? 1 : 2;
    _monitors[index] = std::make_unique<ServerMonitor>(_connection, *_slots[index], *_slots[first], *_slots[second],
                                                       _timeSync, _statusSink, _clock);
    _threads[index] = std::thread([this, index] {
        _monitors[index]->Run();
        std::lock_guard lock(_endMutex);
        _ended[index] = true;
        _end.notify_all();
    });
    return true;
}

void ServerMonitors::Stop()
{
    // Each slot's flag is cleared only when its turn comes, from the last slot to the first, so
    // the waits can add up to three times kStopWaitMs.
    for (std::size_t index = _slots.size(); index-- > 0;) {
        _slots[index]->run = 0;
        if (!_threads[index].joinable())
            continue;
        std::unique_lock lock(_endMutex);
        const bool ended = _end.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [&] { return _ended[index]; });
        lock.unlock();
        if (ended)
            _threads[index].join();
    }
}
