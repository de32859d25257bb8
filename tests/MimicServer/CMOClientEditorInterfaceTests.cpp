/*
 * Drives the facade that mimic pages use to reach the application: channel reads and writes,
 * acknowledgement, settings, commands, display time, language, captions and colours. The fixture
 * starts an application over a simulated server and attaches it through a static call, which is
 * how a facade built without arguments finds it. Tests then check either the facade's answer or
 * the calls and records the simulator received. Two tests run without the fixture, one for the
 * static colour helpers and one for the answers given when no application is attached.
 */
#include "MimicServer/CMOClientEditorInterface.h"

#include "MimicServer/CMOTrendDlg.h"
#include "MimicServer/CMOTrendMemory.h"
#include "MimicServer/MimicTrendTypes.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "TestSupport/QtApplication.h"
#include "app/desktop/QtShellFonts.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationIni.h"

#include "TestSupport/TimeZoneGuard.h"
#include "app/CZentavialApp.h"
#include "app/ChannelWriteLog.h"
#include "app/FakeMainFrame.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/PrintTexts.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"
#include "connection/IoStatus.h"
#include "connection/RoleMethodsFixture.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLocale>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Keeps the posted command ids in order, so a test can check both which commands went out and
// their sequence.
class RecordingMainFrame : public FakeMainFrame {
public:
    void PostCommand(int32_t commandId) override { posted.push_back(commandId); }
    std::vector<int32_t> posted;
};

// The facade attached to an application started over the in-process
// simulated server (slot 1, the test channels 1001..1005).
class CMOClientEditorInterfaceTest : public RoleMethodsFixture {
protected:
    // The base goes first because the connection it provides is used right after it. Permissions
    // come before the acknowledge requests, which hold a reference to them, and the services are
    // filled before the application starts on them.
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        settings.allowAck = 1;
        // The 4 here and the 45 below are read back through the facade by
        // SettingsAndMainFrameCommands.
        settings.zentavialApplicationNumber = 4;
        settings.usePickActionTimer = 1;
        settings.pickActionTimerSec = 45;
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        acknowledge = std::make_unique<AcknowledgeRequests>(
            settings, AcknowledgeRequests::Services{*connection, mainFrame, panel, *permissions, password});
        panel.running = false;
        Start({1});
        services = std::make_unique<TestAppServices>(connection.get());
        services->settings = &settings;
        services->permissions = permissions.get();
        services->acknowledge = acknowledge.get();
        services->mainFrame = &mainFrame;
        app = std::make_unique<CZentavialApp>();
        app->StartServices(services->Started());
        CMOClientEditorInterface::AttachApplication(app.get());
        // Start-up may have called the server itself; clearing the logs lets the tests count only
        // their own calls.
        ClearCallLogs();
    }
    // Undone in reverse order, so each object goes before those it points to. Detaching comes
    // first because the attached application is shared by all facades and would otherwise outlast
    // this test as a dangling pointer.
    void TearDown() override
    {
        CMOClientEditorInterface::AttachApplication(nullptr);
        app.reset();
        services.reset();
        acknowledge.reset();
        permissions.reset();
        RoleMethodsFixture::TearDown();
    }

    // The services and permissions refer to this object, so a test can change a setting after
    // SetUp and the facade's next answer follows it.
    StationSettings settings;
    RecordingMainFrame mainFrame;
    servercalls_test::FakeEasPanel panel;
    servercalls_test::FakeAcknowledgePassword password;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<AcknowledgeRequests> acknowledge;
    std::unique_ptr<TestAppServices> services;
    std::unique_ptr<CZentavialApp> app;
    CMOClientEditorInterface facade;
};

TEST_F(CMOClientEditorInterfaceTest, BlockReadsFillValueAndConfigurationRecords)
{
    const std::array<int32_t, 3> channels{1001, 1002, 1005};
    std::array<_CHANUPDATERECORD, 3> values{};
    std::array<_CHANTEXTRECORD, 3> configurations{};
    // Results are stored in the order of the channels asked for: index 0 is 1001 and index 1 is
    // 1002, which the single reads below rely on.
    ASSERT_TRUE(facade.UpdateBlockChannelData(3, channels.data(), values.data()).IsWhole());
    ASSERT_TRUE(facade.GetBlockChannelData(3, channels.data(), configurations.data()).IsWhole());
    EXPECT_EQ(platform::TextOfField(configurations[0].description), u"Cooling water temperature");
    for (const _CHANTEXTRECORD& record : configurations)
        EXPECT_FALSE(platform::TextOfField(record.tagName).empty());

    _CHANTEXTRECORD one{};
    ASSERT_TRUE(facade.GetChannelData(1001, one));
    // Compares every byte, padding included, which works because both buffers start zeroed. A
    // single read must give the same record as the block read.
    EXPECT_EQ(std::memcmp(&one, &configurations[0], sizeof one), 0);
    _CHANUPDATERECORD value{};
    ASSERT_TRUE(facade.UpdateChannelData(1002, value));
    EXPECT_EQ(value.value, values[1].value);
}

// The older trend area's memory source, on the application as the area
// finds it: each pen's limit and current value come from the group's value
// records.
TEST_F(CMOClientEditorInterfaceTest, TrendMemoryPensCarryTheGroupsLimitsAndValues)
{
    // The servers the start-up publishes to the pages' reads.
    app->SetAccessorContext({connection.get(), 0, 1, 0});
    // The cast yields null if the application does not implement the reader interface.
    CMOTrendMemory memory(dynamic_cast<Drawing::ITrendReader*>(CMOClientEditorInterface::Application()), 1);
    ASSERT_TRUE(memory.Load());
    TrendPenInfo pen;
    ASSERT_TRUE(memory.GetPenInfo(0, pen));
    EXPECT_EQ(pen.channel, 1001);
    EXPECT_EQ(pen.limit, 80.0);
    EXPECT_EQ(pen.further, 62.25);
    ASSERT_TRUE(memory.GetPenInfo(1, pen));
    EXPECT_EQ(pen.limit, 2.5);

    // All three slots are made to fail, so no other server can answer in place of slot 1.
    for (int32_t slot = 1; slot <= 3; ++slot)
        Server(slot).SetForcedStatus(IoPosition::UpdateGroupData, kIoStatusFail,
                                     IoServerSimulator::ForcedMode::AfterApplying);
    // A new object, since the first one already holds loaded data.
    CMOTrendMemory failing(dynamic_cast<Drawing::ITrendReader*>(CMOClientEditorInterface::Application()), 1);
    EXPECT_FALSE(failing.Load());
}

TEST_F(CMOClientEditorInterfaceTest, WriteChannelValueChangesTheSimulatorsChannel)
{
    // 61.25 has an exact binary form, so comparing with equality is sound after the round trip.
    const double written = 61.25;
    // The tank level, an analogue channel.
    ASSERT_TRUE(facade.WriteChannelValue(1004, &written));
    _CHANUPDATERECORD read{};
    ASSERT_TRUE(facade.UpdateChannelData(1004, read));
    EXPECT_EQ(read.value, written);
    EXPECT_GT(CallsOf(1, IoPosition::SetChannelData), 0);

    // A read that fails: nothing is written.
    ClearCallLogs();
    // The facade reads the channel's record before writing it. With that read failing there is
    // nothing to base the write on, so the call answers no and SetChannelData is not reached.
    Server(1).SetForcedStatus(IoPosition::UpdateChannelData, kIoStatusFail,
                              IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_FALSE(facade.WriteChannelValue(1004, &written));
    Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);
    EXPECT_EQ(CallsOf(1, IoPosition::SetChannelData), 0);
    EXPECT_FALSE(facade.WriteChannelValue(1004, nullptr));
}

TEST_F(CMOClientEditorInterfaceTest, WriteChannelValueGivesAValueOfOneItsDigitalState)
{
    struct Case {
        double value;
        bool digitalOne;
    };
    // 1.00005 still counts as one, so the comparison has a small tolerance; the value itself goes
    // out unrounded. 0 and 61.25 leave the status bit clear.
    const Case cases[] = {{1.0, true}, {61.25, false}, {1.00005, true}, {0.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Without this the records of earlier cases would still be in the log and the count of one
        // would fail.
        ClearCallLogs();
        ASSERT_TRUE(facade.WriteChannelValue(1004, &c.value));
        const std::vector<_CHANUPDATERECORD> written = WrittenRecords(Server(1));
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].value, c.value);
        EXPECT_EQ((written[0].status & kChannelStatusLimit1) != 0, c.digitalOne);
    }
}

TEST_F(CMOClientEditorInterfaceTest, AnAcknowledgeReachesTheServer)
{
    EXPECT_TRUE(facade.CanAcknowledge());
    EXPECT_TRUE(facade.AcknowledgeChannel(1001, 0x3));
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeChannel), 1);
    // The request starts with the channel number in four bytes. The size is asserted before the
    // copy, and memcpy avoids reading an integer from a byte buffer that may not be aligned for
    // it.
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::AcknowledgeChannel);
    int32_t channel = 0;
    ASSERT_GE(request.size(), sizeof channel);
    std::memcpy(&channel, request.data(), sizeof channel);
    EXPECT_EQ(channel, 1001);
    EXPECT_TRUE(facade.AcknowledgeAll());
    // Acknowledging everything goes out as a forced command, a different server method from the
    // one used for a single channel.
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 1);
}

TEST_F(CMOClientEditorInterfaceTest, SettingsAndMainFrameCommands)
{
    EXPECT_EQ(facade.GetApplicationNumber(), 4.0);
    // A channel names this station only through a running page's values.
    EXPECT_FALSE(facade.IsPickTargetThisApplication(4));
    int32_t seconds = 0;
    EXPECT_TRUE(facade.GetPickActionTimer(seconds));
    EXPECT_EQ(seconds, 45);
    // Neither an index of 3 nor a negative one gives a path here; both return empty text.
    EXPECT_TRUE(facade.GetFolderPath(3).empty());
    EXPECT_TRUE(facade.GetFolderPath(-1).empty());

    facade.ShowSystemInformation(0);
    facade.PostMainFrameCommand(0, 32785, 0);
    // The system information call is itself a posted command, so it appears first, followed by the
    // id that was passed on as it stands.
    EXPECT_EQ(mainFrame.posted, (std::vector<int32_t>{CMOClientEditorInterface::kCommandSystemInformation, 32785}));
}

TEST_F(CMOClientEditorInterfaceTest, TheEasMimicsControlComesFromThePermissions)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 100}, {1, 2}};
    for (const auto& [allow, level] : cases) {
        settings.allowContReas = allow;
        settings.levelEas = level;
        // A start value of -1 matches no expected result, so an output left unwritten is noticed.
        int32_t allowShown = -1;
        int32_t levelShown = -1;
        facade.GetEasMimicControl(allowShown, levelShown);
        EXPECT_EQ(allowShown, allow);
        EXPECT_EQ(levelShown, level);
    }
    // The settings still hold 1 and 2 from the last case, so the 0 and 100 below can only be the
    // defaults for a missing application.
    CMOClientEditorInterface::AttachApplication(nullptr);
    int32_t allowShown = -1;
    int32_t levelShown = -1;
    facade.GetEasMimicControl(allowShown, levelShown);
    EXPECT_EQ(allowShown, 0);
    EXPECT_EQ(levelShown, 100);
    CMOClientEditorInterface::AttachApplication(app.get());
}

TEST_F(CMOClientEditorInterfaceTest, TheConfigurationToolTargetBecomesTheSelectedChannel)
{
    facade.SetConfigToolTarget(0, 12);
    // The channel is the second argument, and it must arrive in both the application and its main
    // frame.
    EXPECT_EQ(app->SelectedChannel(), 12);
    EXPECT_EQ(mainFrame.selectedChannel, 12);
}

TEST_F(CMOClientEditorInterfaceTest, TheLocalTimeDisplayFollowsTheApplication)
{
    const TestSupport::TimeZoneGuard zone("Europe/Berlin");
    const std::chrono::sys_seconds summerNoon{std::chrono::seconds{1719835200}}; // 2024-07-01 12:00 UTC
    // The same count of seconds read as a local clock, which is what UTC display should show:
    // 12:00. Berlin in July is two hours ahead, so local display shows 14:00.
    const std::chrono::local_seconds utcReading{summerNoon.time_since_epoch()};
    services->printTexts->SetLocalTime(true);
    EXPECT_TRUE(facade.IsLocalTimeDisplay());
    EXPECT_EQ(facade.ToDisplayTime(summerNoon), app->ToDisplayTime(summerNoon));
    EXPECT_EQ(facade.ToDisplayTime(summerNoon), utcReading + std::chrono::hours{2});
    services->printTexts->SetLocalTime(false);
    EXPECT_FALSE(facade.IsLocalTimeDisplay());
    EXPECT_EQ(facade.ToDisplayTime(summerNoon), utcReading);
}

// The older trend area's dialog in the application's dialog font: the
// alternative language's face from the server while that language is in use.
TEST_F(CMOClientEditorInterfaceTest, TheTrendWindowDialogTakesTheApplicationsDialogFont)
{
    TestSupport::EnsureQtApplication();
    std::string error;
    // The face has to be on the server before LoadAltLanguageFont asks for it below.
    ASSERT_TRUE(Server(1).LoadConfigurationText("[font]\nface = DejaVu Serif\nheight = 100\nweight = 400\n", error))
        << error;
    QtShellFonts fonts;
    Drawing::Dictionary dictionary;
    StationIni ini{std::filesystem::path("trend-dialog-ini-folder"), "PC1", 1};
    LanguageSettings language(LanguageSettings::Services{ini, *connection, mainFrame, fonts, dictionary});
    // The alternative language is switched on before its font is loaded, since its face applies
    // only while that language is in use.
    language.SetUseAltLanguage(1);
    language.LoadAltLanguageFont(false);
    ASSERT_EQ(language.AltFaceName(), u"DejaVu Serif");
    servercalls_test::UnwatchedServices unwatched;
    PrintTexts printTexts(settings, PrintTexts::Services{language, mainFrame, fonts, unwatched.serverDetails});
    services->language = &language;
    services->printTexts = &printTexts;
    // Starting again hands the application the language and print texts set just above, in place
    // of those from SetUp.
    app->StartServices(services->Started());

    TrendWindowRequest request;
    request.mode = 1;
    request.dateFormat = "%d-%m-%Y";
    request.timeFormat = "%H:%M:%S";
    // The dialog gets only the request, so the font can reach it only through the attached
    // application.
    const CMOTrendDlg dialog(request);
    // QFontInfo reports the font Qt really uses, not the one requested, so this passes only where
    // DejaVu Serif is installed.
    EXPECT_EQ(QFontInfo(dialog.font()).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(facade.GetLogPixels(), 96);
    // The language, fonts and print texts are locals that die before TearDown, so the application
    // must let go of them here.
    app->StopServices();
}

// Older pages ask the server for their texts in the language the station
// uses: when the server's job message no longer permits the alternative
// language, that is the main one, whatever the INI still holds.
TEST_F(CMOClientEditorInterfaceTest, TheLanguageIndexFollowsTheServersPermission)
{
    std::string error;
    ASSERT_TRUE(Server(1).LoadConfigurationText("[job message]\naltlanguage = 1\n", error)) << error;
    QtShellFonts fonts;
    Drawing::Dictionary dictionary;
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "older-language-ini-folder";
    // The folder must exist before the INI can be written into it.
    std::filesystem::create_directories(folder);
    StationIni ini{folder, "PC1", 1};
    ASSERT_TRUE(ini.WriteProfileInt("Settings", "USEALTLANGUAGE", 1));
    settings.useAltLanguage = 1;
    LanguageSettings language(LanguageSettings::Services{ini, *connection, mainFrame, fonts, dictionary});
    language.SetUseAltLanguage(settings.useAltLanguage);
    services->language = &language;
    app->StartServices(services->Started());

    // With permission given, the station's choice of 1 stands. This makes the later 0 a result of
    // the changed job message alone.
    language.CheckLanguageJobMessage(false);
    ASSERT_EQ(language.UseAltLanguage(), 1);
    EXPECT_EQ(facade.GetUseAltLanguage(), 1);

    // Only the server's message changes; the INI and the setting keep their 1.
    ASSERT_TRUE(Server(1).LoadConfigurationText("[job message]\naltlanguage = 0\n", error)) << error;
    language.CheckLanguageJobMessage(false);
    ASSERT_EQ(language.UseAltLanguage(), 0);
    EXPECT_EQ(facade.GetUseAltLanguage(), 0);
    EXPECT_EQ(std::u16string_view(app->GetLanguageName(0)), u"English");
    // The application must release the local language object before it goes out of scope.
    app->StopServices();
}

TEST_F(CMOClientEditorInterfaceTest, CaptionsByItemType)
{
    // Three texts are longer than their expected captions, to show the cut: "Units xyz" becomes
    // "Units", "Report Type and more" becomes "Report Type" and "min" becomes "m".
    mainFrame.captions = {{10105, u"Tag"},   {10127, u"Channel"},   {10102, u"Description"},
                          {10108, u"Value"}, {10107, u"Units xyz"}, {10125, u"Report Type and more"},
                          {10124, u"min"}};
    struct Case {
        int32_t type;
        const char16_t* caption;
    };
    // Types such as 1, 24 and 32 expect texts that are not in the frame's list, so they do not
    // depend on it. Types 29 to 31, 34 and 35 repeat the captions of 7, 2, 3, 8 and 9. Unknown
    // types, negative ones included, give empty text.
    const Case cases[] = {{0, u""},
                          {1, u"#"},
                          {2, u"Tag"},
                          {3, u"Channel"},
                          {6, u"Report Type"},
                          {7, u"Description"},
                          {8, u"Value"},
                          {9, u"Units"},
                          {17, u"m"},
                          {20, u""},
                          {24, u"Group"},
                          {25, u"Mimic"},
                          {29, u"Description"},
                          {30, u"Tag"},
                          {31, u"Channel"},
                          {34, u"Value"},
                          {35, u"Units"},
                          {32, u"High\nRange"},
                          {33, u"Low\nRange"},
                          {44, u""},
                          {-1, u""}};
    for (const Case& c : cases)
        EXPECT_EQ(facade.GetCaption(c.type), c.caption) << c.type;
}

TEST(CMOClientEditorInterface, ColoursAndShadows)
{
    // The lowest byte is red and is written first. Each component takes four hex digits with its
    // value in the upper two, so 0x12 becomes 1200.
    EXPECT_EQ(CMOClientEditorInterface::FormatLooxColor(0x563412u), "#120034005600");
    EXPECT_EQ(CMOClientEditorInterface::ParseLooxColor("#120034005600"), 0x563412u);
    // Text of the wrong length and colour names both give 0, which is also black, so a caller
    // cannot tell the two apart.
    EXPECT_EQ(CMOClientEditorInterface::ParseLooxColor("#12003400"), 0u);
    EXPECT_EQ(CMOClientEditorInterface::ParseLooxColor("red"), 0u);
    for (uint32_t colour : {0u, 0xFFFFFFu, 0x123456u, 0xABCDEFu})
        EXPECT_EQ(CMOClientEditorInterface::ParseLooxColor(CMOClientEditorInterface::FormatLooxColor(colour)), colour);

    struct Case {
        uint32_t colour;
        bool raised;
        uint32_t first;
        uint32_t second;
    };
    // Each component is scaled on its own: 0xFF gives 0xE1 for the light edge and 0x64 for the
    // dark one, and 0 stays 0. Raised puts the light edge first, and sunken swaps them.
    const Case cases[] = {{0xFFFFFF, true, 0xE1E1E1, 0x646464},
                          {0xFFFFFF, false, 0x646464, 0xE1E1E1},
                          {0x000000, true, 0, 0},
                          {0x0000FF, true, 0x0000E1, 0x000064}};
    for (const Case& c : cases) {
        // Starting at 1 makes the black case meaningful, because its expected zeros must really be
        // written.
        uint32_t first = 1;
        uint32_t second = 1;
        CMOClientEditorInterface::MakeShadowColors(c.colour, c.raised, first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// The station's separator, read once at start-up, whatever the locale of
// the moment says.
TEST_F(CMOClientEditorInterfaceTest, NumbersTakeTheStationsDecimalSeparator)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The setting contradicts the locale in both halves: a comma under a US locale, then a point
    // under a Dutch one.
    settings.decimalSeparator = u",";
    std::u16string text = u"12.5";
    EXPECT_TRUE(facade.ApplyDecimalSeparator(text));
    EXPECT_EQ(text, u"12,5");
    text = u"125";
    // The answer tells whether the text changed, so a number without a point gives false, as does
    // replacing a point by a point below.
    EXPECT_FALSE(facade.ApplyDecimalSeparator(text));
    EXPECT_EQ(text, u"125");
    settings.decimalSeparator = u".";
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    text = u"12.5";
    EXPECT_FALSE(facade.ApplyDecimalSeparator(text));
    EXPECT_EQ(text, u"12.5");
    QLocale::setDefault(before);
}

// Runs without the fixture and relies on its TearDown having detached any earlier application.
TEST(CMOClientEditorInterface, DecimalSeparatorAndNoApplication)
{
    CMOClientEditorInterface facade;
    // Without an application numbers keep the point.
    std::u16string text = u"12.5";
    EXPECT_FALSE(facade.ApplyDecimalSeparator(text));
    EXPECT_EQ(text, u"12.5");

    // Without an application every call answers no.
    const double value = 1;
    _CHANUPDATERECORD record{};
    const int32_t channel = 1001;
    EXPECT_FALSE(facade.WriteChannelValue(1001, &value));
    // Count and pointers are valid, so the failure can only come from the missing application.
    EXPECT_TRUE(facade.UpdateBlockChannelData(1, &channel, &record).IsFailed());
    EXPECT_FALSE(facade.AcknowledgeAll());
    EXPECT_EQ(facade.GetCaption(2), u"");
    EXPECT_EQ(facade.GetApplicationNumber(), 0.0);
    // With no scheme to consult, the colour comes back as it was given.
    EXPECT_EQ(facade.GetSchemeColor(0x123456), 0x123456u);
}

} // namespace
