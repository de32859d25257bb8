/*
 * Tests an I/O server simulator mostly the way a client sees it: a call goes through the proxy,
 * the in-process transport and the dispatcher into the simulator, and the answer comes back in the
 * caller's records. The tests steer the simulator directly by setting its clock, channel values,
 * forced failures and delays, then check the effect through the proxy. Time moves in these tests
 * by setting or advancing the simulated clock, so profiles and time stamps come out exact. The
 * remaining tests parse channel files without a server and check the resulting setup or the error
 * text.
 */
#include "ioserver-sim/IoServerSimulator.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/TimeZoneGuard.h"
#include "connection/ChannelLineRules.h"
#include "connection/InProcessIoTransport.h"
#include "connection/IoMethodTable.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoServerProxy.h"
#include "connection/IoStatus.h"
#include "connection/PasswordScrambler.h"
#include "connection/ServerRecords.h"
#include "ioserver-sim/ChannelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test gets a fresh fixture, so forced statuses, written values and the clock never carry
// over from one test to the next. The channels 1001 to 1005 that the tests name come from the test
// data file loaded in SetUp.
class IoServerSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fatal assertions here keep the test body from running, so a missing or broken channel
        // file shows as one clear error instead of many failed polls.
        std::string error;
        ASSERT_TRUE(simulator.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
        ASSERT_TRUE(transport.Connect());
    }

    // Reads one channel through the whole call chain. The check is non-fatal because gtest's fatal
    // assertions need a function returning void; after a failed call the test goes on with
    // whatever the record then holds.
    _CHANUPDATERECORD Poll(int32_t channel)
    {
        _CHANUPDATERECORD record{};
        EXPECT_EQ(proxy.UpdateChannelData(channel, &record), kIoStatusOk);
        return record;
    }

    // The order of these four members matters. Each one takes the member before it by reference or
    // pointer, so they must be constructed in this order and are destroyed in reverse, the proxy
    // first and the simulator last.
    IoServerSimulator simulator;
    IoServerDispatcher dispatcher{simulator};
    InProcessIoTransport transport{dispatcher, &simulator};
    IoServerProxy proxy{transport};
};

TEST_F(IoServerSimulatorTest, ChannelFileFillsTheConfiguration)
{
    _CHANTEXTRECORD record{};
    ASSERT_EQ(proxy.GetChannelData(0, 1001, &record), kIoStatusOk);
    EXPECT_EQ(std::u16string(record.tagName), u"TT1001");
    EXPECT_EQ(std::u16string(record.description), u"Cooling water temperature");
    EXPECT_EQ(std::u16string(record.units), u"\u00B0C");
    EXPECT_EQ(std::u16string(record.valueFormat), u"%4.1f");
    EXPECT_EQ(std::u16string(record.limitText2), u"HIGH HIGH");
    EXPECT_EQ(record.rangeHigh, 120.0);
    EXPECT_EQ(record.channelKind, 1);
    EXPECT_EQ(record.sensorFailIndication, 1);

    // The configuration and the current value come from two different calls. This one answers the
    // value, the limits and the delay, stamped with the simulator's clock, which still stands at
    // its default because nothing has advanced it.
    const _CHANUPDATERECORD update = Poll(1001);
    EXPECT_EQ(update.value, 62.25);
    EXPECT_EQ(update.limit1, 80.0);
    EXPECT_EQ(update.delay, 12.0);
    EXPECT_EQ(update.timeStamp, static_cast<uint64_t>(IoServerSimulator::kDefaultClockMs));

    // Two channels in one call show both outcomes: 1001 has a text in the channel file, 1002 has
    // none and answers an empty string rather than an error.
    const int32_t channels[] = {1001, 1002};
    _CHANNELRDTEXT texts[2];
    ASSERT_EQ(proxy.GetChannelTextValue(2, channels, texts), kIoStatusOk);
    EXPECT_EQ(std::u16string(texts[0].text), u"Pump room, frame 12");
    EXPECT_EQ(texts[1].text[0], 0);
}

TEST_F(IoServerSimulatorTest, ADynamicTextIsTheChannelsDescriptionFromThenOn)
{
    DynamicTextRecord text{};
    text.channelNumber = 1001;
    // copy writes no terminator; the text ends properly because the record was zeroed first. The
    // 40 is an upper bound, and the 17 characters here stay well below it.
    std::u16string(u"Cooling water out").copy(text.text, 40);
    ASSERT_EQ(proxy.SetDynamicText(&text), kIoStatusOk);
    _CHANTEXTRECORD record{};
    ASSERT_EQ(proxy.GetChannelData(0, 1001, &record), kIoStatusOk);
    EXPECT_EQ(std::u16string(record.description), u"Cooling water out");
    EXPECT_EQ(std::u16string(record.tagName), u"TT1001");
    // The new text must also reach the channel text call, which answered the file's own text for
    // 1001 before any dynamic text was set.
    const int32_t channel = 1001;
    _CHANNELRDTEXT rd{};
    ASSERT_EQ(proxy.GetChannelTextValue(1, &channel, &rd), kIoStatusOk);
    EXPECT_EQ(std::u16string(rd.text), u"Cooling water out");
}

TEST_F(IoServerSimulatorTest, UnknownChannelsAreNotAvailable)
{
    // Reading and writing treat an unknown number differently: a read succeeds and says "not
    // available" in the status it returns, while a write to the same channel fails as a call.
    EXPECT_EQ(Poll(4242).status, kChannelStatusNotAvailable);
    ChannelStatusAnswer answer{};
    ASSERT_EQ(proxy.GetChannelDataTest(4242, &answer), kIoStatusOk);
    EXPECT_EQ(answer.alarmStatus, kChannelStatusNotAvailable);
    _CHANUPDATERECORD record{};
    EXPECT_EQ(proxy.SetChannelData(4242, &record), kIoStatusFail);
}

// The block reads answer the channels the server knows, in order, and skip
// the others: 570 known of 576 asked are 570 records.
TEST_F(IoServerSimulatorTest, BlockReadsSkipTheChannelsTheServerDoesNotKnow)
{
    // The answered list is the asked list without the numbers the server does not know, in the
    // same order. Records are packed, so answer k belongs to answered[k] and not to asked[k].
    struct Case {
        const char* name;
        std::vector<int32_t> asked;
        std::vector<int32_t> answered;
    };
    const Case cases[] = {
        {"all known", {1001, 1002, 1003}, {1001, 1002, 1003}},
        {"one at the start", {4242, 1001, 1002}, {1001, 1002}},
        {"one in the middle", {1001, 4242, 1002}, {1001, 1002}},
        {"one at the end", {1001, 1002, 4242}, {1001, 1002}},
        {"none known", {4242, 4343}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asked = static_cast<int32_t>(c.asked.size());
        std::vector<_CHANUPDATERECORD> values(c.asked.size());
        // Starting at -1 tells a count that was never written from a real zero, which is the
        // expected answer when none of the channels is known.
        int32_t valueCount = -1;
        ASSERT_EQ(proxy.UpdateBlockChannelData(asked, c.asked.data(), values.data(), &valueCount), kIoStatusOk);
        std::vector<_CHANTEXTRECORD> configurations(c.asked.size());
        int32_t configurationCount = -1;
        ASSERT_EQ(proxy.GetBlockChannelData(0, asked, c.asked.data(), configurations.data(), &configurationCount),
                  kIoStatusOk);
        // Fatal, because the loop below reads as many records as expected; with a smaller count it
        // would compare records the call never filled.
        ASSERT_EQ(valueCount, static_cast<int32_t>(c.answered.size()));
        ASSERT_EQ(configurationCount, valueCount);
        for (std::size_t k = 0; k < c.answered.size(); ++k) {
            EXPECT_EQ(values[k].value, simulator.ChannelRecord(c.answered[k])->value) << k;
            const std::u16string tag(configurations[k].tagName);
            // The tags in the test file are two letters followed by the channel number, so cutting
            // two characters off "TT1001" leaves "1001". This proves that the configuration at k
            // belongs to the same channel as the value at k.
            EXPECT_EQ(std::string(tag.begin() + 2, tag.end()), std::to_string(c.answered[k])) << k;
        }
    }
}

TEST_F(IoServerSimulatorTest, ProfilesFollowTheClock)
{
    // Ramp 0..10 over 10 s, starting at the clock's whole period.
    const double start = Poll(1002).value;
    // Ten units in ten seconds is one unit per second, so 2500 ms add 2.5. The step stays inside
    // the period; a start above 7.5 would wrap back to the bottom of the ramp.
    simulator.AdvanceClockMs(2500);
    EXPECT_NEAR(Poll(1002).value, start + 2.5, 1e-9);

    // Toggle every second.
    const double digital = Poll(1003).value;
    simulator.AdvanceClockMs(1000);
    EXPECT_NE(Poll(1003).value, digital);

    // Sine around 50, amplitude 10, over a minute.
    simulator.SetClockMs(IoServerSimulator::kDefaultClockMs + 15000 - IoServerSimulator::kDefaultClockMs % 60000);
    EXPECT_NEAR(Poll(1004).value, 60.0, 1e-9);

    // The random walk stays within its bounds and repeats for the same steps.
    IoServerSimulator first;
    IoServerSimulator second;
    std::string error;
    ASSERT_TRUE(first.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error));
    ASSERT_TRUE(second.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error));
    bool moved = false;
    for (int step = 0; step < 200; ++step) {
        first.AdvanceClockMs(1000);
        second.AdvanceClockMs(1000);
        const double value = first.ChannelRecord(1005)->value;
        ASSERT_GE(value, 10.0);
        ASSERT_LE(value, 30.0);
        ASSERT_EQ(value, second.ChannelRecord(1005)->value);
        // A walk stuck at 20 would pass both the bounds and the comparison of the two simulators,
        // so the test also asks that at least one step leaves that value.
        moved = moved || value != 20.0;
    }
    EXPECT_TRUE(moved);
}

TEST_F(IoServerSimulatorTest, AlarmBitsFollowLimitsAndAcknowledge)
{
    EXPECT_EQ(Poll(1001).status, 0);
    // 90 lies above the first limit of 80 and below the second. In the acknowledge field a cleared
    // low bit marks a limit still waiting to be acknowledged: 0x72 has bit 0 clear for limit 1 and
    // bit 1 set.
    simulator.SetChannelValue(1001, 90);
    _CHANUPDATERECORD record = Poll(1001);
    EXPECT_EQ(record.status, kChannelStatusLimit1);
    EXPECT_EQ(record.acknowledge, 0x72);
    EXPECT_EQ(record.alarmBit, kAlarmBitLimit1);

    // Passing the second limit as well clears bit 1, so 0x72 becomes 0x70. Both limit bits stay in
    // the status, while the alarm bit names just the higher one.
    simulator.SetChannelValue(1001, 99);
    record = Poll(1001);
    EXPECT_EQ(record.status, kChannelStatusLimit1 | kChannelStatusLimit2);
    EXPECT_EQ(record.acknowledge, 0x70);
    EXPECT_EQ(record.alarmBit, kAlarmBitLimit2);

    const int32_t channels[] = {1001};
    // The mask picks the limits to acknowledge. 0x0002 is limit 2 alone, which takes 0x70 to 0x72;
    // the command after it acknowledges limit 1 too and gives 0x73.
    const uint16_t masks[] = {0x0002};
    ASSERT_EQ(proxy.AcknowledgeBlChnn(1, channels, masks, 0, 0, 0, nullptr), kIoStatusOk);
    EXPECT_EQ(Poll(1001).acknowledge, 0x72);
    ASSERT_EQ(proxy.ForceCommand(15, 1, 0), kIoStatusOk); // acknowledge all
    EXPECT_EQ(Poll(1001).acknowledge, 0x73);

    // Back below the limits the acknowledged channel is quiet; a new rise needs a new acknowledge.
    simulator.SetChannelValue(1001, 50);
    EXPECT_EQ(Poll(1001).status, 0);
    // 85 crosses only the first limit, so bit 0 is cleared again while bit 1 stays set: the
    // earlier acknowledge does not count for the new rise.
    simulator.SetChannelValue(1001, 85);
    EXPECT_EQ(Poll(1001).acknowledge, 0x72);

    // A sensor failure takes over the alarm bit although the value is still above limit 1. The
    // status is masked before the comparison because the limit bit may be set beside it.
    ASSERT_TRUE(simulator.SetChannelStatusBits(1001, kChannelStatusSensorFailure));
    record = Poll(1001);
    EXPECT_EQ(record.status & kChannelStatusSensorFailure, kChannelStatusSensorFailure);
    EXPECT_EQ(record.alarmBit, kAlarmBitSensorFailure);
}

// The Last Alarms page asks for the alarms of a window that ends when it
// opened: an alarm that rose in it keeps its row when it rises again later,
// dated by its newest rise in the window.
TEST_F(IoServerSimulatorTest, TheLastAlarmsWindowKeepsAlarmsThatRoseInItWhateverCameAfter)
{
    // Asks for one window of alarms, given in whole seconds, and returns the rows as a vector.
    // Event times in the rows are in milliseconds, so the callers compare the two with a factor of
    // 1000.
    const auto lastAlarms = [this](int64_t fromSeconds, int64_t toSeconds) {
        GroupTable groups{};
        std::fill(std::begin(groups.entries), std::end(groups.entries), 1);
        // The other channels of the file stay out of it.
        const ChannelRange range{1001, 1001};
        AlarmListSummary summary{};
        AlarmListEntry entries[32]{};
        int32_t count = 0;
        EXPECT_EQ(
            proxy.GetAlarmXXXListCG(13, 0, 32, &groups, &fromSeconds, &toSeconds, 1, &range, &summary, entries, &count),
            kIoStatusOk);
        // The clamp keeps the end pointer inside the 32 entries even if the call fails or reports
        // a larger count, since the check above does not stop the test.
        return std::vector<AlarmListEntry>(entries, entries + std::clamp(count, 0, 32));
    };
    const int64_t startMs = simulator.ClockMs();
    simulator.SetChannelValue(1001, 90); // rises
    simulator.AdvanceClockMs(2000);
    simulator.SetChannelValue(1001, 50); // falls
    simulator.AdvanceClockMs(2000);
    simulator.SetChannelValue(1001, 90); // rises again
    // The channel rises at 0, 4 and 8 seconds after the start. A window ending at 3 seconds falls
    // between the first fall and the second rise, so it takes in the first rise alone and its row
    // must carry the start time.
    const int64_t openedSeconds = startMs / 1000 + 3;
    simulator.AdvanceClockMs(2000);
    simulator.SetChannelValue(1001, 50);
    simulator.AdvanceClockMs(2000);
    simulator.SetChannelValue(1001, 91); // after the window
    simulator.AdvanceClockMs(1000);

    const std::vector<AlarmListEntry> shown = lastAlarms(startMs / 1000 - 60, openedSeconds);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].channelNumber, 1001);
    EXPECT_EQ(static_cast<int64_t>(shown[0].eventTime), startMs);
    EXPECT_NE(shown[0].alarmState, 0);
    // A window that takes in every rise dates the row by the newest.
    const std::vector<AlarmListEntry> all = lastAlarms(startMs / 1000 - 60, startMs / 1000 + 60);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(static_cast<int64_t>(all[0].eventTime), startMs + 8000);
    // Before any rise nothing was an alarm.
    EXPECT_TRUE(lastAlarms(startMs / 1000 - 60, startMs / 1000 - 1).empty());
}

// The history lists page on the server: a read from a later row starts the
// records there and still counts the whole list.
TEST_F(IoServerSimulatorTest, HistoryListsAnswerFromTheRowAsked)
{
    // Two channels are put in alarm because the paging check needs a second row to start from; the
    // check on the total below confirms that there is one.
    simulator.SetChannelValue(1001, 90);
    simulator.SetChannelValue(1002, 1);
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details ? "details" : "summary");
        // Gives the plain and the detailed list one form, so the same paging checks run on both.
        // Each read asks for at most 4 records; value receives the length of the whole list and
        // count the number of records in this answer.
        const auto read = [&](int32_t first, AlarmSummaryRecord* records, int32_t& value, int32_t& count) {
            if (!details)
                return proxy.GetSummaryList(0, first, 4, &value, records, &count);
            GroupTable groups{};
            std::fill(std::begin(groups.entries), std::end(groups.entries), 3);
            const int64_t from = 0;
            const int64_t to = 0;
            const ChannelRange every{998, 119999};
            return proxy.GetSummaryListDetails(0, first, 4, &groups, &from, &to, 1, &every, &value, records, &count);
        };
        AlarmSummaryRecord whole[4]{};
        AlarmSummaryRecord later[4]{};
        int32_t total = 0;
        int32_t count = 0;
        ASSERT_EQ(read(0, whole, total, count), kIoStatusOk);
        ASSERT_GE(total, 2);
        ASSERT_EQ(count, std::min(total, 4));
        int32_t laterTotal = 0;
        int32_t laterCount = 0;
        ASSERT_EQ(read(1, later, laterTotal, laterCount), kIoStatusOk);
        EXPECT_EQ(laterTotal, total);
        // Starting one row later leaves one row fewer, still capped by the page size: a total of 2
        // gives 1 record, a total of 6 gives 4.
        EXPECT_EQ(laterCount, std::min(total - 1, 4));
        // Row 0 of the later read must be row 1 of the first read. The channel and its time text
        // are compared, since one channel could have several rows.
        EXPECT_EQ(later[0].channelNumber, whole[1].channelNumber);
        EXPECT_EQ(std::u16string(later[0].text48), std::u16string(whole[1].text48));
        // Starting exactly at the total is one past the last row. That is a valid question with an
        // empty answer, not an error.
        ASSERT_EQ(read(total, later, laterTotal, laterCount), kIoStatusOk);
        EXPECT_EQ(laterCount, 0);
    }
}

// The alarm history's records carry every field in its place, as the
// client's history list and text pages read them.
TEST_F(IoServerSimulatorTest, HistoryRecordsCarryEveryFieldInItsPlace)
{
    // 2026-12-15 10:20:30.4 UTC; the server writes the time it shows.
    constexpr int64_t kRiseMs = 1'797'330'030'400;
    // Nepal is 5 hours 45 minutes ahead of UTC, so 10:20:30.4 becomes 16:05:30.4 on the same date.
    // An offset with odd minutes also catches code that shifts by whole hours.
    TestSupport::TimeZoneGuard zone("Asia/Kathmandu");
    // The clock is set before the value, because the rise is dated by the clock at the moment the
    // value crosses the limit.
    simulator.SetClockMs(kRiseMs);
    simulator.SetChannelValue(1001, 90);
    AlarmSummaryRecord records[4]{};
    int32_t value = 0;
    int32_t count = 0;
    const AlarmSummaryRecord* record = nullptr;
    const auto text = [](const char16_t* field) { return std::u16string(field); };
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "GMT");
        ASSERT_EQ(proxy.ForceCommand(21, local ? 1 : 0, 0), kIoStatusOk); // display local time
        ASSERT_EQ(proxy.GetSummaryList(0, 0, 4, &value, records, &count), kIoStatusOk);
        ASSERT_GE(count, 1);
        // Cleared for each display mode so that a row found in the first pass cannot stand in for
        // one missing in the second. After the loop it points into the records of the local-time
        // pass, which the field checks below use.
        record = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            if (records[i].channelNumber == 1001)
                record = &records[i];
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(text(record->text26), u"2026-12-15");
        EXPECT_EQ(text(record->text48), local ? u"16:05:30.4" : u"10:20:30.4");
    }
    EXPECT_EQ(text(record->tagName), u"TT1001");
    EXPECT_EQ(text(record->text70), u"CoolTemp");
    EXPECT_EQ(text(record->text94), u"Cooling water temperature");
    // The value text follows the channel's own format: 90 printed with "%4.1f" is "90.0".
    EXPECT_EQ(text(record->text176), u"90.0");
    EXPECT_EQ(text(record->text208), u"°C");
    EXPECT_EQ(text(record->text220), u"HIGH");
    EXPECT_EQ(text(record->text242), u"HIGH HIGH");
    EXPECT_EQ(text(record->text274), u"Alarm");
    // The two highlight fields are opposites here: an alarm not yet acknowledged is highlighted,
    // and after the acknowledge below the pair swaps to 0 and 1.
    EXPECT_EQ(record->highlight, 1);
    EXPECT_EQ(record->suppressHighlight, 0);

    ASSERT_EQ(proxy.ForceCommand(15, 1, 0), kIoStatusOk); // acknowledge all
    ASSERT_EQ(proxy.GetSummaryList(0, 0, 4, &value, records, &count), kIoStatusOk);
    for (int32_t i = 0; i < count; ++i) {
        if (records[i].channelNumber == 1001) {
            EXPECT_EQ(records[i].highlight, 0);
            EXPECT_EQ(records[i].suppressHighlight, 1);
        }
    }
}

// The operator log's texts are the server's display: its own zone's wall
// clock while it shows local time, else UTC; the date between UTC and local
// midnight is the day the station shows.
TEST_F(IoServerSimulatorTest, OperatorLogTextsAreTheTimeTheServerShows)
{
    // Berlin is one hour ahead of UTC in January, so 23:30 on the 15th is 00:30 on the 16th. The
    // time was chosen so that the date text has to change together with the clock text.
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    constexpr int64_t kLateEveningUtcMs = 1'705'361'400'000; // 2024-01-15 23:30:00 UTC
    simulator.SetClockMs(kLateEveningUtcMs);
    OperatorLogEntry entry{};
    // Four characters are copied without a terminator; the zeroed entry supplies it.
    std::copy_n(u"Anna", 4, entry.userName);
    entry.clientId = 101;
    ASSERT_EQ(proxy.AddToOperatorLog(&entry), kIoStatusOk);
    // Reads a UTF-16 text out of the entry's raw bytes, starting at a byte offset and ending at a
    // zero unit or at the end of the data. Units are copied with memcpy because a byte array gives
    // no promise of alignment for char16_t.
    const auto textAt = [](const OperatorLogReadEntry& read, std::size_t offset) {
        std::u16string text;
        for (std::size_t at = offset; at + 1 < sizeof read.data; at += 2) {
            char16_t unit = 0;
            std::memcpy(&unit, read.data + at, sizeof unit);
            if (unit == 0)
                break;
            text += unit;
        }
        return text;
    };
    struct Case {
        bool local;
        const char16_t* date;
        const char16_t* time;
    };
    // The entry is logged once, before the loop, and read in both modes. The same entry must
    // change its texts with the display setting, so the time shown cannot be fixed when the entry
    // is written.
    for (const Case& c : {Case{false, u"2024-01-15", u"23:30:00"}, Case{true, u"2024-01-16", u"00:30:00"}}) {
        SCOPED_TRACE(c.local ? "local" : "GMT");
        ASSERT_EQ(proxy.ForceCommand(21, c.local ? 1 : 0, 0), kIoStatusOk); // display local time
        OperatorLogReadEntry read[2]{};
        int32_t count = 0;
        int32_t total = 0;
        const OperatorLogFilter filter{};
        ASSERT_EQ(proxy.GetOperatorLog(0, 2, 0, 0, &filter, &total, read, &count), kIoStatusOk);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(textAt(read[0], 0), u"Anna");
        // Within the entry's data the user name starts at byte 0, the date at byte 28 and the time
        // at byte 50.
        EXPECT_EQ(textAt(read[0], 28), c.date);
        EXPECT_EQ(textAt(read[0], 50), c.time);
    }
}

TEST(ChannelFileTest, ColourNumbersOfTheStates)
{
    SimulatorSetup setup;
    std::string error;
    ASSERT_TRUE(ChannelFile::Parse("[channel 7]\ncolors = 4 1 2 3\n", setup, error)) << error;
    // The colour numbers are checked as raw bytes of the configuration record because their
    // position is part of its layout: the four numbers go to bytes 306 to 309 in the order
    // written.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&setup.channels.at(7).configuration);
    EXPECT_EQ(bytes[306], 4);
    EXPECT_EQ(bytes[307], 1);
    EXPECT_EQ(bytes[308], 2);
    EXPECT_EQ(bytes[309], 3);
    // Exactly four numbers are needed, and each must fit one byte, so 256 is refused. Both lines
    // use a new channel number so that the refusal cannot come from defining channel 7 twice.
    EXPECT_FALSE(ChannelFile::Parse("[channel 8]\ncolors = 4 1 2\n", setup, error));
    EXPECT_FALSE(ChannelFile::Parse("[channel 9]\ncolors = 4 1 2 256\n", setup, error));
}

// The demo's channels name no colour numbers for their states: the client
// shows them in the colour scheme's own alarm colours, which read in every
// scheme, where a configured red or blue would not read on the alarm line.
TEST(ChannelFileTest, DemoChannelsNameNoColourNumbers)
{
    SimulatorSetup setup;
    std::string error;
    ASSERT_TRUE(ChannelFile::Load(ZV_DEMO_CHANNEL_FILE, setup, error)) << error;
    // Without this check an empty demo file would pass, because the loop below would have nothing
    // to look at.
    ASSERT_FALSE(setup.channels.empty());
    for (const auto& [channel, simulated] : setup.channels) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&simulated.configuration);
        for (std::size_t offset = 306; offset <= 309; ++offset)
            EXPECT_EQ(bytes[offset], 0) << channel << " byte " << offset;
    }
}

TEST_F(IoServerSimulatorTest, EasPanelCommandsChangeTheEasData)
{
    // Fetches the EAS record anew on every use, so each check sees the state after the command
    // just before it.
    const auto eas = [this] {
        EasGlobalRecord record{};
        EXPECT_EQ(proxy.GetEASGlobalData(&record), kIoStatusOk);
        return record;
    };
    // The second argument picks the cabin and the third the station. Cabin 5 sets bit 5 of that
    // station's mask; the number 24, one past the last cabin bit, sets the 24 bits 0 to 23
    // together, which is 0xFFFFFF.
    ASSERT_EQ(proxy.ForceCommand(1, 5, 2), kIoStatusOk); // call cabin 5 from station 2
    EXPECT_EQ(eas().callingStations[2].mask, 1u << 5);
    EXPECT_NE(eas().callingStations[2].state, 0u);
    ASSERT_EQ(proxy.ForceCommand(1, 24, 2), kIoStatusOk); // call all
    EXPECT_EQ(eas().callingStations[2].mask, 0xFFFFFFu);
    ASSERT_EQ(proxy.ForceCommand(13, 7, 0), kIoStatusOk); // cabin 7 on duty
    EXPECT_EQ(eas().cabin & 0xFFu, 7u);
    // Standby cabins start at bit 8 of this mask, so cabin 9 is bit 17. Cabin 30 would need bit
    // 38, which a 32-bit mask does not have; the command still answers OK and leaves the mask
    // unchanged.
    ASSERT_EQ(proxy.ForceCommand(14, 9, 0), kIoStatusOk); // cabin 9 on standby
    EXPECT_EQ(eas().mask160, 1u << (9 + 8));
    ASSERT_EQ(proxy.ForceCommand(14, 30, 0), kIoStatusOk); // no such cabin
    EXPECT_EQ(eas().mask160, 1u << (9 + 8));
    ASSERT_EQ(proxy.ForceCommand(16, 1, 0), kIoStatusOk); // alongside
    EXPECT_EQ(eas().flags[4], 1);
    EXPECT_EQ(eas().flags[7], 1);
    ASSERT_EQ(proxy.ForceCommand(16, 0, 0), kIoStatusOk); // sailing
    EXPECT_EQ(eas().flags[7], 0);
    ASSERT_EQ(proxy.ForceCommand(17, 1, 0), kIoStatusOk); // attended
    EXPECT_EQ(eas().flags[2], 1);
    ASSERT_EQ(proxy.ForceCommand(17, 0, 0), kIoStatusOk);
    EXPECT_EQ(eas().flags[2], 0);
}

TEST_F(IoServerSimulatorTest, WritesShowOnTheNextPoll)
{
    // A write sends the whole record, so the test starts from the polled one and changes just the
    // fields it is about; a zeroed record would also write zeros over the limits and the other
    // fields.
    _CHANUPDATERECORD record = Poll(1002);
    record.value = 7.25;
    record.status = kChannelStatusInhibited;
    ASSERT_EQ(proxy.SetChannelData(1002, &record), kIoStatusOk);
    simulator.AdvanceClockMs(5000); // a written value no longer follows the profile
    record = Poll(1002);
    EXPECT_EQ(record.value, 7.25);
    EXPECT_EQ(record.status, kChannelStatusInhibited);

    _CHANUPDATERECORD digital = Poll(1003);
    digital.status = 1;
    ASSERT_EQ(proxy.SetChannelData(1003, &digital), kIoStatusOk);
    // Channel 1003 toggles every second by its profile. A full second later the written state must
    // still be there, so the write has taken the channel off its profile.
    simulator.AdvanceClockMs(1000);
    EXPECT_EQ(Poll(1003).status & kChannelStatusDigitalStateMask, 1);
}

// A write forced to fail leaves the channel as it was, also after calls let
// through first; only the mode named for it applies the write under the
// failure status. A read forced to fail answers no record.
TEST_F(IoServerSimulatorTest, AForcedFailureLeavesTheServerAsItWas)
{
    // Each case sets the channel to 3, may write 4 while calls are let through, then writes 5
    // against the forced failure. What the channel holds afterwards tells how far the writes got:
    // 3 for nothing, 4 for the passed call, 5 for a write applied despite the failure status.
    const struct {
        const char* what;
        int32_t passing;
        IoServerSimulator::ForcedMode mode;
        double kept;
    } cases[] = {
        {"refused", 0, IoServerSimulator::ForcedMode::Refused, 3.0},
        {"refused after one call let through", 1, IoServerSimulator::ForcedMode::Refused, 4.0},
        {"refused after applying", 0, IoServerSimulator::ForcedMode::AfterApplying, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(simulator.SetChannelValue(1002, 3.0));
        simulator.SetForcedStatusAfter(IoPosition::SetChannelData, kIoStatusFail, c.passing, c.mode);
        // Forced statuses belong to one method, so this read does not use up the call that is let
        // through for writing.
        _CHANUPDATERECORD record = Poll(1002);
        if (c.passing > 0) {
            record.value = 4.0;
            ASSERT_EQ(proxy.SetChannelData(1002, &record), kIoStatusOk);
        }
        record.value = 5.0;
        EXPECT_EQ(proxy.SetChannelData(1002, &record), kIoStatusFail);
        simulator.ClearForcedStatus(IoPosition::SetChannelData);
        EXPECT_EQ(Poll(1002).value, c.kept);
    }
    simulator.SetForcedStatus(IoPosition::UpdateChannelData, kIoStatusFail);
    _CHANUPDATERECORD unread{};
    // The 9 is a marker: after the failed read the field must be 0, so the caller cannot mistake
    // an old value for a fresh one.
    unread.value = 9.0;
    EXPECT_EQ(proxy.UpdateChannelData(1002, &unread), kIoStatusFail);
    EXPECT_EQ(unread.value, 0.0);
}

// Skip and inhibit are two bits: a skipped channel is on the skip page only,
// and taking the skip away leaves an inhibit, configured or written, as it was.
TEST_F(IoServerSimulatorTest, SkipAndInhibitAreKeptApart)
{
    std::string error;
    // The text builds the three cases: 1001 is inhibited by its configured status, 1003 gets its
    // inhibit from a write below, and 1002 has none. Their constant profiles keep the values still
    // when the clock moves.
    ASSERT_TRUE(simulator.LoadChannelText("[channel 1001]\ntag = A\nprofile = constant 1\nstatus = 0x200\n\n"
                                          "[channel 1002]\ntag = B\nprofile = constant 1\n\n"
                                          "[channel 1003]\ntag = C\nprofile = constant 1\n\n"
                                          "[group 1]\nchannels = 1001 1002 1003\n",
                                          error))
        << error;
    _CHANUPDATERECORD written = Poll(1003);
    written.status = kChannelStatusInhibited;
    ASSERT_EQ(proxy.SetChannelData(1003, &written), kIoStatusOk);
    for (const int32_t channel : {1001, 1002, 1003})
        ASSERT_EQ(proxy.SetChannelSkip(channel, 1), kIoStatusOk);

    // Returns the channels on one alarm page. The null times ask for no window, the copy stops at
    // 32 rows, and the sorting makes the comparison independent of the order in which the server
    // lists them.
    const auto listed = [this](int32_t kind) {
        GroupTable groups{};
        std::fill(std::begin(groups.entries), std::end(groups.entries), 1);
        const ChannelRange range{1000, 119999};
        AlarmListSummary summary{};
        AlarmListEntry entries[32]{};
        int32_t count = 0;
        EXPECT_EQ(proxy.GetAlarmXXXListCG(kind, 0, 32, &groups, nullptr, nullptr, 1, &range, &summary, entries, &count),
                  kIoStatusOk);
        std::vector<int32_t> channels;
        for (int32_t i = 0; i < count && i < 32; ++i)
            channels.push_back(entries[i].channelNumber);
        std::sort(channels.begin(), channels.end());
        return channels;
    };
    constexpr int32_t kInhibitPage = 8;
    constexpr int32_t kSkipPage = 10;
    EXPECT_EQ(Poll(1001).status & (kChannelStatusSkipped | kChannelStatusInhibited),
              kChannelStatusSkipped | kChannelStatusInhibited);
    EXPECT_EQ(Poll(1002).status & (kChannelStatusSkipped | kChannelStatusInhibited), kChannelStatusSkipped);
    // 1001 and 1003 carry both bits and so stand on both pages, while 1002 is merely skipped and
    // appears on the skip page alone.
    EXPECT_EQ(listed(kSkipPage), (std::vector<int32_t>{1001, 1002, 1003}));
    EXPECT_EQ(listed(kInhibitPage), (std::vector<int32_t>{1001, 1003}));

    for (const int32_t channel : {1001, 1002, 1003})
        ASSERT_EQ(proxy.SetChannelSkip(channel, 0), kIoStatusOk);
    // The clock step shows that the inhibits last beyond the moment the skip is removed. 1002,
    // which had no inhibit, must be back to neither bit.
    simulator.AdvanceClockMs(1000);
    EXPECT_EQ(Poll(1001).status & (kChannelStatusSkipped | kChannelStatusInhibited), kChannelStatusInhibited);
    EXPECT_EQ(Poll(1002).status & (kChannelStatusSkipped | kChannelStatusInhibited), 0);
    EXPECT_EQ(Poll(1003).status & (kChannelStatusSkipped | kChannelStatusInhibited), kChannelStatusInhibited);
    EXPECT_TRUE(listed(kSkipPage).empty());
    EXPECT_EQ(listed(kInhibitPage), (std::vector<int32_t>{1001, 1003}));
}

TEST_F(IoServerSimulatorTest, GroupsAndBlocks)
{
    _CHANUPDATERECORD records[12];
    int32_t count = 0;
    // There is room for 12 records, but the group has three channels, so the count says 3 and the
    // rest of the array is not part of the answer.
    ASSERT_EQ(proxy.UpdateGroupData(1, 0, 12, records, &count), kIoStatusOk);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(records[0].value, 62.25);

    _CHANTEXTRECORD configurations[2];
    // The read starts at member 1, counted from zero, and takes two: channels 1002 and 1003. That
    // puts the tag of 1003 at index 1 of the answer.
    ASSERT_EQ(proxy.GetGroupData(0, 1, 1, 2, configurations, &count), kIoStatusOk);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::u16string(configurations[1].tagName), u"DI1003");

    int32_t numbers[30];
    ASSERT_EQ(proxy.GetChannelByTagName(0, u"PT1002", numbers, &count), kIoStatusOk);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(numbers[0], 1002);
}

TEST_F(IoServerSimulatorTest, ServerRoleAndClients)
{
    int32_t state = 0;
    char16_t designation = 0;
    int32_t number = 0;
    ASSERT_EQ(proxy.GetActiveServer(&state, &designation, &number), kIoStatusOk);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(designation, u'A');
    EXPECT_EQ(number, 1);

    ASSERT_EQ(proxy.SetServerActive(1), kIoStatusOk);
    ASSERT_EQ(proxy.GetActiveServer(&state, &designation, &number), kIoStatusOk);
    EXPECT_EQ(state, 1);

    char16_t stamp[30];
    int32_t counter = 0;
    ASSERT_EQ(proxy.GetConfigLastChange(stamp, &counter), kIoStatusOk);
    EXPECT_EQ(std::u16string(stamp), u"2024-01-01 08:00:00");
    EXPECT_EQ(counter, 7);

    // Registering and then initializing under the same name must leave one client in the list, and
    // a single disconnect must remove it.
    ASSERT_EQ(proxy.RegisterClient(u"STATION/SCREEN1"), kIoStatusOk);
    ASSERT_EQ(proxy.Initialize(InitializeRecord{3, u"STATION/SCREEN1"}), kIoStatusOk);
    EXPECT_EQ(simulator.RegisteredClients(), std::vector<std::u16string>{u"STATION/SCREEN1"});
    ASSERT_EQ(proxy.DisconnectClient(u"STATION/SCREEN1"), kIoStatusOk);
    EXPECT_TRUE(simulator.RegisteredClients().empty());

    IoTimeZoneInformation zone{};
    IoSystemTime time{};
    // The leap day of a year divisible by 400 checks the calendar arithmetic, and the milliseconds
    // must survive the split into fields. Weekdays count from Sunday as 0, so a Tuesday is 2.
    simulator.SetClockMs(951782400123); // 2000-02-29 00:00:00.123, a Tuesday
    ASSERT_EQ(proxy.TimeSync(&zone, &time), kIoStatusOk);
    EXPECT_EQ(time.year, 2000);
    EXPECT_EQ(time.month, 2);
    EXPECT_EQ(time.day, 29);
    EXPECT_EQ(time.dayOfWeek, 2);
    EXPECT_EQ(time.milliseconds, 123);
}

TEST_F(IoServerSimulatorTest, UsersAndRequiredLevels)
{
    UserPasswordEntry users[32];
    RequiredLevelTable levels{};
    ASSERT_EQ(proxy.GetPasswords(users, &levels), kIoStatusOk);
    EXPECT_EQ(std::u16string(users[0].userName), u"Operator");
    // The table holds passwords in scrambled form, and a login sends the same form, so the
    // credentials below carry scrambled text as well.
    EXPECT_EQ(std::u16string(users[0].password), u"212F164F790F");
    EXPECT_EQ(users[1].level, 1);
    // The file has two users; the entry after them has an empty name, which is how a reader of the
    // table finds its end.
    EXPECT_EQ(users[2].userName[0], 0);
    EXPECT_EQ(levels.levels[5], 1);
    EXPECT_EQ(levels.levels[6], 0);

    struct Case {
        const char16_t* name;
        const char16_t* password;
        int32_t result;
        int32_t count;
    };
    // The first case logs in with the name in capitals, so case does not matter there. The second
    // sends the Operator's password under another name and the third sends nothing; both answer
    // result 1 without rights, although the call itself succeeds.
    for (const Case& c : {Case{u"CHIEF", u"224F188F140F155F105F706F", 0, 2}, Case{u"Chief", u"212F164F790F", 1, 0},
                          Case{u"", u"", 1, 0}}) {
        UserCredentials credentials{};
        std::u16string(c.name).copy(credentials.userName, 11);
        std::u16string(c.password).copy(credentials.password, 51);
        int32_t result = 1;
        int32_t rights[32];
        int32_t count = -1;
        ASSERT_EQ(proxy.AuthenticateUser(&credentials, &result, rights, &count), kIoStatusOk);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(IoServerSimulatorTest, UsersWithRolesAnExpiredOneAndOneOutsideTheTable)
{
    std::string error;
    // Loading a second file replaces the users from SetUp while the transport stays connected.
    ASSERT_TRUE(simulator.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/login-users.txt", error)) << error;
    UserPasswordEntry users[32] = {};
    RequiredLevelTable levels{};
    ASSERT_EQ(proxy.GetPasswords(users, &levels), kIoStatusOk);
    std::vector<std::u16string> listed;
    for (const UserPasswordEntry& user : users) {
        if (user.userName[0] != 0)
            listed.emplace_back(user.userName);
    }
    // Visitor is missing from this table on purpose, yet logs in below: the login does not depend
    // on the user being listed.
    EXPECT_EQ(listed,
              (std::vector<std::u16string>{u"Operator", u"Supervisor1", u"Supervisor12", u"Relief", u"J\u00f6rg"}));

    struct Case {
        const char16_t* name;
        const char16_t* password;
        int32_t result;
        std::vector<int32_t> roles;
    };
    // Result 0 is a login, 1 a refusal and 2 an expired user. Relief with a wrong password answers
    // 1 and not 2, so the expiry is told just to someone who knows the password. The last case
    // needs a name match that ignores case beyond ASCII.
    for (const Case& c :
         {Case{u"Supervisor12", u"sup", 0, {3, 7}}, Case{u"RELIEF", u"relief", 2, {}}, Case{u"Relief", u"wrong", 1, {}},
          Case{u"Visitor", u"visit", 0, {1}}, Case{u"J\u00d6RG", u"op", 0, {2}}}) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        UserCredentials credentials{};
        // "Supervisor12" has exactly 12 characters. With a limit of 11 it would be sent as
        // "Supervisor1", which is a different user in the same table.
        std::u16string(c.name).copy(credentials.userName, 12);
        PasswordScrambler::Scramble(c.password).copy(credentials.password, 51);
        int32_t result = 1;
        int32_t rights[32] = {};
        int32_t count = -1;
        ASSERT_EQ(proxy.AuthenticateUser(&credentials, &result, rights, &count), kIoStatusOk);
        EXPECT_EQ(result, c.result);
        // Fatal, because a negative count would put the end of the range below before its
        // beginning.
        ASSERT_GE(count, 0);
        EXPECT_EQ(std::vector<int32_t>(rights, rights + count), c.roles);
    }
}

// The demo's users with their plain passwords, as an operator types them.
TEST(DemoUsersTest, EveryDemoUserAnswersAsTheDemoSaysWithItsPlainPassword)
{
    // This test loads the demo file instead of the fixture's test data, so it builds its own
    // chain, in the same order: each object refers to the one before it.
    IoServerSimulator simulator;
    std::string error;
    ASSERT_TRUE(simulator.LoadChannelFile(ZV_DEMO_CHANNEL_FILE, error)) << error;
    IoServerDispatcher dispatcher{simulator};
    InProcessIoTransport transport{dispatcher, &simulator};
    ASSERT_TRUE(transport.Connect());
    IoServerProxy proxy{transport};

    UserPasswordEntry users[32] = {};
    RequiredLevelTable levels{};
    ASSERT_EQ(proxy.GetPasswords(users, &levels), kIoStatusOk);
    // Finds a user's level in the table by exact name. No value means the user is not listed,
    // which differs from level 0, a real level that one of the demo users has.
    const auto listedLevel = [&](std::u16string_view name) -> std::optional<int32_t> {
        for (const UserPasswordEntry& user : users) {
            if (std::u16string_view(user.userName) == name)
                return user.level;
        }
        return std::nullopt;
    };

    struct Case {
        const char16_t* name;
        const char16_t* password;
        int32_t result;
        std::vector<int32_t> roles;
        std::optional<int32_t> level; // in the user table
    };
    // A login and its roles are separate answers: Trainee logs in with no role at all. Relief is
    // expired but still listed with a level, and Visitor logs in without being in the table.
    for (const Case& c : {Case{u"Operator", u"operator", 0, {1}, 4}, Case{u"Engineer", u"engineer", 0, {1, 2, 3}, 1},
                          Case{u"Captain", u"bridge42", 0, {1, 2, 3, 4}, 0},
                          Case{u"Chief", u"chiefeng", 0, {1, 2, 3}, 2}, Case{u"Watch", u"watch", 0, {1}, 3},
                          Case{u"Trainee", u"trainee", 0, {}, 5}, Case{u"WatchOfficer", u"officer", 0, {1, 4}, 3},
                          Case{u"Relief", u"relief", 2, {}, 4}, Case{u"Visitor", u"visitor", 0, {1}, std::nullopt}}) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        UserCredentials credentials{};
        std::u16string(c.name).copy(credentials.userName, 12);
        PasswordScrambler::Scramble(c.password).copy(credentials.password, 51);
        int32_t result = 1;
        int32_t rights[32] = {};
        int32_t count = -1;
        ASSERT_EQ(proxy.AuthenticateUser(&credentials, &result, rights, &count), kIoStatusOk);
        EXPECT_EQ(result, c.result);
        ASSERT_GE(count, 0);
        EXPECT_EQ(std::vector<int32_t>(rights, rights + count), c.roles);
        EXPECT_EQ(listedLevel(c.name), c.level);
    }
}

TEST_F(IoServerSimulatorTest, DelayedCallIsReleased)
{
    // The delay is ten minutes, far longer than a test should take, so the call can finish
    // promptly only if the release really wakes it.
    simulator.SetMethodDelayMs(6, 600000);
    int32_t answer = 0;
    std::thread caller([&] { EXPECT_EQ(proxy.CheckServer(&answer), kIoStatusOk); });
    // The log shows when the call has reached the simulator. Waiting for it keeps the release from
    // running before the other thread has made its call.
    while (simulator.CallLog().empty())
        std::this_thread::yield();
    simulator.ReleaseDelays();
    // The answer is written by the other thread, so it must not be read before the join.
    caller.join();
    EXPECT_EQ(answer, 3);
}

TEST_F(IoServerSimulatorTest, CallsFromSeveralThreads)
{
    std::vector<std::thread> threads;
    // Four threads read channels 1001 to 1005 in turn and move the clock under each other. 4 times
    // 200 calls must give exactly 800 log entries, so a call lost or logged twice would show.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                _CHANUPDATERECORD record{};
                EXPECT_EQ(proxy.UpdateChannelData(1001 + i % 5, &record), kIoStatusOk);
                simulator.AdvanceClockMs(10);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(simulator.CallLog().size(), 800u);
}

TEST_F(IoServerSimulatorTest, CallLogKeepsOnlyTheLatestCallsUpToItsLimit)
{
    int32_t answer = 0;
    // Five calls follow against a limit of 3: two polls, then three server checks. The two oldest,
    // the polls, must be the ones dropped, which leaves entries for method 6 alone.
    simulator.SetCallLogLimit(3);
    for (int32_t channel = 1001; channel <= 1002; ++channel)
        Poll(channel);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(proxy.CheckServer(&answer), kIoStatusOk);
    std::vector<IoServerSimulator::LoggedCall> log = simulator.CallLog();
    ASSERT_EQ(log.size(), 3u);
    for (const IoServerSimulator::LoggedCall& call : log)
        EXPECT_EQ(call.position, 6);

    // A lower limit drops the oldest at once; none keeps no call at all.
    Poll(1001);
    // The log now holds two server checks and the latest poll. Cutting it to one entry must keep
    // the poll, the newest.
    simulator.SetCallLogLimit(1);
    log = simulator.CallLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].position, 84); // UpdateChannelData
    simulator.SetCallLogLimit(0);
    EXPECT_TRUE(simulator.CallLog().empty());
    ASSERT_EQ(proxy.CheckServer(&answer), kIoStatusOk);
    EXPECT_TRUE(simulator.CallLog().empty());
}

// A channel file text the parser refuses and the error it names.
struct ParseErrorCase {
    const char* text;
    const char* error;
};

// Runs each text through the parser with a fresh setup, so a channel defined in one case cannot
// count as defined twice in the next. The whole message is compared, including the line number.
void ExpectParseErrors(const std::vector<ParseErrorCase>& cases)
{
    for (const ParseErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        SimulatorSetup setup;
        std::string error;
        EXPECT_FALSE(ChannelFile::Parse(c.text, setup, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ChannelFileTest, ErrorsNameTheLine)
{
    const std::vector<ParseErrorCase> cases = {
        {"tag = X\n", "line 1: key outside a section"},
        {"[channel 1]\nprofile = wobble 3\n", "line 2: bad value for profile"},
        {"[channel 1]\n\n# note\nlimit1 = 80 sideways\n", "line 4: bad value for limit1"},
        {"[channel 1]\n[channel 1]\n", "line 2: channel defined twice"},
        {"[channel x]\n", "line 1: unknown section"},
        {"[server\n", "line 1: unterminated section"},
        {"[server]\nstate\n", "line 2: expected key = value"},
        {"[channel 1]\nrange = 1,5 3\n", "line 2: bad value for range"},
        {"[levels]\nlevels = 1 2 x\n", "line 2: bad value for levels"},
        {"[user a]\nroles = 1 x\n", "line 2: bad value for roles"},
        {"[user a]\nroles = -1\n", "line 2: bad value for roles"},
        {"[user a]\nexpired = 2\n", "line 2: bad value for expired"},
        {"[user a]\nlisted = yes\n", "line 2: bad value for listed"},
    };
    ExpectParseErrors(cases);
}

// Integers take one optional sign and the whole 64-bit range; periods are
// checked before they become integers. A refused number names its line.
TEST(ChannelFileTest, NumbersOutsideTheirRulesAreRefusedWithTheLine)
{
    // The integer cases sit one step outside the signed 64-bit range on either side, and the
    // hexadecimal one must not wrap round to a negative number. The period cases are fractions of
    // a millisecond, not finite, or too large for 64 bits, such as 1e19 against a maximum of about
    // 9.22e18.
    const std::vector<ParseErrorCase> cases = {
        {"[server]\nnumber = --5\n", "line 2: bad value for number"},
        {"[server]\nnumber = +-5\n", "line 2: bad value for number"},
        {"[server]\nnumber = -+5\n", "line 2: bad value for number"},
        {"[server]\nnumber = 0x-5\n", "line 2: bad value for number"},
        {"[server]\nnumber = -\n", "line 2: bad value for number"},
        {"[server]\n\nnumber = -9223372036854775809\n", "line 3: bad value for number"},
        {"[server]\nnumber = 9223372036854775808\n", "line 2: bad value for number"},
        {"[server]\nnumber = 0x8000000000000000\n", "line 2: bad value for number"},
        {"[channel 1]\nprofile = ramp 0 10 1e19\n", "line 2: bad value for profile"},
        {"[channel 1]\nprofile = sine 0 1 -1e19\n", "line 2: bad value for profile"},
        {"[channel 1]\nprofile = randomwalk 0 1 0 10 inf\n", "line 2: bad value for profile"},
        {"[channel 1]\nprofile = toggle nan\n", "line 2: bad value for profile"},
        {"[channel 1]\nprofile = toggle 0.5\n", "line 2: bad value for profile"},
        {"[channel 1]\nprofile = toggle 9223372036854775808\n", "line 2: bad value for profile"},
        {"[channel 1]\nrange = +-1 3\n", "line 2: bad value for range"},
    };
    ExpectParseErrors(cases);

    SimulatorSetup setup;
    std::string error;
    // The counterpart of the refusals: values at or near the edge that must be accepted. A period
    // may be written as 9e18, which a double holds exactly, so the integer compared below has no
    // rounding error.
    ASSERT_TRUE(ChannelFile::Parse("[server]\nnumber = +7\n"
                                   "[user low]\nlevel = -9223372036854775808\n"
                                   "[user hex]\nlevel = -0x7FFFFFFF\n"
                                   "[channel 2]\nlimittype = -128\nprofile = toggle 9e18\n",
                                   setup, error))
        << error;
    EXPECT_EQ(setup.serverNumber, 7);
    ASSERT_EQ(setup.users.size(), 2u);
    EXPECT_EQ(setup.users[0].level, 0); // the low 32 bits of the smallest value
    EXPECT_EQ(setup.users[1].level, -0x7FFFFFFF);
    EXPECT_EQ(setup.channels.at(2).configuration.limitType, -128);
    EXPECT_EQ(setup.channels.at(2).profile.periodMs, 9000000000000000000);
}

TEST(ChannelFileTest, NumbersIgnoreTheLocale)
{
    // In a locale with a decimal comma, functions that follow the locale would stop at the point
    // and read 1.5 as 1. The text is therefore parsed under each locale of the helper, with a
    // fraction, a sign, an exponent and a hexadecimal number.
    TestSupport::ForEachTextFormLocale([] {
        SimulatorSetup setup;
        std::string error;
        ASSERT_TRUE(ChannelFile::Parse("[channel 7]\nprofile = constant 1.5\nrange = -0.25 1e3\nstatus = 0x240\n",
                                       setup, error))
            << error;
        const SimulatedChannelConfig& channel = setup.channels.at(7);
        EXPECT_EQ(channel.profile.value, 1.5);
        EXPECT_EQ(channel.configuration.rangeLow, -0.25);
        EXPECT_EQ(channel.configuration.rangeHigh, 1000.0);
        EXPECT_EQ(channel.forcedStatus, 0x240);
    });
}

} // namespace
