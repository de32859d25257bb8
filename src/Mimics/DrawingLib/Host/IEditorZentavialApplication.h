#pragma once

#include "Mimics/DrawingLib/Host/IChannelValueHistory.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IHistoryReads.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/Win32Constants.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Records of the IO server's interface; the host knows their layout, the
// engine only passes them through.
struct _CHANTEXTRECORD;
struct _CHANUPDATERECORD;
struct AlarmListEntry;
struct AlarmGroupCounts;
struct AlarmListFilter;
struct AlarmListSummary;
struct AlarmSummaryRecord;
struct ChannelRange;
struct EasPageEntry;
struct GroupListEntry;
struct GroupTable;
struct IoSystemTime;
struct MimicListEntry;
struct OperatorLogFilter;
struct OperatorLogReadEntry;
struct TrendRowRecord;
// The main frame's 40-byte group and page positions, known to the host.
struct PageCycleEntry;

namespace Drawing::Windows {
class ILocalRetainService;
class ISymbolCollector;
} // namespace Drawing::Windows

namespace Drawing {

class ILoginSession;

// The host's extension reached by a dynamic cast of Drawing::Application.
// HRESULT results: S_OK, E_FAIL for a refused permission or a failed server
// call, 0x8007139F where an operation says so while the host has no IO-server
// client yet. GUI thread only.
class IEditorZentavialApplication : public IDrawingApplication {
public:
    // Channel numbers by name; a name may be there more than once.
    using SharedObjectMap = std::unordered_multimap<std::u16string, int32_t>;
    // Lock seconds by channel number.
    using LockedChannelMap = std::unordered_map<int32_t, int32_t>;
    // Channel lists by their key.
    using ChannelListEntries = std::map<float, std::vector<int32_t>>;
    // Channel records by channel number.
    using ChannelUpdateRecords = std::unordered_map<int32_t, _CHANUPDATERECORD>;
    using ChannelConfigurationRecords = std::unordered_map<int32_t, _CHANTEXTRECORD>;

    virtual const char16_t* GetApplicationName() = 0;
    // Reports "Not implemented." and returns 0.
    virtual int32_t UnsupportedOperation() = 0;
    virtual HRESULT AcknowledgeChannel(int32_t channelNumber) = 0;
    // Acknowledge the channels (the alarm entries) that the records say still
    // need it; with none such, everything is acknowledged.
    virtual HRESULT AcknowledgeChannelList(const std::vector<int32_t>& channelNumbers,
                                           const ChannelUpdateRecords& records)
        = 0;
    virtual HRESULT AcknowledgeAlarmEntries(const std::vector<AlarmListEntry>& entries,
                                            const ChannelUpdateRecords& records)
        = 0;
    virtual HRESULT CallCabinPanelDefault() = 0;
    virtual HRESULT CallCabinPanel(int32_t panel) = 0;
    // mode 0 on duty, 1 standby.
    virtual HRESULT SelectCabinPanel(int32_t mode, int32_t cabin) = 0;
    virtual HRESULT AcceptUnattendedCabin(int32_t value) = 0;
    virtual HRESULT SendEasCommand(int32_t value) = 0;
    // flag 0 asks the server, another flag lists the host's own group table.
    // entries has room for 256; count is written only with a true answer
    // from the host's table.
    virtual bool EnumGroups(int32_t flag, int32_t& count, GroupListEntry* entries) = 0;
    // kind 0 skip, 1 acknowledge, 2 either.
    virtual bool IsChannelOperationAllowed(int32_t kind) = 0;
    virtual int32_t GetDimmingThemeIndex() = 0;
    // The display zone's reading of a moment: the PC's zone while the
    // station shows local time, UTC while it shows GMT (DisplayTime.h).
    virtual std::chrono::local_seconds ToDisplayTime(std::chrono::sys_seconds moment) = 0;
    virtual bool TestGroupFlag(int32_t index, int32_t kind) = 0;
    virtual StringBuffer GetCabinDescription(int32_t cabin) = 0;
    virtual bool IsKubDeadManActive() = 0;
    virtual bool GetGroupLogPath(int32_t group, StringBuffer& path) = 0;
    virtual StringBuffer GetKubDeadManDescription() = 0;
    // The remote group read: 1 on success, 0 on failure.
    virtual int32_t GetGroupData(int32_t group, int32_t firstPosition, int32_t capacity, _CHANTEXTRECORD* records,
                                 int32_t& count)
        = 0;
    virtual int32_t GetGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t& value,
                                   int32_t* layout, int32_t& count)
        = 0;
    // kind 0 the time label, 1 the label with the time; unused is not read.
    virtual StringBuffer GetMiscellaneousString(int32_t kind, int32_t unused) = 0;
    virtual StringBuffer GetDataFolder(int32_t kind) = 0;
    virtual HRESULT GetPatrolTimerStatus(int32_t& status) = 0;
    // kinds 0..2.
    virtual HRESULT GetPatrolTimerValue(int32_t kind, int32_t& value) = 0;
    // Negative east of Greenwich.
    virtual int32_t GetTimeZoneOffsetMinutes() = 0;
    // The moment it is: the server's replay clock while it replays, else
    // the system clock.
    virtual std::chrono::sys_seconds GetCurrentTime() = 0;
    // firstValue and valueCount lie within the 12 values of a row.
    virtual int32_t GetLogStorageData(int32_t source, int32_t firstValue, int32_t valueCount, int32_t fourth,
                                      const IoSystemTime& from, const IoSystemTime& to, int32_t& result,
                                      int32_t capacity, TrendRowRecord* rows, int32_t& count)
        = 0;
    virtual int32_t GetTrendMemoryData(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                                       TrendRowRecord* rows, int32_t& count)
        = 0;
    virtual HRESULT ExecutePageCommand(int32_t command) = 0;
    // button is 1-based.
    virtual HRESULT PressTopButton(int32_t button) = 0;
    virtual HRESULT ResetKubDeadMan() = 0;
    virtual HRESULT AcknowledgeAlarmListAlarms() = 0;
    // mode 1 adds, 2 subtracts, 3 and 4 add or subtract a percentage of the
    // channel's range, 5 toggles, 6 writes the application number; others
    // write the amount.
    virtual HRESULT ChangeChannelValue(int32_t mode, int32_t channelNumber, float amount) = 0;
    virtual HRESULT SetChannelValue(int32_t channelNumber, float value) = 0;
    virtual HRESULT SetChannelValueDouble(int32_t channelNumber, double value) = 0;
    // tagLength -1: up to the NUL. channelNumbers has room for 30.
    virtual HRESULT GetChannelByTagName(int32_t first, const char16_t* tagName, int32_t tagLength,
                                        int32_t* channelNumbers, int32_t& count)
        = 0;
    // 1 or 0, or 0x8007139F without an IO-server client.
    virtual HRESULT GetChannelData(int32_t useAltLanguage, int32_t channelNumber, _CHANTEXTRECORD& record) = 0;
    virtual HRESULT SetDimmingTheme(int32_t scheme) = 0;
    virtual HRESULT PrintPages(int32_t kind, int32_t& job, int32_t first, int32_t second) = 0;
    // Only the low byte of skip counts.
    virtual HRESULT SetChannelSkip(int32_t channelNumber, int32_t skip) = 0;
    virtual HRESULT RequestStopHorn() = 0;
    // Writes the lock seconds to the channel and keeps the locked channels.
    virtual HRESULT SetChannelLock(int32_t channelNumber, int32_t seconds) = 0;
    // The server a write reaches now, kept by a press to hand back with its
    // release.
    virtual int32_t PressServer() = 0;
    // A release of a press written when PressServer answered pressServer
    // (a pulse's second value, a held button's release; a lock's 0, which
    // also ends the station's lock of the channel): written as SetChannelValue writes and also to
    // the server that took the press, where a server switch has since moved
    // the writes away from it; it fails unless each took it.
    virtual HRESULT WriteRelease(int32_t pressServer, int32_t channelNumber, float value) = 0;
    virtual HRESULT ReleaseChannelLock(int32_t pressServer, int32_t channelNumber) = 0;
    // A release the server refused (a pulse's second value, a lock's 0, a
    // held button's release), said once: its owner holds it and writes it
    // again at each tick.
    virtual void ReportRefusedRelease(int32_t channelNumber, double value) = 0;
    // button is 1-based; empty when there is no text.
    virtual StringBuffer GetTopButtonDescription(int32_t button) = 0;
    // button is 1-based; kind 0, 1 or 2.
    virtual bool GetTopButtonState(int32_t button, int32_t kind) = 0;
    virtual const LockedChannelMap& GetLockedChannels() = 0;
    // The reads below wait for the server on a pool thread and answer S_OK
    // whatever happened: a failed read leaves its vector empty, and a record
    // map holds only the channels whose records arrived.
    // filter null: the alarm list of the station's show groups.
    virtual HRESULT ReadChannelList(int32_t listKind, int32_t firstIndex, int32_t maximumCount,
                                    const AlarmListFilter* filter, std::vector<AlarmListEntry>& entries,
                                    ChannelUpdateRecords& values, ChannelConfigurationRecords& configurations,
                                    AlarmListSummary& summary)
        = 0;
    // The alarm history's and the operator log's reads, what they use taken
    // now: called on the GUI thread, the reads then run on any thread.
    virtual std::shared_ptr<IHistoryReads> TakeHistoryReads() = 0;
    // group 0: the group the group page shows.
    virtual HRESULT GetGroupChannels(int32_t group, int32_t firstPosition, int32_t maximumCount, int32_t& value,
                                     std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                                     ChannelConfigurationRecords& configurations, StringBuffer& groupName)
        = 0;
    // 0 accepted; 1 refused, also when no server answers; another value
    // the server's own answer.
    virtual int32_t AuthenticateUser(const StringBuffer& userName, const StringBuffer& password,
                                     std::vector<int32_t>& rights)
        = 0;
    virtual HRESULT ReadChannelBlocks(const std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                                      ChannelConfigurationRecords& configurations)
        = 0;
    virtual HRESULT GetPanelEasPageData(int32_t pageSelector, int32_t capacity, int32_t& value,
                                        std::vector<EasPageEntry>& entries)
        = 0;
    virtual void CancelGroupPageRequest() = 0;
    virtual std::vector<int32_t> ReturnEmptyList(int32_t unused) = 0;
    virtual int32_t GetClientId() = 0;
    virtual int32_t GetScreenNumber() = 0;
    virtual int32_t GetApplicationNumber() = 0;
    virtual const char16_t* GetLanguageName(int32_t flag) = 0;
    // post true: the main window opens the group page itself.
    virtual void RequestGroupPage(int32_t group, int32_t value, bool post) = 0;
    // The client's 40-byte group (256) and page (640) positions; the answer
    // is the number of bytes copied.
    virtual int32_t GetGroupOverviewEntries(std::vector<PageCycleEntry>& entries) = 0;
    virtual int32_t GetMimicOverviewEntries(std::vector<PageCycleEntry>& entries) = 0;
    // By group number, alarm group index and group index; the maps are
    // filled, not cleared: keys already there keep their values.
    using GroupOverviewMap = std::map<int32_t, GroupListEntry>;
    using AlarmGroupMap = std::map<int32_t, AlarmGroupCounts>;
    using GroupLoggingMap = std::map<int32_t, uint16_t>;
    virtual HRESULT GetGroupOverview(GroupOverviewMap& groups, AlarmGroupMap& alarmGroups, GroupLoggingMap& logging)
        = 0;
    // By page number, at most 256 pages.
    using MimicMap = std::map<int32_t, MimicListEntry>;
    virtual HRESULT EnumMimics(MimicMap& pages) = 0;
    // Only the low byte of enable counts; message tells the operator why
    // the switch was refused.
    virtual HRESULT SetGroupLogging(int32_t group, int32_t enable, StringBuffer& message) = 0;
    // nameFilterOrNull must be null; true when the host holds shared objects.
    virtual bool GetSharedObjects(const char16_t* nameFilterOrNull, SharedObjectMap& objects, int32_t unused) = 0;
    // index 0..255 a group's counters, a negative index those of category
    // 0..4; kind (low byte) 0 unacknowledged and acknowledged active, 1
    // acknowledged active, 2 unacknowledged; 0 for anything else.
    virtual int32_t GetAlarmCount(int32_t index, int32_t category, int32_t kind) = 0;
    // TranslationTable.xlsx of the MIMICS folder, reloaded while it changes.
    virtual void LoadTranslationTable() = 0;
    virtual void ReleaseTranslationTable() = 0;
    virtual ChannelListEntries GetChannelListEntries() = 0;
    // The key must exist.
    virtual void ResetChannelListEntry(float key) = 0;
    // Appends the channel to the key's list; answers the list's new end.
    virtual ChannelListEntries::mapped_type::iterator UpdateChannelListEntries(float key, int32_t channelNumber) = 0;
    virtual void SetSelectedChannel(int32_t channelNumber) = 0;
    // Appends the root folder of every mounted removable drive.
    virtual bool GetRemovableDrives(std::vector<StringBuffer>& drives) = 0;
    // Null while the host keeps no session; no reference is passed.
    virtual ILoginSession* GetLoginSession() = 0;
    // The client's caption text of a text ID in the language in use (column
    // headers, status and limit texts); empty where the client has none.
    virtual StringBuffer GetCaptionText(int32_t textId) = 0;
    // The client's decimal separator, which every number a list shows
    // carries in place of ".".
    virtual StringBuffer GetDecimalSeparator() = 0;
    // Counts the lock of the channel down once a second on the host's own
    // timer, writing each remaining second and 0 at the end; one countdown
    // per channel.
    virtual void AddOneSecondTask(int32_t channelNumber, int32_t seconds) = 0;
    // The host's countdown of the channel, if any, ends unwritten: a page
    // counts the channel's lock itself from now on.
    virtual void EndOneSecondTask(int32_t channelNumber) = 0;

    // The channel collector's value history of the channel, kept at least
    // spanMs long; null while the host has no collector.
    virtual ObjectRef<IChannelValueHistory> GetChannelValueHistory(int32_t channelNumber, int64_t spanMs) = 0;
    // Keeps the list under the name in the channel collector; E_FAIL while
    // the host has no collector.
    virtual HRESULT AddCollectorChannels(const StringBuffer& name, const std::vector<int32_t>& channelNumbers) = 0;

    // The symbol collector and the retained-value store, made on the first
    // request and kept until shutdown; null once the host has shut down.
    virtual Windows::ISymbolCollector* GetSymbolCollector() = 0;
    virtual Windows::ILocalRetainService* GetLocalRetainService() = 0;
};

} // namespace Drawing
