/*
 * Runs the station application from InitInstance to ExitInstance with its surroundings replaced,
 * and checks what start-up, running and exit leave in files, boxes, frame calls and process-wide
 * state. A test usually presets the station INI, lends its fakes to a ShellEnvironment, starts a
 * CZentavialApp with it and then reads back the INI, the shell's settings or what a fake recorded.
 * The INI has to be in place before InitInstance, since that is where it is read, and the fakes
 * are lent by address and must stay alive while the application uses them. Start-up has two
 * phases: InitInstance opens the frame with its splash page, and completion follows from the event
 * loop or from a direct CompleteStartup. The run against two simulated servers starts this same
 * test binary again as a child process, so that the parent can look at what remains after it has
 * ended.
 */
#include "app/QuietServers.h"
#include "app/ShellTestRoot.h"

#include "Mimics/DrawingD2D/WindowsUserActions/PulseChannelCA.h"
#include "Mimics/DrawingLib/Elements/FrameElement.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/CQORSettingBase.h"
#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/IniRegistry.h"
#include "SystemUtilities/NamedSettings.h"
#include "SystemUtilities/ThreadActivityOptions.h"
#include "SystemUtilities/ThreadActivityTable.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/ManualScheduler.h"
#include "app/ClientTables.h"
#include "app/DpKeyboardPlugin.h"
#include "app/IColorSchemeLoader.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/desktop/IScreenSaverDesktop.h"
#include "app/desktop/ISoundPlayer.h"
#include "app/desktop/ISystemColors.h"
#include "app/station/IColorSchemeStore.h"
#include "app/station/StationIni.h"
#include "app/station/StationMachineServices.h"
#include "app/station/TextTable.h"
#include "connection/CServerConnection.h"
#include "connection/FakeClientTimeZoneSystem.h"
#include "connection/FakePinger.h"
#include "connection/SimulatorClientFixture.h"
#include "platform/ProgramInfo.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLocale>

#include <arpa/inet.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Answers the exit password from a script; records every question.
class ScriptedPasswordPrompt : public IPasswordPrompt {
public:
    // The defaults stand for a refusal without a matching user; Ask falls back to them once the
    // script is used up.
    struct Answer {
        bool accepted = false;
        bool userFound = false;
    };
    // Uses up the script from the front, one answer per question. With {{false, false}, {true,
    // false}} the first call refuses with kNoLevel, the second accepts with level 1, and a third
    // would get the default refusal. The question is recorded before the answer is chosen, so
    // `asked` also counts questions that had no scripted answer.
    PasswordAnswer Ask(int32_t value, PasswordMode mode) override
    {
        asked.push_back(value);
        EXPECT_EQ(mode, PasswordMode::Action);
        const Answer answer = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return PasswordAnswer{answer.accepted, answer.userFound, answer.accepted ? 1 : PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override {}
    std::vector<Answer> answers;
    std::vector<int32_t> asked;
};

// The default "<absent>" keeps a missing key apart from one that is there with an empty value: a
// key written as "" comes back as "", which a default of "" could not show.
std::string IniText(const std::filesystem::path& ini, const std::string& section, const std::string& key)
{
    return *IniFile(ini).GetString(section, key, "<absent>");
}

class ShellLifecycleTest : public ShellTestRoot {
protected:
    // No server answers: the monitors ping in vain.
    ShellEnvironment QuietEnvironment(std::string commandLine = {})
    {
        // The prompt is set after Into has filled in the quiet servers, so it holds whatever Into
        // put there. A test may still replace single parts of the returned environment before it
        // moves it into InitInstance.
        ShellEnvironment environment = quiet.Into(Environment(std::move(commandLine)));
        environment.passwordPrompt = &prompt;
        return environment;
    }

    // Both are lent to the application by address. As fixture members they are destroyed after the
    // test body, and so after an application that is a local of that body.
    QuietServers quiet;
    ScriptedPasswordPrompt prompt;
};

TEST_F(ShellLifecycleTest, MissingVersionFileStopsStartupBeforeTheMainWindow)
{
    // The version file is taken away before the start, so the check that needs it fails while
    // there is no frame yet.
    std::filesystem::remove(root / "BIN" / "versions.csv");
    CZentavialApp app;
    EXPECT_FALSE(app.InitInstance(QuietEnvironment()));
    EXPECT_EQ(framesMade, 0);
    const std::string path = (root / "BIN" / "versions.csv").string();
    // Comparing the whole list also shows that one box was shown and no second one followed it.
    EXPECT_EQ(ShownTexts(),
              std::vector<std::u16string>{platform::ToUtf16("Can NOT Load Version File Name: " + path + ".")});
    // Exit also has to work after a start that failed: the global application pointer is cleared
    // and the runtime folder is left empty, just as after a full run.
    EXPECT_EQ(app.ExitInstance(0), 0);
    EXPECT_EQ(Drawing::Application, nullptr);
    EXPECT_TRUE(RuntimeFiles().empty());
}

// Boxes shown before the main window exists carry the application's name:
// the instance's from the first box, with the station's title once read.
TEST_F(ShellLifecycleTest, BoxesBeforeTheMainWindowCarryTheApplicationName)
{
    // Records the name a box would carry when it is shown.
    class NamingMessageBox : public platform::IMessageBox {
    public:
        int Show(std::u16string_view, unsigned) override
        {
            // The name is read at the moment the box is shown, because it can change during
            // start-up; reading it after InitInstance would not tell what the box carried.
            names.push_back(QGuiApplication::applicationDisplayName().toStdString());
            return platform::kIdOk;
        }
        std::vector<std::string> names;
    };
    // A missing version file is a simple way to get one box before any main window exists.
    std::filesystem::remove(root / "BIN" / "versions.csv");
    // Without a title the name gets the screen's number, none for the first screen, so /SCREEN2
    // gives "Zentavial2". A title takes the place of the number: /screen3 with "Bridge" gives
    // "Zentavial - Bridge", not "Zentavial3 - Bridge". The switch is taken in upper and lower
    // case.
    const struct {
        std::string commandLine;
        std::string iniName;
        std::string title;
        std::string name;
    } cases[] = {
        {"", "TESTPC_ZENTAVIAL.INI", "", "Zentavial"},
        {"/SCREEN2", "TESTPC_ZENTAVIAL2.INI", "", "Zentavial2"},
        {"/screen3", "TESTPC_ZENTAVIAL3.INI", "Bridge", "Zentavial - Bridge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        PresetStationIni(c.iniName, "[Startup]\nAPPLICATIONTITLE=" + c.title + "\n");
        // The display name belongs to the process and outlives an application object. Setting it
        // to something else first keeps a name left by the previous case from passing for this
        // one's.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("test binary"));
        NamingMessageBox box;
        ShellEnvironment environment = QuietEnvironment(c.commandLine);
        environment.messageBox = &box;
        CZentavialApp app;
        EXPECT_FALSE(app.InitInstance(std::move(environment)));
        EXPECT_EQ(box.names, std::vector<std::string>{c.name});
        app.ExitInstance(0);
    }
}

TEST_F(ShellLifecycleTest, SecondStartWhileOneRunsIsRefused)
{
    // The first application stays alive and started while the second tries, since its being there
    // is what makes the second start fail.
    CZentavialApp first;
    ASSERT_TRUE(first.InitInstance(QuietEnvironment()))
        << platform::ToUtf8(ShownTexts().empty() ? u"" : ShownTexts().front());
    EXPECT_TRUE(lastFrame->splashOpen);

    CZentavialApp second;
    EXPECT_FALSE(second.InitInstance(QuietEnvironment()));
    EXPECT_EQ(framesMade, 1);
    EXPECT_EQ(ShownTexts(), std::vector<std::u16string>{u"Zentavial already started"});
    // The refused application's exit must leave alone what belongs to the running one. The next
    // check would fail if it cleared the global drawing application although that still points to
    // `first`.
    EXPECT_EQ(second.ExitInstance(0), 0);
    EXPECT_EQ(Drawing::Application, static_cast<Drawing::IDrawingApplication*>(&first));

    EXPECT_EQ(first.ExitInstance(0), 0);
    EXPECT_EQ(Drawing::Application, nullptr);
    EXPECT_TRUE(RuntimeFiles().empty());
}

TEST_F(ShellLifecycleTest, StartupDialogRunsTheServerSequenceThenCompletesStartup)
{
    ShellEnvironment environment = QuietEnvironment();
    // Makes start-up run through the dialog, so completion comes without the test calling
    // CompleteStartup itself.
    environment.startupDialog = true;
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    // The sequence runs its waits on its own thread; completion comes on the
    // dialog's timer. The bound only keeps a broken run from hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    // The dialog's timer fires only while this thread handles events, so a plain wait would never
    // see completion. A single pass is bounded to 50 ms, which lets the loop look at the deadline
    // regularly.
    while (!app.GetLifecycle()->IsStartupComplete() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(app.GetLifecycle()->IsStartupComplete());
    EXPECT_FALSE(app.GetLifecycle()->IsQuitting());
    // The alarm line is sized first, and the frame's work starts once a
    // server answered.
    ASSERT_NE(lastFrame, nullptr);
    // One more pass runs what completion may have queued for the frame, before its calls are read.
    QCoreApplication::processEvents();
    const std::vector<std::string>& calls = lastFrame->calls;
    // Both searches return the end of the list when nothing is found, so the two checks against
    // end come first; the order check on the positions means something only when both calls were
    // made.
    const auto lines = std::find(calls.begin(), calls.end(), "alarm lines 1 forced");
    const auto start = std::find(calls.begin(), calls.end(), "start operation");
    EXPECT_NE(lines, calls.end());
    EXPECT_NE(start, calls.end());
    EXPECT_LT(lines, start);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start operation"), 1);
    EXPECT_EQ(app.ExitInstance(0), 0);
    EXPECT_EQ(Drawing::Application, nullptr);
    EXPECT_TRUE(RuntimeFiles().empty());
}

TEST_F(ShellLifecycleTest, ScreenSwitchNamesTheStationIniAndTheClient)
{
    struct Case {
        std::string commandLine;
        std::string iniName;
        std::u16string clientName;
        bool timeZoneChecked;
    };
    // "/autoReplay" names no screen and so counts as screen 1, as an empty command line does.
    // Screens 2 and 3 put their number into both the INI's name and the client's name. The time
    // zone file is expected from screen 1 alone, so that further screens on the same PC do not
    // write it as well.
    const Case cases[] = {
        {"", "TESTPC_ZENTAVIAL.INI", u"TESTPC/SCREEN1", true},
        {"/autoReplay", "TESTPC_ZENTAVIAL.INI", u"TESTPC/SCREEN1", true},
        {"/SCREEN2", "TESTPC_ZENTAVIAL2.INI", u"TESTPC/SCREEN2", false},
        {"/screen3", "TESTPC_ZENTAVIAL3.INI", u"TESTPC/SCREEN3", false},
    };
    const std::filesystem::path timeZoneFile = StationIniPath("TIMEZONE.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(QuietEnvironment(c.commandLine)));
        // This test presets no INI, so the value found here was written during start-up. Looking
        // for it under the case's own file name shows which INI the screen switch selected.
        EXPECT_EQ(IniText(StationIniPath(c.iniName), "ServerConnection", "PING_TIMEOUT"), "500");
        EXPECT_EQ(app.GetLifecycle()->Connection()->ClientName(), c.clientName);
        // The first start on a PC writes the zone it found.
        EXPECT_EQ(std::filesystem::exists(timeZoneFile), c.timeZoneChecked);
        EXPECT_EQ(app.ExitInstance(0), 0);
        // Makes the next case a first start again. Without it the file written by a screen 1 case
        // would still be there for /SCREEN2, where none is expected.
        std::filesystem::remove(timeZoneFile);
    }
}

TEST_F(ShellLifecycleTest, PingTriesAndRefreshTimeAreClamped)
{
    struct Case {
        std::string pingTries;
        int32_t expectedPingCount;
        std::string refreshTime;
        int expectedRefreshTime;
    };
    // The ranges are 2 to 100 tries and 100 to 30000 for the refresh time. The first case lies
    // below both, so 1 becomes 2 and 50 becomes 100; the second lies above both, so 500 becomes
    // 100 and 30001 becomes 30000; the third lies inside and stays as it is.
    const Case cases[] = {
        {"1", 2, "50", 100},
        {"500", 100, "30001", 30000},
        {"20", 20, "500", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pingTries);
        PresetStationIni("TESTPC_ZENTAVIAL.INI",
                         "[Settings]\nPINGTRIES=" + c.pingTries + "\nREFRESHTIME=" + c.refreshTime + "\n");
        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
        EXPECT_EQ(app.GetLifecycle()->Connection()->PingCount(), c.expectedPingCount);
        // The clamped number of tries is also written back, so the INI shows what is in force: a
        // preset of 500 reads 100 afterwards. For the refresh time the test looks at the settings
        // in memory.
        EXPECT_EQ(IniText(StationIniPath("TESTPC_ZENTAVIAL.INI"), "Settings", "PINGTRIES"),
                  std::to_string(c.expectedPingCount));
        EXPECT_EQ(app.GetLifecycle()->Settings().refreshTime, c.expectedRefreshTime);
        EXPECT_EQ(app.ExitInstance(0), 0);
    }
}

TEST_F(ShellLifecycleTest, OlderMainServerKeyIsConvertedAndRemoved)
{
    // An INI with the older key names. The address and the name move to MAINSERVER_IP and
    // MAINSERVER_NAME; the port, the backup entry and the processor core key are expected to
    // disappear. "NONE" stands for no backup server, so its slot must stay unset.
    PresetStationIni("TESTPC_ZENTAVIAL.INI",
                     "[ServerConnection]\nMAINSERVER=10.1.2.3\nMAINSERVERNAME=SRV1\n"
                     "MAINSERVERPORTNR=135\nBACKUPSERVER=NONE\n"
                     "[Settings]\nPROCESSORCORENR=2\n");
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    const std::filesystem::path ini = StationIniPath("TESTPC_ZENTAVIAL.INI");
    EXPECT_EQ(IniText(ini, "ServerConnection", "MAINSERVER_IP"), "10.1.2.3");
    EXPECT_EQ(IniText(ini, "ServerConnection", "MAINSERVER_NAME"), "SRV1");
    for (const char* key : {"MAINSERVER", "MAINSERVERNAME", "MAINSERVERPORTNR", "BACKUPSERVER"})
        EXPECT_EQ(IniText(ini, "ServerConnection", key), "<absent>") << key;
    EXPECT_EQ(IniText(ini, "Settings", "PROCESSORCORENR"), "<absent>");
    // These slots count from zero, main server first, while Computer() and HasInterface()
    // elsewhere in these tests take slot numbers starting at 1.
    const ServerList::Slots& serverSlots = app.GetLifecycle()->ServerSlots();
    EXPECT_TRUE(serverSlots[0].set);
    EXPECT_FALSE(serverSlots[1].set);
    // A set server: no connection dialog, no quit.
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_EQ(app.ExitInstance(0), 0);
}

TEST_F(ShellLifecycleTest, TheIconButtonSettingsAreWrittenAndTakenAtOnce)
{
    PresetStationIni("TESTPC_ZENTAVIAL.INI", "[ServerConnection]\nMAINSERVER_IP=10.1.2.3\nBACKUPSERVER_IP=NONE\n");
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    ShellLifecycle& lifecycle = *app.GetLifecycle();
    const std::filesystem::path ini = StationIniPath("TESTPC_ZENTAVIAL.INI");
    EXPECT_TRUE(lifecycle.WriteConfigIconSetting("CFGICONAPP", "xclock"));
    EXPECT_TRUE(lifecycle.WriteConfigIconSetting("CFGICONICON", ""));
    // Start-up may have written a value of its own, so the test remembers what is there now and
    // later compares with that instead of a fixed text.
    const std::string dimming = IniText(ini, "Settings", "DIMMING");
    // A key that is not one of the icon button's is refused and leaves the INI as it was, so this
    // call cannot be used to change other settings.
    EXPECT_FALSE(lifecycle.WriteConfigIconSetting("DIMMING", "3"));
    EXPECT_EQ(IniText(ini, "Settings", "CFGICONAPP"), "xclock");
    // An empty icon is a value of its own: it is stored as an empty entry and taken as such,
    // whereas the title, which was not written, keeps its default text.
    EXPECT_EQ(IniText(ini, "Settings", "CFGICONICON"), "");
    EXPECT_EQ(IniText(ini, "Settings", "DIMMING"), dimming);
    EXPECT_EQ(lifecycle.Settings().cfgIconApp, "xclock");
    EXPECT_EQ(lifecycle.Settings().cfgIconIcon, "");
    EXPECT_EQ(lifecycle.Settings().cfgIconTitle, "On-Screen Keyboard");
    EXPECT_EQ(app.ExitInstance(0), 0);
}

TEST_F(ShellLifecycleTest, NoServerAndNoConfirmedDialogQuitsWithMinusOne)
{
    CZentavialApp app;
    ShellEnvironment environment = QuietEnvironment();
    int dialogs = 0;
    // Returning false stands for a dialog closed without confirming. The counter shows that the
    // question is put once and not repeated.
    environment.connectDialog = [&dialogs](ServerList::Entries&) {
        ++dialogs;
        return false;
    };
    // InitInstance still succeeds here. The end of the program is asked for through a quit code,
    // so a caller cannot tell from the return value alone that the station will not run.
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(quitCodes, std::vector<int>{ShellLifecycle::kCancelledServerDialogExitCode});
    EXPECT_EQ(app.ExitInstance(-1), -1);
}

// A station INI that is there and cannot be read names servers nobody
// knows: the station starts without any, asks for none to write over them,
// makes no IO link in plaintext, and its diagnostic log says why.
TEST_F(ShellLifecycleTest, AStationIniThatCannotBeReadStartsWithoutServersAndSaysWhy)
{
    // A folder where the file belongs: there, and no file to read.
    std::filesystem::remove(StationIniPath("TESTPC_ZENTAVIAL.INI"));
    // The file had to be removed first, as no folder can be made under a name that a file already
    // has.
    std::filesystem::create_directories(StationIniPath("TESTPC_ZENTAVIAL.INI"));
    ShellEnvironment environment = QuietEnvironment();
    // The station's own links, their TLS read from its INI.
    environment.serverFactory = nullptr;
    // This dialog would confirm if it were asked, so a count of zero shows that the shell did not
    // ask. Asking would risk writing a new server list over an INI whose contents could not be
    // read.
    int dialogs = 0;
    environment.connectDialog = [&dialogs](ServerList::Entries&) {
        ++dialogs;
        return true;
    };
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    ShellLifecycle& shell = *app.GetLifecycle();
    ASSERT_TRUE(PumpUntil([&] { return shell.IsStartupComplete() || shell.IsQuitting(); }));
    EXPECT_TRUE(shell.IsStartupComplete());
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(quitCodes.empty());
    for (int32_t slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(shell.Computer(slot), nullptr) << slot;
    // The log file's name is not known here, so all files in the log folder are joined into one
    // text. With the error code overload a missing folder gives an empty text and a failed search
    // below, not an exception.
    std::string log;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(CQORLog::LogPath(), code)) {
        std::ifstream in(entry.path());
        log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(log.find("The servers cannot be read from the station INI"), std::string::npos) << log;
    EXPECT_NE(log.find("IO link: the station INI cannot be read; no IO server is connected until it can be"),
              std::string::npos)
        << log;
    EXPECT_EQ(app.ExitInstance(0), 0);
}

TEST_F(ShellLifecycleTest, ExitEmptiesTheNamedSettings)
{
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    // The named settings belong to the process and not to the application object, so an entry
    // added by anyone must be gone after exit or the next start in this process would find it.
    RegisterNamedSetting("ShellExitProbe", std::make_unique<CQORSettingBase>("kept", CQORSettingBase::kText));
    ASSERT_EQ(GetNamedSettingValue("ShellExitProbe").text, "kept");

    EXPECT_EQ(app.ExitInstance(0), 0);

    // After exit the lookup answers as for an unknown name, with text "-1" and flag 1, in place of
    // the "kept" read before.
    const SettingValue after = GetNamedSettingValue("ShellExitProbe");
    EXPECT_EQ(after.text, "-1");
    EXPECT_EQ(after.flag, 1);
}

TEST_F(ShellLifecycleTest, ExitWithoutActiveServerQuitsWithoutPassword)
{
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    app.OnAppExit();
    // With no active server there is nothing to check a password against, so the exit goes
    // straight through; a question here would leave an operator unable to close a station without
    // servers.
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_TRUE(app.GetLifecycle()->IsQuitting());
    // The cluster timer is stopped once, and closing the frame is the last thing asked of it.
    EXPECT_EQ(lastFrame->clusterTimerStops, 1);
    ASSERT_FALSE(lastFrame->calls.empty());
    EXPECT_EQ(lastFrame->calls.back(), "close");
    EXPECT_EQ(app.ExitInstance(0), 0);
}

TEST_F(ShellLifecycleTest, TheExitEndsAPulseInProgressBeforeTheConnectionGoes)
{
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    {
        // A page's pulse, high when the operator exits.
        TestSupport::ManualScheduler scheduler;
        // The pulse writes through this fake and not through `app`, and OnAppExit is given neither
        // of the two. The exit therefore has to find running pulses by itself, whichever
        // application they were started with.
        TestSupport::FakeDrawingApplication pages;
        pages.scheduler = &scheduler;
        Drawing::ObjectRef<Drawing::Windows::PulseChannelClickAction> pulse
            = Drawing::MakeObject<Drawing::Windows::PulseChannelClickAction>();
        Drawing::Windows::PulseChannelClickAction::ChannelNumberPD.SetValue(pulse.Get(), 601u);
        pulse->Execute(&pages, nullptr, nullptr);
        ASSERT_TRUE(pulse->IsRunning(nullptr, nullptr));
        app.OnAppExit();
        EXPECT_TRUE(app.GetLifecycle()->IsQuitting());
        EXPECT_FALSE(pulse->IsRunning(nullptr, nullptr));
        // Execute wrote the 1.0. The manual scheduler is not advanced in this test, so the closing
        // 0.0 comes from the exit and not from the pulse running out. Without it the channel would
        // stay high after the station had gone.
        EXPECT_EQ(pages.channelWrites, (std::vector<std::pair<int32_t, double>>{{601, 1.0}, {601, 0.0}}));
    }
    EXPECT_EQ(app.ExitInstance(0), 0);
}

// What the operator holds and what still counts end on the exit while the
// connection is there: before the cluster timer stops and the client goes.
TEST_F(ShellLifecycleTest, TheExitLetsGoOfWhatIsHeldBeforeTheConnectionGoes)
{
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    std::vector<std::string> ended;
    // Builds a release callback that notes its name and whether it ran in time. "before" needs
    // both signs: the shell is not yet quitting and the frame's cluster timer has not been
    // stopped. If either has happened the entry reads "after" and the comparison below fails.
    const auto end = [&](const char* what) {
        return [&ended, &app, what, this] {
            const bool before = !app.GetLifecycle()->IsQuitting() && lastFrame->clusterTimerStops == 0;
            ended.push_back(std::string(what) + (before ? " before" : " after"));
        };
    };
    Drawing::HeldControls& held = app.Host().GetHeldControls();
    Drawing::HeldControls::Hold press = held.Take(end("press"));
    Drawing::HeldControls::Hold lock = held.Take(end("lock"), Drawing::HeldControls::Kind::Started);
    app.OnAppExit();
    EXPECT_TRUE(app.GetLifecycle()->IsQuitting());
    // The list also fixes the order: the pressed control is let go first, then the started one,
    // the order in which they were taken.
    EXPECT_EQ(ended, (std::vector<std::string>{"press before", "lock before"}));
    EXPECT_FALSE(held.AnyHeld());
    EXPECT_EQ(app.ExitInstance(0), 0);
    // Still two entries after ExitInstance, so the shutdown does not run a release a second time.
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(ShellLifecycleTest, CompletionWithoutServerStillBringsTheMainWindowUp)
{
    struct Case {
        std::string forceCursor;
        bool cursorMoved;
    };
    const Case cases[] = {{"1", true}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forceCursor);
        PresetStationIni("TESTPC_ZENTAVIAL.INI", "[Settings]\nFORCECURSORONSTART=" + c.forceCursor + "\n");
        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
        // Called directly, with no event loop run in between, so the second phase starts without a
        // server having answered. The station must come up all the same, since an operator needs
        // the window to see that there is no connection.
        app.GetLifecycle()->CompleteStartup();
        ASSERT_TRUE(app.GetLifecycle()->IsStartupComplete());
        const std::vector<std::string>& calls = lastFrame->calls;
        const bool moved = std::find(calls.begin(), calls.end(), "cursor") != calls.end();
        EXPECT_EQ(moved && !platform::ProgramInfo::IsDebuggerPresent(), c.cursorMoved);
        // Bringing the window to the front comes last, after whatever else completion asks of the
        // frame.
        EXPECT_EQ(calls.back(), "front");
        EXPECT_FALSE(app.GetLifecycle()->IsQuitting());
        EXPECT_EQ(app.ExitInstance(0), 0);
    }
}

// The pages' list of removable drives reads the system's list once the shell
// has started, until exit.
TEST_F(ShellLifecycleTest, StartedShellHandsOverTheRemovableDrives)
{
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    // The started shell's services exist from a successful InitInstance until ExitInstance and are
    // null afterwards, so a caller has to ask again and not keep the pointer.
    ASSERT_NE(app.Started(), nullptr);
    EXPECT_NE(app.Started()->removableDrives, nullptr);
    EXPECT_EQ(app.ExitInstance(0), 0);
    EXPECT_EQ(app.Started(), nullptr);
}

// A store of n schemes with a fixed selection, as the frame's store answers.
class FixedSchemeStore : public IColorSchemeStore {
public:
    // Makes `count` empty schemes. The index is passed on as given and is not checked against the
    // count.
    FixedSchemeStore(std::size_t count, int32_t index)
        : _schemes(count)
        , _index(index)
    {}
    std::vector<Scheme> GetColorSchemes() const override { return _schemes; }
    int32_t GetCurrentColorSchemeIndex() const override { return _index; }
    bool TintedSchemes() const override { return tinted; }
    bool tinted = false;

private:
    std::vector<Scheme> _schemes;
    int32_t _index;
};

TEST_F(ShellLifecycleTest, APagesOwnTranslationWorkbookIsReadThroughTheHost)
{
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    ASSERT_NE(Drawing::Application, nullptr);
    Drawing::Dictionary& dictionary = Drawing::Dictionary::Instance();
    const auto text16
        = [](const std::filesystem::path& path) { return Drawing::StringBuffer(platform::ToUtf16(path.string())); };

    // The two ways a page gets its workbook. As "page" the root element names Texts.xlsx itself,
    // relative to the page's folder. As "frame" the page names none, and the workbook comes from
    // the load context of the frame that shows it.
    struct Case {
        const char* name;
        bool inFrame;
    };
    const Case cases[] = {{"page", false}, {"frame", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A workbook path of its own, so no earlier read of the dictionary counts.
        const std::filesystem::path pages = root / "pages" / c.name;
        const std::filesystem::path workbook = pages / "Texts.xlsx";
        std::filesystem::create_directories(pages);
        std::filesystem::copy_file(ZV_TEST_DATA_DIR "/translation/xlsxwriter.xlsx", workbook);
        const std::filesystem::path page = pages / "Page.vemx";
        WriteText(page,
                  std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n")
                      + (c.inFrame ? "<RootElement" : "<ProjectRootElement TranslationTableFile=\"Texts.xlsx\"")
                      + " Width=\"200\" Height=\"100\"/>");

        if (c.inFrame) {
            const auto frame = Drawing::MakeObject<Drawing::FrameElement>();
            frame->SetLoadContext(text16(workbook));
            frame->SetPath(text16(page));
            EXPECT_NE(frame->GetInnerRootElement(), nullptr);
        } else {
            std::vector<uint8_t> bytes;
            // The page is read through the application as the drawing library's host, which works
            // only between InitInstance and ExitInstance, while the global pointer is set.
            ASSERT_TRUE(Drawing::Application->ReadFileBytes(text16(page), bytes, nullptr));
            const auto pageRoot = Drawing::MakeObject<Drawing::ProjectRootElement>();
            Drawing::XmlProjectReader reader(bytes, text16(page), pageRoot.Get());
            reader.ReadProject(text16(page));
        }
        // The lookup uses the full path, although the page gives just "Texts.xlsx", so the
        // relative name must have been resolved against the page's folder.
        EXPECT_TRUE(dictionary.IsLoaded(text16(workbook)));
    }

    EXPECT_EQ(app.ExitInstance(0), 0);
    // The dictionary is a single instance that outlives the application. A reader left in it would
    // point at an application that is gone, so exit has to take it out.
    EXPECT_EQ(dictionary.GetArchiveMemberReader(), nullptr);
}

TEST_F(ShellLifecycleTest, ExitStopsTheBackgroundMapsAndDetachesThemFromTheirProvider)
{
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    const Drawing::StringBuffer path(platform::ToUtf16((root / "Background.vemx").string()));
    const std::vector<uint8_t> bytes = [] {
        const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement><Children>"
                                 "<Map BackgroundProcessing=\"True\" Identifier=\"4\"/>"
                                 "</Children></ProjectRootElement>";
        return std::vector<uint8_t>(text.begin(), text.end());
    }();
    const auto pageRoot = Drawing::MakeObject<Drawing::ProjectRootElement>();
    Drawing::XmlProjectReader reader(bytes, path, pageRoot.Get());
    reader.ReadProject(path);
    // Checked with ASSERT because the next line takes the first child without looking.
    ASSERT_EQ(pageRoot->GetChildren().size(), 1u);
    // This reference keeps the map alive once the page has dropped its children; the checks after
    // exit still need it.
    const Drawing::ObjectRef<Drawing::Element> map = pageRoot->GetChildren()[0];
    map->AttachDataProvider(nullptr);
    ASSERT_NE(map->GetDataProvider(), nullptr);
    // The page goes; the map keeps running in the background until exit.
    pageRoot->RemoveAllChildren();
    map->DetachDataProvider(nullptr);
    // Leaving the page does not detach a map with background processing on: the provider is still
    // there after DetachDataProvider. That makes the shell responsible for ending it at exit.
    ASSERT_NE(map->GetDataProvider(), nullptr);

    EXPECT_EQ(app.ExitInstance(0), 0);

    // Exit has to switch background processing off as well, because with it on the map holds on to
    // its provider, as seen above.
    EXPECT_FALSE(map->AsContainer()->GetBackgroundProcessing());
    EXPECT_EQ(map->GetDataProvider(), nullptr);
}

TEST_F(ShellLifecycleTest, StartupBuildsTheColourSchemesFromTheStationIni)
{
    struct Case {
        std::string ini;
        int32_t defaultColorSchema;
        // The dimming theme of selected scheme 3.
        int32_t themeIndex;
        std::string dawn;
    };
    // Scheme 3 of seven is selected in all cases. With a schema other than 0 the loader reports
    // tinted schemes and the theme index is 2, one lower; with schema 0 it is 3, the selection
    // itself. The empty INI shows the defaults, schema 1 and a dawn of -60,-60,-60,0. "5,5,5" is
    // passed on as written, with no fourth number added.
    const Case cases[] = {{"", 1, 2, "-60,-60,-60,0"},
                          {"DEFAULTCOLORSCHEMA=0\nDAWNRGB=-10,0,0,0\n", 0, 3, "-10,0,0,0"},
                          {"DEFAULTCOLORSCHEMA=1\nDAWNRGB=5,5,5\n", 1, 2, "5,5,5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        PresetStationIni("TESTPC_ZENTAVIAL.INI", "[Settings]\n" + c.ini);
        FixedSchemeStore store(7, 3);
        std::vector<int32_t> builds;
        std::string dawn;
        struct Loader : IColorSchemeLoader {
            Loader(FixedSchemeStore& store, std::vector<int32_t>& builds, std::string& dawn)
                : store(store)
                , builds(builds)
                , dawn(dawn)
            {}
            // Reads DAWNRGB with an empty default, so for the empty INI the -60,-60,-60,0 cannot
            // come from here: start-up must have put it into the station INI before it calls the
            // loader. It sets `tinted` before returning the store, since the theme index is worked
            // out from the store later.
            const IColorSchemeStore* LoadColorSchemes(StationIni& ini, int32_t defaultColorSchema) override
            {
                builds.push_back(defaultColorSchema);
                dawn = *ini.GetProfileString("Settings", "DAWNRGB", "", false);
                store.tinted = defaultColorSchema != 0;
                return &store;
            }
            FixedSchemeStore& store;
            std::vector<int32_t>& builds;
            std::string& dawn;
        } loader(store, builds, dawn);
        ShellEnvironment environment = QuietEnvironment();
        environment.colorSchemes = &loader;
        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(std::move(environment)));
        // One entry, so the schemes are built once per start.
        EXPECT_EQ(builds, std::vector<int32_t>{c.defaultColorSchema});
        EXPECT_EQ(dawn, c.dawn);
        EXPECT_EQ(app.GetDimmingThemeIndex(), c.themeIndex);
        EXPECT_EQ(app.ExitInstance(0), 0);
    }
}

// Two schemes: the first keeps every colour with the backlight on, the
// second halves them with the backlight off.
class BacklightSchemes : public IColorSchemeStore, public IColorSchemeLoader {
public:
    // The colour is a factor for the three parts, with 0x80 as the whole: 0x808080 keeps a colour
    // and 0x404040 halves it. The second number is 0 for backlight on and 1 for backlight off.
    std::vector<Scheme> GetColorSchemes() const override { return {{0x808080, 0}, {0x404040, 1}}; }
    int32_t GetCurrentColorSchemeIndex() const override { return current; }
    bool TintedSchemes() const override { return false; }
    const IColorSchemeStore* LoadColorSchemes(StationIni&, int32_t) override { return this; }
    int32_t current = 0;
};

class RecordingSystemColors : public ISystemColors {
public:
    // Stops at the shorter of the two lists, so a missing partner is not read. Colours set twice
    // for one element keep the last value.
    void SetSysColors(std::span<const int32_t> elements, std::span<const uint32_t> colors) override
    {
        for (std::size_t i = 0; i < elements.size() && i < colors.size(); ++i)
            set[elements[i]] = colors[i];
    }
    // Reports that no colour can be had from the desktop, so the colours the shell dims have to
    // come from the registry entry the test writes.
    bool GetSysColor(int32_t, uint32_t&) const override { return false; }
    std::map<int32_t, uint32_t> set;
};

class RecordingSound : public ISoundPlayer {
public:
    // The three ways of playing leave different texts, so a sound that loops or blocks by mistake
    // does not match the plain file name the test expects.
    void Play(const std::string& file) override { played.push_back(file); }
    void PlayLooping(const std::string& file) override { played.push_back("looping " + file); }
    void PlayToEnd(const std::string& file, std::stop_token) override { played.push_back("to the end " + file); }
    std::vector<std::string> played;
};

TEST_F(ShellLifecycleTest, TheSchemesDimTheUsersColoursAndPlayTheBacklightSoundsThroughTheEnvironment)
{
    PresetStationIni("TESTPC_ZENTAVIAL.INI", "[Settings]\nCHANGESYSCOLORS=1\n");
    IniFile ini(StationIniPath("TESTPC_ZENTAVIAL.INI"));
    ASSERT_TRUE(ini.WriteString("Permissions", "WAVEFILEBACKLIGHTOFF", "off.wav"));
    ASSERT_TRUE(ini.WriteString("Permissions", "WAVEFILEBACKLIGHTON", "on.wav"));
    ASSERT_TRUE(
        IniRegistry().WriteString(IniRegistry::Root::kCurrentUser, "Control Panel\\Colors", "Window", "128 64 32"));
    BacklightSchemes schemes;
    RecordingSystemColors colors;
    RecordingSound sound;
    ShellEnvironment environment = QuietEnvironment();
    environment.colorSchemes = &schemes;
    environment.systemColors = &colors;
    environment.sound = &sound;
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    ShellLifecycle* lifecycle = app.GetLifecycle();
    ASSERT_NE(lifecycle, nullptr);

    // The window colour read at start-up, halved by the second scheme.
    schemes.current = 1;
    lifecycle->ApplyDimmedSystemColors();
    // The registry lists red, green and blue as 128 64 32, while a system colour holds red in the
    // lowest byte: 0x80, 0x40 and 0x20 make 0x204080. Halving the parts gives 0x40, 0x20 and 0x10,
    // that is 0x102040. Element 5 is the window background.
    EXPECT_EQ(colors.set, (std::map<int32_t, uint32_t>{{5, 0x102040}}));
    lifecycle->PlaySchemeChangeSound();
    // The second call plays nothing, because the backlight state has not changed since the first.
    // The caller can therefore ask repeatedly without repeating the sound.
    lifecycle->PlaySchemeChangeSound();
    EXPECT_EQ(sound.played, std::vector<std::string>{"off.wav"});

    schemes.current = 0;
    lifecycle->ApplyDimmedSystemColors();
    // The full colour comes back because dimming starts from the colours read at start-up.
    // Starting from those last set, the whole factor would leave 0x102040 and repeated changes
    // would darken the screen step by step.
    EXPECT_EQ(colors.set, (std::map<int32_t, uint32_t>{{5, 0x204080}}));
    lifecycle->PlaySchemeChangeSound();
    EXPECT_EQ(sound.played, (std::vector<std::string>{"off.wav", "on.wav"}));
    EXPECT_EQ(app.ExitInstance(0), 0);
}

TEST_F(ShellLifecycleTest, StartUpReadsTheUsersDecimalSeparatorOnce)
{
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::u16string expected;
    };
    // The last case has no registry entry, and its expected text is taken from the system locale
    // when the test runs, so it holds on machines with either separator.
    const Case cases[] = {
        {"comma", ",", u","},
        {"point", ".", u"."},
        {"none: the system locale's", std::nullopt, QLocale::system().decimalPoint().toStdU16String()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniRegistry registry;
        // Removes what the previous case left, including the "#" written after its start.
        // Otherwise the case without a value would read that.
        registry.DeleteValue(IniRegistry::Root::kCurrentUser, "Control Panel\\International", "sDecimal");
        if (c.value) {
            ASSERT_TRUE(registry.WriteString(IniRegistry::Root::kCurrentUser, "Control Panel\\International",
                                             "sDecimal", *c.value));
        }
        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
        ASSERT_NE(app.GetLifecycle(), nullptr);
        // Read once: a later change waits for the next start.
        registry.WriteString(IniRegistry::Root::kCurrentUser, "Control Panel\\International", "sDecimal", "#");
        // The "#" written after the start must not show here: the separator is fixed for the whole
        // run.
        EXPECT_EQ(app.GetLifecycle()->Settings().decimalSeparator, c.expected);
        EXPECT_EQ(app.ExitInstance(0), 0);
    }
}

// Both start-up phases against two simulated IO servers, then the guarded
// exit and shutdown, in a process of its own so that what the process
// leaves behind when it ends can be seen.
// The shared tables in the run's lock folder; the registry's two lock files
// stay there, as flock files must.
std::set<std::string> SharedMemoryNames(const std::filesystem::path& folder)
{
    // A folder that does not exist gives an empty set, because the iterator reports into the error
    // code and does not throw. The parent test relies on this when it looks before the child has
    // run.
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with("CQORTaskApps_mutex") && !name.ends_with("CQORTaskApps_users"))
            names.insert(name);
    }
    return names;
}

void CreateClientDatabase(const std::filesystem::path& file)
{
    // SQLite creates the file if it is not there, but not the folder it lies in.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, ClientTablesSql().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The run's thread activity table and program registry under names of its own.
ThreadActivityOptions RunActivityOptions(const std::filesystem::path& folder, const std::string& programName)
{
    ThreadActivityOptions options;
    // The prefix comes from the folder's last name, so parent and child, given the same folder,
    // agree on it without passing it along: a folder ending in "abc" gives "zvstartup-abc-". Test
    // runs in other folders keep their tables apart.
    options.namePrefix = "zvstartup-" + folder.filename().string() + "-";
    options.lockFolder = folder / "activity";
    options.crashFolder = folder / "crash";
    options.programName = programName;
    std::filesystem::create_directories(options.lockFolder);
    return options;
}

// How the parent hands its folder and the two simulators' ports, as "main,backup", to the child,
// which has no other way to learn them.
constexpr const char* kChildDirVariable = "ZV_STARTUP_CHILD_DIR";
constexpr const char* kChildPortsVariable = "ZV_STARTUP_CHILD_PORTS";

TEST_F(ShellLifecycleTest, StartsAgainstTwoServersAndLeavesNothingBehind)
{
    SimulatorProcess main;
    SimulatorProcess backup;
    ASSERT_TRUE(main.Start(0));
    ASSERT_TRUE(backup.Start(0));
    PresetStationIni("TESTPC_ZENTAVIAL.INI",
                     "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n"
                     "BACKUPSERVER_IP=127.0.0.1\nBACKUPSERVER_NAME=TESTPC\n");
    CreateClientDatabase(root / "SETUP" / "Config.db");
    // Taken before the child starts, so that names already in the folder are not counted as left
    // behind by it.
    const std::set<std::string> before = SharedMemoryNames(_dir / "activity");

    const std::string filter = "--gtest_filter=ShellLifecycleChild.DISABLED_RunsBothPhasesAndQuits";
    const std::string ports = std::to_string(main.Port()) + "," + std::to_string(backup.Port());
    std::vector<std::string> variables = {std::string(kChildDirVariable) + "=" + _dir.string(),
                                          std::string(kChildPortsVariable) + "=" + ports, "QT_QPA_PLATFORM=offscreen"};
    // Copies the parent's environment but leaves out the three names set above. Inherited
    // duplicates would make it unclear which value the child's getenv finds.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("QT_QPA_PLATFORM=") && !text.starts_with(kChildDirVariable)
            && !text.starts_with(kChildPortsVariable))
            variables.emplace_back(text);
    }
    // These pointers lead into the strings of `variables`, so they are collected after the last
    // one has been added; a later addition could move the strings and leave the pointers dangling.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    // posix_spawn finds the end of the list by this null pointer.
    envp.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    // The child's test is named DISABLED so that an ordinary run of the binary passes it by; the
    // filter alone would not start it without this switch.
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    std::string filterArgument = filter;
    char* argv[] = {program.data(), filterArgument.data(), alsoDisabled.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    // Waits without a limit of its own and relies on the child, whose start-up wait is bounded to
    // two minutes.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended by itself. A child killed by a signal,
    // such as a crash on shutdown, fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_TRUE(RuntimeFiles().empty());
    // A program starting after it finds no table of a program that died.
    const ThreadActivityOptions options = RunActivityOptions(_dir, "survivor");
    {
        ThreadActivityTable survivor(options);
        EXPECT_TRUE(survivor.IsAvailable());
    }
    EXPECT_FALSE(std::filesystem::exists(options.crashFolder / "crash.txt"));
    // Counts names that are new since the child was started and carry this run's prefix. The
    // survivor's table has been closed by then, as its scope ended above, so it does not show up
    // as a leftover.
    std::vector<std::string> left;
    for (const std::string& name : SharedMemoryNames(options.lockFolder)) {
        if (before.count(name) == 0 && name.starts_with(options.namePrefix))
            left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{});
}

TEST(ShellLifecycleChild, DISABLED_RunsBothPhasesAndQuits)
{
    const char* dir = std::getenv(kChildDirVariable);
    const char* portsText = std::getenv(kChildPortsVariable);
    // The test stops here when it is started by hand without the parent's variables.
    ASSERT_NE(dir, nullptr);
    ASSERT_NE(portsText, nullptr);
    const std::string portList(portsText);
    const std::size_t comma = portList.find(',');
    const std::array<uint16_t, 2> ports{static_cast<uint16_t>(std::stoi(portList.substr(0, comma))),
                                        static_cast<uint16_t>(std::stoi(portList.substr(comma + 1)))};
    const std::filesystem::path folder(dir);
    ::setenv("HALVEX_REGISTRY", (folder / "registry.ini").c_str(), 1);
    // Has to come before the application is made, so that its table goes under this run's prefix
    // and into the folder the parent searches afterwards.
    ThreadActivityTable::ConfigureProcess(RunActivityOptions(folder, "zentavial"));
    TestSupport::EnsureQtApplication();

    platform::HeadlessMessageBox messageBox;
    FakePinger pinger;
    pinger.SetReachable(inet_addr("127.0.0.1"), true);
    QuickMonitorClock clock;
    FakeClientTimeZoneSystem timeZones;
    ScriptedPasswordPrompt prompt;
    // The first exit is refused with no user found, the second is accepted; the two OnAppExit
    // calls below use them up in this order.
    prompt.answers = {{false, false}, {true, false}};

    // There is no fixture in this process, so the environment is filled by hand. The runtime
    // folder lies below the parent's folder.
    ShellEnvironment environment;
    environment.messageBox = &messageBox;
    environment.passwordPrompt = &prompt;
    environment.runtimeFolder = folder / "run";
    environment.computerName = "TESTPC";
    environment.shareRoot = folder / "share";
    environment.pinger = &pinger;
    environment.monitorClock = &clock;
    environment.timeZoneSystem = &timeZones;
    // Slots start at 1 and wrap round the two ports: slot 1 gets the main simulator, slot 2 the
    // backup, and slot 3 gives (3 - 1) % 2 = 0, the main one again.
    environment.serverFactory = GrpcServerFactory(
        [ports](int32_t slot) { return ports[static_cast<std::size_t>(slot - 1) % ports.size()]; }, 5000);
    FakeMainFrameFactory frames;
    environment.mainFrameFactory = &frames;
    // Waits that go through the environment cost no time here.
    environment.sleep = [](std::chrono::milliseconds) {};

    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    FakeMainFrame* const frame = frames.lastFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->splashOpen);
    EXPECT_FALSE(app.GetLifecycle()->IsStartupComplete());

    // The active-server wait ends after at most a minute; this leaves twice that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // processEvents returns at once when nothing is pending, so the short sleep keeps the loop
    // from taking a whole core while the servers are being connected.
    while (!app.GetLifecycle()->IsStartupComplete() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(app.GetLifecycle()->IsStartupComplete());
    EXPECT_TRUE(app.GetLifecycle()->Connection()->HasActiveServer(kSelectActive));
    // The parent's INI names the main server TESTPC, the same as this environment's computer name,
    // so the shell takes this PC for the main server's.
    EXPECT_TRUE(app.GetLifecycle()->ServerMachine().mainServerPc);

    // The pages read their channels through the same connection: a value
    // and a configuration record of a demo channel.
    const Drawing::IChannelReader::ChannelSet channels{1001};
    std::vector<HRESULT> valueResults;
    app.UpdateBlockChannelData(channels, nullptr, [&](HRESULT result, int32_t channel, const _CHANUPDATERECORD*) {
        EXPECT_EQ(channel, 1001);
        valueResults.push_back(result);
    });
    // Checked right after the call, so the callback must have run before UpdateBlockChannelData
    // returned, and once for the one channel asked for.
    EXPECT_EQ(valueResults, std::vector<HRESULT>{S_OK});
    std::u16string description;
    app.GetBlockChannelData(channels, nullptr, [&](HRESULT result, int32_t, const _CHANTEXTRECORD* record) {
        // The text is copied inside the callback, and the record is looked at only after a success
        // and when there is one.
        if (SUCCEEDED(result) && record != nullptr)
            description = record->description;
    });
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(frame->calls.back(), "front");

    // A refused password without a matching user: told in the application's
    // plain box (OK, no icon), and the program goes on.
    app.OnAppExit();
    ASSERT_EQ(messageBox.ShownBoxes().size(), 1u);
    EXPECT_EQ(messageBox.ShownBoxes()[0].text, app.GetLifecycle()->Texts()->GetTextItem(10803));
    EXPECT_EQ(messageBox.ShownBoxes()[0].style, platform::kMbOk);
    EXPECT_FALSE(app.GetLifecycle()->IsQuitting());
    // Confirmed: the replay ends and the program quits.
    app.OnAppExit();
    EXPECT_EQ(prompt.asked,
              (std::vector<int32_t>{ShellLifecycle::kExitPasswordAction, ShellLifecycle::kExitPasswordAction}));
    EXPECT_TRUE(app.GetLifecycle()->IsQuitting());
    // The replay has to end before the frame closes. Taking the last two calls also shows that
    // nothing is asked of the frame after "close".
    const std::vector<std::string> tail(frame->calls.end() - 2, frame->calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"end replay", "close"}));
    // The quit itself lets go of the server's interface; it does not wait for ExitInstance.
    EXPECT_FALSE(app.GetLifecycle()->Connection()->HasInterface(1));
    EXPECT_EQ(app.ExitInstance(0), 0);
    EXPECT_EQ(Drawing::Application, nullptr);
}

// The screen saver as the main frame's timer switches it off.
class RecordingScreenSaverDesktop : public IScreenSaverDesktop {
public:
    bool IsScreenSaverRunning() override { return false; }
    void CloseForegroundWindow() override {}
    bool GetScreenSaverActive(bool& active) override
    {
        active = this->active;
        return true;
    }
    // `answer` decides what is returned and nothing else; the call is recorded and the state taken
    // over either way.
    bool SetScreenSaverActive(bool active, bool broadcast) override
    {
        calls.push_back(std::string(active ? "on" : "off") + (broadcast ? " broadcast" : ""));
        this->active = active;
        return answer;
    }

    bool active = true;
    bool answer = true;
    std::vector<std::string> calls;
};

TEST_F(ShellLifecycleTest, ScreenSaverIsSwitchedOffThroughTheDesktop)
{
    RecordingScreenSaverDesktop desktop;
    ShellEnvironment environment = QuietEnvironment();
    environment.screenSaverDesktop = &desktop;
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    // Start-up may already have used the desktop, and those calls are not what this test counts.
    desktop.calls.clear();
    app.GetLifecycle()->SwitchScreenSaverOff();
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"off broadcast"});
    EXPECT_FALSE(desktop.active);
    // A refusal is asked again on the next tick.
    desktop.answer = false;
    app.GetLifecycle()->SwitchScreenSaverOff();
    app.GetLifecycle()->SwitchScreenSaverOff();
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"off broadcast", "off broadcast", "off broadcast"}));
    // A desktop that cannot do it is no error of the station's: one line of information.
    std::vector<std::string> lines;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(CQORLog::LogPath(), code)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            // Keeps the two characters after the line's first tab, that is the level and the tab
            // behind it. Two refusals were made but one entry is expected, so a timer that keeps
            // asking does not fill the log.
            if (line.find("The screen saver could not be switched off") != std::string::npos)
                lines.push_back(line.substr(line.find('\t') + 1, 2));
        }
    }
    EXPECT_EQ(lines, std::vector<std::string>{"2\t"});
    EXPECT_EQ(app.ExitInstance(0), 0);
}

TEST_F(ShellLifecycleTest, StartUpGivesTheLoginSessionTheStationsIdleTime)
{
    PresetStationIni("TESTPC_ZENTAVIAL.INI", "[Settings]\nMAXSESSIONIDLETIMEOUT=45\n");
    TestSupport::FakeLoginSession session;
    CZentavialApp app;
    // Set before InitInstance, because start-up is when the idle time from the INI is handed over.
    app.SetLoginSession(&session);
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    EXPECT_EQ(session.idleLogoutSeconds, 45);
    EXPECT_EQ(app.ExitInstance(0), 0);
    app.SetLoginSession(nullptr);
}

TEST_F(ShellLifecycleTest, TheScreenSaverSavedAtStartIsRestoredFromTheRegistry)
{
    // Written before the start, since the shell saves the name it finds then. This is the same
    // registry file the later checks read.
    IniFile(_dir / "registry.ini").WriteString("Control Panel\\Desktop", "SCRNSAVE.EXE", "/usr/bin/station-saver");
    RecordingScreenSaverDesktop desktop;
    ShellEnvironment environment = QuietEnvironment();
    environment.screenSaverDesktop = &desktop;
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    StationMachineServices* machine = app.GetLifecycle()->MachineServices();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(*machine->SavedScreenSaverName(), "/usr/bin/station-saver");

    // Changed meanwhile: the Show page's save puts the saved one back.
    IniFile(_dir / "registry.ini").WriteString("Control Panel\\Desktop", "SCRNSAVE.EXE", "other");
    // Leaves only what RestoreScreenSaver asks of the desktop: putting the name back also switches
    // the saver on again, with a broadcast.
    desktop.calls.clear();
    EXPECT_TRUE(machine->RestoreScreenSaver());
    EXPECT_EQ(*IniFile(_dir / "registry.ini").GetString("Control Panel\\Desktop", "SCRNSAVE.EXE", ""),
              "/usr/bin/station-saver");
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"on broadcast"});
    EXPECT_EQ(app.ExitInstance(0), 0);
}

} // namespace

// Independent servers: the main server (SERVER1) is the preferred one from
// start-up, so a station with only SERVER1 reads and writes it.
TEST_F(ShellLifecycleTest, IndependentServersPreferTheMainServerFromStartup)
{
    // With independent servers the addresses come from the SERVER1_ keys, not from MAINSERVER_ as
    // in the other tests here.
    PresetStationIni("TESTPC_ZENTAVIAL.INI",
                     "[ServerConnection]\nINDEPENDENT_SERVERS_LOGIN=1\nSERVER1_IP=127.0.0.1\nSERVER1_NAME=TESTPC\n");
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()))
        << platform::ToUtf8(ShownTexts().empty() ? u"" : ShownTexts().front());
    CServerConnection* connection = app.GetLifecycle()->Connection();
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->IsRedundancyMode());
    // The quiet servers do not answer, so the preference comes from the configuration and does not
    // wait for a connection.
    EXPECT_TRUE(connection->IsPreferredSlot(CServerConnection::kMainSlot));
    EXPECT_FALSE(connection->IsPreferredSlot(CServerConnection::kBackupSlot));
    EXPECT_EQ(app.ExitInstance(0), 0);
}

// The configuration tool, the editors and the desk keyboard are checked
// where they are installed: beside each, its version record.
TEST_F(ShellLifecycleTest, InstalledToolsAreCheckedAgainstTheVersionFile)
{
    const std::string own = ZV_TEST_OWN_VERSION;
    const auto install
        = [](const std::filesystem::path& file, const std::string& version, const std::string& originalName) {
              WriteText(file, "program");
              WriteText(file.string() + ".version",
                        "[Version]\nProductVersion=" + version + "\nOriginalFileName=" + originalName + "\n");
          };
    struct Case {
        const char* name;
        bool installConfigTool;
        const char* editorVersion;
        bool deskKeyboard;
        std::string message; // empty: starts
    };
    const std::filesystem::path plugin = root / "Plugins" / "DPKeyboard.so";
    const Case cases[] = {
        {"all installed and in range", true, "3.1.0.7", false, ""},
        {"desk keyboard installed too", true, "3.1.0.7", true, ""},
        {"configuration tool missing", false, "3.1.0.7", false,
         "GetProductVersion was not able to retreive versioninfo of File: yoq.exe."},
        {"editor out of range", true, "3.2.0.0", false,
         "Productversion conflict Editor.exe: 3.2.0.0 should be version: >=3.1.0.0 AND <=3.1.99.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case installed. A yoq.exe left over from it would let the case
        // with the missing configuration tool start.
        std::filesystem::remove_all(root / "BIN");
        WriteText(root / "BIN" / "versions.csv",
                  "zentavial," + own + "\nioserver-proxy," + own
                      + "\nyoq.exe,5.0.0.1\nEditor.exe,3.1.0.0,3.1.99.0\nkivo.exe,7.2.0.0\nDPKeyboard.dll,2.0.0.0\n");
        if (c.installConfigTool)
            install(root / "BIN" / "yoq.exe", "5.0.0.1", "yoq.exe");
        install(root / "BIN" / "Editor.exe", c.editorVersion, "Editor.exe");
        install(root / "BIN" / "KIVO.exe", "7.2.0.0", "KIVO.exe");
        // The file is a .so but its record gives DPKeyboard.dll, the name under which the version
        // file lists it. The install writes plain text into the plugin's place, so the real plugin
        // has to be copied over it afterwards; the record beside it stays.
        install(plugin, "2.0.0.0", "DPKeyboard.dll");
        std::filesystem::copy_file(DPK_PLUGIN_FULL, plugin, std::filesystem::copy_options::overwrite_existing);
        WriteText(StationIniPath("TESTPC_ZENTAVIAL.INI"),
                  std::string("[Permissions]\nALLOWCONFIG=1\nALLOWEDITOR=1\n[Settings]\nUSECHECKYOQMEKT=0\n")
                      + "[DPKeyboard]\nUSEDPKEYBOARD=" + (c.deskKeyboard ? "1" : "0") + "\n");
        // The texts shown add up over the cases, so only those after this position belong to the
        // present one.
        const std::size_t shownBefore = ShownTexts().size();
        CZentavialApp app;
        const bool started = app.InitInstance(QuietEnvironment());
        EXPECT_EQ(started, c.message.empty());
        const std::vector<std::u16string> shown = ShownTexts();
        EXPECT_EQ(std::vector<std::u16string>(shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end()),
                  c.message.empty() ? std::vector<std::u16string>{}
                                    : std::vector<std::u16string>{platform::ToUtf16(c.message)});
        app.ExitInstance(0);
    }
}

// The desk keyboard's panel is driven from the second phase on, never while
// the splash page still waits for the servers.
TEST_F(ShellLifecycleTest, TheDeskKeyboardPluginIsLoadedWhenStartupCompletes)
{
    const std::string own = ZV_TEST_OWN_VERSION;
    const std::filesystem::path plugin = root / "Plugins" / "DPKeyboard.so";
    std::filesystem::create_directories(plugin.parent_path());
    std::filesystem::copy_file(DPK_PLUGIN_FULL, plugin, std::filesystem::copy_options::overwrite_existing);
    WriteText(plugin.string() + ".version", "[Version]\nProductVersion=2.0.0.0\nOriginalFileName=DPKeyboard.dll\n");
    // The own program and the server proxy are listed with the version of this build, so that
    // their checks pass and the start gets as far as the keyboard.
    WriteText(root / "BIN" / "versions.csv",
              "zentavial," + own + "\nioserver-proxy," + own + "\nDPKeyboard.dll,2.0.0.0\n");
    PresetStationIni("TESTPC_ZENTAVIAL.INI", "[DPKeyboard]\nUSEDPKEYBOARD=1\n");

    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    // The plugin's object exists after the first phase, but its library is not loaded yet; code
    // running before completion must not expect a working panel.
    ASSERT_NE(app.GetLifecycle()->DpKeyboard(), nullptr);
    EXPECT_FALSE(app.GetLifecycle()->DpKeyboard()->IsLoaded());

    // No events are handled between the start and this call, so the change from not loaded to
    // loaded is the work of CompleteStartup.
    app.GetLifecycle()->CompleteStartup();
    ASSERT_TRUE(app.GetLifecycle()->IsStartupComplete());
    EXPECT_TRUE(app.GetLifecycle()->DpKeyboard()->IsLoaded());
    EXPECT_EQ(app.ExitInstance(0), 0);
}
