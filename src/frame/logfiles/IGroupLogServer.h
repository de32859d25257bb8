#pragma once

#include "connection/AlarmRecords.h"
#include "connection/ConfigurationRecords.h"

#include <array>
#include <cstdint>
#include <vector>

// What the log file page asks of the IO server. GUI thread; blocks until
// the server answers.
class IGroupLogServer {
public:
    static constexpr std::size_t kEventRecordCount = 32;
    using EventRecords = std::array<AlarmSummaryRecord, kEventRecordCount>;

    virtual ~IGroupLogServer() = default;
    // The group list in a language; false when no server answered.
    virtual bool EnumGroups(int32_t useAltLanguage, std::vector<GroupListEntry>& groups) = 0;
    // 32 logged event lines made into event records in a language; false
    // when no server answered.
    virtual bool FillSummaryRecords(int32_t useAltLanguage, const SummaryTextLines& lines, EventRecords& records) = 0;
};
