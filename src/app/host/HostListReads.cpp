/*
 * Runs list requests against the server on the thread pool and blocks until each is done, so the
 * jobs may capture locals and output parameters by reference. A list read hands the vector's
 * memory to the server call and then cuts it to the answered count, or empties it on failure.
 * Reads that also deliver channel records take the channel numbers from that trimmed answer and
 * fetch both record kinds in the same job. Times are converted to server moments before the job
 * starts, and the show groups are copied at construction.
 */
#include "app/host/HostListReads.h"

#include "app/servers/ServerCallWrappers.h"
#include "connection/AlarmRecords.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecords.h"
#include "connection/ServerRecords.h"
#include "connection/VariableRecords.h"
#include "platform/RunOnThreadPoolAndWait.h"
#include "platform/TimeBases.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string_view>

namespace {

// A negative count becomes 0; cast directly, -1 would turn into a huge size.
std::size_t SizeOf(int32_t count) { return static_cast<std::size_t>(std::max(count, 0)); }

// The vector cut to what the server answered, or emptied when it failed.
template <class T>
void KeepAnswered(bool ok, int32_t count, std::vector<T>& items)
{
    if (!ok) {
        items.clear();
        return;
    }
    // The cut never grows the vector: with room for 50, an answer of 80 keeps 50, one of 20 keeps
    // 20 and a negative one keeps none.
    items.resize(std::min(SizeOf(count), items.size()));
}

// The data pointer of an empty vector need not be null, so a request with no room passes an
// explicit null.
template <class T>
T* DataOrNull(std::vector<T>& items)
{
    return items.empty() ? nullptr : items.data();
}

Drawing::IChannelReader::ChannelSet NonZeroChannels(const std::vector<int32_t>& channels)
{
    Drawing::IChannelReader::ChannelSet set;
    for (const int32_t channel : channels) {
        if (channel != 0)
            set.insert(channel);
    }
    return set;
}

} // namespace

HostListReads::HostListReads(Services services)
    : _services(services)
{
    if (_services.serverCalls != nullptr)
        _showGroups = _services.serverCalls->ShowGroups();
}

// With local display on, the reading is resolved through the PC's zone; otherwise its count is
// taken over unchanged, so a reading of 10:00 becomes 10:00 UTC.
std::chrono::sys_seconds HostListReads::ServerTime(std::chrono::local_seconds reading) const
{
    if (_services.localDisplay)
        return platform::LocalMoment(reading);
    return std::chrono::sys_seconds{reading.time_since_epoch()};
}

void HostListReads::ReadRecords(const Drawing::IChannelReader::ChannelSet& channels, ChannelUpdateRecords& values,
                                ChannelConfigurationRecords& configurations) const
{
    // Returning here leaves the maps as they are, so the callers clear them before the pool job.
    if (_services.channelReader == nullptr || channels.empty())
        return;
    const std::atomic<bool> keepGoing{true};
    // The callbacks write straight into the maps, and the pairing below relies on both calls
    // having delivered their records by the time they return.
    _services.channelReader->UpdateBlockChannelData(
        channels, &keepGoing, [&values](HRESULT result, int32_t channel, const _CHANUPDATERECORD* record) {
            if (result == S_OK && record != nullptr)
                values[channel] = *record;
        });
    _services.channelReader->GetBlockChannelData(
        channels, &keepGoing, [&configurations](HRESULT result, int32_t channel, const _CHANTEXTRECORD* record) {
            if (result == S_OK && record != nullptr)
                configurations[channel] = *record;
        });
    // A channel's records are one set: a row is built from both or from
    // neither, never from a configuration with no value beside it.
    std::erase_if(values, [&configurations](const auto& value) { return !configurations.contains(value.first); });
    // With values for channels 1 and 2 and configurations for 2 and 3, the first pass drops 1,
    // this one drops 3, and only 2 remains in both maps.
    std::erase_if(configurations,
                  [&values](const auto& configuration) { return !values.contains(configuration.first); });
}

void HostListReads::ReadChannelList(int32_t listKind, int32_t firstIndex, int32_t maximumCount,
                                    const AlarmListFilter* filter, std::vector<AlarmListEntry>& entries,
                                    ChannelUpdateRecords& values, ChannelConfigurationRecords& configurations,
                                    AlarmListSummary& summary)
{
    entries.assign(SizeOf(maximumCount), AlarmListEntry{});
    values.clear();
    configurations.clear();
    // The job works on its own copy of the filter; no filter stays a null pointer in the server
    // call.
    const std::optional<AlarmListFilter> ownFilter
        = filter != nullptr ? std::optional<AlarmListFilter>(*filter) : std::nullopt;
    platform::RunOnThreadPoolAndWait([&] {
        const bool ok = _services.serverCalls != nullptr
            && _services.serverCalls->GetAlarmListRemote(listKind, firstIndex, static_cast<int32_t>(entries.size()),
                                                         summary, DataOrNull(entries),
                                                         ownFilter ? &*ownFilter : nullptr);
        // Trimming comes before the channels are collected, so unanswered blank entries and failed
        // reads ask for no records.
        KeepAnswered(ok, summary.answerEntries, entries);
        Drawing::IChannelReader::ChannelSet channels;
        for (const AlarmListEntry& entry : entries) {
            if (entry.channelNumber != 0)
                channels.insert(entry.channelNumber);
        }
        ReadRecords(channels, values, configurations);
    });
}

HostListReads::ListRead HostListReads::GetSummaryListDetails(int32_t second, int32_t maximumCount,
                                                             std::vector<AlarmSummaryRecord>& records, int32_t& value,
                                                             const std::chrono::local_seconds* fromTime,
                                                             const std::chrono::local_seconds* toTime,
                                                             const GroupTable* groups, int32_t rangeCount,
                                                             const ChannelRange* ranges)
{
    records.assign(SizeOf(maximumCount), AlarmSummaryRecord{});
    // A missing bound goes to the server as a null pointer, which keeps it distinct from a bound
    // at second 0.
    std::optional<int64_t> from;
    std::optional<int64_t> to;
    // The method carries 64-bit second counts.
    const auto serverSeconds
        = [this](std::chrono::local_seconds reading) { return ServerTime(reading).time_since_epoch().count(); };
    if (fromTime != nullptr)
        from = serverSeconds(*fromTime);
    if (toTime != nullptr)
        to = serverSeconds(*toTime);
    bool ok = false;
    platform::RunOnThreadPoolAndWait([&] {
        const ChannelRange allChannels{kFirstSummaryChannel, kLastSummaryChannel};
        // Without usable ranges, one range over the default channels stands in. It lives inside
        // the job, which is long enough since the pointer to it is only used there.
        if (ranges == nullptr || rangeCount <= 0) {
            ranges = &allChannels;
            rangeCount = 1;
        }
        // The copy taken at construction is used, not the live table, which the GUI thread may be
        // changing.
        if (groups == nullptr)
            groups = &_showGroups;
        int32_t count = 0;
        ok = _services.connection != nullptr
            && _services.connection->GetSummaryListDetails(
                _services.useAltLanguage, second, static_cast<int32_t>(records.size()), groups, from ? &*from : nullptr,
                to ? &*to : nullptr, rangeCount, ranges, value, DataOrNull(records), count);
        KeepAnswered(ok, count, records);
    });
    return ok ? ListRead::kRead : ListRead::kFailed;
}

HostListReads::ListRead HostListReads::GetSummaryList(int32_t second, int32_t capacity, int32_t& value,
                                                      std::vector<AlarmSummaryRecord>& records)
{
    // The server writes no more records than the caller made room for.
    const int32_t size = static_cast<int32_t>(std::min(SizeOf(capacity), records.size()));
    bool ok = false;
    platform::RunOnThreadPoolAndWait([&] {
        int32_t count = 0;
        ok = _services.connection != nullptr
            && _services.connection->GetSummaryList(_services.useAltLanguage, second, size, value, DataOrNull(records),
                                                    count);
        KeepAnswered(ok, count, records);
    });
    return ok ? ListRead::kRead : ListRead::kFailed;
}

void HostListReads::GetGroupChannels(int32_t group, int32_t firstPosition, int32_t maximumCount, int32_t& value,
                                     std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                                     ChannelConfigurationRecords& configurations, Drawing::StringBuffer& groupName)
{
    channels.assign(SizeOf(maximumCount), 0);
    values.clear();
    configurations.clear();
    // Group 0 is replaced before the job, so the layout request and the name lookup use the same
    // number.
    if (group == 0)
        group = _services.currentGroup;
    platform::RunOnThreadPoolAndWait([&] {
        int32_t count = 0;
        const bool ok = _services.connection != nullptr
            && _services.connection->GetGroupLayout(group, firstPosition, static_cast<int32_t>(channels.size()), value,
                                                    DataOrNull(channels), count);
        KeepAnswered(ok, count, channels);
        ReadRecords(NonZeroChannels(channels), values, configurations);
        // The name comes from the local list, so it is found even when the layout read failed;
        // with no in-use match groupName keeps what the caller had in it.
        const auto named = std::find_if(
            _services.localGroups.begin(), _services.localGroups.end(),
            [group](const GroupListEntry& entry) { return entry.holdsGroup != 0 && entry.groupNumber == group; });
        if (named != _services.localGroups.end()) {
            // A name that fills its whole array has no terminator, so the search stops at the
            // array's end.
            const std::u16string_view name(named->name,
                                           std::find(std::begin(named->name), std::end(named->name), u'\0'));
            groupName = Drawing::StringBuffer(name);
        }
    });
}

HostListReads::ListRead HostListReads::GetOperatorLog(int32_t firstRow, int32_t rowCount,
                                                      std::vector<OperatorLogReadEntry>& entries, int32_t& total,
                                                      std::chrono::local_seconds fromTime,
                                                      std::chrono::local_seconds toTime,
                                                      const OperatorLogFilter& filter)
{
    entries.assign(SizeOf(rowCount), OperatorLogReadEntry{});
    // The method carries 32-bit second counts.
    const auto from = static_cast<int32_t>(ServerTime(fromTime).time_since_epoch().count());
    const auto to = static_cast<int32_t>(ServerTime(toTime).time_since_epoch().count());
    bool ok = false;
    platform::RunOnThreadPoolAndWait([&] {
        int32_t count = 0;
        // A separate variable keeps whatever a failed call may have written out of the caller's
        // total.
        int32_t answeredTotal = 0;
        ok = _services.connection != nullptr
            && _services.connection->GetOperatorLog(firstRow, static_cast<int32_t>(entries.size()), filter,
                                                    answeredTotal, count, DataOrNull(entries), from, to);
        KeepAnswered(ok, count, entries);
        if (ok)
            total = answeredTotal;
    });
    return ok ? ListRead::kRead : ListRead::kFailed;
}

void HostListReads::ReadChannelBlocks(const std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                                      ChannelConfigurationRecords& configurations)
{
    values.clear();
    configurations.clear();
    // Repeated channel numbers fold into one, so each channel is asked for once.
    const Drawing::IChannelReader::ChannelSet set(channels.begin(), channels.end());
    platform::RunOnThreadPoolAndWait([&] { ReadRecords(set, values, configurations); });
}

void HostListReads::GetPanelEasPageData(int32_t pageSelector, int32_t capacity, int32_t& value,
                                        std::vector<EasPageEntry>& entries)
{
    // A capacity of 0 or less still makes the call, offering no room and a null buffer.
    entries.assign(SizeOf(capacity), EasPageEntry{});
    platform::RunOnThreadPoolAndWait([&] {
        int32_t count = 0;
        const bool ok = _services.connection != nullptr
            && _services.connection->GetPanelEASPageData(_services.stationAddress, _services.useAltLanguage,
                                                         pageSelector, static_cast<int32_t>(entries.size()), value,
                                                         DataOrNull(entries), count);
        KeepAnswered(ok, count, entries);
    });
}
