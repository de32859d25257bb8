/*
 * Loads the group and page positions of a station's screen from the configuration database, and
 * the group list and table configuration from the server. Each load builds its result aside and
 * replaces the kept copy only after a complete read. LoadServerGroups should run before
 * LoadGroupConfig, which marks its positions by that list and also passes the show and acknowledge
 * tables on. The position getters copy what is kept, while GetGroupOverview and EnumMimics ask the
 * server on a pool thread and wait for it.
 */
#include "app/host/HostConfiguration.h"

#include "SystemUtilities/CQORLog.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "connection/CServerConnection.h"
#include "platform/RunOnThreadPoolAndWait.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kSourceGroupConfig = "CZentavialApp::LoadGroupConfig";
constexpr std::string_view kSourcePageConfig = "CZentavialApp::LoadPageConfig";
constexpr int32_t kFreeGroupPosition = -1;
constexpr int32_t kShowByChannel = 4;

// Opens the file that services names, or the local database when it names none. configDatabase
// must be set in both cases, as the loads also take the client ID from it. On failure error holds
// the reason; only a failed open is logged, under the caller's source name.
bool OpenDatabase(const HostConfiguration::Services& services, ConfigDatabase& database, std::string_view source,
                  std::string& error)
{
    if (services.configDatabase == nullptr) {
        error = "no configuration database";
        return false;
    }
    const std::filesystem::path file
        = services.database.empty() ? services.configDatabase->LocalDatabasePath() : services.database;
    if (database.Open(file))
        return true;
    error = database.LastError();
    CQORLog::AddLog(error, CQORLog::kReportError, source);
    return false;
}

// The table value of a show or acknowledge mode: the mode, or for "by
// channel" the deciding channel; false for a mode that stores nothing.
bool GroupTableValue(int32_t mode, int32_t channel, int32_t& value)
{
    // Modes 0 to 3 are stored as they are, and mode 4 with channel 120 stores 120. For other modes
    // value stays untouched, so the caller must look at the result first.
    if (mode >= 0 && mode < kShowByChannel) {
        value = mode;
        return true;
    }
    if (mode == kShowByChannel) {
        value = channel;
        return true;
    }
    return false;
}

bool ServerListsGroup(const HostConfiguration::LocalGroupTable* table, int32_t group)
{
    if (table == nullptr)
        return false;
    // The number alone is not enough: the row must also hold a group and be carried. Without a
    // table no group counts as listed.
    return std::any_of(table->begin(), table->end(), [group](const GroupListEntry& entry) {
        return entry.groupNumber == group && entry.holdsGroup != 0 && entry.carried != 0;
    });
}

std::u16string EntryName(const TableConfigEntry& entry)
{
    // A name that fills the whole array has no terminator; the search then stops at the array's
    // end and the full array is the name.
    const auto* end = std::find(std::begin(entry.name), std::end(entry.name), u'\0');
    return std::u16string(std::begin(entry.name), end);
}

} // namespace

HostConfiguration::HostConfiguration()
    : _tableConfig(kTableConfigBuckets)
{
    // Until the first load no group is configured.
    for (PageCycleEntry& entry : _groupPositions)
        entry.number = kFreeGroupPosition;
}

bool HostConfiguration::LoadServerGroups(const Services& services)
{
    if (services.connection == nullptr || services.localGroups == nullptr)
        return false;
    // Read aside: a refused enumeration keeps the list the group rows and
    // pages go by.
    LocalGroupTable read{};
    int32_t count = 0;
    if (!services.connection->EnumGroups(kLocalCopySelector, services.useAltLanguage, read.data(), count))
        return false;
    // Rows past the answered count are blanked, so that nothing left in them passes for a group.
    // The clamp keeps the start of the fill inside the table for a negative or too large count.
    std::fill(read.begin() + std::clamp(count, 0, kGroupListCapacity), read.end(), GroupListEntry{});
    *services.localGroups = read;
    return true;
}

bool HostConfiguration::LoadGroupConfig(const Services& services)
{
    // Cleared first, so that after the call the text belongs to this load alone.
    _lastError.clear();
    ConfigDatabase database;
    if (!OpenDatabase(services, database, kSourceGroupConfig, _lastError))
        return false;
    std::vector<ConfigDatabase::GroupRow> rows;
    const bool read
        = database.ReadGroupRows(services.configDatabase->ClientID(), services.screenNumber, kGroupPositions, rows);
    if (!read) {
        _lastError = database.LastError();
        CQORLog::AddLog(_lastError, CQORLog::kReportError, kSourceGroupConfig);
    }
    database.Close();

    GroupPositions positions{};
    for (std::size_t slot = 0; slot < positions.size(); ++slot) {
        PageCycleEntry& entry = positions[slot];
        // Positions without a row must carry -1: a plain zero would stand for group 0 and put it
        // into the tables.
        entry.number = kFreeGroupPosition;
        if (slot >= rows.size())
            continue;
        const ConfigDatabase::GroupRow& row = rows[slot];
        entry.number = row.groupNumber;
        entry.showMode = row.showGroup;
        entry.demandLog = row.addGroupToDemandLog;
        entry.showChannel = row.showGroupChannel;
        entry.ackMode = row.ackGroup;
        entry.ackChannel = row.ackGroupChannel;
        // Taken from the group list as it is now. A later LoadServerGroups does not change it; the
        // positions have to be loaded again.
        entry.present = ServerListsGroup(services.localGroups, row.groupNumber) ? 1 : 0;
    }
    // The server shows and acknowledges by these tables, and the group pages
    // step through these positions: a read that broke off keeps the last
    // whole set rather than one without the rows it missed.
    if (!read)
        return false;
    RebuildGroupTables(services, positions);
    _groupPositions = positions;
    return true;
}

// Turns the positions into two tables indexed by group number, one for showing and one for
// acknowledging. When two positions name the same group, the later one overwrites the value of the
// earlier. Either receiver may be null and is then left out.
void HostConfiguration::RebuildGroupTables(const Services& services, const GroupPositions& positions)
{
    GroupTable show{};
    GroupTable acknowledge{};
    for (const PageCycleEntry& entry : positions) {
        // As an unsigned number -1 becomes 4294967295, so this one comparison drops both free
        // positions and numbers past the table.
        if (static_cast<uint32_t>(entry.number) >= static_cast<uint32_t>(kAlarmGroupCount))
            continue;
        const auto group = static_cast<std::size_t>(entry.number);
        int32_t value = 0;
        if (GroupTableValue(entry.showMode, entry.showChannel, value))
            show.entries[group] = value;
        if (GroupTableValue(entry.ackMode, entry.ackChannel, value))
            acknowledge.entries[group] = value;
    }
    if (services.serverCalls != nullptr)
        services.serverCalls->SetShowGroups(show);
    if (services.acknowledge != nullptr)
        services.acknowledge->SetGroupTable(acknowledge);
}

bool HostConfiguration::LoadPageConfig(const Services& services)
{
    _lastError.clear();
    ConfigDatabase database;
    if (!OpenDatabase(services, database, kSourcePageConfig, _lastError))
        return false;
    std::vector<ConfigDatabase::MimicRow> rows;
    const bool read
        = database.ReadMimicRows(services.configDatabase->ClientID(), services.screenNumber, kPagePositions, rows);
    if (!read) {
        _lastError = database.LastError();
        CQORLog::AddLog(_lastError, CQORLog::kReportError, kSourcePageConfig);
    }
    database.Close();

    // The page cycle steps through these positions: a read that broke off
    // keeps the last whole set rather than one without the rows it missed.
    if (!read)
        return false;
    // Rows and positions share their index: page numbers 5, 0, 7 fill positions 0 and 2 and leave
    // 1 empty.
    PagePositions positions{};
    for (std::size_t slot = 0; slot < positions.size(); ++slot) {
        PageCycleEntry& entry = positions[slot];
        // A row without a page leaves its position empty; later rows keep theirs.
        if (slot >= rows.size() || rows[slot].mimicNumber == 0)
            continue;
        const ConfigDatabase::MimicRow& row = rows[slot];
        entry.number = row.mimicNumber;
        entry.allowControl = row.allowControl;
        entry.level = row.level;
        entry.lockChannel = row.lockChannel;
    }
    _pagePositions = positions;
    return true;
}

// Reads the table in parts, each starting at the number of entries read so far. If the server
// gives 100 of 250 at a time, the calls start at 0, 100 and 200.
bool HostConfiguration::ReloadTableConfig(const Services& services)
{
    if (services.connection == nullptr)
        return false;
    // Built aside: a reload that fails keeps the last whole table.
    TableConfigMap table(kTableConfigBuckets);
    const int32_t clientId = services.configDatabase != nullptr ? services.configDatabase->ClientID() : 0;
    std::vector<TableConfigEntry> buffer(CServerConnection::kTableConfigEntriesPerCall);
    uint32_t read = 0;
    // The real total comes with the first answer; until then the largest value lets the loop
    // start.
    uint32_t total = std::numeric_limits<uint32_t>::max();
    int32_t failures = 0;
    bool answer = false;
    while (read < total && failures <= kTableConfigFailureLimit) {
        int32_t serverTotal = 0;
        int32_t count = 0;
        answer = services.connection->GetTableConfigData(clientId, services.screenNumber, static_cast<int32_t>(read),
                                                         serverTotal, buffer.data(), count);
        if (!answer) {
            // A failed call is repeated from the same start. Failures add up over the whole reload
            // and are not reset by a success; once they exceed the limit, the loop ends with
            // answer false.
            ++failures;
            continue;
        }
        // A negative total counts as 0; cast directly, it would become a huge number and keep the
        // loop running.
        total = static_cast<uint32_t>(std::max(serverTotal, 0));
        // A server that answers nothing below its total would keep the reload
        // going; the part read is not the table. An empty table is whole.
        if (count <= 0) {
            answer = read >= total;
            break;
        }
        for (int32_t i = 0; i < count; ++i)
            table.emplace(EntryName(buffer[static_cast<std::size_t>(i)]), buffer[static_cast<std::size_t>(i)].value);
        read += static_cast<uint32_t>(count);
    }
    // True here means that the last call succeeded and the total was reached, so the table is
    // whole.
    if (answer)
        _tableConfig = std::move(table);
    return answer;
}

// Copies the rows that hold a group to the front of entries, without gaps and in table order. The
// caller provides room for the whole table. With no group found it returns false and leaves count
// as it was.
bool HostConfiguration::EnumLocalGroups(const LocalGroupTable& table, int32_t& count, GroupListEntry* entries)
{
    int32_t copied = 0;
    for (const GroupListEntry& group : table) {
        if (group.holdsGroup == 0)
            continue;
        entries[copied] = group;
        ++copied;
    }
    if (copied == 0)
        return false;
    count = copied;
    return true;
}

// The result is the size of the entries in bytes, not their number; free positions are included
// with number -1.
int32_t HostConfiguration::GetGroupOverviewEntries(std::vector<PageCycleEntry>& entries) const
{
    entries.assign(_groupPositions.begin(), _groupPositions.end());
    return static_cast<int32_t>(_groupPositions.size() * sizeof(PageCycleEntry));
}

// Returns bytes as well, and includes the empty positions.
int32_t HostConfiguration::GetMimicOverviewEntries(std::vector<PageCycleEntry>& entries) const
{
    entries.assign(_pagePositions.begin(), _pagePositions.end());
    return static_cast<int32_t>(_pagePositions.size() * sizeof(PageCycleEntry));
}

void HostConfiguration::GetGroupOverview(const Services& services, GroupOverviewMap& groups, AlarmGroupMap& alarmGroups,
                                         GroupLoggingMap& logging)
{
    // The work captures the caller's maps and services by reference, which holds only because this
    // call waits for its end. The maps are added to, not cleared.
    platform::RunOnThreadPoolAndWait([&] {
        std::vector<GroupListEntry> listed(kGroupListCapacity);
        int32_t count = 0;
        if (services.localGroups != nullptr && EnumLocalGroups(*services.localGroups, count, listed.data())) {
            for (int32_t i = 0; i < std::min(count, kGroupListCapacity); ++i)
                groups.emplace(listed[static_cast<std::size_t>(i)].groupNumber, listed[static_cast<std::size_t>(i)]);
        }
        AlarmGroupTable counts{};
        GroupLoggingStates states{};
        if (services.connection != nullptr) {
            // The reads zero their records when they fail.
            services.connection->GetAlarmGroups(counts);
            services.connection->GetCurrentGroupLogging(states);
        }
        // Each group number below kAlarmGroupCount is entered, whether or not the server lists the
        // group; without a connection the records are the empty ones from above.
        for (int32_t group = 0; group < kAlarmGroupCount; ++group) {
            alarmGroups.emplace(group, counts.groups[group]);
            logging.emplace(group, states.states[group]);
        }
    });
}

void HostConfiguration::EnumMimics(const Services& services, MimicMap& pages)
{
    if (services.connection == nullptr)
        return;
    platform::RunOnThreadPoolAndWait([&] {
        std::vector<MimicListEntry> listed(kMimicListCapacity);
        int32_t count = 0;
        // A failed enumeration adds nothing to pages, and the caller is not told of it.
        if (!services.connection->EnumMimics(services.useAltLanguage, listed.data(), count))
            return;
        // The server's count is cut to kMimicMapLimit before it is used as an index bound.
        for (int32_t i = 0; i < std::min(count, kMimicMapLimit); ++i)
            pages.emplace(listed[static_cast<std::size_t>(i)].pageNumber, listed[static_cast<std::size_t>(i)]);
    });
}
