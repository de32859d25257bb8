#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

// Records of the IO server's interface; the host knows their layout, the
// engine only passes them through.
struct AlarmSummaryRecord;
struct ChannelRange;
struct GroupTable;
struct OperatorLogFilter;
struct OperatorLogReadEntry;

namespace Drawing {

// The alarm history's and the operator log's server reads, with what they
// use (the connection, the language, the display zone) taken on the GUI
// thread when the host made them: they may run on any thread while the host
// lives, and a thread's remote-call run flag ends them unanswered. Each may
// wait for the server up to the method's time-out.
class IHistoryReads {
public:
    // A read's outcome: kFailed when no server answered, the answer came
    // too late or was refused; a failed read is never an empty answer.
    enum class [[nodiscard]] ListRead{kRead, kFailed};

    virtual ~IHistoryReads() = default;

    // Times are readings of the display zone (DisplayTime.h), which the host
    // turns into the server's moments; a null time, group table or range
    // list is left to the host's defaults. A failed read leaves records
    // empty.
    virtual ListRead GetSummaryListDetails(int32_t second, int32_t maximumCount,
                                           std::vector<AlarmSummaryRecord>& records, int32_t& value,
                                           const std::chrono::local_seconds* fromTime,
                                           const std::chrono::local_seconds* toTime, const GroupTable* groups,
                                           int32_t rangeCount, const ChannelRange* ranges)
        = 0;
    // records is sized by the caller and holds at least capacity records; a
    // failed read leaves it empty.
    virtual ListRead GetSummaryList(int32_t second, int32_t capacity, int32_t& value,
                                    std::vector<AlarmSummaryRecord>& records)
        = 0;
    // One window of the operator log, kept by the server to the filter (a 0
    // among its client ids or levels keeps every one): entries holds at most
    // rowCount of them from firstRow on and total counts the window's kept
    // entries. Times are readings of the display zone (DisplayTime.h); the
    // host turns them into the server's moments. A failed read leaves no
    // entries and total unwritten.
    virtual ListRead GetOperatorLog(int32_t firstRow, int32_t rowCount, std::vector<OperatorLogReadEntry>& entries,
                                    int32_t& total, std::chrono::local_seconds fromTime,
                                    std::chrono::local_seconds toTime, const OperatorLogFilter& filter)
        = 0;
};

} // namespace Drawing
