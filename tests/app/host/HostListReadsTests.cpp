/*
 * Checks the reads that fill the host's lists: alarm lists, channel records, summaries, group
 * channels, the operator log and EAS pages. Most tests go through the application to a simulated
 * server, then look at both the filled containers and the raw bytes of the last request. Alarm and
 * group reads fetch a list first and then the records of its channels, so a failed list must leave
 * the record maps empty too. History reads go through an object taken from the host, which reports
 * success or failure by its return value, while the list reads tested for failure show it by
 * emptied containers. The last two tests use HostListReads directly, with a recording reader or
 * with no services.
 */
#include "app/host/HostListReads.h"

#include "TestSupport/TimeZoneGuard.h"
#include "app/CZentavialApp.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"
#include "connection/IoStatus.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/ServerRecords.h"
#include "connection/VariableRecords.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kFailedStatus = 5;
constexpr int32_t kLastAlarmsList = 13;
// Must equal the panel number in the configuration text that the EAS page test loads.
constexpr int32_t kEasPanel = 21;
constexpr auto kRead = Drawing::IHistoryReads::ListRead::kRead;
constexpr auto kFailed = Drawing::IHistoryReads::ListRead::kFailed;

// Lets a test choose the group that counts as shown, which a read for group 0 falls back to.
class GroupPageMainFrame : public servercalls_test::FakeMainFrame {
public:
    int32_t GetCurrentGroupNumber() const override { return currentGroup; }
    int32_t currentGroup = 0;
};

// Copies the bytes instead of casting the pointer, so the offset need not be aligned for T. A
// request that is too short fails the test but does not stop it: the result is then a zero value
// and nothing past the end is read.
template <class T>
T ValueAt(const std::vector<uint8_t>& request, std::size_t offset)
{
    T value{};
    EXPECT_GE(request.size(), offset + sizeof(T));
    if (request.size() >= offset + sizeof(T))
        std::memcpy(&value, request.data() + offset, sizeof(T));
    return value;
}

// Takes the characters up to the first null, so that tags compare as strings and not as arrays.
std::u16string TagOf(const _CHANTEXTRECORD& record) { return std::u16string(record.tagName); }

// The host over one simulated server (slot 1) that shows group 1 (channels
// 1001..1003); 1002 and 1003 are held still so that only the alarms a test
// raises are listed.
class HostListReadsTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        // Prepares the simulated servers of slots 1 to 3 before the start, although Start connects
        // slot 1 alone.
        for (int32_t slot = 1; slot <= 3; ++slot) {
            ASSERT_TRUE(Server(slot).SetChannelValue(1002, 5));
            ASSERT_TRUE(Server(slot).SetChannelValue(1003, 0));
        }
        Start({1});
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings,
            ServerCallWrappers::Services{*connection, mainFrame, unwatched.easPanel, unwatched.panelPc, permissions});
        // The table is indexed by group number and a 1 marks a shown group. Requests carry it as
        // 32-bit entries from byte 12 on, so group 1 is found at 12 + 4 = 16 and group 7 at 12 +
        // 28 = 40.
        GroupTable showGroups{};
        showGroups.entries[1] = 1;
        serverCalls->SetShowGroups(showGroups);
        printTexts = std::make_unique<PrintTexts>(
            settings,
            PrintTexts::Services{unwatched.language, unwatched.mainFrame, unwatched.fonts, unwatched.serverDetails});
        // Starts under GMT, where display times reach the server unchanged; the time tests switch
        // this themselves.
        printTexts->SetLocalTime(false);
        startedServices = std::make_unique<TestAppServices>(connection.get());
        // The services hold plain pointers to objects of this fixture. They are filled in before
        // Started() hands the services to the application.
        startedServices->mainFrame = &mainFrame;
        startedServices->settings = &settings;
        startedServices->serverCalls = serverCalls.get();
        startedServices->printTexts = printTexts.get();
        app = std::make_unique<CZentavialApp>(startedServices->Started());
        app->SetAccessorContext({connection.get(), 0, 1, 0});
    }
    void TearDown() override
    {
        // Takes down in reverse order of use: the application was built over services that point
        // to the wrappers and the texts, and the wrappers refer to the connection that the base
        // fixture owns.
        app.reset();
        serverCalls.reset();
        printTexts.reset();
        RoleMethodsFixture::TearDown();
    }

    Drawing::IEditorZentavialApplication& Host() { return *app; }

    // Drives channel 1001 to 90 and moves the simulated clock on by one second, so no test has to
    // wait in real time. Afterwards the lists hold exactly one alarm, that of 1001.
    void RaiseAlarm()
    {
        ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
        Server(1).AdvanceClockMs(1000);
    }
    // Makes one kind of call on server 1 fail from now on. The failure stays in place until
    // ClearForcedStatus, so a test that goes on with working reads has to lift it.
    void Fail(int32_t position)
    {
        Server(1).SetForcedStatus(position, kFailedStatus, IoServerSimulator::ForcedMode::AfterApplying);
    }

    // Leftovers of an earlier read that every read must clear.
    void Stale(HostListReads::ChannelUpdateRecords& values, HostListReads::ChannelConfigurationRecords& configurations)
    {
        // No test asks for channel 4711, so a leftover shows up as one record too many.
        values[4711] = _CHANUPDATERECORD{};
        configurations[4711] = _CHANTEXTRECORD{};
    }

    // Declared ahead of permissions, whose initializer takes it, and ahead of the objects that
    // refer to it, so that it is built before them and destroyed after them.
    StationSettings settings;
    GroupPageMainFrame mainFrame;
    servercalls_test::UnwatchedServices unwatched;
    StationPermissions permissions{settings, nullptr};
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<PrintTexts> printTexts;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;
};

TEST_F(HostListReadsTest, AlarmListComesWithTheRecordsOfItsChannels)
{
    RaiseAlarm();
    std::vector<AlarmListEntry> entries;
    HostListReads::ChannelUpdateRecords values;
    HostListReads::ChannelConfigurationRecords configurations;
    // Each map starts with one foreign record; a size of 1 below therefore means that it was
    // cleared and then filled with channel 1001.
    Stale(values, configurations);
    AlarmListSummary summary{};
    EXPECT_EQ(Host().ReadChannelList(kLastAlarmsList, 0, 32, nullptr, entries, values, configurations, summary), S_OK);

    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].channelNumber, 1001);
    EXPECT_EQ(summary.answerEntries, 1);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_DOUBLE_EQ(values.at(1001).value, 90.0);
    ASSERT_EQ(configurations.size(), 1u);
    EXPECT_EQ(TagOf(configurations.at(1001)), u"TT1001");
    // Without a filter the list is the one of the station's show groups.
    EXPECT_EQ(CallsOf(1, IoPosition::GetAlarmXXXListCG), 1);
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::GetAlarmXXXListCG), 12 + 4), 1);

    // A filter of the caller's asks the filtered list.
    const AlarmListFilter filter{};
    // The pointer decides, not the content: even a filter with nothing set leads to the other
    // server call.
    Host().ReadChannelList(kLastAlarmsList, 0, 32, &filter, entries, values, configurations, summary);
    EXPECT_EQ(CallsOf(1, IoPosition::GetAlarmXXXList), 1);
    ASSERT_EQ(entries.size(), 1u);
}

TEST_F(HostListReadsTest, FailedAlarmListLeavesEverythingEmptyAndReadsNoRecords)
{
    RaiseAlarm();
    Fail(IoPosition::GetAlarmXXXListCG);
    // Drops the calls made so far, so that the count of zero at the end speaks of this read alone.
    ClearCallLogs();
    std::vector<AlarmListEntry> entries(3);
    HostListReads::ChannelUpdateRecords values;
    HostListReads::ChannelConfigurationRecords configurations;
    Stale(values, configurations);
    AlarmListSummary summary{};
    // The result is S_OK although the list failed; the caller learns of the failure from the empty
    // containers.
    EXPECT_EQ(Host().ReadChannelList(kLastAlarmsList, 0, 32, nullptr, entries, values, configurations, summary), S_OK);
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(configurations.empty());
    // Without a list there are no channels to look up, so the record read must not reach the
    // server at all.
    EXPECT_EQ(CallsOf(1, IoPosition::UpdateBlockChannelData), 0);
}

// A channel's value and configuration are one set: the maps hold both of a
// channel's records or neither, and a batch not answered whole gives none. A
// short answer is split until each part answers whole or is one channel: a
// server that answers at most two records still gives each channel its own,
// and one it does not know leaves only that channel out.
TEST_F(HostListReadsTest, ChannelBlocksHoldOnlyWholeRecordSets)
{
    // One read of channel blocks: failed names the server call that is forced to fail, answerLimit
    // caps the records in one answer, and kept lists the channels that must be in both maps
    // afterwards.
    struct Case {
        const char* name;
        std::vector<int32_t> channels;
        std::optional<int32_t> failed;
        std::optional<int32_t> answerLimit;
        std::set<int32_t> kept;
    };
    const std::vector<int32_t> known{1001, 1002, 1003};
    const std::set<int32_t> all{1001, 1002, 1003};
    // In the two failing cases one half of the records is still answered, and it must be dropped
    // along with the missing half. With a limit of two, the request for three channels is answered
    // short and split, and all three come back. In the last case the split goes on until 4242
    // stands alone and is left out.
    const Case cases[] = {{"whole", known, std::nullopt, std::nullopt, all},
                          {"values failed", known, IoPosition::UpdateBlockChannelData, std::nullopt, {}},
                          {"configurations failed", known, IoPosition::GetBlockChannelData, std::nullopt, {}},
                          {"at most two records an answer", known, std::nullopt, 2, all},
                          {"one channel unknown", {1001, 4242, 1003}, std::nullopt, std::nullopt, {1001, 1003}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failed)
            Fail(*c.failed);
        Server(1).SetAnswerLimit(c.answerLimit);
        HostListReads::ChannelUpdateRecords values;
        HostListReads::ChannelConfigurationRecords configurations;
        Stale(values, configurations);
        EXPECT_EQ(Host().ReadChannelBlocks(c.channels, values, configurations), S_OK);
        std::set<int32_t> kept;
        for (const auto& [channel, record] : values) {
            SCOPED_TRACE(channel);
            kept.insert(channel);
            // Compares with the server's own record of that channel, which would reveal a record
            // filed under a neighbour's number after a split.
            EXPECT_DOUBLE_EQ(record.value, Server(1).ChannelRecord(channel)->value);
            EXPECT_EQ(configurations.count(channel), 1u);
        }
        EXPECT_EQ(kept, c.kept);
        // The loop found a configuration for each value; equal sizes then rule out a configuration
        // without a value.
        EXPECT_EQ(configurations.size(), values.size());
        if (c.kept.contains(1002)) {
            EXPECT_EQ(TagOf(configurations.at(1002)), u"PT1002");
        }
        // The cases share one simulated server, so its failure and its limit are lifted before the
        // next case.
        if (c.failed)
            Server(1).ClearForcedStatus(*c.failed);
        Server(1).SetAnswerLimit(std::nullopt);
    }
}

TEST_F(HostListReadsTest, SummaryListsAreCutToTheAnswerOrEmptiedOnFailure)
{
    RaiseAlarm();
    // Room for eight records with one alarm raised: the vector must shrink to the single record
    // answered.
    std::vector<AlarmSummaryRecord> records(8);
    int32_t value = -1;
    EXPECT_EQ(Host().TakeHistoryReads()->GetSummaryList(0, 8, value, records), kRead);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channelNumber, 1001);
    // The value started at -1, so 1 shows that the read wrote the count.
    EXPECT_EQ(value, 1);

    EXPECT_EQ(
        Host().TakeHistoryReads()->GetSummaryListDetails(0, 4, records, value, nullptr, nullptr, nullptr, 0, nullptr),
        kRead);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channelNumber, 1001);
    // No groups and no ranges of the caller: the show groups and every channel.
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetSummaryListDetails);
    EXPECT_EQ(ValueAt<int32_t>(request, 12 + 4), 1);
    // The request holds 12 bytes, the group table of 1024 bytes and two 8-byte times. The range
    // count follows at 12 + 1024 + 16 = 1052 and the first range at 1056.
    EXPECT_EQ(ValueAt<int32_t>(request, 12 + 1024 + 16), 1);
    EXPECT_EQ(ValueAt<ChannelRange>(request, 12 + 1024 + 20).lower, HostListReads::kFirstSummaryChannel);
    EXPECT_EQ(ValueAt<ChannelRange>(request, 12 + 1024 + 20).upper, HostListReads::kLastSummaryChannel);

    Fail(IoPosition::GetSummaryList);
    Fail(IoPosition::GetSummaryListDetails);
    // Grown again so that an empty vector afterwards can come from nothing but the failed read.
    records.resize(8);
    (void)Host().TakeHistoryReads()->GetSummaryList(0, 8, value, records);
    EXPECT_TRUE(records.empty());
    // A failure says so: the lists' day steps end on it.
    EXPECT_EQ(
        Host().TakeHistoryReads()->GetSummaryListDetails(0, 4, records, value, nullptr, nullptr, nullptr, 0, nullptr),
        kFailed);
    EXPECT_TRUE(records.empty());
    // The link answers a server that misses its deadline with the time-out
    // status: the read fails as one the server refuses.
    Server(1).SetForcedStatus(IoPosition::GetSummaryListDetails, kIoStatusTimedOut);
    Server(1).SetForcedStatus(IoPosition::GetOperatorLog, kIoStatusTimedOut);
    EXPECT_EQ(
        Host().TakeHistoryReads()->GetSummaryListDetails(0, 4, records, value, nullptr, nullptr, nullptr, 0, nullptr),
        kFailed);
    std::vector<OperatorLogReadEntry> entries;
    // The empty braces stand for times that are not given; a time-out has to be reported here in
    // the same way.
    EXPECT_EQ(Host().TakeHistoryReads()->GetOperatorLog(0, 4, entries, value, {}, {}, OperatorLogFilter{}), kFailed);
}

// The history reads run aside while the GUI thread goes on: they read the
// show groups of the moment they were taken, never the table the GUI thread
// sets meanwhile.
TEST_F(HostListReadsTest, TheHistoryReadsKeepTheShowGroupsTheyWereTakenWith)
{
    RaiseAlarm();
    // Has to be taken before the table changes below: this is the moment whose show groups the
    // reads keep.
    const std::shared_ptr<Drawing::IHistoryReads> reads = Host().TakeHistoryReads();
    GroupTable other{};
    other.entries[7] = 1;
    serverCalls->SetShowGroups(other);
    std::vector<AlarmSummaryRecord> records;
    int32_t value = 0;
    EXPECT_EQ(reads->GetSummaryListDetails(0, 4, records, value, nullptr, nullptr, nullptr, 0, nullptr), kRead);
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetSummaryListDetails);
    // Group 1 at byte 16 is still set and group 7 at byte 40 is not, so the request was built from
    // the earlier table.
    EXPECT_EQ(ValueAt<int32_t>(request, 12 + 4), 1);
    EXPECT_EQ(ValueAt<int32_t>(request, 12 + 7 * 4), 0);
}

TEST_F(HostListReadsTest, SummaryListNeverAsksForMoreThanTheCallerMadeRoomFor)
{
    RaiseAlarm();
    std::vector<AlarmSummaryRecord> records(2);
    int32_t value = 0;
    (void)Host().TakeHistoryReads()->GetSummaryList(0, 50, value, records);
    // The caller asks for 50 but the vector has room for 2, so the request carries the smaller
    // number. The one alarm raised then cuts the vector to a single record.
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::GetSummaryList), 8), 2);
    EXPECT_EQ(records.size(), 1u);
}

TEST_F(HostListReadsTest, DisplayTimesReachTheServerAsServerTimes)
{
    // Two hours ahead of UTC.
    const TestSupport::TimeZoneGuard zone("UTC-2");
    // The simulated clock counts milliseconds, while the times of these requests are in seconds.
    const int64_t from = IoServerSimulator::kDefaultClockMs / 1000;
    const int64_t to = from + 3600;
    std::vector<AlarmSummaryRecord> records;
    std::vector<OperatorLogReadEntry> entries;
    int32_t value = 0;
    // The times come right after the group table: the first at byte 1036 and the second eight
    // bytes on.
    const std::size_t timesAt = 12 + 1024;

    // A local reading is what a clock on the wall shows, with no zone attached. The read decides
    // which moment it means, from the local time setting.
    const std::chrono::local_seconds fromReading{std::chrono::seconds{from}};
    const std::chrono::local_seconds toReading{std::chrono::seconds{to}};

    EXPECT_EQ(Host().TakeHistoryReads()->GetSummaryListDetails(0, 4, records, value, &fromReading, &toReading, nullptr,
                                                               0, nullptr),
              kRead);
    EXPECT_EQ(ValueAt<int64_t>(LastRequest(1, IoPosition::GetSummaryListDetails), timesAt), from);
    EXPECT_EQ(
        Host().TakeHistoryReads()->GetOperatorLog(0, 4, entries, value, fromReading, toReading, OperatorLogFilter{}),
        kRead);
    // The operator log request carries its times as 32-bit values at bytes 8 and 12, unlike the
    // 64-bit times of the summary request.
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::GetOperatorLog), 8), from);

    // From here on the same readings are taken as local time. The station is two hours ahead, so
    // the server must be asked for moments 2 * 3600 = 7200 seconds earlier.
    printTexts->SetLocalTime(true);
    EXPECT_EQ(Host().TakeHistoryReads()->GetSummaryListDetails(0, 4, records, value, &fromReading, &toReading, nullptr,
                                                               0, nullptr),
              kRead);
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetSummaryListDetails);
    EXPECT_EQ(ValueAt<int64_t>(request, timesAt), from - 7200);
    EXPECT_EQ(ValueAt<int64_t>(request, timesAt + 8), to - 7200);
    EXPECT_EQ(
        Host().TakeHistoryReads()->GetOperatorLog(0, 4, entries, value, fromReading, toReading, OperatorLogFilter{}),
        kRead);
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::GetOperatorLog), 8), from - 7200);
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::GetOperatorLog), 12), to - 7200);
}

// A shown day's first and last second, read on the station's clock, reach
// the server as the moments that bound that day there: once converted, on
// a day that loses an hour too; under GMT the day is the UTC day.
TEST_F(HostListReadsTest, TheOperatorLogIsAskedForTheShownDayExactly)
{
    // day is midnight of the date, counted as if the clock on the wall ran on UTC; from and to are
    // the true UTC seconds that the request must carry.
    struct Case {
        const char* zone;
        bool local;
        int64_t day;
        int64_t from;
        int64_t to;
    };
    constexpr int64_t kJanuary16 = 1768521600; // 2026-01-16
    constexpr int64_t kMarch31 = 1711843200;   // 2024-03-31, daylight saving starts in Berlin
    constexpr int64_t kJuly16 = 1784160000;    // 2026-07-16
    const Case cases[] = {
        {"Europe/Berlin", true, kJanuary16, 1768518000, 1768604399},    // 15th 23:00 to 16th 22:59:59 UTC
        {"America/New_York", true, kJanuary16, 1768539600, 1768625999}, // 16th 05:00 to 17th 04:59:59 UTC
        {"Europe/Berlin", true, kMarch31, 1711839600, 1711922399},      // 30th 23:00 to 31st 21:59:59 UTC
        {"Asia/Kathmandu", true, kJanuary16, 1768500900, 1768587299},   // 15th 18:15 to 16th 18:14:59 UTC
        {"America/St_Johns", true, kJuly16, 1784169000, 1784255399},    // 16th 02:30 to 17th 02:29:59 UTC
        {"Europe/Berlin", false, kJanuary16, kJanuary16, kJanuary16 + 86399},
        {"America/St_Johns", false, kJuly16, kJuly16, kJuly16 + 86399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.local ? " local " : " GMT ") + std::to_string(c.day));
        const TestSupport::TimeZoneGuard zone(c.zone);
        printTexts->SetLocalTime(c.local);
        const std::chrono::local_seconds dayStart{std::chrono::seconds{c.day}};
        std::vector<OperatorLogReadEntry> entries;
        int32_t total = 0;
        // Adding 86399 to the reading gives 23:59:59 on the wall clock, also on the day that loses
        // an hour.
        EXPECT_EQ(Host().TakeHistoryReads()->GetOperatorLog(
                      0, 4, entries, total, dayStart, dayStart + std::chrono::seconds{86399}, OperatorLogFilter{}),
                  kRead);
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetOperatorLog);
        EXPECT_EQ(ValueAt<int32_t>(request, 8), c.from);
        EXPECT_EQ(ValueAt<int32_t>(request, 12), c.to);
    }
}

TEST_F(HostListReadsTest, GroupZeroIsTheShownGroupWithItsRecordsAndName)
{
    mainFrame.currentGroup = 1;
    // The entry lies at index 3 but carries group number 1, so the name has to be found by the
    // number and not by the position.
    GroupListEntry& named = app->GetLocalGroupTable()[3];
    named.groupNumber = 1;
    named.holdsGroup = 1;
    std::u16string(u"Main engine").copy(named.name, 41);

    std::vector<int32_t> channels;
    HostListReads::ChannelUpdateRecords values;
    HostListReads::ChannelConfigurationRecords configurations;
    Stale(values, configurations);
    Drawing::StringBuffer name;
    int32_t value = -1;
    EXPECT_EQ(Host().GetGroupChannels(0, 0, 12, value, channels, values, configurations, name), S_OK);
    EXPECT_EQ(channels, (std::vector<int32_t>{1001, 1002, 1003}));
    // The caller passed 0, yet the request names group 1: the shown group is put in before the
    // server is asked.
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::GetGroupLayout), 0), 1);
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(TagOf(configurations.at(1003)), u"DI1003");
    EXPECT_EQ(std::u16string(name.c_str()), u"Main engine");

    Fail(IoPosition::GetGroupLayout);
    // Puts the leftovers back so that the failed read has something to clear; channels still holds
    // the three numbers of the first read.
    Stale(values, configurations);
    Host().GetGroupChannels(1, 0, 12, value, channels, values, configurations, name);
    EXPECT_TRUE(channels.empty());
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(configurations.empty());
}

TEST_F(HostListReadsTest, OperatorLogIsCutToTheAnswerOrEmptiedOnFailure)
{
    OperatorLogEntry entry{};
    // copy adds no terminating null; the zeroed entry provides it.
    std::u16string(u"Pump started").copy(entry.description, 255);
    ASSERT_TRUE(connection->AddToOperatorLog(entry));
    ASSERT_TRUE(connection->AddToOperatorLog(entry));

    std::vector<OperatorLogReadEntry> entries;
    // Starts at a value that no count can have, so 2 shows that the read wrote it.
    int32_t total = -1;
    EXPECT_EQ(Host().TakeHistoryReads()->GetOperatorLog(0, 10, entries, total, {}, {}, OperatorLogFilter{}), kRead);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(total, 2);
    OperatorLogEntry read{};
    // The read record: user name, level, date, time, source, description.
    std::memcpy(read.userName, entries[1].data, sizeof(read.userName));
    std::memcpy(&read.clientId, entries[1].data + 72, sizeof(read.clientId));
    // Leaves out the last character of the field, so that the zeroed record still ends the text
    // with a null.
    std::memcpy(read.description, entries[1].data + 76, sizeof(read.description) - sizeof(char16_t));
    EXPECT_EQ(std::u16string(read.description), u"Pump started");

    Fail(IoPosition::GetOperatorLog);
    total = -1;
    EXPECT_EQ(Host().TakeHistoryReads()->GetOperatorLog(0, 10, entries, total, {}, {}, OperatorLogFilter{}), kFailed);
    EXPECT_TRUE(entries.empty());
    // A failed read empties the entries but leaves the caller's total as it was.
    EXPECT_EQ(total, -1);
}

TEST_F(HostListReadsTest, EasPagesAreAskedForTheStationAndEmptiedOnFailure)
{
    std::string error;
    // Two pages are configured for the panel, so two entries and a value of 2 are expected below.
    ASSERT_TRUE(Server(1).LoadConfigurationText("[eas panel 21]\npage = 1 Overview\npage = 4 Alarm summary\n", error))
        << error;
    // The station at 192.168.1.21 stands at panel 21.
    startedServices->fixedAddress.ipv4 = inet_addr("192.168.1.21");
    std::vector<EasPageEntry> entries;
    int32_t value = 0;
    EXPECT_EQ(Host().GetPanelEasPageData(0, 8, value, entries), S_OK);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(value, 2);
    // The caller passes no panel number; the read takes it from the station's address and puts it
    // first in the request.
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::GetPanelEASPageData), 0), kEasPanel);

    Fail(IoPosition::GetPanelEASPageData);
    Host().GetPanelEasPageData(0, 8, value, entries);
    EXPECT_TRUE(entries.empty());
}

// Reports from the thread it is called on; the second channel's record
// comes with a failure code.
class RecordingReader : public Drawing::IChannelReader {
public:
    // Each record's value is its channel number, so a record filed under the wrong channel would
    // show.
    void UpdateBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                ChannelUpdateCallback callback) override
    {
        Note(keepGoing);
        for (const int32_t channel : channels) {
            _CHANUPDATERECORD record{};
            record.value = channel;
            // The record lives for this turn of the loop only, so the receiver has to copy what it
            // wants to keep. Channel 2 gets a record along with its failure, which shows that the
            // code decides and not the pointer.
            callback(channel == 2 ? E_FAIL : S_OK, channel, &record);
        }
    }
    void GetBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                             ChannelConfigurationCallback callback) override
    {
        Note(keepGoing);
        for (const int32_t channel : channels) {
            const _CHANTEXTRECORD record{};
            callback(channel == 2 ? E_FAIL : S_OK, channel, &record);
        }
    }
    void GetChannelTextValue(const ChannelSet&, const std::atomic<bool>*, ChannelTextCallback) override {}

    // Takes the lock because the two reads may come in on different threads. keptGoing ends up
    // with what the later call saw: a flag that was passed and still set.
    void Note(const std::atomic<bool>* keepGoing)
    {
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        keptGoing = keepGoing != nullptr && keepGoing->load();
    }

    std::mutex mutex;
    std::vector<std::thread::id> threads;
    bool keptGoing = false;
};

TEST(HostListReads, RecordsAreReadOnAPoolThreadAndFailedOnesDropped)
{
    RecordingReader reader;
    HostListReads reads(HostListReads::Services{.channelReader = &reader});
    HostListReads::ChannelUpdateRecords values;
    HostListReads::ChannelConfigurationRecords configurations;
    // The call returns when both reads are done; the checks below rely on that and look at the
    // reader without its lock.
    reads.ReadChannelBlocks({1, 2, 3}, values, configurations);

    // One entry for the values and one for the configurations, neither from the thread of the
    // test.
    ASSERT_EQ(reader.threads.size(), 2u);
    for (const std::thread::id thread : reader.threads)
        EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_TRUE(reader.keptGoing);
    // Of the three channels asked for, 2 came with a failure code, which leaves 1 and 3.
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values.count(2), 0u);
    EXPECT_DOUBLE_EQ(values.at(3).value, 3.0);
    EXPECT_EQ(configurations.size(), 2u);
    EXPECT_EQ(configurations.count(2), 0u);
}

TEST(HostListReads, WithoutAConnectionEveryListIsEmpty)
{
    HostListReads reads(HostListReads::Services{});
    // Filled beforehand, so that an empty vector proves the read cleared it even without a
    // connection.
    std::vector<AlarmListEntry> entries(4);
    HostListReads::ChannelUpdateRecords values;
    HostListReads::ChannelConfigurationRecords configurations;
    AlarmListSummary summary{};
    reads.ReadChannelList(kLastAlarmsList, 0, 4, nullptr, entries, values, configurations, summary);
    EXPECT_TRUE(entries.empty());
    std::vector<int32_t> channels;
    Drawing::StringBuffer name(u"kept");
    int32_t value = 0;
    reads.GetGroupChannels(1, 0, 12, value, channels, values, configurations, name);
    EXPECT_TRUE(channels.empty());
    // Unlike the lists, the name is not cleared when there is nothing to read from.
    EXPECT_EQ(std::u16string(name.c_str()), u"kept");
    std::vector<EasPageEntry> pages;
    reads.GetPanelEasPageData(0, 4, value, pages);
    EXPECT_TRUE(pages.empty());
}

} // namespace
