// The acknowledge actions on a page whose host goes to the application over
// one simulated IO server (slot 1; channel 1001 in alarm, group 1 holds
// 1001..1003). A real login session records the operator log on the server.

#include "Mimics/DrawingD2D/WindowsUserActions/AckContextMenuAlarmCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/AcknowledgeAlarmListAlarmsCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/AcknowledgeChannelAlarmCA.h"

#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmListContextMenu.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupList.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"
#include "app/CZentavialApp.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/VariableRecords.h"
#include "dialogs/IOperatorLogSender.h"
#include "dialogs/IUserDirectory.h"
#include "dialogs/LoginSession.h"
#include "platform/HeadlessMessageBox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// ServerOperatorLog reports this id and Logged() expects it back, so a matching record came
// through the session's own sender.
constexpr int32_t kClientId = 42;
constexpr float kRowHeight = 16.0f; // the fixed layouts of the fake host
// All five bits must be set before a channel counts as acknowledged. A state of 0x0033 still lacks
// 0x0040 and is unacknowledged.
constexpr uint16_t kChannelAcknowledgeFlags = 0x0073;
// Used twice in the menu test, as the key of the fake application's file and as the list's file
// name. The two must stay equal for the menu to find its page.
constexpr char16_t kMenuPath[] = u"C:\\Pages\\AlarmMenu.vemx";
// The tests compare this text and the two after it whole, so a changed word or space in the
// message fails them.
constexpr char kNoAlarmList[] = "Could not find an Alarm List element among the siblings of the Button ('siblings' = "
                                "children of the same Panel, TabPage etc.)";
constexpr char kNoGroupList[] = "Could not find a Group List element among the siblings of the Button ('siblings' = "
                                "children of the same Panel, TabPage etc.)";
constexpr char kNoAlarmOrGroupList[] = "Could not find an Alarm or Group List element among the siblings of the Button "
                                       "('siblings' = children of the same Panel, TabPage etc.)";

// Cuts each UTF-16 unit down to one char. That is right for ASCII text, which is what the names
// and messages compared here consist of.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// The program's wiring gives the session the installation's users; here a
// test logs the user in straight away.
class NoUserDirectory : public IUserDirectory {
public:
    // Returns false and leaves both tables as the caller passed them.
    bool FetchUsers(std::array<UserPasswordEntry, kUserTableSize>&, RequiredLevelTable&) override { return false; }
    int32_t AuthenticateUser(std::u16string_view, std::u16string_view, std::vector<int32_t>&) override
    {
        // No name and password pair is accepted, so a test gets its user through SetLoggedInUser.
        return kUnknownUser;
    }
};

// Passes the session's entries on to the simulated server through the connection, where
// OperatorLog() reads them back. It keeps a reference, so the connection must outlive it; TearDown
// drops this object before the base fixture is torn down.
class ServerOperatorLog : public IOperatorLogSender {
public:
    explicit ServerOperatorLog(CServerConnection& connection)
        : _connection(connection)
    {}
    int32_t ClientId() override { return kClientId; }
    void Send(const OperatorLogEntry& entry) override { _connection.AddToOperatorLog(entry); }

private:
    CServerConnection& _connection;
};

// The client's acknowledge button, as the pages reach it.
class RecordingMainFrame : public ::FakeMainFrame {
public:
    // Points at the fixture's own list, so button presses and forwarded host calls share one
    // sequence. SetUp must set it before a page can press the button, because HandleAckButton uses
    // it unchecked.
    std::vector<std::string>* hostCalls = nullptr;
    // The press is noted and goes no further. This is why the "All AlarmLists" case expects
    // channel 1001 to stay unacknowledged.
    void HandleAckButton() override { hostCalls->emplace_back("ack button"); }
};

// An operator log entry reduced to the fields the tests compare, with its texts narrowed so that a
// failed check prints readably.
struct LogRecord {
    std::string user;
    // Filled from the entry's value field.
    int32_t category;
    int32_t clientId;
    std::string description;
    bool operator==(const LogRecord&) const = default;
};

// Lets GoogleTest print a record's fields when a comparison fails. It finds the operator by its
// argument type, so it has to stay in the same namespace as LogRecord.
std::ostream& operator<<(std::ostream& out, const LogRecord& record)
{
    return out << "{" << record.user << ", " << record.category << ", " << record.clientId << ", " << record.description
               << "}";
}

// Writes one list element of 200 by 100, so its centre is at (x + 100, y + 50). The distance cases
// depend on that size. The Visible attribute is written just for a hidden list, and extra
// attributes in more must begin with a space.
std::string ListXml(const char* type, float x, float y, bool visible = true, const std::string& more = {})
{
    return "<" + std::string(type) + " X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y)
        + "\" Width=\"200\" Height=\"100\"" + (visible ? "" : " Visible=\"False\"") + more + "/>";
}
std::string AlarmListXml(float x, float y, bool visible = true) { return ListXml("AlarmList", x, y, visible); }
std::string GroupListXml(float x, float y, bool visible = true)
{
    // Group 1 is also the group that SetUp marks as shown, and it contains the alarm channel 1001.
    return ListXml("GroupList", x, y, visible, " GroupNumber=\"1\"");
}
// A button at (0, 0), 100 by 30: its centre is (50, 15).
std::string ButtonXml(const std::string& actions)
{
    return "<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions>" + actions + "</ClickActions></Button>";
}
// The target is one of the property's display names, such as "Closest GroupList". A part of a name
// is not accepted by the property.
std::string ListsActionXml(const char* target)
{
    return "<AcknowledgeAlarmListAlarmsClickAction AcknowledgeTarget=\"" + std::string(target) + "\"/>";
}

// Builds the real application objects over the simulated server and puts a fake drawing host in
// front of them. A click runs from the page's button to its action, then to the fake host, which
// notes the call, and on to the application and the server. Tests therefore check three ends:
// hostCalls for the route taken, the server's channel record for the effect, and the window's
// messages or the operator log for what the user is told.
class AcknowledgeActionsTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        // All three slots get the same resting values, though the tests connect to slot 1 alone.
        // They are set before Start, so the connection begins with these values in place.
        for (int32_t slot = 1; slot <= 3; ++slot) {
            ASSERT_TRUE(Server(slot).SetChannelValue(1001, 50));
            ASSERT_TRUE(Server(slot).SetChannelValue(1002, 5));
            ASSERT_TRUE(Server(slot).SetChannelValue(1003, 0));
        }
        Start({1});
        // Set again at each set-up because the channel test turns it off. That test does so after
        // the permissions object exists and still expects a refusal, so the setting must be shared
        // by reference and not copied.
        settings.allowAck = 1;
        // Comes before the server calls and the acknowledge requests, since both are given a
        // reference to it.
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings, ServerCallWrappers::Services{*connection, mainFrame, panel, panelPc, *permissions});
        printTexts = std::make_unique<PrintTexts>(
            settings,
            PrintTexts::Services{unwatched.language, unwatched.mainFrame, unwatched.fonts, unwatched.serverDetails});
        printTexts->SetLocalTime(false);
        requests = std::make_unique<AcknowledgeRequests>(
            settings, AcknowledgeRequests::Services{*connection, mainFrame, panel, *permissions, password});
        panel.running = false;
        mainFrame.hostCalls = &hostCalls;
        // A set of plain pointers to objects the fixture owns. The pointers are filled in before
        // Started() hands them to the application.
        startedServices = std::make_unique<TestAppServices>(connection.get());
        startedServices->mainFrame = &mainFrame;
        startedServices->settings = &settings;
        startedServices->permissions = permissions.get();
        startedServices->serverCalls = serverCalls.get();
        startedServices->acknowledge = requests.get();
        startedServices->printTexts = printTexts.get();
        app = std::make_unique<CZentavialApp>(startedServices->Started());
        app->SetAccessorContext({connection.get(), 0, 1, 0});
        // Starts zeroed, so group 1 is the single entry that is set.
        GroupTable showGroups{};
        showGroups.entries[1] = 1;
        serverCalls->SetShowGroups(showGroups);

        users = std::make_unique<NoUserDirectory>();
        operatorLog = std::make_unique<ServerOperatorLog>(*connection);
        // The session borrows its services. The user directory and log sender must exist before it
        // and are released after it in TearDown.
        session = std::make_unique<LoginSession>(LoginSession::Services{.users = *users,
                                                                        .prompt = nullptr,
                                                                        .operatorLog = *operatorLog,
                                                                        .messageBox = messages,
                                                                        .oneSecondTicks = &tickSource});
        // "Chief" is the user name that Logged() expects in each record.
        session->SetLoggedInUser(u"Chief", {1});
        // Comes last because the fake host takes raw pointers to the application and the session,
        // and both must exist by now.
        ForwardHostCalls();
    }
    void TearDown() override
    {
        // The page stops while the host and the services behind it still exist, as stopping and
        // detaching may call on them.
        UnloadPage();
        // Goes before the session and the application, because its callbacks and its loginSession
        // field point into them.
        application.reset();
        session.reset();
        operatorLog.reset();
        users.reset();
        app.reset();
        requests.reset();
        permissions.reset();
        printTexts.reset();
        serverCalls.reset();
        // The expected call lists are compared whole, so calls left from an earlier run would fail
        // the next comparison.
        hostCalls.clear();
        // Comes last, since the objects released above were built on the base fixture's
        // connection.
        RoleMethodsFixture::TearDown();
    }

    // The engine's host: list reads and acknowledges go to the application,
    // each acknowledge noted in hostCalls first.
    void ForwardHostCalls()
    {
        application = std::make_unique<TestSupport::FakeDrawingApplication>();
        TestSupport::FakeDrawingApplication& fake = *application;
        // Calls go through the interface, the way a page's host is reached, and not through the
        // concrete class.
        IEditorZentavialApplication* host = app.get();
        fake.scheduler = &scheduler;
        fake.loginSession = session.get();
        // The list reads are passed on with their arguments unchanged and are not noted, so
        // hostCalls holds acknowledges alone.
        fake.readChannelList
            = [host](auto&&... args) { return host->ReadChannelList(std::forward<decltype(args)>(args)...); };
        fake.readChannelBlocks
            = [host](auto&&... args) { return host->ReadChannelBlocks(std::forward<decltype(args)>(args)...); };
        fake.getGroupChannels
            = [host](auto&&... args) { return host->GetGroupChannels(std::forward<decltype(args)>(args)...); };
        fake.getChannelData
            = [host](auto&&... args) { return host->GetChannelData(std::forward<decltype(args)>(args)...); };
        // The name is noted before the call, so a refused acknowledge still shows in hostCalls.
        fake.acknowledgeAlarmEntries = [this, host](const auto& entries, const auto& records) {
            hostCalls.emplace_back("alarm entries");
            return host->AcknowledgeAlarmEntries(entries, records);
        };
        fake.acknowledgeChannelList = [this, host](const auto& channels, const auto& records) {
            hostCalls.emplace_back("channel list");
            return host->AcknowledgeChannelList(channels, records);
        };
        // Keeps the application's result as well, so that a test can compare it and tell which
        // outcome the user should see.
        fake.acknowledgeChannel = [this, host](int32_t channel) {
            hostCalls.push_back("channel " + std::to_string(channel));
            lastChannelResult = host->AcknowledgeChannel(channel);
            return lastChannelResult;
        };
        // Not noted here. The request is recorded as "ack button" when it arrives at the main
        // frame, which shows that it went all the way through the application.
        fake.acknowledgeAlarmListAlarms = [host] { return host->AcknowledgeAlarmListAlarms(); };
    }

    // Raises the alarm of 1001 a second before the page starts.
    void RaiseAlarm()
    {
        // Goes from the resting 50 to 90, which puts the channel in alarm.
        ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
        Server(1).AdvanceClockMs(1000);
        // Proves the starting state. Without it, a channel that never went into alarm would look
        // acknowledged at the end of a test.
        ASSERT_TRUE(Unacknowledged(1001));
    }
    // True while any of the acknowledge bits is still clear. For example 0x0070 & 0x0073 gives
    // 0x0070, which differs from the mask, so the channel is unacknowledged; 0x00F3 & 0x0073 gives
    // the whole mask, so it is not. A channel without a record gives false.
    bool Unacknowledged(int32_t channel)
    {
        const auto record = Server(1).ChannelRecord(channel);
        return record && (record->acknowledge & kChannelAcknowledgeFlags) != kChannelAcknowledgeFlags;
    }

    // Builds a whole page file in memory. The root type is a parameter because a page for the
    // window has a ProjectRootElement, while the context menu's page has a RootElement.
    static std::vector<uint8_t> PageBytes(const std::string& rootType, const std::string& children)
    {
        const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<" + rootType
            + " Width=\"1280\" Height=\"800\"><Children>" + children + "</Children></" + rootType + ">";
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    // Shows and plays a page of these elements; its lists read at once.
    void LoadPage(const std::string& children) { LoadPageBytes(PageBytes("ProjectRootElement", children)); }
    void LoadPageBytes(const std::vector<uint8_t>& bytes)
    {
        // The demo test loads a page several times in one run, so the previous page has to be
        // stopped and detached first.
        UnloadPage();
        root = MakeObject<ProjectRootElement>();
        // Names the page for the reader; the content comes from the bytes.
        const StringBuffer path(u"C:\\Pages\\Commands.vemx");
        XmlProjectReader reader(bytes, path, root.Get());
        reader.ReadProject(path);
        // The project and the window are linked both ways on each load. UnloadPage replaces the
        // window's contents, which clears its side of the link.
        project.playWindows = {&window};
        window.project = &project;
        // The page is attached before it plays, so its elements can reach the project and window
        // from their first read.
        root->AttachProjectOrFrame(&project);
        root->StartPlaying();
    }
    void UnloadPage()
    {
        // Nothing is loaded yet, or the page is already gone. This lets both LoadPageBytes and
        // TearDown call it without checking.
        if (!root)
            return;
        // Undoes the load in reverse: stop, detach, then release.
        root->StopPlaying();
        root->DetachProjectOrFrame(&project);
        root = nullptr;
        // Assigned in place, so the project's pointer to the window stays good while old messages
        // and shown frames are dropped.
        window = TestSupport::FakePlayWindow();
    }
    // Finds a child by its place in the page's XML. The result is null both for an index past the
    // end and for an element of another type, and the channel test uses the latter to tell a
    // button from a check box.
    template <class T>
    T* Child(std::size_t index)
    {
        const auto& children = root->GetChildren();
        return index < children.size() ? dynamic_cast<T*>(children[index].Get()) : nullptr;
    }
    // Sends the mouse-up alone, which is enough to run a button's click actions here. The check
    // box test sends the press as well.
    static void Click(Button& button, IPlayWindow& window) { button.OnMouseUp(&window, true, 1.0f, 1.0f); }

    std::vector<LogRecord> OperatorLog()
    {
        std::vector<LogRecord> records;
        for (const OperatorLogEntry& entry : Server(1).OperatorLog())
            records.push_back({Narrow(entry.userName), entry.value, entry.clientId, Narrow(entry.description)});
        return records;
    }
    // The category is 0, the same value that the registration test checks on each of the three
    // actions.
    static LogRecord Logged(const std::string& description) { return {"Chief", 0, kClientId, description}; }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> shown;
        for (const std::u16string& message : window.messages)
            shown.push_back(Narrow(message));
        return shown;
    }

    StationSettings settings;
    RecordingMainFrame mainFrame;
    servercalls_test::FakeEasPanel panel;
    servercalls_test::UnwatchedServices unwatched;
    servercalls_test::FakePanelPc panelPc;
    servercalls_test::FakeAcknowledgePassword password;
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<PrintTexts> printTexts;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<AcknowledgeRequests> requests;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;

    // The session is given its address, so it is declared ahead of the session.
    int tickSource = 0;
    // Takes the session's own message boxes. Messages raised by the page's actions arrive in
    // window.messages instead.
    platform::HeadlessMessageBox messages;
    std::unique_ptr<NoUserDirectory> users;
    std::unique_ptr<ServerOperatorLog> operatorLog;
    std::unique_ptr<LoginSession> session;

    TestSupport::ManualScheduler scheduler;
    std::unique_ptr<TestSupport::FakeDrawingApplication> application;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    // Null means that no page is loaded, which is what UnloadPage tests.
    ObjectRef<ProjectRootElement> root;

    // Acknowledges in the order they reached the host or the main frame.
    std::vector<std::string> hostCalls;
    // Neither SetUp nor TearDown resets it. It is meaningful after a click that made a channel
    // call, as each case of the channel test does.
    HRESULT lastChannelResult = S_OK;
};

TEST_F(AcknowledgeActionsTest, RegisteredWithTheirNamesInterfacesAndProperties)
{
    struct Case {
        const char16_t* name;
        const TypeDescriptor* type;
        const char16_t* displayName;
        bool button;
        bool checkBox;
        std::vector<std::u16string> properties;
    };
    // Only the channel action can be put on a check box as well as on a button; the other two are
    // for buttons.
    const Case cases[] = {
        {u"AckContextMenuAlarmClickAction",
         &AckContextMenuAlarmClickAction::StaticType,
         u"Ack Context Menu Alarm",
         true,
         false,
         {}},
        {u"AcknowledgeAlarmListAlarmsClickAction",
         &AcknowledgeAlarmListAlarmsClickAction::StaticType,
         u"Acknowledge Alarm List(s)",
         true,
         false,
         {u"AcknowledgeTarget"}},
        {u"AcknowledgeChannelAlarmClickAction",
         &AcknowledgeChannelAlarmClickAction::StaticType,
         u"Acknowledge Channel",
         true,
         true,
         {u"ChannelNumber"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const std::u16string_view name(c.name);
        // Takes the name as a pair of pointers, with the end one past the last character.
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        // Stops the test on a failed lookup, since the lines below use the descriptor.
        ASSERT_EQ(type, c.type);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), c.displayName);
        EXPECT_EQ(type->GetBase(), &UserAction::StaticType);
        std::vector<std::u16string> properties;
        for (const PropertyDescriptor* pd : type->GetDescriptors())
            properties.emplace_back(pd->GetName());
        EXPECT_EQ(properties, c.properties);
        const ObjectRef<Object> action = type->CreateInstance();
        // Which control can carry an action is decided by the interfaces its class implements, so
        // the casts test the created object and not the descriptor.
        EXPECT_EQ(dynamic_cast<IButtonUserAction*>(action.Get()) != nullptr, c.button);
        EXPECT_EQ(dynamic_cast<ICheckBoxUserAction*>(action.Get()) != nullptr, c.checkBox);
        EXPECT_EQ(static_cast<UserAction*>(action.Get())->GetLogCategory(), 0);
    }

    // The target's names in their own order, its type name and default; the channel has no default.
    const ValuePropertyDescriptor& target = AcknowledgeAlarmListAlarmsClickAction::AcknowledgeTargetPD;
    EXPECT_EQ(std::u16string_view(target.GetDataTypeName()), u"AcknowledgeTarget");
    std::vector<std::pair<std::u16string, int32_t>> rows;
    // The table has no length; a row with a null name ends it.
    for (const EnumNameValuePair* row = target.GetEnumNameValuePairs(); row->name != nullptr; ++row)
        rows.emplace_back(row->name, row->value);
    // The order is that of the table, not of the numbers: 0, 3, 5, 2, 4, 6, 1. Moving a row to
    // sort them would fail here.
    EXPECT_EQ(rows,
              (std::vector<std::pair<std::u16string, int32_t>>{{u"Closest AlarmList", 0},
                                                               {u"Closest GroupList", 3},
                                                               {u"Closest Alarm- or GroupList", 5},
                                                               {u"Sibling AlarmLists", 2},
                                                               {u"Sibling GroupLists", 4},
                                                               {u"Sibling Alarm- or GroupLists", 6},
                                                               {u"All AlarmLists", 1}}));
    EXPECT_TRUE(target.HasDefaultValue());
    // Names match whole, in any letter case.
    struct NameCase {
        const char16_t* text;
        bool taken;
        // The value after the attempt. For a refused text it is the value left by the case before.
        AcknowledgeTargetAlarmList value;
    };
    // One object serves all the cases, so a refusal can be seen to leave the old value alone.
    // "Closest" is refused and the target stays ClosestGroupList from the first case. "3" is
    // refused too, although 3 is that target's number, and so is a name with a trailing space.
    const auto action = MakeObject<AcknowledgeAlarmListAlarmsClickAction>();
    for (const NameCase& c :
         {NameCase{u"closest grouplist", true, AcknowledgeTargetAlarmList::ClosestGroupList},
          NameCase{u"Closest", false, AcknowledgeTargetAlarmList::ClosestGroupList},
          NameCase{u"SIBLING ALARM- OR GROUPLISTS", true, AcknowledgeTargetAlarmList::SiblingAlarmOrGroupLists},
          NameCase{u"All AlarmLists ", false, AcknowledgeTargetAlarmList::SiblingAlarmOrGroupLists},
          NameCase{u"3", false, AcknowledgeTargetAlarmList::SiblingAlarmOrGroupLists}}) {
        SCOPED_TRACE(Narrow(c.text));
        const std::u16string_view text(c.text);
        EXPECT_EQ(AcknowledgeAlarmListAlarmsClickAction::AcknowledgeTargetPD.SetValueFromText(
                      action.Get(), text.data(), text.data() + text.size()),
                  c.taken);
        EXPECT_EQ(action->GetAcknowledgeTarget(), c.value);
    }
    EXPECT_EQ(MakeObject<AcknowledgeAlarmListAlarmsClickAction>()->GetAcknowledgeTarget(),
              AcknowledgeTargetAlarmList::ClosestAlarmList);
    // Having no default is a property of the descriptor; a new action still starts with channel 0.
    EXPECT_FALSE(AcknowledgeChannelAlarmClickAction::ChannelNumberPD.HasDefaultValue());
    EXPECT_EQ(MakeObject<AcknowledgeChannelAlarmClickAction>()->GetChannelNumber(), 0u);
}

TEST_F(AcknowledgeActionsTest, EveryTargetAcknowledgesItsListsOrSaysWhatIsMissing)
{
    struct Case {
        const char* name;
        const char* target;
        std::string lists; // the children after the button
        std::vector<std::string> hostCalls;
        // Whether channel 1001 ends up acknowledged on the server. A call in hostCalls does not
        // imply it, as the "ack button" case shows.
        bool acknowledged;
        std::string message; // empty: none, and the action is logged
    };
    // This alarm list is a child of the panel and so not a sibling of the button. The cases using
    // it expect it to be ignored.
    const std::string panelWithAlarmList = "<Panel X=\"100\" Y=\"0\" Width=\"400\" Height=\"300\"><Children>"
        + AlarmListXml(0, 0) + "</Children></Panel>";
    // The nearest list is chosen before its visibility counts. With a hidden list at x 110 and a
    // visible one at x 400, the hidden one is picked and nothing is acknowledged. In the tie cases
    // the list centres are (-150, 15) and (250, 15), each 200 from the button's centre (50, 15),
    // and the list that comes first in the page wins. Sibling targets take the visible lists in
    // page order.
    const Case cases[] = {
        {"closest alarm list",
         "Closest AlarmList",
         GroupListXml(110, 0) + AlarmListXml(400, 0),
         {"alarm entries"},
         true,
         ""},
        {"closest alarm list, only a group list", "Closest AlarmList", GroupListXml(110, 0), {}, false, kNoAlarmList},
        {"closest alarm list in a nested panel", "Closest AlarmList", panelWithAlarmList, {}, false, kNoAlarmList},
        {"closest alarm list hidden, a visible one farther",
         "Closest AlarmList",
         AlarmListXml(400, 0) + AlarmListXml(110, 0, false),
         {},
         false,
         ""},
        {"equal distances, the earlier hidden",
         "Closest AlarmList",
         AlarmListXml(-250, -35, false) + AlarmListXml(150, -35),
         {},
         false,
         ""},
        {"equal distances, the later hidden",
         "Closest AlarmList",
         AlarmListXml(-250, -35) + AlarmListXml(150, -35, false),
         {"alarm entries"},
         true,
         ""},
        {"all alarm lists", "All AlarmLists", AlarmListXml(110, 0), {"ack button"}, false, ""},
        {"sibling alarm lists",
         "Sibling AlarmLists",
         AlarmListXml(110, 0) + GroupListXml(400, 0) + AlarmListXml(700, 0),
         {"alarm entries", "alarm entries"},
         true,
         ""},
        {"sibling alarm lists, none", "Sibling AlarmLists", GroupListXml(110, 0) + panelWithAlarmList, {}, false, ""},
        {"closest group list",
         "Closest GroupList",
         AlarmListXml(110, 0) + GroupListXml(400, 0),
         {"channel list"},
         true,
         ""},
        {"closest group list, none", "Closest GroupList", AlarmListXml(110, 0), {}, false, kNoGroupList},
        {"sibling group lists",
         "Sibling GroupLists",
         GroupListXml(110, 0) + AlarmListXml(400, 0) + GroupListXml(700, 0),
         {"channel list", "channel list"},
         true,
         ""},
        {"sibling group lists, none", "Sibling GroupLists", AlarmListXml(110, 0), {}, false, ""},
        {"closest of both, the alarm list first and nearer",
         "Closest Alarm- or GroupList",
         AlarmListXml(110, 0) + GroupListXml(400, 0),
         {"alarm entries"},
         true,
         ""},
        {"closest of both, the alarm list later and nearer",
         "Closest Alarm- or GroupList",
         GroupListXml(400, 0) + AlarmListXml(110, 0),
         {"alarm entries"},
         true,
         ""},
        {"closest of both, the group list nearer",
         "Closest Alarm- or GroupList",
         AlarmListXml(400, 0) + GroupListXml(110, 0),
         {"channel list"},
         true,
         ""},
        {"closest of both, none", "Closest Alarm- or GroupList", panelWithAlarmList, {}, false, kNoAlarmOrGroupList},
        {"siblings of both",
         "Sibling Alarm- or GroupLists",
         AlarmListXml(110, 0) + GroupListXml(400, 0) + AlarmListXml(700, 0),
         {"alarm entries", "channel list", "alarm entries"},
         true,
         ""},
        {"siblings of both, all hidden",
         "Sibling Alarm- or GroupLists",
         AlarmListXml(110, 0, false) + GroupListXml(400, 0, false),
         {},
         false,
         ""},
    };
    // SetUp has already prepared the first case, so the restart is needed from the second on.
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first)
            Restart();
        first = false;
        // Raised before the page loads, because the lists read their channels when the page
        // starts.
        RaiseAlarm();
        // The button is written first, which makes it child 0 whatever lists follow.
        LoadPage(ButtonXml(ListsActionXml(c.target)) + c.lists);
        Button* button = Child<Button>(0);
        ASSERT_NE(button, nullptr);
        Click(*button, window);

        EXPECT_EQ(hostCalls, c.hostCalls);
        EXPECT_EQ(!Unacknowledged(1001), c.acknowledged);
        // An action that finds nothing to acknowledge is still logged: a hidden closest list or an
        // empty set of siblings gives no message. A "Closest" target without any list of its kind
        // is different; it shows a message and leaves the log empty.
        if (c.message.empty()) {
            EXPECT_TRUE(window.messages.empty());
            EXPECT_EQ(OperatorLog(), std::vector<LogRecord>{Logged("Acknowledge: " + std::string(c.target))});
        } else {
            EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
            EXPECT_TRUE(OperatorLog().empty());
        }
    }
}

TEST_F(AcknowledgeActionsTest, ATargetWithoutABehaviourIsNotImplemented)
{
    RaiseAlarm();
    LoadPage(ButtonXml(ListsActionXml("Closest AlarmList")) + AlarmListXml(110, 0));
    Button* button = Child<Button>(0);
    ASSERT_NE(button, nullptr);
    // Reaches the action on the loaded page. The value below has no name in the property's table,
    // so it cannot be written in the page's XML.
    auto* action
        = dynamic_cast<AcknowledgeAlarmListAlarmsClickAction*>(button->GetClickActions().Snapshot().at(0).Get());
    ASSERT_NE(action, nullptr);
    // The named targets run from 0 to 6, so 7 matches none. An alarm list stands beside the
    // button, which rules out the message about a list that was not found.
    action->SetAcknowledgeTarget(static_cast<AcknowledgeTargetAlarmList>(7));
    Click(*button, window);
    EXPECT_EQ(Messages(), std::vector<std::string>{"This acknowledge behavior has not been implemented"});
    EXPECT_TRUE(hostCalls.empty());
    EXPECT_TRUE(Unacknowledged(1001));
    EXPECT_TRUE(OperatorLog().empty());
}

TEST_F(AcknowledgeActionsTest, TheContextMenuActionAcknowledgesTheMenusRowOnlyInsideTheMenu)
{
    // Outside a menu it does nothing, and says so with channel 0.
    RaiseAlarm();
    LoadPage(ButtonXml("<AckContextMenuAlarmClickAction/>") + AlarmListXml(110, 0));
    Click(*Child<Button>(0), window);
    EXPECT_TRUE(hostCalls.empty());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(Unacknowledged(1001));
    // The action counts as carried out and is logged, even though no host call was made.
    EXPECT_EQ(OperatorLog(), std::vector<LogRecord>{Logged("Acknowledge Channel: 0")});

    // The menu of the row of 1001 carries the action on its own button.
    Restart();
    // The menu's page, held by the fake application under the path the list will ask for. The text
    // box is child 0 and the button child 1, which the lookup further down relies on.
    application->files[kMenuPath] = PageBytes("RootElement",
                                              "<TextBox X=\"0\" Y=\"0\" Width=\"100\" Height=\"20\" Text=\"Alarm\"/>"
                                                  + ButtonXml("<AckContextMenuAlarmClickAction/>"));
    // Channel 1002 drops from 5 to 1 and goes into alarm too. A second open alarm is needed to
    // show that the menu acknowledges its own row and not the whole list.
    ASSERT_TRUE(Server(1).SetChannelValue(1002, 1));
    RaiseAlarm();
    ASSERT_TRUE(Unacknowledged(1002));
    LoadPage(AlarmListXml(0, 0));
    auto* list = Child<AlarmList>(0);
    ASSERT_NE(list, nullptr);
    // Set before the click on the row, which is what opens the menu.
    list->SetFileName(StringBuffer(kMenuPath));
    // Searches for the row of 1001, so the test does not depend on how the list sorts its two
    // alarms.
    std::size_t row = 0;
    while (row < list->GetEntries().size() && list->GetEntries()[row].channelNumber != 1001)
        ++row;
    ASSERT_LT(row, list->GetEntries().size());
    const Rect rows = list->GetRowsArea();
    // Aims at the middle of the row. Row 1 gives rows.y + 1.5 * 16, which is 24 below the top of
    // the rows.
    const float y = rows.y + (static_cast<float>(row) + 0.5f) * kRowHeight;
    Element* capture = nullptr;
    list->OnMouseDown(&window, true, rows.x + 10.0f, y, capture);
    list->OnMouseUp(&window, true, rows.x + 10.0f, y);
    AlarmListContextMenu* menu = list->GetContextMenu();
    ASSERT_TRUE(window.IsFloatingFrameShown(menu));
    // The menu must hold the entry of the clicked row, since that entry is what its action
    // acknowledges.
    ASSERT_EQ(menu->GetEntry().channelNumber, 1001);
    // Opening the menu must not acknowledge anything by itself, so the call checked later comes
    // from the menu's button.
    ASSERT_TRUE(hostCalls.empty());

    RootElement* inner = menu->GetInnerRootElement();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetChildren().size(), 2u);
    auto* menuButton = dynamic_cast<Button*>(inner->GetChildren()[1].Get());
    ASSERT_NE(menuButton, nullptr);
    Click(*menuButton, window);
    // The menu's single row goes by the same host call as a whole alarm list, not by the one for a
    // channel.
    EXPECT_EQ(hostCalls, std::vector<std::string>{"alarm entries"});
    EXPECT_FALSE(Unacknowledged(1001));
    EXPECT_TRUE(Unacknowledged(1002));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(OperatorLog(), std::vector<LogRecord>{Logged("Acknowledge Channel: 1001")});
}

TEST_F(AcknowledgeActionsTest, TheChannelActionPassesItsChannelAndShowsARefusal)
{
    struct Case {
        const char* name;
        const char* control; // "Button" or "CheckBox"
        uint32_t channel;
        // Goes into settings.allowAck and decides whether the host accepts the request.
        bool allowed;
    };
    const Case cases[] = {
        {"button", "Button", 1001, true},
        {"check box", "CheckBox", 1001, true},
        {"not allowed now", "Button", 1001, false},
        {"channel 0 goes to the host as it is", "Button", 0, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first)
            Restart();
        first = false;
        // Set after the restart, because SetUp puts the setting back to 1.
        settings.allowAck = c.allowed ? 1 : 0;
        RaiseAlarm();
        const std::string control(c.control);
        LoadPage("<" + control + " X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions>"
                 + "<AcknowledgeChannelAlarmClickAction ChannelNumber=\"" + std::to_string(c.channel) + "\"/>"
                 + "</ClickActions></" + control + ">");
        // The cast fails for a check box, which leads to the other branch.
        if (auto* button = Child<Button>(0)) {
            Click(*button, window);
        } else {
            auto* checkBox = Child<CheckBox>(0);
            ASSERT_NE(checkBox, nullptr);
            Element* capture = nullptr;
            // A check box is given both the press and the release, at the same point.
            checkBox->OnMouseDown(&window, true, 5.0f, 5.0f, capture);
            checkBox->OnMouseUp(&window, true, 5.0f, 5.0f);
        }

        // The action leaves the decision to the host: the call is made when acknowledging is not
        // allowed, and for channel 0 as well.
        EXPECT_EQ(hostCalls, std::vector<std::string>{"channel " + std::to_string(c.channel)});
        // The result for channel 0 is not fixed here. The check after this one follows whatever
        // the host returned.
        if (c.channel == 1001) {
            EXPECT_EQ(Unacknowledged(1001), !c.allowed);
            EXPECT_EQ(lastChannelResult, c.allowed ? S_OK : E_FAIL);
        }
        // An HRESULT of zero or more is a success and gives a log entry. A negative one, such as
        // E_FAIL, gives a message and no entry.
        if (lastChannelResult >= 0) {
            EXPECT_TRUE(window.messages.empty());
            EXPECT_EQ(OperatorLog(),
                      std::vector<LogRecord>{Logged("Acknowledge Channel Alarm: " + std::to_string(c.channel))});
        } else {
            // The system's text of the host's E_FAIL.
            EXPECT_EQ(Messages(), std::vector<std::string>{"Unspecified error"});
            EXPECT_TRUE(OperatorLog().empty());
        }
    }
}

// The demo's "Commands" page: its acknowledge controls in the top rows,
// beside what they acknowledge.
TEST_F(AcknowledgeActionsTest, TheDemoPagesAcknowledgeControlsAcknowledgeTheirChannelAndLists)
{
    std::string error;
    // The page refers to the demo's channels, so their file is loaded before the page is read. On
    // failure the loader's own text is printed.
    ASSERT_TRUE(Server(1).LoadChannelFile(ZV_TEST_DATA_DIR "/../../demo/channels.txt", error)) << error;
    // Binary mode keeps the file's bytes and line ends as they are on disk.
    std::ifstream file(ZV_TEST_DATA_DIR "/../../demo/SETUP/MIMICS/Commands.vemx", std::ios::binary);
    ASSERT_TRUE(file.good());
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    // Each control in its turn, against a fresh alarm on the demo channel 1001.
    struct Case {
        const char* what;
        std::string hostCall;
    };
    // The order must match the order of the buttons in the page, since one index serves both.
    const Case cases[] = {
        {"the channel's button", "channel 1001"},
        {"the alarm list's button", "alarm entries"},
        {"the group list's button", "channel list"},
    };
    // The cases share one server without a restart, so each must raise its own alarm and clear the
    // recorded calls.
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].what);
        // Brings the channel back from the 90 of the previous round. The step from 60 to 90 then
        // raises a new, unacknowledged alarm, with a second of server time between the changes.
        ASSERT_TRUE(Server(1).SetChannelValue(1001, 60));
        Server(1).AdvanceClockMs(1000);
        ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
        Server(1).AdvanceClockMs(1000);
        ASSERT_TRUE(Unacknowledged(1001));
        LoadPageBytes(bytes);
        std::vector<Button*> buttons;
        for (const ObjectRef<Element>& child : root->GetChildren()) {
            auto* button = dynamic_cast<Button*>(child.Get());
            // Other elements get an empty rectangle, so the null pointer is not used.
            const Rect rect = button != nullptr ? button->GetRect() : Rect{};
            // Keeps the buttons whose lower edge is at 300 or above. One at y 270 with height 30
            // ends at 300 and counts; one at y 280 ends at 310 and does not.
            if (button != nullptr && rect.y + rect.height <= 300.0f)
                buttons.push_back(button);
        }
        // Checked before buttons[index] is used. A button added to or taken from the top rows
        // stops the test here.
        ASSERT_EQ(buttons.size(), std::size(cases));
        // Drops the call recorded in the previous round, so the comparison sees this click alone.
        hostCalls.clear();
        Click(*buttons[index], window);
        EXPECT_EQ(hostCalls, std::vector<std::string>{cases[index].hostCall});
        EXPECT_FALSE(Unacknowledged(1001));
        EXPECT_TRUE(window.messages.empty());
    }
}

} // namespace
