// The page navigation and snapshot, history-list, chat and cabin-panel
// buttons: what each asks of the play window, of its lists and of the IO
// server.

#include "Mimics/DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageList.h"
#include "Mimics/DrawingD2D/WindowsElements/OperatorLogList.h"
#include "Mimics/DrawingD2D/WindowsUserActions/EASCallCabinPanelCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/EASCommandCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/EASSelectCabinPanelCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/OpenMimicByNumberCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SelectPageCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChatMessageStatusCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ShowAlarmHistoryCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ShowAlarmPageCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ShowOperatorLogCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SimulatedActionHost.h"
#include "Mimics/DrawingD2D/WindowsUserActions/TakeSnapshotCA.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IActionUnloadsProject.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "app/ServerCallFakes.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace NavigationHistoryChatCabinActionsTests {

using namespace Drawing;
using namespace Drawing::Windows;

// Cuts each UTF-16 unit down to one char, which keeps ASCII intact and nothing beyond it. That is
// enough for the names and paths used here, and makes them printable in failure messages.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

std::u16string Describe(const UserAction& action)
{
    StringBuffer text;
    action.GetDescription(text);
    return std::u16string(text.View());
}

// A play window of the client: records the pages and snapshots asked of it.
class PagePlayWindow : public TestSupport::FakePlayWindow, public IEditorZentavialPlayWindow {
public:
    void DisplayPage(int32_t pageNumber) override { calls.push_back("page " + std::to_string(pageNumber)); }
    void ShowAlarmPage() override { calls.push_back("alarm"); }
    void TakeScreenshot(const StringBuffer& folder) override { calls.push_back("snapshot " + Narrow(folder.View())); }
    // One list takes the calls of all three methods, so a comparison checks their order as well as
    // their arguments. A page reads as "page 42" and a snapshot with no folder as "snapshot " with
    // the trailing space.
    std::vector<std::string> calls;
};

TEST(NavigationHistoryChatCabinActions, RegisteredWithTheirNamesPropertiesAndLogCategories)
{
    // One row per action type. The name is the one a page file uses and may differ from the class
    // name, as with AlarmHistoryUserAction for ShowAlarmHistoryCA, so changing it would stop
    // existing pages from finding their action.
    struct Case {
        const char16_t* name;
        const TypeDescriptor* type;
        const char16_t* displayName;
        std::vector<std::u16string> properties;
        int32_t logCategory;
        bool unloadsPage;
    };
    const Case cases[] = {
        {u"OpenMimicByNumberClickAction",
         &OpenMimicByNumberClickAction::StaticType,
         u"Open Mimic by Number",
         {u"MimicNamePD"},
         2,
         true},
        {u"ShowAlarmPageClickAction", &ShowAlarmPageClickAction::StaticType, u"Open Alarm Page", {}, 2, false},
        {u"SelectPageClickAction", &SelectPageClickAction::StaticType, u"Select Page", {u"Page"}, 2, false},
        {u"TakeSnapshotClickAction", &TakeSnapshotClickAction::StaticType, u"Take Snapshot", {u"CustomDir"}, 2, false},
        {u"AlarmHistoryUserAction",
         &ShowAlarmHistoryCA::StaticType,
         u"Alarm History Click Action",
         {u"ActionType"},
         2,
         false},
        {u"ShowOperatorLogClickAction",
         &ShowOperatorLogCA::StaticType,
         u"Show Operator Log Click Action",
         {u"ActionType"},
         2,
         false},
        {u"SetChatMessageStatus",
         &SetChatMessageStatusCA::StaticType,
         u"Set Chat Message Status",
         {u"SetMessageStatusPD"},
         0,
         false},
        {u"EASCallCabinPanelCA", &EASCallCabinPanelCA::StaticType, u"Call CabinPanel", {u"CabinPanelNumber"}, 0, false},
        {u"EASCommandClickAction", &EASCommandClickAction::StaticType, u"EAS Commands", {u"EASCommands"}, 0, false},
        {u"EASSelectCabinPanelCA",
         &EASSelectCabinPanelCA::StaticType,
         u"Select CabinPanel",
         {u"CabinPanelNumber", u"SelectCabinType"},
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const std::u16string_view name(c.name);
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        // Compares descriptor addresses: the name has to lead to the class's own static
        // descriptor, not merely to one that looks alike. It is an assertion because the lines
        // below dereference the pointer.
        ASSERT_EQ(type, c.type);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), c.displayName);
        EXPECT_EQ(type->GetBase(), &UserAction::StaticType);
        std::vector<std::u16string> properties;
        for (const PropertyDescriptor* pd : type->GetDescriptors())
            properties.emplace_back(pd->GetName());
        // The order counts as well as the names, since the vectors are compared element by
        // element.
        EXPECT_EQ(properties, c.properties);
        const ObjectRef<Object> action = type->CreateInstance();
        EXPECT_NE(dynamic_cast<IButtonUserAction*>(action.Get()), nullptr);
        // Checks both ways: opening a mimic by number has to carry the interface, and the other
        // types must not, although Select Page also changes what the window shows.
        EXPECT_EQ(dynamic_cast<IActionUnloadsProject*>(action.Get()) != nullptr, c.unloadsPage);
        EXPECT_EQ(static_cast<UserAction*>(action.Get())->GetLogCategory(), c.logCategory);
    }
    // The mimic number has no default: it is always written.
    EXPECT_FALSE(OpenMimicByNumberClickAction::MimicNamePD.HasDefaultValue());
    // A property's data type name is separate from its own name: the property "Page" has the type
    // "ShowPage".
    EXPECT_EQ(std::u16string_view(SelectPageClickAction::PagePD.GetDataTypeName()), u"ShowPage");
    EXPECT_EQ(std::u16string_view(ShowOperatorLogCA::ActionTypePD.GetDataTypeName()), u"ActionHistoryActionType");
    EXPECT_EQ(std::u16string_view(EASSelectCabinPanelCA::SelectCabinTypePD.GetDataTypeName()), u"SelectCabinType");
}

TEST(NavigationHistoryChatCabinActions, EachPageValueOpensItsPageThroughThePlayWindow)
{
    // The alarm page has its own call on the window; the others go through DisplayPage with
    // negative numbers from -6 down to -14. The lower-case "diagnosticpage" shows that a name is
    // accepted whatever its case.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"AlarmPage", "alarm"},           {u"GroupOverviewPage", "page -6"}, {u"GroupPage", "page -7"},
        {u"MimicOverviewPage", "page -8"}, {u"ChannelPage", "page -9"},       {u"diagnosticpage", "page -10"},
        {u"SkipPage", "page -11"},         {u"InhibitPage", "page -12"},      {u"ActiveInhibitPage", "page -13"},
        {u"UnavailablePage", "page -14"},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(Narrow(name));
        // A fresh window for each name, so that the expected list holds this one call and nothing
        // from the names before.
        PagePlayWindow window;
        const auto action = MakeObject<SelectPageClickAction>();
        const std::u16string_view text(name);
        ASSERT_TRUE(
            SelectPageClickAction::PagePD.SetValueFromText(action.Get(), text.data(), text.data() + text.size()));
        // Application and project are null here: this action needs nothing but the play window.
        action->Execute(nullptr, &window, nullptr);
        EXPECT_EQ(window.calls, std::vector<std::string>{call});
    }
    // A value outside the table asks for nothing.
    PagePlayWindow window;
    const auto outside = MakeObject<SelectPageClickAction>();
    outside->SetPage(static_cast<DisplayLinePage>(10));
    outside->Execute(nullptr, &window, nullptr);
    EXPECT_TRUE(window.calls.empty());
}

TEST(NavigationHistoryChatCabinActions, OpenByNumberAlarmPageAndSnapshotAskThePlayWindow)
{
    PagePlayWindow window;
    const auto byNumber = MakeObject<OpenMimicByNumberClickAction>();
    // Run before any number is set, which asks for page 0 and does not skip the call.
    byNumber->Execute(nullptr, &window, nullptr);
    byNumber->SetMimicNumber(42);
    byNumber->Execute(nullptr, &window, nullptr);
    MakeObject<ShowAlarmPageClickAction>()->Execute(nullptr, &window, nullptr);
    const auto snapshot = MakeObject<TakeSnapshotClickAction>();
    // With no custom folder the window receives an empty one, so choosing the default place is
    // left to the window.
    snapshot->Execute(nullptr, &window, nullptr);
    snapshot->SetCustomDir(u"D:\\Shots\\");
    snapshot->Execute(nullptr, &window, nullptr);
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"page 0", "page 42", "alarm", "snapshot ", "snapshot D:\\Shots\\"}));

    // A window that cannot show pages (the editor's) is left alone.
    TestSupport::FakePlayWindow plain;
    EXPECT_NO_THROW(byNumber->Execute(nullptr, &plain, nullptr));
    EXPECT_NO_THROW(snapshot->Execute(nullptr, &plain, nullptr));
}

TEST(NavigationHistoryChatCabinActions, DescriptionsNameWhatIsAsked)
{
    TestSupport::FakeDrawingApplication host;
    // Entry 4 is the folder a snapshot's description names when no custom one is set. The action
    // itself still passes an empty folder to the window.
    host.dataFolders[4] = StringBuffer(u"/station/Data/SNAPSHOTS");
    IDrawingApplication* previous = Application;
    // Descriptions reach the host through this global pointer, so it is set before they are asked
    // for. It has to be put back before the end of the test, because host is a local object and
    // the pointer would outlive it.
    Application = &host;
    const auto byNumber = MakeObject<OpenMimicByNumberClickAction>();
    byNumber->SetMimicNumber(17);
    const auto alarm = MakeObject<ShowAlarmPageClickAction>();
    const auto select = MakeObject<SelectPageClickAction>();
    select->SetPage(DisplayLinePage::DiagnosticPage);
    const auto snapshot = MakeObject<TakeSnapshotClickAction>();
    const auto custom = MakeObject<TakeSnapshotClickAction>();
    custom->SetCustomDir(u"/shots");
    const auto history = MakeObject<ShowAlarmHistoryCA>();
    history->SetActionType(1);
    // Left at its default action type, which the expected text below shows to be the next day.
    const auto log = MakeObject<ShowOperatorLogCA>();
    const auto chat = MakeObject<SetChatMessageStatusCA>();
    chat->SetStatus(3);
    const auto call = MakeObject<EASCallCabinPanelCA>();
    call->SetCabinPanelNumber(23);
    const auto command = MakeObject<EASCommandClickAction>();
    command->SetCommand(4);
    const auto selectCabin = MakeObject<EASSelectCabinPanelCA>();
    selectCabin->SetSelectCabinType(1);
    selectCabin->SetCabinPanelNumber(5);
    const std::pair<const UserAction*, std::u16string> cases[] = {
        {byNumber.Get(), u"Open Mimic By Number: 17"},
        {alarm.Get(), u"Show Alarm Page"},
        {select.Get(), u"Show Page: DiagnosticPage"},
        {snapshot.Get(), u"Take Snapshot: /station/Data/SNAPSHOTS"},
        {custom.Get(), u"Take Snapshot: /shots"},
        {history.Get(), u"Set Alarm History: PreviousDay AlarmHistory"},
        {log.Get(), u"Show Operator Log: Next Day"},
        {chat.Get(), u"Set Chat Message Status: Done"},
        {call.Get(), u"EAS Call CabinPanel: 23"},
        {command.Get(), u"EAS Command: Call All"},
        {selectCabin.Get(), u"EAS Select CabinPanel: Cabin StdBy, 5"},
    };
    // Uses EXPECT and not ASSERT, so that a mismatch does not leave the function before the global
    // is restored.
    for (const auto& [action, text] : cases)
        EXPECT_EQ(Describe(*action), text);
    Application = previous;
}

// The limit matters beyond the range check: calling all panels is sent as a call to number 24, as
// the command test below shows, so a stored 24 would turn a call to one panel into a call to all.
TEST(NavigationHistoryChatCabinActions, ACabinPanelAbove23IsIgnoredAndKeepsTheValue)
{
    const auto call = MakeObject<EASCallCabinPanelCA>();
    const std::u16string_view text = u"24";
    // The text setter reports success although the value is dropped, so its return value does not
    // tell a caller that the number was out of range. The 0 that follows is the untouched initial
    // value.
    EXPECT_TRUE(
        EASCallCabinPanelCA::CabinPanelNumberPD.SetValueFromText(call.Get(), text.data(), text.data() + text.size()));
    EXPECT_EQ(call->GetCabinPanelNumber(), 0u);
    call->SetCabinPanelNumber(23);
    EXPECT_EQ(call->GetCabinPanelNumber(), 23u);
    call->SetCabinPanelNumber(24);
    EXPECT_EQ(call->GetCabinPanelNumber(), 23u);
    const auto select = MakeObject<EASSelectCabinPanelCA>();
    select->SetCabinPanelNumber(7);
    // Dropped and not clamped: 100 leaves the earlier 7 in place instead of becoming 23.
    select->SetCabinPanelNumber(100);
    EXPECT_EQ(select->GetCabinPanelNumber(), 7u);
}

// The app over the simulator with a page of a button and the lists a case
// places beside it.
class ListActionsTest : public WindowsUserActionsTests::SimulatedActionHost {
protected:
    // No channel definitions are needed, since these actions work on lists and not on channel
    // values.
    std::string_view ChannelText() const override { return {}; }

    void SetUp() override
    {
        SimulatedActionHost::SetUp();
        button->SetBounds({0.0f, 0.0f, 20.0f, 20.0f}, false);
        root->AppendChild(button.Get());
    }
    // Elements differ in x alone, with a fixed size of 100 by 50, so the order of distance from
    // the button follows directly from x. The pointer stays valid while the container holds the
    // element.
    template <class T>
    T* Add(IContainer& container, float x)
    {
        ObjectRef<T> element = MakeObject<T>();
        element->SetBounds({x, 0.0f, 100.0f, 50.0f}, false);
        container.AppendChild(element.Get());
        return element.Get();
    }
    // Runs the action as the button's click would.
    std::u16string Run(const ObjectRef<UserAction>& action)
    {
        // The action looks for its list from the button that owns it, so it needs an owner before
        // it runs. An action run twice is inserted only the first time.
        if (action->GetOwner() == nullptr)
            button->GetClickActions().Insert(button.Get(), 0, action.Get());
        try {
            // A failed search arrives as an exception. Its message becomes the return value, so an
            // empty string means that the action ran through.
            action->Execute(app.get(), &window, &project);
        } catch (const Exception& error) {
            return std::u16string(error.GetMessage().View());
        }
        return {};
    }

    // The list's read on its way ends, as it runs aside.
    template <class L>
    static void WaitForReads(const L& list)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (list.GetReadState() == ListReadWorker::State::kReading) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a read never ended";
            std::this_thread::yield();
        }
    }
    // The reads asked land: each answer comes and the next cycle takes it.
    template <class L>
    static void Settle(L& list)
    {
        for (;;) {
            WaitForReads(list);
            if (list.GetReadState() == ListReadWorker::State::kIdle)
                return;
            list.RunPollingCycle();
        }
    }

    ObjectRef<Button> button = MakeObject<Button>();
};

TEST_F(ListActionsTest, TheNearestAlarmHistoryListMovesAndOneInAPanelIsNotASibling)
{
    // The far list is added first, so a search that took the first match would fail. The centres
    // lie at x 450 and 150 against the button's 10. The list in the panel at x 30 would be nearer
    // than both if panels were searched.
    auto* far = Add<AlarmHistoryList>(*root, 400.0f);
    auto* near = Add<AlarmHistoryList>(*root, 100.0f);
    auto* panel = Add<Panel>(*root, 30.0f);
    auto* inPanel = Add<AlarmHistoryList>(*panel, 0.0f);
    const auto action = MakeObject<ShowAlarmHistoryCA>();
    action->SetActionType(1);
    EXPECT_EQ(Run(action), u"");
    // The day mode is looked at once the list has taken its answer and is idle again.
    Settle(*near);
    EXPECT_TRUE(near->IsDayMode());
    EXPECT_FALSE(far->IsDayMode());
    EXPECT_FALSE(inPanel->IsDayMode());
    EXPECT_GT(CallsOf(1, IoPosition::GetSummaryListDetails), 0);

    // Leaves the list in the panel as the only one on the page, which still counts as none found.
    root->RemoveChild(far);
    root->RemoveChild(near);
    EXPECT_EQ(Run(MakeObject<ShowAlarmHistoryCA>()),
              u"Couldn't find a Alarm History List among the siblings of the clickaction ");
}

TEST_F(ListActionsTest, TheOperatorLogBesideTheButtonIsReadForItsDay)
{
    auto* panel = Add<Panel>(*root, 30.0f);
    Add<OperatorLogList>(*panel, 0.0f);
    const auto action = MakeObject<ShowOperatorLogCA>();
    action->SetActionType(1);
    EXPECT_EQ(Run(action), u"Couldn't find a Operator Log List among the siblings of the clickaction ");

    auto* beside = Add<OperatorLogList>(*root, 100.0f);
    // Drops the calls made up to here, so the count below covers what happens from the button's
    // run on.
    ClearCallLogs();
    EXPECT_EQ(Run(action), u"");
    // The request has reached the server once the read ends, so the answer need not be taken for
    // the count.
    WaitForReads(*beside);
    EXPECT_GT(CallsOf(1, IoPosition::GetOperatorLog), 0);
}

// A server that cannot give a day's rows ends the day step at that one read,
// and the operator is told when its answer comes, once; the list stays on
// its day.
TEST_F(ListActionsTest, ADayStepOverAFailingServerTellsTheOperatorAfterOneRead)
{
    constexpr int32_t kFailedStatus = 5;
    auto* history = Add<AlarmHistoryList>(*root, 100.0f);
    auto* log = Add<OperatorLogList>(*root, 300.0f);
    // Copies of the days shown before the step, to be compared at the end.
    const std::tm historyDay = history->GetShownDay();
    const std::tm logDay = log->GetShownDay();
    // All three slots are made to fail for both reads, so the outcome does not depend on which of
    // these servers a list asks.
    for (int32_t slot = 1; slot <= 3; ++slot) {
        Server(slot).SetForcedStatus(IoPosition::GetSummaryListDetails, kFailedStatus);
        Server(slot).SetForcedStatus(IoPosition::GetOperatorLog, kFailedStatus);
    }
    const auto historyStep = MakeObject<ShowAlarmHistoryCA>();
    historyStep->SetActionType(1);
    const auto logStep = MakeObject<ShowOperatorLogCA>();
    logStep->SetActionType(1);
    // The first reads of the shown page are in.
    Settle(*history);
    // The reads a list makes on its own fail as well. They have to be finished and taken first, or
    // they would add to the counts and messages of the step.
    Settle(*log);

    ClearCallLogs();
    EXPECT_EQ(Run(historyStep), u"");
    WaitForReads(*history);
    // Exactly one call: the failure is neither retried nor followed by a search through further
    // days.
    EXPECT_EQ(CallsOf(1, IoPosition::GetSummaryListDetails), 1);
    EXPECT_TRUE(window.messages.empty());
    // The message appears here and not after the wait, because it is the polling cycle that takes
    // the failed answer and reports it.
    Settle(*history);
    EXPECT_EQ(window.messages, std::vector<std::u16string>{u"The alarm history could not be read from the server."});

    // Emptied so that the comparison for the log sees its own message alone.
    window.messages.clear();
    ClearCallLogs();
    EXPECT_EQ(Run(logStep), u"");
    WaitForReads(*log);
    EXPECT_EQ(CallsOf(1, IoPosition::GetOperatorLog), 1);
    EXPECT_TRUE(window.messages.empty());
    Settle(*log);
    EXPECT_EQ(window.messages, std::vector<std::u16string>{u"The operator log could not be read from the server."});

    // Comparing the day of the month is enough, since a step of one day changes it even across a
    // month's end.
    EXPECT_EQ(history->GetShownDay().tm_mday, historyDay.tm_mday);
    EXPECT_EQ(log->GetShownDay().tm_mday, logDay.tm_mday);
}

TEST_F(ListActionsTest, TheChatActionNeedsAChatListSomewhereOnThePage)
{
    const auto action = MakeObject<SetChatMessageStatusCA>();
    EXPECT_EQ(Run(action), u"Couldn't find a ChatMessageList element in the mimic!");
    // Deep in a panel counts; with nothing selected nothing is sent.
    auto* panel = Add<Panel>(*root, 300.0f);
    // Nested in a panel this list is found, where the history and log actions would report it
    // missing: the chat action searches the whole page and not just the button's siblings.
    Add<ChatMessageList>(*panel, 0.0f);
    EXPECT_EQ(Run(action), u"");
}

// The cabin buttons against the simulator; the station's EAS settings decide
// what the client sends.
class CabinActionsTest : public WindowsUserActionsTests::SimulatedActionHost {
protected:
    std::string_view ChannelText() const override { return {}; }

    // The server calls go over the simulated server, under this fixture's settings.
    void SetUp() override
    {
        // The base fixture builds an application first, and this one replaces it with one using
        // this fixture's settings. Permissions come before the server calls, which take a
        // reference to them, and both are entered in the services before the new application is
        // built from these.
        SimulatedActionHost::SetUp();
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings, ServerCallWrappers::Services{*connection, *services->mainFrame, easPanel, panelPc, *permissions});
        services->settings = &settings;
        services->permissions = permissions.get();
        services->serverCalls = serverCalls.get();
        // The old application gives up the session before the assignment below destroys it. The
        // global pointer and the session are then set again, as both have to refer to the new
        // application.
        app->SetLoginSession(nullptr);
        app = std::make_unique<CZentavialApp>(services->Started());
        Drawing::Application = app.get();
        app->SetLoginSession(&session);
    }

    // Declared ahead of the permissions and the server calls, which are built on it, so it
    // outlives both. Tests change its fields after SetUp, and the commands follow the changed
    // values.
    StationSettings settings;
    servercalls_test::FakeEasPanel easPanel;
    servercalls_test::FakePanelPc panelPc;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<ServerCallWrappers> serverCalls;

    // Three 32-bit numbers in the order of the request's bytes, as Commands() copies them straight
    // in. Adding or reordering fields would break that reading.
    struct Command {
        int32_t command;
        int32_t first;
        int32_t second;
        friend bool operator==(const Command&, const Command&) = default;
    };
    std::vector<Command> Commands()
    {
        std::vector<Command> commands;
        for (const auto& call : Server(1).CallLog()) {
            // The log holds other calls too, and a request shorter than the 12 bytes of a Command
            // is passed over. Of a longer one the first 12 bytes are read.
            if (call.position == IoPosition::ForceCommand && call.request.size() >= sizeof(Command)) {
                Command command{};
                // Copied and not cast, since the request is a byte buffer with no promise of
                // alignment for 32-bit numbers.
                std::memcpy(&command, call.request.data(), sizeof command);
                commands.push_back(command);
            }
        }
        return commands;
    }

    // Builds nine actions in a fixed order: a call, two selections and six commands. The expected
    // list in the first test relies on that order.
    std::vector<ObjectRef<UserAction>> EveryCommand()
    {
        std::vector<ObjectRef<UserAction>> actions;
        const auto call = MakeObject<EASCallCabinPanelCA>();
        call->SetCabinPanelNumber(5);
        actions.emplace_back(call.Get());
        for (int32_t type : {0, 1}) {
            const auto select = MakeObject<EASSelectCabinPanelCA>();
            select->SetSelectCabinType(type);
            select->SetCabinPanelNumber(7);
            actions.emplace_back(select.Get());
        }
        // Values 0 to 4 are the commands there are, and 9 is none of them. It has to send nothing,
        // which is why nine actions give eight entries on the server.
        for (int32_t value : {0, 1, 2, 3, 4, 9}) {
            const auto command = MakeObject<EASCommandClickAction>();
            command->SetCommand(value);
            actions.emplace_back(command.Get());
        }
        return actions;
    }
};

TEST_F(CabinActionsTest, EveryCommandReachesTheServerWithItsValues)
{
    // All four permissions are needed for the full list; left at their defaults, the same actions
    // send nothing, as the next test shows.
    settings.allowCall = 1;
    settings.allowSelection = 1;
    settings.acceptUnattended = 1;
    settings.allowSetAtt = 1;
    for (const ObjectRef<UserAction>& action : EveryCommand())
        EXPECT_NO_THROW(action->Execute(app.get(), &window, &project));
    EXPECT_EQ(Commands(),
              (std::vector<Command>{
                  {1, 5, 0},  // call panel 5
                  {13, 7, 0}, // on duty
                  {14, 7, 0}, // standby
                  {17, 1, 0}, // attended
                  {17, 0, 0}, // unattended
                  {16, 1, 0}, // alongside
                  {16, 0, 0}, // sailing
                  {1, 24, 0}, // call all
              }));
}

TEST_F(CabinActionsTest, RefusingStationSettingsSendNothingAndShowNothing)
{
    // The default settings refuse every cabin command.
    for (const ObjectRef<UserAction>& action : EveryCommand())
        EXPECT_NO_THROW(action->Execute(app.get(), &window, &project));
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(window.messages.empty());
    // Called directly, the application reports the refusal as a failure code. The buttons do not
    // pass it on to the operator, hence the empty message list above.
    EXPECT_EQ(app->CallCabinPanel(5), E_FAIL);
}

// The demo's "Navigation" page: every button carries its action, and the
// page buttons ask the play window for their pages.
TEST(NavigationHistoryChatCabinActions, TheDemoNavigationPageButtonsRunTheirActions)
{
    std::ifstream file(std::string(ZV_DEMO_DIR) + "/SETUP/MIMICS/Navigation.vemx", std::ios::binary);
    // Checked before the global application is replaced, so a missing file ends the test with
    // nothing to restore.
    ASSERT_TRUE(file.good());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TestSupport::FakeDrawingApplication host;
    host.dataFolders[4] = StringBuffer(u"SNAPSHOTS");
    IDrawingApplication* previous = Application;
    // Set before the page is read, and kept while the actions describe and run themselves, since
    // the snapshot's text takes its folder from this host.
    Application = &host;
    const auto root = MakeObject<ProjectRootElement>();
    const StringBuffer path(u"Navigation.vemx");
    XmlProjectReader reader(bytes, path, root.Get());
    reader.ReadProject(path);

    PagePlayWindow window;
    std::vector<std::string> buttons;
    for (const ObjectRef<Element>& child : root->GetChildren()) {
        auto* button = dynamic_cast<Button*>(child.Get());
        // Children that are not buttons, such as labels or lists, carry nothing to check here.
        if (button == nullptr)
            continue;
        for (const ObjectRef<UserAction>& action : button->GetClickActions().Snapshot()) {
            buttons.push_back(Narrow(button->GetText().View()) + ": " + Narrow(Describe(*action)));
            // Each action is described, but just these four kinds are run: they need no more than
            // the play window, while the list, chat and cabin actions need a list or a server that
            // this host does not offer.
            if (dynamic_cast<SelectPageClickAction*>(action.Get()) != nullptr
                || dynamic_cast<ShowAlarmPageClickAction*>(action.Get()) != nullptr
                || dynamic_cast<OpenMimicByNumberClickAction*>(action.Get()) != nullptr
                || dynamic_cast<TakeSnapshotClickAction*>(action.Get()) != nullptr)
                action->Execute(&host, &window, nullptr);
        }
    }
    Application = previous;
    EXPECT_EQ(buttons,
              (std::vector<std::string>{
                  "Alarm page: Show Page: AlarmPage",
                  "Group overview: Show Page: GroupOverviewPage",
                  "Group page: Show Page: GroupPage",
                  "Mimic overview: Show Page: MimicOverviewPage",
                  "Channel page: Show Page: ChannelPage",
                  "Diagnostic page: Show Page: DiagnosticPage",
                  "Skip page: Show Page: SkipPage",
                  "Inhibit page: Show Page: InhibitPage",
                  "Active inhibit page: Show Page: ActiveInhibitPage",
                  "Unavailable page: Show Page: UnavailablePage",
                  "Open alarm page: Show Alarm Page",
                  "Open page 2 by number: Open Mimic By Number: 2",
                  "Take snapshot: Take Snapshot: SNAPSHOTS",
                  "Previous day: Set Alarm History: PreviousDay AlarmHistory",
                  "Next day: Set Alarm History: NextDay AlarmHistory",
                  "Log: previous day: Show Operator Log: Previous Day",
                  "Log: next day: Show Operator Log: Next Day",
                  "Message read: Set Chat Message Status: Read",
                  "Message done: Set Chat Message Status: Done",
                  "Call panel 3: EAS Call CabinPanel: 3",
                  "Panel 3 on duty: EAS Select CabinPanel: Cabin OnDuty, 3",
                  "Panel 4 standby: EAS Select CabinPanel: Cabin StdBy, 4",
                  "Attended: EAS Command: Set Attended",
                  "Unattended: EAS Command: Set UnAttended",
                  "Alongside: EAS Command: Set AlongSide",
                  "Sailing: EAS Command: Set Sailing",
                  "Call all: EAS Command: Call All",
              }));
    // Thirteen calls: ten from the Select Page buttons, then the alarm page, page 2 and the
    // snapshot. The last has an empty folder although its description names SNAPSHOTS, because the
    // page sets no custom one.
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"alarm", "page -6", "page -7", "page -8", "page -9", "page -10", "page -11",
                                        "page -12", "page -13", "page -14", "alarm", "page 2", "snapshot "}));
    root->RemoveAllChildren();
    Application = previous;
}

} // namespace NavigationHistoryChatCabinActionsTests
