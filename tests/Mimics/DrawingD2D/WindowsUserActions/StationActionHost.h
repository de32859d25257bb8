/*
 * Provides the host on which tests play pages and trigger their actions against a simulated
 * server. The fixture builds the station's services over the connection, gathers them for an
 * application whose time the test controls, and logs operators in through the server's users. A
 * test loads a page, clicks a button by its index, and then reads the effects from the recording
 * fakes, the window's messages or the server's operator log. The order of construction matters,
 * because later objects take references or pointers to earlier ones, and TearDown releases the
 * page and session before the application.
 */
#pragma once

#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProject.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/FakeMainFrame.h"
#include "app/FakeTextItems.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/host/HostAuthentication.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/EasState.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/TextRecords.h"
#include "dialogs/ConnectionUserDirectory.h"
#include "dialogs/IOperatorLogSender.h"
#include "dialogs/IUserDirectory.h"
#include "dialogs/LoginSession.h"
#include "platform/HeadlessMessageBox.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace StationActionTests {

// The application with time in the test's hand: its pages' timers run on a
// manual scheduler, and the lock countdowns handed to it and the refused
// releases it is told of are recorded.
class ManualTimeApp final : public CZentavialApp {
public:
    // Keeps a reference to the scheduler, which must therefore outlive the application.
    ManualTimeApp(const Services& services, TestSupport::ManualScheduler& scheduler)
        : CZentavialApp(services)
        , _scheduler(scheduler)
    {}
    Drawing::IScheduler* GetScheduler() override { return &_scheduler; }
    // Only records the channel and seconds and does not call the base class, so no countdown runs
    // in this application.
    void AddOneSecondTask(int32_t channelNumber, int32_t seconds) override
    {
        handedOver.emplace_back(channelNumber, seconds);
    }
    void EndOneSecondTask(int32_t channelNumber) override { endedCountdowns.push_back(channelNumber); }
    void ReportRefusedRelease(int32_t channelNumber, double value) override
    {
        refusedReleases.emplace_back(channelNumber, value);
    }

    std::vector<std::pair<int32_t, int32_t>> handedOver;
    std::vector<int32_t> endedCountdowns;
    std::vector<std::pair<int32_t, double>> refusedReleases;

private:
    TestSupport::ManualScheduler& _scheduler;
};

// The main frame's commands the client command actions reach.
class CommandMainFrame final : public ::FakeMainFrame {
public:
    // Holds the commands in call order as text: OnBarButton(5) adds "bar 5", so a test can compare
    // a whole sequence at once.
    std::vector<std::string> commands;
    void OnBarButton(int32_t command) override { commands.push_back("bar " + std::to_string(command)); }
    void OnSelectColorScheme(int32_t command) override { commands.push_back("scheme " + std::to_string(command)); }
    void OnUseAlternativeLanguage() override { commands.emplace_back("language"); }
    void OnDisplayLocalTime() override { commands.emplace_back("time"); }
};

// The password dialog of protected actions, answered by the operator.
class AnsweredPasswordPrompt final : public IPasswordPrompt {
public:
    bool accept = true;
    std::vector<int32_t> asked;
    // Records the requested value and answers at once, without any dialog. A test sets accept to
    // false before the action to play a refusal, which carries kNoLevel in place of level 1.
    PasswordAnswer Ask(int32_t value, PasswordMode) override
    {
        asked.push_back(value);
        return accept ? PasswordAnswer{true, true, 1} : PasswordAnswer{false, true, PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override {}
};

// Passes the session's log entries to the connection, so they end up in the simulated server's
// log, where NewLogEntries reads them.
class SimulatorOperatorLog final : public IOperatorLogSender {
public:
    explicit SimulatorOperatorLog(CServerConnection& connection)
        : _connection(connection)
    {}
    int32_t ClientId() override { return 7; }
    void Send(const OperatorLogEntry& entry) override { _connection.AddToOperatorLog(entry); }

private:
    CServerConnection& _connection;
};

// One operator log entry reduced to the parts the tests compare, with its texts in UTF-8.
struct LogLine {
    std::string user;
    int32_t category = 0;
    std::string description;
    bool operator==(const LogLine&) const = default;
};
// Found by gtest through argument-dependent lookup, so it has to stay in the namespace of LogLine.
// Without it a failed comparison would print raw bytes.
inline void PrintTo(const LogLine& entry, std::ostream* out)
{
    *out << entry.user << " /" << entry.category << " /" << entry.description;
}

// The application over one simulated server (slot 1) with the station's
// skip and dead-man permissions, the pages' login session over the
// server's users and operator log, and a page played in a fake window.
class StationActionHost : public RoleMethodsFixture {
protected:
    // Works from the bottom up: servers and connection, then the station's services, then the
    // application, and last the login session, which needs the application's tick source.
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        TestSupport::EnsureQtApplication();
        // All three servers get the channel file before the connection starts, though only slot 1
        // takes part.
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            ASSERT_TRUE(Server(slot).LoadChannelFile(ChannelFile(), error)) << error;
        }
        Start({1});
        // Set before the objects below receive the settings, so that one reading them in its
        // constructor already finds both values.
        settings.allowSkipChannel = 1;
        settings.resetKub = 1;
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        stationServices = std::make_unique<StationServices>(
            settings, texts,
            StationServices::Services{.connection = connection.get(), .passwordPrompt = &passwordPrompt});
        eas = std::make_unique<EasState>(settings, EasState::Services{.permissions = permissions.get()});
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings, ServerCallWrappers::Services{*connection, mainFrame, panel, panelPc, *permissions});
        requests = std::make_unique<AcknowledgeRequests>(
            settings, AcknowledgeRequests::Services{*connection, mainFrame, panel, *permissions, password});
        JobMessageList job{};
        job.cabinTextsFromServer = 1;
        language.language.SetJobMessage(job);
        services = std::make_unique<TestAppServices>(connection.get());
        // The pointers are filled in before Started() is called for the application below. A
        // service added to this fixture belongs above that call too.
        services->mainFrame = &mainFrame;
        services->settings = &settings;
        services->permissions = permissions.get();
        services->serverCalls = serverCalls.get();
        services->acknowledge = requests.get();
        services->eas = eas.get();
        services->language = &language.language;
        services->stationServices = stationServices.get();
        app = std::make_unique<ManualTimeApp>(services->Started(), scheduler);
        // Remembered so that TearDown can restore whatever was installed before.
        previousApplication = Drawing::Application;
        Drawing::Application = app.get();
        users = std::make_unique<ConnectionUserDirectory>(*connection);
        operatorLog = std::make_unique<SimulatorOperatorLog>(*connection);
        // The session takes its one-second ticks from the application, so it is created after it
        // and released before it. No prompt is given, so tests log in with a name and password
        // through LoginAs.
        session = std::make_unique<Drawing::Windows::LoginSession>(
            Drawing::Windows::LoginSession::Services{.users = *users,
                                                     .prompt = nullptr,
                                                     .operatorLog = *operatorLog,
                                                     .messageBox = sessionBox,
                                                     .oneSecondTicks = app->GetOneSecondTickEventSource()});
        app->SetLoginSession(session.get());
        // Leaves the call logs empty for the test, without the traffic of the setup.
        ClearCallLogs();
    }
    void TearDown() override
    {
        // The page goes first, while the application, its scheduler and the session still exist
        // for whatever stopping it triggers. The application then lets go of the session pointer
        // before the session is destroyed.
        UnloadPage();
        app->SetLoginSession(nullptr);
        session.reset();
        Drawing::Application = previousApplication;
        app.reset();
        services.reset();
        RoleMethodsFixture::TearDown();
    }

    // A derived fixture can override this to use other channels. It is called from SetUp and not
    // from a constructor, so the override takes effect.
    virtual std::string ChannelFile() const { return ZV_TEST_DATA_DIR "/WindowsUserActions/station-channels.txt"; }

    // Returns the session's own result, so a test can check a refused login as well as a
    // successful one. The buffers are locals and last only for the call.
    bool LoginAs(std::u16string_view name, std::u16string_view password)
    {
        const Drawing::StringBuffer user(name);
        const Drawing::StringBuffer secret(password);
        return session->Login(&user, &secret);
    }

    // Plays a page of these elements in the fake window.
    void LoadPage(const std::string& children)
    {
        // The elements are inserted as they are, so they must be well-formed XML with special
        // characters already escaped.
        LoadPageText("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"1280\" "
                     "Height=\"800\"><Children>"
                     + children + "</Children></ProjectRootElement>");
    }
    // Plays a whole page file's text.
    void LoadPageText(const std::string& text)
    {
        // A page still playing is stopped first, so a test may load several pages in turn. The
        // window is connected in both directions before playing starts, so elements find it from
        // their first moment.
        UnloadPage();
        page = std::make_unique<TestSupport::FakeProject>(text);
        window.project = page.get();
        page->AddPlayWindow(&window);
        page->Root()->StartPlaying();
    }
    void UnloadPage()
    {
        // Makes the call harmless without a page, as in TearDown of a test that loaded none or
        // before the first load.
        if (page == nullptr)
            return;
        // Undoes LoadPageText: the window leaves the page, playing stops, and the window's pointer
        // is cleared before the page it refers to is destroyed.
        page->RemovePlayWindow(&window);
        page->StopPlay();
        window.project = nullptr;
        page.reset();
    }
    // The n-th button of the page.
    Drawing::Button* PageButton(std::size_t n = 0)
    {
        // Counts only buttons that are direct children of the root, from zero and in page order.
        // With a text followed by two buttons, index 1 gives the third child. An index past the
        // last button gives null, but a page must be loaded.
        std::vector<Drawing::Button*> buttons;
        for (const auto& child : page->Root()->GetChildren()) {
            if (auto* button = dynamic_cast<Drawing::Button*>(child.Get()))
                buttons.push_back(button);
        }
        return n < buttons.size() ? buttons[n] : nullptr;
    }
    void Click(std::size_t n = 0)
    {
        Drawing::Button* button = PageButton(n);
        // A failed assertion leaves only this helper, not the calling test, which goes on after
        // recording the failure.
        ASSERT_NE(button, nullptr);
        button->OnMouseUp(&window, true, 1.0f, 1.0f);
    }

    // Returns what was logged since the previous call and moves the mark forward. If the log holds
    // three entries at the first call and five at the second, the second returns the entries at
    // index 3 and 4. Calling it once before an action thus discards earlier entries, such as those
    // of a login.
    std::vector<LogLine> NewLogEntries()
    {
        const std::vector<OperatorLogEntry> log = Server(1).OperatorLog();
        std::vector<LogLine> entries;
        for (std::size_t i = logBefore; i < log.size(); ++i) {
            entries.push_back({platform::ToUtf8(std::u16string(log[i].userName)), log[i].value,
                               platform::ToUtf8(std::u16string(log[i].description))});
        }
        logBefore = log.size();
        return entries;
    }
    // Hands over the window's messages in the order shown and empties its list, so each message is
    // returned once.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> shown;
        for (const std::u16string& message : window.messages)
            shown.push_back(platform::ToUtf8(message));
        window.messages.clear();
        return shown;
    }

    StationSettings settings;
    FakeTextItems texts;
    CommandMainFrame mainFrame;
    servercalls_test::FakeEasPanel panel;
    servercalls_test::FakePanelPc panelPc;
    servercalls_test::FakeAcknowledgePassword password;
    servercalls_test::QuietLanguage language;
    AnsweredPasswordPrompt passwordPrompt;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<StationServices> stationServices;
    std::unique_ptr<EasState> eas;
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<AcknowledgeRequests> requests;
    std::unique_ptr<TestAppServices> services;
    // Outlives the application, whose timers it ends.
    TestSupport::ManualScheduler scheduler;
    std::unique_ptr<ManualTimeApp> app;
    Drawing::IDrawingApplication* previousApplication = nullptr;
    std::unique_ptr<ConnectionUserDirectory> users;
    std::unique_ptr<SimulatorOperatorLog> operatorLog;
    platform::HeadlessMessageBox sessionBox;
    std::unique_ptr<Drawing::Windows::LoginSession> session;
    TestSupport::FakePlayWindow window;
    std::unique_ptr<TestSupport::FakeProject> page;
    // Index of the first operator log entry that NewLogEntries has not yet returned.
    std::size_t logBefore = 0;
};

} // namespace StationActionTests
