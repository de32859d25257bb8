#pragma once

#include "Mimics/DrawingLib/Host/IChannelReader.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IHistoryReads.h"
#include "connection/AlarmRecords.h"
#include "connection/ConfigurationRecords.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

class CServerConnection;
class ServerCallWrappers;

// The host's long list reads. Each runs its server calls on the thread pool
// while the calling thread waits, so the work reads only what it was handed
// and touches no window; the calling thread's run flag ends them. What they
// use is taken where the object is made, on the GUI thread: the history
// reads may then run on any thread while the connection lives. A failed read
// leaves its vector empty; the record maps take only the records delivered
// with S_OK.
class HostListReads : public Drawing::IHistoryReads {
public:
    using ChannelUpdateRecords = Drawing::IEditorZentavialApplication::ChannelUpdateRecords;
    using ChannelConfigurationRecords = Drawing::IEditorZentavialApplication::ChannelConfigurationRecords;

    // Channels the summary reads cover when the caller names none.
    static constexpr int32_t kFirstSummaryChannel = 998;
    static constexpr int32_t kLastSummaryChannel = 119999;

    // What the reads use, taken on the calling thread. Every pointer may be
    // null; the reads that need it then come back empty.
    struct Services {
        CServerConnection* connection = nullptr;
        // The alarm-list route and the client's show-group table.
        ServerCallWrappers* serverCalls = nullptr;
        Drawing::IChannelReader* channelReader = nullptr;
        int32_t useAltLanguage = 0;
        // Times shown as local time: the display zone is the PC's, else UTC.
        bool localDisplay = false;
        // The group the group page shows (for group 0).
        int32_t currentGroup = 0;
        std::span<const GroupListEntry> localGroups{};
        // The station's EAS panel: the last number of its address.
        int32_t stationAddress = 0;
    };

    explicit HostListReads(Services services);

    void ReadChannelList(int32_t listKind, int32_t firstIndex, int32_t maximumCount, const AlarmListFilter* filter,
                         std::vector<AlarmListEntry>& entries, ChannelUpdateRecords& values,
                         ChannelConfigurationRecords& configurations, AlarmListSummary& summary);
    // from and to: readings of the display zone.
    ListRead GetSummaryListDetails(int32_t second, int32_t maximumCount, std::vector<AlarmSummaryRecord>& records,
                                   int32_t& value, const std::chrono::local_seconds* fromTime,
                                   const std::chrono::local_seconds* toTime, const GroupTable* groups,
                                   int32_t rangeCount, const ChannelRange* ranges) override;
    ListRead GetSummaryList(int32_t second, int32_t capacity, int32_t& value,
                            std::vector<AlarmSummaryRecord>& records) override;
    void GetGroupChannels(int32_t group, int32_t firstPosition, int32_t maximumCount, int32_t& value,
                          std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                          ChannelConfigurationRecords& configurations, Drawing::StringBuffer& groupName);
    // from and to: readings of the display zone; total is written only when
    // the server answers.
    ListRead GetOperatorLog(int32_t firstRow, int32_t rowCount, std::vector<OperatorLogReadEntry>& entries,
                            int32_t& total, std::chrono::local_seconds fromTime, std::chrono::local_seconds toTime,
                            const OperatorLogFilter& filter) override;
    void ReadChannelBlocks(const std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                           ChannelConfigurationRecords& configurations);
    void GetPanelEasPageData(int32_t pageSelector, int32_t capacity, int32_t& value,
                             std::vector<EasPageEntry>& entries);

private:
    // The moment a reading of the display zone stands for: the one
    // conversion of a list's times on their way to the server.
    std::chrono::sys_seconds ServerTime(std::chrono::local_seconds reading) const;
    // Both record kinds of the channels; on the pool thread.
    void ReadRecords(const Drawing::IChannelReader::ChannelSet& channels, ChannelUpdateRecords& values,
                     ChannelConfigurationRecords& configurations) const;

    Services _services;
    // The station's show groups when the reads were made: the history reads
    // may run on another thread while the GUI thread sets new ones.
    GroupTable _showGroups{};
};
