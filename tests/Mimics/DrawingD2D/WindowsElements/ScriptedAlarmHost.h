/*
 * Stands in for the alarm side of the application with a plain vector that tests fill and edit.
 * Constructing the host puts two callbacks into a fake application: one answers list reads from
 * the vector, the other records acknowledges. A read first logs the request, then clears the
 * caller's containers and fills them with the rows in range, their channel records and a summary.
 * The helper functions build alarms whose numbers and texts follow from one index, so a test can
 * tell which row it is looking at.
 */
#pragma once

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace WindowsElementsTests {

// One alarm of the scripted host, with the records of its channel.
struct ScriptedAlarm {
    // The braces zero the records, so fields that a test leaves alone read as 0 and texts as
    // empty.
    AlarmListEntry entry{};
    _CHANTEXTRECORD config{};
    _CHANUPDATERECORD update{};
    // With a flag off, the alarm still appears as a row, but its channel is absent from the
    // matching record map.
    bool withConfig = true;
    bool withValue = true;
};

// capacity counts the closing zero and must be at least 1, or the subtraction wraps around. A
// field of 11 holds at most 10 characters; longer text is cut without notice. Characters behind
// the zero keep their old content.
inline void SetText(char16_t* field, std::size_t capacity, const std::u16string& text)
{
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), n, field);
    field[n] = 0;
}

inline std::u16string Number(int64_t n)
{
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// Alarm n on channel 1000 + n, tag "T<n>", state 0 active and unacknowledged.
inline ScriptedAlarm MakeAlarm(int32_t n)
{
    ScriptedAlarm alarm;
    // Alarms lie 100 apart in time, so a higher n is always the later event.
    alarm.entry.eventTime = 1'700'000'000'000ull + static_cast<uint64_t>(n) * 100;
    alarm.entry.channelNumber = 1000 + n;
    alarm.entry.alarmState = 1;
    alarm.entry.alarmBit = 0;
    SetText(alarm.config.tagName, 11, u"T" + Number(n));
    SetText(alarm.config.description, 41, u"Alarm " + Number(n));
    alarm.config.channelKind = 1;
    // Written by byte offset, so these two lines depend on the layout of the record and must
    // follow it if its fields move.
    reinterpret_cast<uint8_t*>(&alarm.config)[306] = 7; // white when inactive
    reinterpret_cast<uint8_t*>(&alarm.config)[307] = 1; // red for state 0
    alarm.update.status = 0x0001;
    // Bit 0 belongs to alarmBit 0. While it is clear, the host below counts the alarm as
    // unacknowledged.
    alarm.update.acknowledge = 0;
    return alarm;
}

// A host whose alarm list is a vector: it answers only the rows asked for,
// and remembers each request and acknowledge.
class ScriptedAlarmHost {
public:
    struct Request {
        int32_t listKind;
        int32_t first;
        int32_t count;
        std::optional<AlarmListFilter> filter;
    };

    std::vector<ScriptedAlarm> alarms;
    std::vector<Request> requests;
    std::vector<std::vector<AlarmListEntry>> acknowledged;
    // Extra unacknowledged alarms reported beside the list (the growth test's count).
    int32_t unacknowledgedExtra = 0;

    explicit ScriptedAlarmHost(TestSupport::FakeDrawingApplication& application)
    {
        // Both callbacks keep this, so the host must stay at its address and live as long as the
        // application may call them.
        application.readChannelList = [this](int32_t kind, int32_t first, int32_t count, const AlarmListFilter* filter,
                                             std::vector<AlarmListEntry>& entries,
                                             Drawing::IEditorZentavialApplication::ChannelUpdateRecords& values,
                                             Drawing::IEditorZentavialApplication::ChannelConfigurationRecords& configs,
                                             AlarmListSummary& summary) {
            // The filter is copied, so a test can inspect it after the call. Neither it nor the
            // list kind affects the answer.
            requests.push_back({kind, first, count, filter ? std::optional<AlarmListFilter>(*filter) : std::nullopt});
            entries.clear();
            values.clear();
            configs.clear();
            summary = AlarmListSummary{};
            // Counts over the whole vector and not just the requested rows, testing in each alarm
            // the acknowledge bit that its alarmBit selects.
            for (const ScriptedAlarm& alarm : alarms) {
                if ((alarm.update.acknowledge & (1u << alarm.entry.alarmBit)) == 0)
                    ++summary.carried[0];
            }
            summary.carried[0] += unacknowledgedExtra;
            summary.totalEntries = static_cast<int32_t>(alarms.size());
            // Stops at the end of the vector: with 15 alarms, a request for 20 rows from row 10
            // returns 5, while totalEntries stays 15. A start beyond the end gives an empty answer
            // that still succeeds. The start must not be negative.
            for (int32_t i = first; i < first + count && i < static_cast<int32_t>(alarms.size()); ++i) {
                const ScriptedAlarm& alarm = alarms[static_cast<std::size_t>(i)];
                entries.push_back(alarm.entry);
                if (alarm.withValue)
                    values[alarm.entry.channelNumber] = alarm.update;
                if (alarm.withConfig)
                    configs[alarm.entry.channelNumber] = alarm.config;
            }
            summary.answerEntries = static_cast<int32_t>(entries.size());
            return S_OK;
        };
        application.acknowledgeAlarmEntries
            = [this](const std::vector<AlarmListEntry>& entries,
                     const Drawing::IEditorZentavialApplication::ChannelUpdateRecords&) {
                  // Only recorded: the alarms keep their acknowledge bits, so later reads still
                  // count them as unacknowledged until the test changes them.
                  acknowledged.push_back(entries);
                  return S_OK;
              };
    }

    // Replaces the alarms with channels 1000 to 1000 + count - 1. The logged requests and
    // acknowledges stay.
    void Fill(int32_t count)
    {
        alarms.clear();
        for (int32_t n = 0; n < count; ++n)
            alarms.push_back(MakeAlarm(n));
    }
};

} // namespace WindowsElementsTests
