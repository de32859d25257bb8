#pragma once

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/PageCycleEntry.h"
#include "connection/AlarmRecords.h"
#include "connection/ConfigurationRecords.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

class AcknowledgeRequests;
class CServerConnection;
class ConfigDatabaseAccess;

// What the client shows of the installation: the local copy of the
// server's group list, the client's group and page positions from the
// configuration database with the group tables built from them, and the
// server's table configuration; and the overview lists the page engine
// reads from them and from the server's live group data. The refills run on
// the GUI thread; the two overview reads run on the thread pool while the
// GUI thread waits, and only read the local group list there.
class HostConfiguration {
public:
    static constexpr int32_t kGroupPositions = 256;
    static constexpr int32_t kPagePositions = 640;
    // _EnumGroups selector of the local copy.
    static constexpr int32_t kLocalCopySelector = 1;
    // The reload goes on while no more than this many reads failed.
    static constexpr int32_t kTableConfigFailureLimit = 4;
    static constexpr std::size_t kTableConfigBuckets = 8;
    // The page list keeps no more pages than this, whatever the server lists.
    static constexpr int32_t kMimicMapLimit = 256;

    using LocalGroupTable = std::array<GroupListEntry, kGroupListCapacity>;
    using GroupPositions = std::array<PageCycleEntry, kGroupPositions>;
    using PagePositions = std::array<PageCycleEntry, kPagePositions>;
    // Entry names to values; the first entry of a name wins.
    using TableConfigMap = std::unordered_map<std::u16string, int32_t>;
    using GroupOverviewMap = Drawing::IEditorZentavialApplication::GroupOverviewMap;
    using AlarmGroupMap = Drawing::IEditorZentavialApplication::AlarmGroupMap;
    using GroupLoggingMap = Drawing::IEditorZentavialApplication::GroupLoggingMap;
    using MimicMap = Drawing::IEditorZentavialApplication::MimicMap;

    // What the refills and reads use; any pointer may be null (what needs
    // it then answers false or empty). The application object hands them in
    // with each call.
    struct Services {
        CServerConnection* connection = nullptr;
        // The application's copy of the server's group list.
        LocalGroupTable* localGroups = nullptr;
        const ConfigDatabaseAccess* configDatabase = nullptr;
        // Receives the show-group table.
        ServerCallWrappers* serverCalls = nullptr;
        // Receives the acknowledge-group table.
        AcknowledgeRequests* acknowledge = nullptr;
        int32_t screenNumber = 1;
        int32_t useAltLanguage = 0;
        // The database the group and page positions are read from; empty
        // takes the station's local copy.
        std::filesystem::path database{};
    };

    HostConfiguration();

    // The server's group list into the local copy. The server answers the
    // whole list, so records past its count are cleared; a failed read
    // keeps the last list.
    bool LoadServerGroups(const Services& services);
    // Rebuilds the show-group and acknowledge-group tables and the
    // demand-log group set from this client's CL_Groups rows, and reads the
    // rows into the group positions. A read that fails, also one that broke
    // off, leaves the tables and the positions as they were.
    bool LoadGroupConfig(const Services& services);
    // This client's CL_Mimics rows into the page positions; a read that
    // fails, also one that broke off, leaves them as they were.
    bool LoadPageConfig(const Services& services);
    // Why the last group or page load failed; empty after one that worked.
    const std::string& LastError() const { return _lastError; }
    // Refills the table configuration; gives up after the failure limit and
    // ends at a successful answer without entries.
    bool ReloadTableConfig(const Services& services);

    // The in-use records of the table in table order; false, with count
    // left alone, when none is in use. entries has room for 256.
    static bool EnumLocalGroups(const LocalGroupTable& table, int32_t& count, GroupListEntry* entries);

    // Copies of the positions; the answer is the number of bytes copied.
    int32_t GetGroupOverviewEntries(std::vector<PageCycleEntry>& entries) const;
    int32_t GetMimicOverviewEntries(std::vector<PageCycleEntry>& entries) const;
    // Run on the thread pool while the caller waits. A failed server read
    // inserts zero values.
    static void GetGroupOverview(const Services& services, GroupOverviewMap& groups, AlarmGroupMap& alarmGroups,
                                 GroupLoggingMap& logging);
    static void EnumMimics(const Services& services, MimicMap& pages);

    // The main frame's tables.
    GroupPositions& GetGroupPositions() { return _groupPositions; }
    PagePositions& GetPagePositions() { return _pagePositions; }
    const TableConfigMap& GetTableConfig() const { return _tableConfig; }

private:
    void RebuildGroupTables(const Services& services, const GroupPositions& positions);

    GroupPositions _groupPositions{};
    PagePositions _pagePositions{};
    TableConfigMap _tableConfig;
    std::string _lastError;
};
