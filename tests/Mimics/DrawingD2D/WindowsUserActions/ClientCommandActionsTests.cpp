// The client command actions against the simulated server through the
// application's host: skip, print, the TOP button, dimming, the general
// commands, the stop horn and the KUB dead-man reset.

#include "Mimics/DrawingD2D/WindowsUserActions/HandleTOPButtonPressedCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/PrintZentavialPagesCA.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "StationActionHost.h"
#include "app/station/IColorSchemeStore.h"
#include "connection/AlarmRecords.h"
#include "connection/ChannelLineRules.h"
#include "connection/IoMethodTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace StationActionTests {

using namespace Drawing;

// The tests load small pages of buttons, click them and check what arrives at the simulated
// server, at the main frame, in the log and in the messages. NewLogEntries, Messages and Commands
// hand over what has come in since their last call, so each check covers just the clicks before it
// and the order of the checks matters. Tests that change settings or services rebuild the
// application, because it is built from them. The class here supplies four colour schemes and a
// current index for the dimming commands.
class FourSchemes final : public IColorSchemeStore {
public:
    std::vector<Scheme> GetColorSchemes() const override { return std::vector<Scheme>(4); }
    int32_t GetCurrentColorSchemeIndex() const override { return current; }
    bool TintedSchemes() const override { return false; }
    int32_t current = 0;
};

std::string ButtonWith(const std::string& action)
{
    // Buttons made this way can be joined into one page. They all have the same bounds, which does
    // no harm because Click chooses by position in the page, counted from 0.
    return "<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions>" + action + "</ClickActions></Button>";
}

class ClientCommandActionsTest : public StationActionHost {
protected:
    void SetUp() override
    {
        StationActionHost::SetUp();
        ASSERT_TRUE(LoginAs(u"Operator", u"op"));
        // Discards what the login has logged, so that the tests see only the entries of their own
        // clicks.
        NewLogEntries();
    }
    bool Skipped(int32_t channel)
    {
        // A channel without a record counts as not skipped. The skip test first sees 604 skipped,
        // which proves that the record exists before a false result is relied on.
        const std::optional<_CHANUPDATERECORD> record = Server(1).ChannelRecord(channel);
        return record.has_value() && (record->status & kChannelStatusSkipped) != 0;
    }
    std::vector<std::string> Commands()
    {
        std::vector<std::string> commands = std::move(mainFrame.commands);
        // A moved-from vector is valid but its content is unspecified; clearing it makes sure that
        // the next call returns only new commands.
        mainFrame.commands.clear();
        return commands;
    }
    // What the main frame's timer does: the last-alarms call brings the dead-man flags.
    void ReadLastAlarms()
    {
        // Asks for the first group only. The limit of 10 passed below has to match the size of
        // entries, which receives the records.
        GroupTable groups{};
        groups.entries[0] = 1;
        int32_t count = 0;
        std::vector<AlarmListEntry> entries(10);
        uint8_t first = 0;
        uint8_t second = 0;
        ASSERT_TRUE(connection->GetLastAlarms(groups, 10, count, entries.data(), first, second));
        // The application learns the flags only from here. After a reset has changed them on the
        // server, this method has to run again before IsKubDeadManActive can show it.
        eas->SetLastAlarmFlags(first, second);
    }
};

TEST_F(ClientCommandActionsTest, SkipAndUnskipReachTheServerAndARefusalSaysWhatWasRefused)
{
    LoadPage(ButtonWith("<SkipChannelClickAction ChannelNumber=\"604\"/>")
             + ButtonWith("<SkipChannelClickAction ChannelNumber=\"604\" SkipAction=\"Unskip Channel\"/>"));
    Click(0);
    EXPECT_TRUE(Skipped(604));
    Click(1);
    EXPECT_FALSE(Skipped(604));
    // A log line holds the user, the log category and the text. The first button names no
    // SkipAction and skips, so skipping is the default.
    EXPECT_EQ(NewLogEntries(),
              (std::vector<LogLine>{{"Operator", 0, "Skip Channel: 604"}, {"Operator", 0, "Unskip Channel: 604"}}));
    EXPECT_TRUE(Messages().empty());

    // The station's permission, then the operator at the password dialog:
    // the refusal names the action and what refused it.
    const struct {
        bool permitted;
        const char* message;
    } cases[] = {
        {false, "Skip Channel: 604 refused: not allowed at this station."},
        {true, "Skip Channel: 604 refused: no password was accepted."},
    };
    for (const auto& [permitted, message] : cases) {
        settings.allowSkipChannel = permitted ? 1 : 0;
        // The prompt refuses in both cases, but in the first the station's permission is checked
        // before it, so the message blames the station and not the password.
        passwordPrompt.accept = false;
        // The order of these steps matters. The station services are rebuilt with the changed
        // settings, services must point to the new object before the application is built from it,
        // and the global pointer must follow at once because the assignment destroys the previous
        // application. The new application knows no user until it gets the session.
        stationServices = std::make_unique<StationServices>(
            settings, texts,
            StationServices::Services{.connection = connection.get(), .passwordPrompt = &passwordPrompt});
        services->stationServices = stationServices.get();
        app = std::make_unique<ManualTimeApp>(services->Started(), scheduler);
        Drawing::Application = app.get();
        app->SetLoginSession(session.get());
        Click(0);
        EXPECT_FALSE(Skipped(604));
        EXPECT_EQ(Messages(), std::vector<std::string>{message});
        // A refused action leaves no log entry; the message is its only trace.
        EXPECT_TRUE(NewLogEntries().empty());
    }
}

TEST_F(ClientCommandActionsTest, PrintTellsWhetherTheServerHadDataOrTookTheRequest)
{
    LoadPage(ButtonWith("<PrintZentavialPagesClickAction PrintPageType=\"Skip Page\" PrintAlarmsOfGroup=\"3\" "
                        "NrOfDays=\"2\"/>")
             + ButtonWith("<PrintZentavialPagesClickAction PrintPageType=\"Demand Log\"/>"));
    Click(0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Could not Print Page Skip Page. No Data to be printed is available"});
    EXPECT_TRUE(NewLogEntries().empty());

    // Skipping 604 directly through the connection gives the skip page something to print and
    // writes no entry in the client's log, so the entry expected below is the print's own.
    ASSERT_TRUE(connection->SetChannelSkip(604, 1));
    Click(0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(NewLogEntries(),
              (std::vector<LogLine>{{"Operator", 1, "Print Zentavial Page: Skip Page Number Days: 2"}}));
    const auto requests = Server(1).PrintRequests();
    // Both clicks count: the request answered with no data had reached the server as well. back()
    // is thus the request of the second click.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back()[0], 9);
    // Elements 2 and 10 carry the button's PrintAlarmsOfGroup of 3 and NrOfDays of 2. The group is
    // checked here because the log text mentions only the days.
    EXPECT_EQ(requests.back()[2], 3);
    EXPECT_EQ(requests.back()[10], 2);

    Click(1);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Could not Print Page Demand Log. No Data to be printed is available"});
    // With a failing call the message loses its second sentence: having no data and not getting
    // the request through are reported differently, and neither is logged.
    Server(1).SetForcedStatus(IoPosition::PrintPages, E_FAIL);
    Click(1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Could not Print Page Demand Log."});
    EXPECT_TRUE(NewLogEntries().empty());

    const auto print = MakeObject<Windows::PrintZentavialPagesClickAction>();
    print->SetPrintPageType(Windows::PrintPageType::AlarmsSummaryPage);
    print->SetNrOfDays(7);
    // The group was not set and shows as 0. The display name contains group and days, unlike the
    // log text of the skip page above.
    EXPECT_EQ(std::u16string(print->GetDisplayName().View()),
              u"Print Zentavial Page: Alarms Summary Page Group 0, NrOfDays 7");
}

TEST_F(ClientCommandActionsTest, FrameCommandsReachTheMainFrame)
{
    FourSchemes schemes;
    // The current scheme is set before the application is built. With index 3 current, DuskTheme
    // still has something to change, while NightTheme sends no command.
    schemes.current = 3;
    services->schemes = &schemes;
    // The store is handed over through services, so the application has to be built anew to get
    // it, and then needs the global pointer and the session again.
    app = std::make_unique<ManualTimeApp>(services->Started(), scheduler);
    Drawing::Application = app.get();
    app->SetLoginSession(session.get());

    struct Case {
        std::string action;
        std::vector<std::string> commands;
        LogLine logged;
    };
    // Button 3 gives bar 1009, which is 1006 + 3. The number 15 is not accepted, so the action
    // keeps its initial 0 and both the command, 1006, and the log show that. Cases with an empty
    // command list still expect a log entry: an action that finds nothing to send counts as
    // carried out.
    const Case cases[] = {
        {"<HandleTOPButtonPressedCA TOPButtonNumber=\"3\"/>",
         {"bar 1009"},
         {"Operator", 0, "Handle TOPButton Pressed: 3"}},
        {"<HandleTOPButtonPressedCA TOPButtonNumber=\"15\"/>",
         {"bar 1006"},
         {"Operator", 0, "Handle TOPButton Pressed: 0"}},
        {"<SetDimmingThemeClickAction Theme=\"DuskTheme\"/>",
         {"scheme 35002"},
         {"Operator", 1, "Set Dimming Theme: DuskTheme"}},
        {"<SetDimmingThemeClickAction Theme=\"NightTheme\"/>", {}, {"Operator", 1, "Set Dimming Theme: NightTheme"}},
        {"<GeneralZentavialCommandsClickAction/>", {"language"}, {"Operator", 0, "Zentavial Command: Toggle Language"}},
        {"<GeneralZentavialCommandsClickAction ZentavialCommandType=\"English Language\"/>",
         {},
         {"Operator", 0, "Zentavial Command: English Language"}},
        {"<GeneralZentavialCommandsClickAction ZentavialCommandType=\"Toggle Date Time\"/>",
         {"time"},
         {"Operator", 0, "Zentavial Command: Toggle Date Time"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        LoadPage(ButtonWith(c.action));
        Click();
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(NewLogEntries(), std::vector<LogLine>{c.logged});
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(ClientCommandActionsTest, TheDeadManResetAcknowledgesChannel998AndTheStopHornIsSent)
{
    // Both flags are set, and one click clears just one of them: true/true becomes false/true and
    // then false/false. The flags are read again between the clicks, so the second click acts on
    // what the server holds by then.
    Server(1).SetKubDeadManFlags(true, true);
    ReadLastAlarms();
    ASSERT_TRUE(app->IsKubDeadManActive());
    LoadPage(ButtonWith("<ResetKUBDeadManClickAction/>") + ButtonWith("<RequestStopHornClickAction/>"));
    Click(0);
    EXPECT_EQ(Server(1).KubDeadManFlags(), std::make_pair(false, true));
    ReadLastAlarms();
    Click(0);
    EXPECT_EQ(Server(1).KubDeadManFlags(), std::make_pair(false, false));
    ReadLastAlarms();
    // The server's flags were already clear after the second click; the application follows only
    // after the reading above.
    EXPECT_FALSE(app->IsKubDeadManActive());
    Click(1);
    EXPECT_EQ(NewLogEntries(),
              (std::vector<LogLine>{{"Operator", 0, "Reset KUB DeadMan"},
                                    {"Operator", 0, "Reset KUB DeadMan"},
                                    {"Operator", 0, "Request Stop Horn"}}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ClientCommandActionsTest, TypesCarryTheirNamesInterfacesAndCategories)
{
    struct Case {
        const char16_t* typeName;
        const char16_t* displayName;
        bool checkBox;
        int32_t category;
        std::vector<std::u16string> properties;
    };
    // The categories are the numbers seen in the log lines of the other tests, such as 1 for
    // dimming and printing. ExecuteShellCommandUserAction appears here alone: its registration is
    // checked, but the command is not run.
    const Case cases[] = {
        {u"GeneralZentavialCommandsClickAction", u"Zentavial Commands", false, 0, {u"ZentavialCommandType"}},
        {u"HandleTOPButtonPressedCA", u"Handle TOPButton Pressed", false, 0, {u"TOPButtonNumber"}},
        {u"ExecuteShellCommandUserAction", u"Execute Shell Command", false, 0, {u"File", u"Parameters", u"WorkingDir"}},
        {u"RequestStopHornClickAction", u"Request Stop Horn", true, 0, {}},
        {u"ResetKUBDeadManClickAction", u"Reset KUB DeadMan", false, 0, {}},
        {u"SetDimmingThemeClickAction", u"Set Dimming Theme", false, 1, {u"Theme"}},
        {u"PrintZentavialPagesClickAction",
         u"Print Zentavial Page",
         false,
         1,
         {u"PrintPageType", u"PrintAlarmsOfGroup", u"NrOfDays"}},
        {u"SkipChannelClickAction", u"Skip Channel", false, 0, {u"ChannelNumber", u"SkipAction"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.typeName));
        const std::u16string_view name(c.typeName);
        // The lookup takes the begin and the end of the name, not a terminated string. It succeeds
        // only for registered types, so the assertion has to come before type is used.
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), c.displayName);
        // Compares with the direct base, so a type derived from UserAction through another class
        // would fail here.
        EXPECT_EQ(type->GetBase(), &UserAction::StaticType);
        const ObjectRef<Object> object = type->CreateInstance();
        auto* action = dynamic_cast<UserAction*>(object.Get());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetLogCategory(), c.category);
        EXPECT_NE(dynamic_cast<IButtonUserAction*>(action), nullptr);
        EXPECT_EQ(dynamic_cast<ICheckBoxUserAction*>(action) != nullptr, c.checkBox);
        std::vector<std::u16string> names;
        for (const PropertyDescriptor* pd : type->GetDescriptors())
            names.emplace_back(pd->GetName());
        // The vectors are compared element by element, so the order in which the properties are
        // registered counts as well as their names.
        EXPECT_EQ(names, c.properties);
    }
    const auto top = MakeObject<Windows::HandleTOPButtonPressedCA>();
    top->SetTOPButtonNumber(14);
    // 15 is ignored and does not throw, reset or clamp: the earlier 14 stays. A fresh action given
    // 15 therefore stays at 0, as the main frame test expects.
    top->SetTOPButtonNumber(15);
    EXPECT_EQ(top->GetTOPButtonNumber(), 14u);
}

} // namespace StationActionTests
