// The demo's command page end to end: its controls played in a play window
// over the application's host, against the simulated server with the demo's
// channels, an operator logged in through the pages' login session.

#include "Mimics/DrawingD2D/PlayAreaTestSupport.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueCBA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueFromGeoTEA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueSDA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChannelValueTEA.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "TestSupport/FakeProject.h"
#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/FakeTextItems.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/host/HostAuthentication.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/ServerMachineFlags.h"
#include "connection/IoMethodTable.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/VariableRecords.h"
#include "dialogs/ConnectionUserDirectory.h"
#include "dialogs/IOperatorLogSender.h"
#include "dialogs/IUserDirectory.h"
#include "dialogs/LoginSession.h"
#include "platform/HeadlessMessageBox.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace CommandsPageTests {

using namespace Drawing;

// The parent widget, the play area and the zoom rectangle share this size, so a page coordinate is
// also a pixel position in the window and the mouse helpers need no conversion.
constexpr int kPageWidth = 1280;
constexpr int kPageHeight = 800;
// The station's computer name gives its client id (110 + 7).
constexpr const char* kComputerName = "BRIDGE7";
// Expected in the log entries; the first test asserts that the application reports the same id
// before it compares the log.
constexpr int32_t kClientId = 117;

// Passes the login session's operator log entries on to the server over the connection. It keeps
// references, so it must not be used once the connection or the application is gone.
class ServerOperatorLog : public IOperatorLogSender {
public:
    ServerOperatorLog(CServerConnection& connection, CZentavialApp& app)
        : _connection(connection)
        , _app(app)
    {}
    int32_t ClientId() override { return _app.GetClientId(); }
    // A rejected entry marks the running test as failed but lets it go on, since this is an
    // expectation and not an assertion.
    void Send(const OperatorLogEntry& entry) override { EXPECT_TRUE(_connection.AddToOperatorLog(entry)); }

private:
    CServerConnection& _connection;
    CZentavialApp& _app;
};

// The parts of a server log entry that the tests compare, with the texts turned to UTF-8 so they
// can be checked against plain literals.
struct LoggedEntry {
    std::string user;
    // Taken from the server entry's value field.
    int32_t category;
    int32_t clientId;
    std::string description;
    bool operator==(const LoggedEntry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure output, so it has to
// stay in the same namespace as LoggedEntry.
void PrintTo(const LoggedEntry& entry, std::ostream* out)
{
    *out << entry.user << " /" << entry.category << " /" << entry.clientId << " /" << entry.description;
}

// Sets the computer name and leaves the other station settings at their defaults; the client id
// follows from the digit at the end of that name.
ConfigDatabaseAccess::Station MakeStation()
{
    ConfigDatabaseAccess::Station station;
    station.computerName = kComputerName;
    return station;
}

// Reads the bytes unchanged, without newline translation. A file that cannot be opened gives an
// empty string and no error here.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds the chain from simulated server to play area and plays input into it. A test sends mouse
// or key input to the area, then reads the effect in three places: the channel value on server 1,
// the new operator log entries, and the messages recorded from the area's message box.
class CommandsPageTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        // Qt needs its application object before the first QWidget is constructed further down.
        TestSupport::EnsureQtApplication();
        // The three slots get the demo's channels before Start is called; the tests themselves set
        // and read slot 1.
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            ASSERT_TRUE(Server(slot).LoadChannelFile(ZV_DEMO_DIR "/channels.txt", error)) << error;
        }
        Start({1});
        configDatabase = std::make_unique<ConfigDatabaseAccess>(
            MakeStation(), texts, ConfigDatabaseAccess::Services{*connection, addresses, nullptr, {}});
        ServerMachineFlags flags;
        flags.localServerPc = true;
        configDatabase->SetServerMachineFlags(flags);
        // Done before the application is created from these services, so the client id is already
        // settled when a test asks the application for it.
        configDatabase->SetClientID();
        services = std::make_unique<TestAppServices>(connection.get());
        // A plain pointer: the configuration database stays owned by the fixture and is released
        // after the services and the application.
        services->configDatabase = configDatabase.get();
        app = std::make_unique<CZentavialApp>(services->Started());
        // The current application is a global, so the earlier value is kept here and put back in
        // TearDown.
        previousApplication = Drawing::Application;
        Drawing::Application = app.get();
        users = std::make_unique<ConnectionUserDirectory>(*connection);
        operatorLog = std::make_unique<ServerOperatorLog>(*connection, *app);
        // There is no prompt; the login below hands over the name and password directly.
        session = std::make_unique<Windows::LoginSession>(
            Windows::LoginSession::Services{.users = *users,
                                            .prompt = nullptr,
                                            .operatorLog = *operatorLog,
                                            .messageBox = sessionBox,
                                            .oneSecondTicks = app->GetOneSecondTickEventSource()});
        app->SetLoginSession(session.get());
        const StringBuffer user(u"Operator");
        const StringBuffer password(u"operator");
        // The expected log entries carry this user's name. Without the login the test stops here,
        // before the page is loaded.
        ASSERT_TRUE(session->Login(&user, &password));

        project = std::make_unique<TestSupport::FakeProject>(
            ReadFile(std::filesystem::path(ZV_DEMO_DIR) / "SETUP" / "MIMICS" / "Commands.vemx"));
        parent = std::make_unique<QWidget>();
        parent->resize(kPageWidth, kPageHeight);
        // The play area is a child of the parent widget and works on the project, so TearDown
        // releases it before both. What its message box would show is collected in messages.
        area.reset(new PlayAreaTests::TestPlayArea(parent.get(), PixelRect{0, 0, kPageWidth, kPageHeight}, app.get(),
                                                   project.get(), {},
                                                   std::make_unique<PlayAreaTests::RecordingMessageBox>(messages)));
        parent->show();
        // Maps the page onto the window at scale one, which ClickCentre relies on when it uses an
        // element's rectangle as a mouse position.
        area->ZoomToRect(Rect(0, 0, kPageWidth, kPageHeight), 0, 0, false);
        // Taken last, so that entries logged during setup, such as by the login, do not count as a
        // test's own.
        logBefore = Server(1).OperatorLog().size();
    }
    // Releases things in the reverse order of their use: the window first, then the session, the
    // application and its services, and the base fixture at the end.
    void TearDown() override
    {
        area.reset();
        parent.reset();
        project.reset();
        // The application holds a plain pointer to the session, so it has to let go before the
        // session is destroyed.
        app->SetLoginSession(nullptr);
        session.reset();
        // Put back before the reset, so the global does not point at a destroyed application.
        Drawing::Application = previousApplication;
        app.reset();
        services.reset();
        configDatabase.reset();
        RoleMethodsFixture::TearDown();
    }

    // Looks through the direct children of the page root, in their order; elements nested deeper
    // are not found. Classes derived from E match too. The pointers belong to the page and last as
    // long as the project.
    template <class E>
    std::vector<E*> ElementsOf()
    {
        std::vector<E*> found;
        for (const auto& child : project->Root()->GetChildren()) {
            if (auto* element = dynamic_cast<E*>(child.Get()))
                found.push_back(element);
        }
        return found;
    }
    // sendEvent delivers synchronously, so the effect of an event can be checked as soon as this
    // returns.
    void Send(QEvent& event) { QCoreApplication::sendEvent(area->GetHwnd(), &event); }
    void Mouse(QEvent::Type type, QPointF at)
    {
        // Qt reports the buttons still held after the event, so a release of the left button
        // carries none while a press carries the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, at, Qt::LeftButton, held, Qt::NoModifier);
        Send(event);
    }
    void Click(QPointF at)
    {
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }
    // Takes elements that are a RectangularElement; the cast gives access to the page rectangle.
    void ClickCentre(Element* element)
    {
        const Rect rect = dynamic_cast<RectangularElement*>(element)->GetRect();
        Click(QPointF(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    // Feeds the characters straight to the area, without Qt events, and ends the entry with
    // Return. The target box has to be clicked first so that it receives them.
    void Type(std::u16string_view text)
    {
        for (const char16_t c : text)
            area->OnChar(c);
        area->OnKeyDown(VirtualKeys::kReturn, 0);
    }
    // A channel without a record reads as the value of an empty record, so a comparison with zero
    // does not prove that the channel exists.
    double Value(int32_t channel) { return Server(1).ChannelRecord(channel).value_or(_CHANUPDATERECORD{}).value; }
    // Returns the entries added since the last call and moves the mark past them. A check after
    // each action therefore sees that action's entries alone, and a second call in a row gives an
    // empty list.
    std::vector<LoggedEntry> NewLogEntries()
    {
        const std::vector<OperatorLogEntry> log = Server(1).OperatorLog();
        std::vector<LoggedEntry> entries;
        for (std::size_t i = logBefore; i < log.size(); ++i) {
            entries.push_back({platform::ToUtf8(std::u16string(log[i].userName)), log[i].value, log[i].clientId,
                               platform::ToUtf8(std::u16string(log[i].description))});
        }
        logBefore = log.size();
        return entries;
    }
    LoggedEntry Entry(int32_t category, const std::string& description)
    {
        return {"Operator", category, kClientId, description};
    }

    FakeTextItems texts;
    servercalls_test::FakeServerAddresses addresses;
    std::unique_ptr<ConfigDatabaseAccess> configDatabase;
    std::unique_ptr<TestAppServices> services;
    std::unique_ptr<CZentavialApp> app;
    Drawing::IDrawingApplication* previousApplication = nullptr;
    std::unique_ptr<ConnectionUserDirectory> users;
    std::unique_ptr<ServerOperatorLog> operatorLog;
    platform::HeadlessMessageBox sessionBox;
    std::unique_ptr<Windows::LoginSession> session;
    std::unique_ptr<TestSupport::FakeProject> project;
    std::unique_ptr<QWidget> parent;
    PlayAreaTests::AreaHolder area;
    std::vector<std::u16string> messages;
    // Number of log entries already accounted for; NewLogEntries starts reading at this index.
    std::size_t logBefore = 0;
};

TEST_F(CommandsPageTest, EachControlChangesItsChannelAndIsLogged)
{
    ASSERT_EQ(app->GetClientId(), kClientId);
    // Known starting points for the relative actions: 40 plus 5 gives 45, and the toggle turns 0
    // into 1.
    ASSERT_TRUE(Server(1).SetChannelValue(4001, 40.0));
    ASSERT_TRUE(Server(1).SetChannelValue(4002, 2.2));
    ASSERT_TRUE(Server(1).SetChannelValue(3007, 0.0));

    struct ButtonCase {
        int32_t channel;
        double written;
        const char* description;
    };
    // The percent step is not taken from the current value: 10 % of 2.2 would give 2.42, while the
    // expected 2.8 is a step of 0.6, which is 10 % of 6.
    const ButtonCase buttonCases[] = {
        {4003, 50.0, "Set Channel: 4003 SetType: Set Value Value: 50"},
        {4001, 45.0, "Set Channel: 4001 SetType: Increment by value Value: 5"},
        {4002, 2.8, "Set Channel: 4002 SetType: Increment by % Value: 10"},
        {3007, 1.0, "Set Channel: 3007 SetType: Toggle Digital Value: 0"},
    };
    const std::vector<Button*> buttons = ElementsOf<Button>();
    for (const ButtonCase& c : buttonCases) {
        SCOPED_TRACE(c.channel);
        Button* button = nullptr;
        for (Button* candidate : buttons) {
            // Buttons are told apart by the channel of their first click action; one whose first
            // action is of another type gives null and is passed over.
            auto* action = dynamic_cast<Windows::SetChannelValueClickAction*>(candidate->GetClickActions().GetItem(0));
            if (action != nullptr && static_cast<int32_t>(action->GetChannelNumber()) == c.channel)
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        ClickCentre(button);
        EXPECT_NEAR(Value(c.channel), c.written, 1e-6);
        // Comparing whole vectors also proves that the click logged exactly one entry.
        EXPECT_EQ(NewLogEntries(), std::vector<LoggedEntry>{Entry(0, c.description)});
    }

    const std::vector<CheckBox*> checkBoxes = ElementsOf<CheckBox>();
    ASSERT_EQ(checkBoxes.size(), 1u);
    ClickCentre(checkBoxes[0]);
    EXPECT_EQ(Value(4005), 1.0);
    EXPECT_EQ(NewLogEntries(), std::vector<LoggedEntry>{Entry(0, "Set Channel: 4005 Value: 1")});
    // The second click takes the box back, so the channel returns to 0 and that write is logged as
    // well.
    ClickCentre(checkBoxes[0]);
    EXPECT_EQ(Value(4005), 0.0);
    EXPECT_EQ(NewLogEntries(), std::vector<LoggedEntry>{Entry(0, "Set Channel: 4005 Value: 0")});

    const std::vector<Slider*> sliders = ElementsOf<Slider>();
    ASSERT_EQ(sliders.size(), 1u);
    const Rect track = sliders[0]->GetRect();
    // The test does not predict where the slider lands. It reads the value from the slider and
    // requires the channel to hold the same number, which works without a tolerance because float
    // to double is exact.
    Click(QPointF(track.x + track.width * 0.8f, track.y + track.height / 2));
    const float sliderValue = sliders[0]->GetValue();
    EXPECT_NE(sliderValue, 64.5f);
    EXPECT_EQ(Value(1010), static_cast<double>(sliderValue));
    std::ostringstream sliderText;
    // Default stream formatting, with six significant digits, has to match how the action writes
    // the number in its description.
    sliderText << "Set Channel: 1010 Value: " << sliderValue;
    EXPECT_EQ(NewLogEntries(), std::vector<LoggedEntry>{Entry(0, sliderText.str())});

    TextBox* fahrenheit = nullptr;
    TextBox* latitude = nullptr;
    for (TextBox* box : ElementsOf<TextBox>()) {
        // The two boxes are recognised by the type of their first entry action, not by name or
        // position.
        UserAction* first = box->GetTextEnteredActions().GetItem(0);
        if (dynamic_cast<SetChannelValueTEA*>(first) != nullptr)
            fahrenheit = box;
        if (dynamic_cast<Windows::SetChannelValueFromGeoTEA*>(first) != nullptr)
            latitude = box;
    }
    ASSERT_NE(fahrenheit, nullptr);
    ASSERT_NE(latitude, nullptr);
    ClickCentre(fahrenheit);
    // The entry is in Fahrenheit and the channel in Celsius: (95 - 32) * 5 / 9 = 35. The 212 below
    // becomes 100 in the same way.
    Type(u"95");
    EXPECT_NEAR(Value(4004), 35.0, 1e-4);
    EXPECT_EQ(NewLogEntries(), std::vector<LoggedEntry>{Entry(0, "Set Channel: 4004, Value: 35")});
    // Beyond the channel's range: refused, no write, the entry logged as it got.
    ClickCentre(fahrenheit);
    Type(u"212");
    EXPECT_NEAR(Value(4004), 35.0, 1e-4);
    EXPECT_EQ(NewLogEntries(), std::vector<LoggedEntry>{Entry(0, "Set Channel: 4004, Value: 100")});

    // The geographic editor turns the hemisphere.
    ClickCentre(latitude);
    // A lone minus is typed, so the digits of the expected value do not come from the test's
    // input; the sign alone is entered.
    area->OnChar(u'-');
    area->OnKeyDown(VirtualKeys::kReturn, 0);
    EXPECT_NEAR(Value(4007), -522212.3, 1e-6);
    EXPECT_EQ(NewLogEntries(),
              std::vector<LoggedEntry>{Entry(0, "Set Channel: 4007 Latitude (DMM) Decimal Places: 3")});
    // Covers the refused 212 too: an entry beyond the range raises no message box.
    EXPECT_TRUE(messages.empty());
}

TEST_F(CommandsPageTest, AFailedWriteShowsItsMessageAndLogsNothing)
{
    // Makes the server answer channel writes with E_FAIL, whose system text is the "Unspecified
    // error" expected in the message.
    Server(1).SetForcedStatus(IoPosition::SetChannelData, E_FAIL);
    Button* setButton = nullptr;
    for (Button* button : ElementsOf<Button>()) {
        auto* action = dynamic_cast<Windows::SetChannelValueClickAction*>(button->GetClickActions().GetItem(0));
        if (action != nullptr && action->GetChannelNumber() == 4003)
            setButton = button;
    }
    ASSERT_NE(setButton, nullptr);
    ClickCentre(setButton);
    EXPECT_EQ(messages, std::vector<std::u16string>{u"Could not write 50 to channel 4003 (Unspecified error)."});
    // Unlike the out-of-range entry in the test above, which is logged although nothing is
    // written, a write that the server fails leaves no log entry.
    EXPECT_TRUE(NewLogEntries().empty());
}

} // namespace CommandsPageTests
