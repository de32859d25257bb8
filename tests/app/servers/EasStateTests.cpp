/*
 * Feeds EasState with hand-made records and checks what it derives from them: group flags, the
 * attendance countdown, cabin texts and alarm counts. A test fills a record, hands it over with
 * SetEasGlobalData and then queries; after changing the record it hands it over again. The first
 * fixture has no server connection and a clock the test can move. The second connects to a
 * simulated server to check the texts fetched from there and the fallback when that call fails.
 */
#include "app/servers/EasState.h"

#include "app/ServerCallFakes.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using servercalls_test::FakeMainFrame;

class EasStateTest : public ::testing::Test {
protected:
    EasState MakeState()
    {
        // The null pointer is the server connection. The clock reads nowMs at each call, so moving
        // that field changes the next countdown text; as it refers to the fixture, the state must
        // not outlive it.
        return EasState(settings,
                        EasState::Services{&language, &mainFrame, &permissions, nullptr, [this] { return nowMs; }});
    }

    void SetJobMessage(uint8_t cabinTextsFromServer, uint8_t countdownShown)
    {
        JobMessageList message{};
        message.cabinTextsFromServer = cabinTextsFromServer;
        message.attendanceCountdownShown = countdownShown;
        language.SetJobMessage(message);
    }

    StationSettings settings;
    servercalls_test::QuietLanguage quietLanguage;
    // Refers into quietLanguage and must be declared after it. The permissions need the settings
    // above them in the same way.
    LanguageSettings& language = quietLanguage.language;
    FakeMainFrame mainFrame;
    StationPermissions permissions{settings, nullptr};
    int64_t nowMs = 1704067200000; // an even second
};

TEST_F(EasStateTest, GroupFlagBitsOfTheCabinFields)
{
    EasState state = MakeState();
    EasGlobalRecord record{};
    // The low byte holds a cabin number and the bits from 8 up are a mask, one bit for each cabin.
    // Kind 0 accepts either, so cabin 3 matches here by its number alone.
    record.cabin = 3; // the cabin number only, no mask bit
    state.SetEasGlobalData(record);
    EXPECT_TRUE(state.TestGroupFlagBits(0, 3));
    EXPECT_FALSE(state.TestGroupFlagBits(0, 4));
    EXPECT_FALSE(state.TestGroupFlagBits(13, 3)); // byte 172 clear

    // Bit 13 marks cabin 5 while the low byte still names cabin 3. mask160 uses the same shift, so
    // its bit 15 stands for cabin 7.
    record.cabin = 3u | 1u << (5 + 8);
    record.mask160 = 1u << (7 + 8);
    state.SetEasGlobalData(record);
    EXPECT_TRUE(state.TestGroupFlagBits(0, 5));
    EXPECT_FALSE(state.TestGroupFlagBits(0, 7)); // mask 160 counts only with byte 168
    EXPECT_TRUE(state.TestGroupFlagBits(1, 7));
    // The flags array begins with record byte 167, so each index is written as the byte's offset
    // minus 167.
    record.flags[168 - 167] = 1;
    record.flags[172 - 167] = 1;
    state.SetEasGlobalData(record);
    EXPECT_TRUE(state.TestGroupFlagBits(0, 7));
    EXPECT_TRUE(state.TestGroupFlagBits(13, 3));
}

TEST_F(EasStateTest, BitTestsAreFalseFromBit24On)
{
    EasState state = MakeState();
    EasGlobalRecord record{};
    // Index 23 uses bit 31, the last one of the shifted masks; 24 would need bit 32. The low byte
    // is 24 as well, which shows that the limit applies before the cabin number is compared.
    record.cabin = 0xFFFFFF00u | 24u;
    record.mask160 = 0xFFFFFFFFu;
    record.otherStationMask = 0xFFFFFFFFu;
    record.mask152 = 0xFFFFFFFFu;
    record.mask196 = 0xFFFFFFFFu;
    record.flags[168 - 167] = 1;
    state.SetEasGlobalData(record);
    for (const int32_t kind : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(state.TestGroupFlagBits(kind, 23));
        EXPECT_FALSE(state.TestGroupFlagBits(kind, 24));
        EXPECT_FALSE(state.TestGroupFlagBits(kind, -1));
    }
}

TEST_F(EasStateTest, CallingStationMasksFollowCallFrom)
{
    EasGlobalRecord record{};
    // With callFrom 2, kind 3 tests this station's mask and kind 6 its state. These masks are not
    // shifted: bit 4 answers for index 4.
    record.callingStations[2].mask = 1u << 4;
    record.callingStations[2].state = 7;
    record.otherStationMask = 1u << 9;
    settings.allowCall = 1;
    settings.callFrom = 2;
    EasState state = MakeState();
    state.SetEasGlobalData(record);
    EXPECT_TRUE(state.TestGroupFlagBits(3, 4));
    EXPECT_FALSE(state.TestGroupFlagBits(3, 9));
    EXPECT_TRUE(state.TestGroupFlagBits(6, 0));

    settings.callFrom = 8; // no calling station of its own
    // The record was not handed over again, so callFrom is read at each query. The shared
    // otherStation mask and state now take the place of the station's own.
    EXPECT_FALSE(state.TestGroupFlagBits(3, 4));
    EXPECT_TRUE(state.TestGroupFlagBits(3, 9));
    EXPECT_FALSE(state.TestGroupFlagBits(6, 0));
    record.otherStationState = 1;
    state.SetEasGlobalData(record);
    EXPECT_TRUE(state.TestGroupFlagBits(6, 0));
}

TEST_F(EasStateTest, FlagByteKinds)
{
    struct Case {
        int32_t offset;
        uint8_t value;
        std::vector<int32_t> trueKinds; // among 2 and 7..12
    };
    // Some kinds look at the value and not just for non-zero: byte 169 sets kind 8 with either
    // value, but kind 7 only with 2. Kind 9 is false in all of these cases.
    const Case cases[] = {
        {167, 1, {2, 7}}, {169, 1, {8}}, {169, 2, {7, 8}}, {171, 1, {7, 10, 11}}, {173, 1, {7, 12}},
    };
    for (const Case& c : cases) {
        // Puts the case into one number for the failure text: 1692 is byte 169 with value 2.
        SCOPED_TRACE(c.offset * 10 + c.value);
        EasState state = MakeState();
        EasGlobalRecord record{};
        record.flags[c.offset - 167] = c.value;
        state.SetEasGlobalData(record);
        for (const int32_t kind : {2, 7, 8, 9, 10, 11, 12}) {
            const bool expected = std::find(c.trueKinds.begin(), c.trueKinds.end(), kind) != c.trueKinds.end();
            EXPECT_EQ(state.TestGroupFlagBits(kind, 0), expected) << "kind " << kind;
        }
    }
    EasState state = MakeState();
    EasGlobalRecord record{};
    // Byte 171 alone gives kind 10. Together with byte 174 it gives kind 9 instead, and kind 10
    // turns false.
    record.flags[171 - 167] = 1;
    record.flags[174 - 167] = 1;
    state.SetEasGlobalData(record);
    EXPECT_TRUE(state.TestGroupFlagBits(9, 0));
    EXPECT_FALSE(state.TestGroupFlagBits(10, 0));
    // Kinds beyond the known ones, 14 and -1, are answered with false.
    EXPECT_FALSE(state.TestGroupFlagBits(14, 0));
    EXPECT_FALSE(state.TestGroupFlagBits(-1, 0));
}

TEST_F(EasStateTest, AttendanceCountdown)
{
    SetJobMessage(0, 1);
    EasState state = MakeState();
    EasGlobalRecord record{};
    // The warning is on from 120 seconds down to and including 0, and off at 121.
    record.countDownWarningSeconds = 120;
    std::u16string text;
    int32_t warning = -1;

    // 89 seconds round to one minute: (89 + 30) / 60 is 1 in whole numbers.
    record.attendanceCountDown = 89;
    state.SetEasGlobalData(record);
    state.FormatAttendanceCountdown(text, warning);
    EXPECT_EQ(warning, 1);
    EXPECT_EQ(state.CountdownState(), EasState::kCountdownWarning);
    EXPECT_EQ(text, u"PATROL TIMER: 01  min."); // an even second: no dot
    nowMs += 1000;
    state.FormatAttendanceCountdown(text, warning);
    EXPECT_EQ(text, u"PATROL TIMER: 01. min.");

    record.attendanceCountDown = 60;
    state.SetEasGlobalData(record);
    state.FormatAttendanceCountdown(text, warning);
    EXPECT_EQ(text, u"PATROL TIMER: 01. min.");

    record.attendanceCountDown = 0;
    state.SetEasGlobalData(record);
    state.FormatAttendanceCountdown(text, warning);
    EXPECT_EQ(text, u"PATROL TIMER: 00  min."); // odd second, but no dot at 0
    EXPECT_EQ(warning, 1);
    EXPECT_EQ(state.CountdownState(), EasState::kCountdownExpired);

    record.attendanceCountDown = 121;
    state.SetEasGlobalData(record);
    state.FormatAttendanceCountdown(text, warning);
    EXPECT_EQ(warning, 0);
    EXPECT_EQ(state.CountdownState(), EasState::kCountdownRunning);
    EXPECT_EQ(text, u"PATROL TIMER: 02. min.");

    record.attendanceCountDown = 120; // at the threshold the warning is on
    state.SetEasGlobalData(record);
    state.FormatAttendanceCountdown(text, warning);
    EXPECT_EQ(warning, 1);

    // The count is still 120, inside the warning range, but byte 170 switches the display off and
    // the warning with it.
    record.flags[170 - 167] = 1;
    state.SetEasGlobalData(record);
    state.FormatAttendanceCountdown(text, warning);
    EXPECT_EQ(text, u"PATROL TIMER: OFF");
    EXPECT_EQ(warning, 0);
    EXPECT_EQ(state.CountdownState(), EasState::kCountdownOff);
}

TEST_F(EasStateTest, CountdownMinutesRoundToTheNearest)
{
    SetJobMessage(0, 1);
    EasState state = MakeState();
    EasGlobalRecord record{};
    record.countDownWarningSeconds = 10;
    nowMs = 1000; // an odd second: the dot shows while counting
    // Half a minute rounds up: 29 gives 00 and 30 gives 01, 89 gives 01 and 90 gives 02. At 3570
    // the text shows 60 minutes, without going over to hours.
    const struct {
        uint64_t seconds;
        const char16_t* text;
    } cases[] = {{1, u"PATROL TIMER: 00. min."},    {29, u"PATROL TIMER: 00. min."},  {30, u"PATROL TIMER: 01. min."},
                 {89, u"PATROL TIMER: 01. min."},   {90, u"PATROL TIMER: 02. min."},  {149, u"PATROL TIMER: 02. min."},
                 {3569, u"PATROL TIMER: 59. min."}, {3570, u"PATROL TIMER: 60. min."}};
    for (const auto& c : cases) {
        record.attendanceCountDown = c.seconds;
        state.SetEasGlobalData(record);
        std::u16string text;
        int32_t warning = -1;
        state.FormatAttendanceCountdown(text, warning);
        EXPECT_EQ(text, c.text) << c.seconds;
    }
}

TEST_F(EasStateTest, CountdownNotShownByTheJobMessage)
{
    SetJobMessage(0, 0);
    EasState state = MakeState();
    EasGlobalRecord record{};
    // 10 seconds would be deep in the warning range, so OFF and warning 0 come from the job
    // message alone.
    record.attendanceCountDown = 10;
    record.countDownWarningSeconds = 120;
    state.SetEasGlobalData(record);
    std::u16string text;
    int32_t warning = -1;
    state.FormatAttendanceCountdown(text, warning);
    EXPECT_EQ(text, u"PATROL TIMER: OFF");
    EXPECT_EQ(warning, 0);
}

TEST_F(EasStateTest, CabinTextsWithoutTheServersTexts)
{
    SetJobMessage(0, 0);
    EasState state = MakeState();
    state.SetTopButtonDescription(6, u"Dead man");
    state.SetTopButtonDescription(13, u"Cabin");
    // The old text and the -1 below show that both outputs are overwritten, even by the call for
    // button 14, which returns false.
    std::u16string text = u"old";
    int32_t flag = -1;
    EXPECT_TRUE(state.GetCabinTextRemote(6, text, flag));
    EXPECT_EQ(text, u"Dead man");
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(state.GetCabinTextRemote(13, text, flag));
    EXPECT_EQ(text, u"Cabin");
    EXPECT_FALSE(state.GetCabinTextRemote(14, text, flag));
    EXPECT_EQ(text, u"");
    EXPECT_EQ(flag, 0);
}

TEST_F(EasStateTest, DeadManCaptionsFollowThePermissionAndTheStateBytes)
{
    SetJobMessage(1, 0);
    struct Case {
        int resetKub;
        uint8_t first;
        uint8_t second;
        std::u16string text;
        int32_t flag;
    };
    // With the permission the first byte goes before the second, so 1 and 1 give "Reset KUB".
    // Without it both bytes are ignored and the button keeps its own description with flag 0.
    const Case cases[] = {
        {1, 1, 0, u"Reset KUB", 1},   {1, 1, 1, u"Reset KUB", 1},
        {1, 0, 1, u"Reset D.man", 1}, {1, 0, 0, u"Dead man", 0}, // no server: the own description, flag 0
        {0, 1, 1, u"Dead man", 0},
    };
    for (const Case& c : cases) {
        // The three digits are permission, first and second byte: 101 is the case that gives
        // "Reset D.man".
        SCOPED_TRACE(c.resetKub * 100 + c.first * 10 + c.second);
        settings.resetKub = c.resetKub;
        EasState state = MakeState();
        state.SetTopButtonDescription(6, u"Dead man");
        state.SetLastAlarmFlags(c.first, c.second);
        std::u16string text;
        int32_t flag = -1;
        EXPECT_TRUE(state.GetCabinTextRemote(6, text, flag));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(EasStateTest, AlarmCountEntriesAndCabinDescriptions)
{
    EasState state = MakeState();
    AlarmCountRecord counts{};
    counts.entries[4] = {7, 8, 9};
    state.SetAlarmCounts(counts);
    // Starts with ones, so the zeros read for the unfilled entry 5 cannot be left over from the
    // start value.
    AlarmGroupCounts entry{1, 1, 1};
    state.GetAlarmCountEntry(4, entry);
    EXPECT_EQ(entry.unacknowledged, 7);
    EXPECT_EQ(entry.acknowledgedActive, 9);
    state.GetAlarmCountEntry(5, entry);
    EXPECT_EQ(entry.unacknowledged, 0);
    EXPECT_EQ(entry.carried, 0);
    EXPECT_EQ(entry.acknowledgedActive, 0);

    mainFrame.cabinTexts[23] = u"Galley";
    EXPECT_EQ(state.GetCabinDescriptionText(23), u"Galley");
    EXPECT_EQ(state.GetCabinDescriptionText(24), u"");
}

// Adds the simulated server and its connection to the same set of helpers, for the texts that
// EasState asks the server for.
class EasStateServerTest : public RoleMethodsFixture {
protected:
    StationSettings settings;
    servercalls_test::QuietLanguage quietLanguage;
    LanguageSettings& language = quietLanguage.language;
    FakeMainFrame mainFrame;
    StationPermissions permissions{settings, nullptr};
};

TEST_F(EasStateServerTest, CabinTextsFromTheServersTopButtons)
{
    std::string error;
    // Button 13 has no alternative text, so with the alternative language on it still answers
    // "Cabin 7", while button 6 answers "Anwesend".
    ASSERT_TRUE(Server(1).LoadConfigurationText(
        "[top button 6]\ntext = Attend\nalttext = Anwesend\n[top button 13]\ntext = Cabin 7\n", error))
        << error;
    Start({1});
    JobMessageList message{};
    message.cabinTextsFromServer = 1;
    language.SetJobMessage(message);
    language.SetUseAltLanguage(1);
    settings.acceptUnattended = 1;
    EasState state(settings, EasState::Services{&language, &mainFrame, &permissions, connection.get(), {}});
    state.SetTopButtonDescription(12, u"Twelve");
    EasGlobalRecord record{};
    // The returned flags come from these bytes: 172 for button 13 and 173 for button 6. The
    // different values 1 and 2 keep a mix-up from passing.
    record.flags[172 - 167] = 1;
    record.flags[173 - 167] = 2;
    state.SetEasGlobalData(record);

    std::u16string text;
    int32_t flag = -1;
    ASSERT_TRUE(state.GetCabinTextRemote(13, text, flag));
    EXPECT_EQ(text, u"Cabin 7");
    EXPECT_EQ(flag, 1);
    ASSERT_TRUE(state.GetCabinTextRemote(6, text, flag));
    EXPECT_EQ(text, u"Anwesend");
    EXPECT_EQ(flag, 2);
    // Button 6 was asked last, so the request is the one for it: three 32-bit numbers with the
    // button first.
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetTopButtonDesc);
    int32_t sent[3] = {};
    // Guards the copy below against reading past the end of a short request.
    ASSERT_GE(request.size(), sizeof(sent));
    std::memcpy(sent, request.data(), sizeof(sent));
    EXPECT_EQ(sent[0], 6);
    EXPECT_EQ(sent[1], 1);
    EXPECT_EQ(sent[2], 1);

    // Other buttons never ask the server.
    ClearCallLogs();
    ASSERT_TRUE(state.GetCabinTextRemote(12, text, flag));
    EXPECT_EQ(text, u"Twelve");
    // The count of 0 below covers this call alone, because the logs were cleared just before it.
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(CallsOf(1, IoPosition::GetTopButtonDesc), 0);

    // A failed call falls back to the own description.
    Server(1).SetForcedStatus(IoPosition::GetTopButtonDesc, 5, IoServerSimulator::ForcedMode::AfterApplying);
    state.SetTopButtonDescription(13, u"Own cabin");
    ASSERT_TRUE(state.GetCabinTextRemote(13, text, flag));
    EXPECT_EQ(text, u"Own cabin");
    // Byte 172 is still 1, so the fallback drops the flag along with the server's text.
    EXPECT_EQ(flag, 0);
}

} // namespace
