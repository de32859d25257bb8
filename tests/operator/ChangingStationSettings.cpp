// Settings saved while the station runs: each Client Properties page is
// changed and saved, what the operator sees follows at once (or the restart
// notice names the change), the station is read again, and a second save
// puts the setting back.

#include "operator/ChangingStation.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorSuite.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "SystemUtilities/IniFile.h"
#include "app/CZentavialApp.h"
#include "app/desktop/QtSoundPlayer.h"
#include "app/host/CZentavialAppServices.h"
#include "app/servers/EasState.h"
#include "app/station/IColorSchemeStore.h"
#include "app/station/LanguageSettings.h"
#include "app/station/SchemeIndex.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"
#include "connection/ServerRecords.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/commands/FrameCommands.h"
#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/CLogFileView.h"
#include "frame/logfiles/LogFileWindows.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorStation.h"
#include "operator/ScreenChecks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSoundEffect>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace {

using namespace OperatorDriver;

constexpr int kWaitMs = 30000;

enum Tab : int {
    kPermissionsTab = 0,
    kShowTab = 1,
    kPrintingTab = 2,
    kClusteringTab = 3,
    kDimmingTab = 4,
    kMiscellaneousTab = 5,
    kJoystickTab = 6,
    kGeneralTab = 7,
    kDpKeyboardTab = 8,
};

template <class Control>
Control* ControlOf(QWidget& page, int id)
{
    return page.findChild<Control*>(QStringLiteral("c%1").arg(id));
}

// A click, as the pages take a check box's state from it.
void SetChecked(QWidget& page, int id, bool on)
{
    if (auto* box = ControlOf<QCheckBox>(page, id); box != nullptr && box->isChecked() != on)
        box->click();
}

// A radio button or a check box clicked as the operator does.
void ClickOn(QWidget& page, int id)
{
    if (auto* button = ControlOf<QAbstractButton>(page, id))
        button->click();
}

bool IsChecked(QWidget& page, int id)
{
    const auto* box = ControlOf<QCheckBox>(page, id);
    return box != nullptr && box->isChecked();
}

QString TextOf(QWidget& page, int id)
{
    const auto* edit = ControlOf<QLineEdit>(page, id);
    return edit != nullptr ? edit->text() : QStringLiteral("<no control>");
}

void SetText(QWidget& page, int id, const QString& text)
{
    if (auto* edit = ControlOf<QLineEdit>(page, id))
        edit->setText(text);
}

std::string IniText(const char* section, const char* key)
{
    return *IniFile(OperatorRun::Station().StationIniPath()).GetString(section, key, "<none>");
}

const StationSettings& Settings() { return MainFrame()->GetSettings(); }

// The log file page on the chooser's first file (F7), left open behind the
// sheet; null when none opened.
CLogFileView* OpenLogPage()
{
    LogFileWindows& logs = MainFrame()->LogFiles();
    if (!ChooseMenuCommand(FrameCommands::kLogFileChooser, [] { TypeKey(Qt::Key_F7); }))
        return nullptr;
    if (!WaitFor(
            [&logs] {
                CDialogSelectLogFile* chooser = logs.Chooser();
                return chooser != nullptr && chooser->isVisible() && chooser->ListBox()->count() > 0;
            },
            kWaitMs))
        return nullptr;
    logs.Chooser()->ListBox()->setCurrentRow(0);
    logs.Chooser()->OnOK();
    WaitFor([&logs] { return logs.LogView() != nullptr && logs.LogView()->IsReady(); }, kWaitMs);
    return logs.LogView();
}

const CChanLines::Settings* LogPageLines()
{
    CLogFileView* view = MainFrame()->LogFiles().LogView();
    return view != nullptr ? &view->Lines().GetSettings() : nullptr;
}

bool IconButtonShown(int32_t id)
{
    const QToolButton* button = MainFrame()->GetBottomBar()->IconButton(id);
    return button != nullptr && button->isVisible();
}

// The General button's menu as the watcher met it: its entries' captions.
QString GeneralMenuEntries()
{
    TakeMet();
    if (CZEVButton* general = BottomBarButton("General"))
        Click(general, general->rect().center());
    QString entries;
    WaitFor(
        [&entries] {
            for (const Met& met : TakeMet()) {
                if (met.kind == QStringLiteral("menu"))
                    entries = met.text;
            }
            return !entries.isEmpty();
        },
        kWaitMs);
    return entries;
}

bool OffersDisplayTime(const QString& entries) { return (QStringLiteral("|") + entries).contains(u"|&6 "); }

// A save whose restart notice must name what changed: the notice is
// answered, or the step fails.
void SaveExpectingNotice(int tab, const QString& named, const std::function<void(QWidget& page)>& change)
{
    AnswerMessage(named, QMessageBox::Ok);
    ASSERT_TRUE(RunClientProperties(tab, change)) << MetTexts(TakeMet());
    EXPECT_TRUE(WaitFor(MessageAnswered, kWaitMs))
        << "no notice naming " << named.toStdString() << ": " << MetTexts(TakeMet());
}

} // namespace

// "Skip Channel" switched off takes the right from the station at once.
TEST(ChangingStation, PermissionsSaved)
{
    ASSERT_NE(MainFrame(), nullptr);
    const CZentavialApp* app = CMOClientEditorInterface::Application();
    const CZentavialAppServices* started = app != nullptr ? app->Started() : nullptr;
    ASSERT_NE(started, nullptr);
    // What the Last Alarms page's menu and the console ask.
    const StationPermissions& rights = started->permissions;
    ASSERT_TRUE(rights.IsSkipChannelAllowed());
    ASSERT_TRUE(RunClientProperties(kPermissionsTab, [](QWidget& page) { SetChecked(page, 1113, false); }));
    EXPECT_FALSE(rights.IsSkipChannelAllowed());
    EXPECT_EQ(IniText("Permissions", "ALLOWSKIPCHANNEL"), "0");
    ChangingStation::ReadTheStation("after-permissions-saved");

    ASSERT_TRUE(RunClientProperties(kPermissionsTab, [](QWidget& page) { SetChecked(page, 1113, true); }));
    EXPECT_TRUE(rights.IsSkipChannelAllowed());
    EXPECT_EQ(IniText("Permissions", "ALLOWSKIPCHANNEL"), "1");
}

// Two last alarm lines: the bottom line grows to two at once; "Display
// ChannelNr" reaches the log file page open behind the sheet.
TEST(ChangingStation, ShowPageSaved)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_EQ(MainFrame()->AlarmLineCount(), 1);
    const int oneLine = MainFrame()->GetBottomAlarmLine()->height();
    ASSERT_NE(OpenLogPage(), nullptr) << MetTexts(TakeMet());
    ASSERT_EQ(LogPageLines()->tagNumberMode, 0);
    ASSERT_TRUE(RunClientProperties(kShowTab, [](QWidget& page) {
        SetText(page, 1339, QStringLiteral("2"));
        ClickOn(page, 1181);
    }));
    ASSERT_NE(LogPageLines(), nullptr);
    EXPECT_EQ(LogPageLines()->tagNumberMode, 1);
    Screenshot("changing-show-saved-log-page");
    EXPECT_EQ(Settings().maxLinesLastAlarm, 2);
    EXPECT_EQ(IniText("Settings", "MAXLINESLASTALARM"), "2");
    EXPECT_TRUE(WaitFor([] { return MainFrame()->AlarmLineCount() == 2; }, kWaitMs));
    EXPECT_TRUE(WaitFor([oneLine] { return MainFrame()->GetBottomAlarmLine()->height() > oneLine; }, kWaitMs))
        << MainFrame()->GetBottomAlarmLine()->height();
    ChangingStation::ReadTheStation("after-show-saved");

    ASSERT_TRUE(RunClientProperties(kShowTab, [](QWidget& page) {
        SetText(page, 1339, QStringLiteral("1"));
        ClickOn(page, 1180);
    }));
    EXPECT_EQ(Settings().displayTagNameChannelNrMode, 0);
    EXPECT_EQ(IniText("Settings", "DISPLAYTAGNAMECHANNELNRMODE"), "0");
    EXPECT_TRUE(WaitFor([oneLine] { return MainFrame()->GetBottomAlarmLine()->height() == oneLine; }, kWaitMs));
    EXPECT_EQ(MainFrame()->AlarmLineCount(), 1);
    EXPECT_EQ(IniText("Settings", "MAXLINESLASTALARM"), "1");
}

// "Use printing on this client" shows the bottom bar's print button; the
// log file page open behind the sheet prints new alarms bold from then on.
TEST(ChangingStation, PrintingPageSaved)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_FALSE(IconButtonShown(CBottomBarDlg::kPrintId));
    ASSERT_NE(OpenLogPage(), nullptr) << MetTexts(TakeMet());
    ASSERT_FALSE(LogPageLines()->printNewAlarmBold);
    ASSERT_TRUE(RunClientProperties(kPrintingTab, [](QWidget& page) {
        SetChecked(page, 1119, true);
        SetChecked(page, 1127, true);
    }));
    EXPECT_EQ(IniText("Permissions", "ALLOWPRINT"), "1");
    EXPECT_EQ(IniText("Settings", "PRINTNEWALARMBOLD"), "1");
    ASSERT_NE(LogPageLines(), nullptr);
    EXPECT_TRUE(LogPageLines()->printNewAlarmBold);
    EXPECT_TRUE(WaitFor([] { return IconButtonShown(CBottomBarDlg::kPrintId); }, kWaitMs));
    ChangingStation::ReadTheStation("after-printing-saved");

    // The bold choice first, while the printing that enables it is on.
    ASSERT_TRUE(RunClientProperties(kPrintingTab, [](QWidget& page) {
        SetChecked(page, 1127, false);
        SetChecked(page, 1119, false);
    }));
    EXPECT_EQ(IniText("Permissions", "ALLOWPRINT"), "0");
    EXPECT_EQ(IniText("Settings", "PRINTNEWALARMBOLD"), "0");
    EXPECT_TRUE(WaitFor([] { return !IconButtonShown(CBottomBarDlg::kPrintId); }, kWaitMs));
}

// The cluster name shows nowhere: the file holds it, the station belongs to
// the cluster, and the next sheet shows it.
TEST(ChangingStation, ClusteringPageSaved)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(Settings().clusterName.empty());
    ASSERT_TRUE(RunClientProperties(kClusteringTab, [](QWidget& page) { SetText(page, 1279, QStringLiteral("Aft")); }));
    EXPECT_EQ(IniText("Settings", "CLUSTERNAME"), "Aft");
    EXPECT_EQ(Settings().clusterFlag, 1);
    ChangingStation::ReadTheStation("after-clustering-saved");

    QString shown;
    ASSERT_TRUE(RunClientProperties(kClusteringTab, [&shown](QWidget& page) {
        shown = TextOf(page, 1279);
        SetText(page, 1279, QString());
    }));
    EXPECT_EQ(shown, QStringLiteral("Aft"));
    EXPECT_EQ(IniText("Settings", "CLUSTERNAME"), "");
    EXPECT_EQ(Settings().clusterFlag, 0);
}

// A colour offset takes effect at the restart, which the notice names.
TEST(ChangingStation, DimmingPageSaved)
{
    ASSERT_NE(MainFrame(), nullptr);
    const std::string before = IniText("Settings", "DAYRGB");
    QString green;
    const QString dimming = QStringLiteral("change(s) done in the Dimming");
    ASSERT_NO_FATAL_FAILURE(SaveExpectingNotice(kDimmingTab, dimming, [&green](QWidget& page) {
        green = TextOf(page, 1063);
        SetText(page, 1063, QStringLiteral("-10"));
    }));
    // Red, green, blue and the backlight flag: only the green changed.
    QStringList fields = QString::fromStdString(before).split(QLatin1Char(','));
    ASSERT_EQ(fields.size(), 4) << before;
    fields[1] = QStringLiteral("-10");
    EXPECT_EQ(IniText("Settings", "DAYRGB"), fields.join(QLatin1Char(',')).toStdString());
    ChangingStation::ReadTheStation("after-dimming-saved");

    ASSERT_NO_FATAL_FAILURE(
        SaveExpectingNotice(kDimmingTab, dimming, [&green](QWidget& page) { SetText(page, 1063, green); }));
    EXPECT_EQ(IniText("Settings", "DAYRGB"), before);
}

// The free icon button shows at once; a new application title waits for
// the restart, which the notice names.
TEST(ChangingStation, MiscellaneousPageSaved)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_FALSE(IconButtonShown(CBottomBarDlg::kExtraProgramId));
    const std::string title = Settings().applicationTitle;
    const QString titleNamed = QStringLiteral("change done in the Zentavial Application Title");
    ASSERT_NO_FATAL_FAILURE(SaveExpectingNotice(kMiscellaneousTab, titleNamed, [](QWidget& page) {
        SetChecked(page, 1130, true);
        SetText(page, 1141, QStringLiteral("Engine Room"));
    }));
    EXPECT_TRUE(WaitFor([] { return IconButtonShown(CBottomBarDlg::kExtraProgramId); }, kWaitMs));
    EXPECT_EQ(IniText("Startup", "APPLICATIONTITLE"), "Engine Room");
    ChangingStation::ReadTheStation("after-miscellaneous-saved");

    ASSERT_NO_FATAL_FAILURE(SaveExpectingNotice(kMiscellaneousTab, titleNamed, [&title](QWidget& page) {
        SetChecked(page, 1130, false);
        SetText(page, 1141, QString::fromStdString(title));
    }));
    EXPECT_TRUE(WaitFor([] { return !IconButtonShown(CBottomBarDlg::kExtraProgramId); }, kWaitMs));
    EXPECT_EQ(IniText("Startup", "APPLICATIONTITLE"), title);
}

// "Use Joystick" switched on: the station reads the joystick from then on,
// not only after a restart.
TEST(ChangingStation, JoystickPageSaved)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_EQ(MainFrame()->TimerIntervalMs(5), 0);
    ASSERT_TRUE(RunClientProperties(kJoystickTab, [](QWidget& page) { SetChecked(page, 1340, true); }));
    EXPECT_EQ(IniText("Joystick", "USEJOYSTICK"), "1");
    EXPECT_EQ(MainFrame()->TimerIntervalMs(5), CMainFrame::kJoystickIntervalMs);
    ChangingStation::ReadTheStation("after-joystick-saved");

    bool shownOn = false;
    ASSERT_TRUE(RunClientProperties(kJoystickTab, [&shownOn](QWidget& page) {
        shownOn = IsChecked(page, 1340);
        SetChecked(page, 1340, false);
    }));
    EXPECT_TRUE(shownOn);
    EXPECT_EQ(IniText("Joystick", "USEJOYSTICK"), "0");
    EXPECT_EQ(MainFrame()->TimerIntervalMs(5), 0);
}

// "6. Display Local/GMT Time" unchecked: the General menu offers it no more.
TEST(ChangingStation, GeneralPagePermissionsSaved)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(OffersDisplayTime(GeneralMenuEntries()));
    ASSERT_TRUE(RunClientProperties(kGeneralTab, [](QWidget& page) { SetChecked(page, 1008, false); }));
    EXPECT_EQ(IniText("GeneralPage", "GENPAGEMENUDISPLAYTIME"), "0");
    const QString without = GeneralMenuEntries();
    EXPECT_FALSE(without.isEmpty());
    EXPECT_FALSE(OffersDisplayTime(without)) << without.toStdString();
    ChangingStation::ReadTheStation("after-general-page-saved");

    ASSERT_TRUE(RunClientProperties(kGeneralTab, [](QWidget& page) { SetChecked(page, 1008, true); }));
    EXPECT_EQ(IniText("GeneralPage", "GENPAGEMENUDISPLAYTIME"), "1");
    EXPECT_TRUE(OffersDisplayTime(GeneralMenuEntries()));
}

// The desk keyboard is not in use here: its diagnostic channel is kept in
// the file and shown by the next sheet.
TEST(ChangingStation, DpKeyboardPageSaved)
{
    ASSERT_NE(MainFrame(), nullptr);
    const std::string before = IniText("DPKeyboard", "DIAGNOSTIC_CHANNEL");
    ASSERT_NE(before, "<none>");
    ASSERT_TRUE(RunClientProperties(kDpKeyboardTab, [](QWidget& page) { SetText(page, 1372, QStringLiteral("77")); }));
    EXPECT_EQ(IniText("DPKeyboard", "DIAGNOSTIC_CHANNEL"), "77");
    ChangingStation::ReadTheStation("after-dp-keyboard-saved");

    QString shown;
    ASSERT_TRUE(RunClientProperties(kDpKeyboardTab, [&shown, &before](QWidget& page) {
        shown = TextOf(page, 1372);
        SetText(page, 1372, QString::fromStdString(before));
    }));
    EXPECT_EQ(shown, QStringLiteral("77"));
    EXPECT_EQ(IniText("DPKeyboard", "DIAGNOSTIC_CHANNEL"), before);
}

namespace {

constexpr int kOperateLocalHornCheck = 1115;
constexpr int kSoundButton = 1079;
constexpr int32_t kHornAlarmChannel = 1001;
constexpr double kHornAlarmValue = 90.0;
constexpr double kHornQuietValue = 62.0;

// The horn as the station sounds it: its wave file looping.
bool HornSounds(const std::string& wave)
{
    const QObject* player = QCoreApplication::instance()->findChild<QObject*>(QtSoundPlayer::kObjectName);
    if (player == nullptr)
        return false;
    for (const QSoundEffect* sound : player->findChildren<QSoundEffect*>()) {
        if (sound->objectName().toStdString() == wave && sound->loopCount() == QSoundEffect::Infinite)
            return true;
    }
    return false;
}

// What the station plays, for a failure's message.
std::string Playing()
{
    std::string playing;
    if (const QObject* player = QCoreApplication::instance()->findChild<QObject*>(QtSoundPlayer::kObjectName)) {
        for (const QSoundEffect* sound : player->findChildren<QSoundEffect*>())
            playing += sound->objectName().toStdString()
                + (sound->loopCount() == QSoundEffect::Infinite ? " (looping) " : " ");
    }
    return playing.empty() ? "nothing" : playing;
}

// Watches, wherever the event loop runs, the unacknowledged count the
// station stores at each refresh and whether its horn sounds. The horn may
// start again only at the refresh whose count rose: a new alarm. The demo's
// own channels raise and clear alarms all the time, so a count read once at
// the end tells neither way.
class HornWatch {
public:
    explicit HornWatch(std::function<bool()> sounds)
        : _sounds(std::move(sounds))
        , _count(Unacknowledged())
        , _on(_sounds())
    {
        _look.callOnTimeout([this] { Look(); });
        _look.start(kLookMs);
    }

    // The horn started with no new alarm, or sounds on from before the
    // watch began.
    bool SoundedWithoutANewAlarm()
    {
        Look();
        return _startedWithout || (_on && !_startedByNewAlarm);
    }

    std::string Seen() const { return _seen; }

private:
    // Well inside the refresh that stores the counts.
    static constexpr int kLookMs = 50;

    static int32_t Unacknowledged() { return MainFrame()->AlarmCounts().entries[0].unacknowledged; }

    void Look()
    {
        const int32_t count = Unacknowledged();
        const bool on = _sounds();
        const bool rose = count > _count;
        if (count != _count)
            _seen += "count " + std::to_string(_count) + " -> " + std::to_string(count) + "; ";
        if (on && !_on) {
            _startedByNewAlarm = rose;
            _startedWithout = _startedWithout || !rose;
            _seen += rose ? "horn on with it; " : "horn on; ";
        } else if (!on && _on) {
            _seen += "horn off; ";
        }
        _count = count;
        _on = on;
    }

    std::function<bool()> _sounds;
    QTimer _look;
    int32_t _count;
    bool _on;
    bool _startedByNewAlarm = false;
    bool _startedWithout = false;
    std::string _seen;
};

// The operator switches the local horn on with a wave file of the station's
// own (its path in wave), and then stops the horn: the station's own horn
// wait, left from the alarms of the steps before, ends with that stop.
bool SwitchOnTheLocalHorn(std::string& wave)
{
    wave = (OperatorRun::Station().StationIniPath().parent_path() / "horn.wav").string();
    std::ofstream(wave) << "RIFF";
    AnswerFileName(QString::fromStdString(wave));
    const bool switched = RunClientProperties(kMiscellaneousTab, [](QWidget& page) {
        SetChecked(page, kOperateLocalHornCheck, true);
        ClickOn(page, kSoundButton);
    });
    if (!switched || !FileNameAnswered())
        return false;
    TypeKey(Qt::Key_F2);
    Settle(1000);
    return true;
}

// The colour-scheme command of the scheme that turns the backlight off.
int32_t BacklightOffSchemeCommand()
{
    const IColorSchemeStore& store = GetColorSchemes();
    const std::vector<IColorSchemeStore::Scheme> schemes = store.GetColorSchemes();
    for (int32_t i = 0; i < static_cast<int32_t>(schemes.size()); ++i) {
        const int32_t index = SchemeIndex::StoreIndexOf(i, store.TintedSchemes());
        if (index >= 0 && index < static_cast<int32_t>(schemes.size())
            && schemes[static_cast<std::size_t>(index)].backlightOff != 0)
            return CMainFrame::kColorSchemeCommandBase + i;
    }
    return 0;
}

} // namespace

// The local horn sounds for a new alarm; the operator chooses a scheme that
// turns the panel backlight off, whose sound plays over the horn, and stops
// the horn at once: no horn after Stop Horn.
TEST(ChangingStation, NoHornAfterStopHornDuringASchemeChange)
{
    ASSERT_NE(MainFrame(), nullptr);
    const int32_t backlightOff = BacklightOffSchemeCommand();
    ASSERT_NE(backlightOff, 0) << "no scheme turns the backlight off";
    std::string wave;
    ASSERT_TRUE(SwitchOnTheLocalHorn(wave)) << MetTexts(TakeMet());
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kHornAlarmChannel, kHornAlarmValue));
    EXPECT_TRUE(WaitFor([&wave] { return HornSounds(wave); }, kWaitMs))
        << "the new alarm sounds no horn; playing: " << Playing() << "; horn on: " << Settings().operateLocalHorn << " "
        << Settings().waveFile << "; cluster timer: " << MainFrame()->IsClusterTimerRunning();

    ASSERT_TRUE(ChooseGeneralMenuCommand(backlightOff)) << MetTexts(TakeMet());
    TypeKey(Qt::Key_F2);
    HornWatch horn([&wave] { return HornSounds(wave); });
    Settle(3000);
    // Only a new alarm sounds it again.
    EXPECT_FALSE(horn.SoundedWithoutANewAlarm())
        << "the horn sounds again after Stop Horn; playing: " << Playing() << "; seen: " << horn.Seen();

    EXPECT_TRUE(control.SetChannelValue(kHornAlarmChannel, kHornQuietValue));
    ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[0].command)) << MetTexts(TakeMet());
    ASSERT_TRUE(
        RunClientProperties(kMiscellaneousTab, [](QWidget& page) { SetChecked(page, kOperateLocalHornCheck, false); }));
    EXPECT_EQ(IniText("Permissions", "OPERATELOCALHORN"), "0");
    TakeMet();
}

namespace {

// The Misc page, whose patrol-timer border has its timer flag, and a page
// without a border.
constexpr int kBorderPage = 22;
constexpr int kOtherPage = 18;
// The job message is read on the main frame's slow timer.
constexpr int kJobMessageWaitMs = 40000;
constexpr int32_t kJobMessageRefusedStatus = 5;

// The station's horn sounds for a reason, and plays its wave file when the
// station took one.
bool HornOn(const std::string& wave)
{
    return MainFrame()->IsClusterTimerRunning() && (Settings().waveFile.empty() || HornSounds(wave));
}

bool PatrolBorderWarns()
{
    bool shown = false;
    for (const std::u16string& text : ActiveOlderPageTexts()) {
        if (text.starts_with(u"PATROL TIMER:") && text != u"PATROL TIMER: OFF")
            shown = true;
    }
    return shown;
}

const CZentavialAppServices* StartedApp()
{
    const CZentavialApp* app = CMOClientEditorInterface::Application();
    return app != nullptr ? app->Started() : nullptr;
}

template <typename Record>
std::vector<uint8_t> Bytes(const Record& record)
{
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

constexpr uint64_t kPatrolWarningSeconds = 60;
constexpr uint64_t kPatrolRunningSeconds = 600;
constexpr LocalHorn::Reason kPatrolReason = LocalHorn::BorderReason(CMainFrame::kPatrolTimerBorder);

// Both servers' patrol timer has the seconds left, its warning starting at
// two minutes.
bool PatrolTimerLeaves(uint64_t seconds)
{
    const CZentavialAppServices* started = StartedApp();
    if (started == nullptr)
        return false;
    EasGlobalRecord eas = started->eas.EasGlobalData();
    eas.attendanceCountDown = seconds;
    eas.countDownWarningSeconds = 120;
    eas.flags[3] = 0; // the count-down's own off switch
    bool done = true;
    for (const uint16_t port : {OperatorRun::Station().IoServerPort(), OperatorRun::Station().BackupServerPort()}) {
        SimulatorControlClient server("127.0.0.1", port);
        done = server.SetScriptedReply(IoPosition::GetEASGlobalData, Bytes(eas)) && done;
    }
    return done;
}

// Both servers show the patrol timer running into its warning, as the
// station last read their job message and EAS state otherwise; off again,
// they answer as configured.
bool PatrolTimerWarns(bool on)
{
    const CZentavialAppServices* started = StartedApp();
    if (started == nullptr)
        return false;
    JobMessageList job = started->language.GetJobMessage();
    job.attendanceCountdownShown = 1;
    bool done = true;
    for (const uint16_t port : {OperatorRun::Station().IoServerPort(), OperatorRun::Station().BackupServerPort()}) {
        SimulatorControlClient server("127.0.0.1", port);
        done = (on ? server.SetScriptedReply(IoPosition::GetJobMessageList, Bytes(job))
                   : server.ClearScriptedReply(IoPosition::GetJobMessageList)
                        && server.ClearScriptedReply(IoPosition::GetEASGlobalData))
            && done;
    }
    return on ? PatrolTimerLeaves(kPatrolWarningSeconds) && done : done;
}

// The status bar's remaining time in both phases of its flash, read as the
// screen walk reads texts (the walk never sees the count-down warn); the
// picture of each phase is kept. False when it did not show both.
bool RemainingTimeFindings(std::vector<ScreenChecks::Finding>& findings)
{
    CRebarCtrl* bar = MainFrame()->GetStatusBar();
    if (bar == nullptr)
        return false;
    const QString label = QString::fromStdU16String(MainFrame()->GetCaption(EasState::kCaptionPatrolTimer) + u":");
    std::set<QRgb> phases;
    return WaitFor(
        [&] {
            const QImage picture = bar->grab().toImage();
            std::vector<ScreenChecks::ShownText> texts = ScreenChecks::WidgetTexts(*bar);
            std::erase_if(texts, [&label](const ScreenChecks::ShownText& text) {
                return !text.text.startsWith(label) && !text.whole.startsWith(label);
            });
            if (texts.empty())
                return false;
            if (!phases.insert(texts.front().foreground.rgb()).second)
                return false;
            Screenshot("changing-patrol-timer-phase-" + std::to_string(phases.size()));
            const std::vector<ScreenChecks::Finding> found
                = ScreenChecks::CheckTexts(QStringLiteral("changing-patrol-timer"), texts, picture);
            findings.insert(findings.end(), found.begin(), found.end());
            return phases.size() >= 2;
        },
        kWaitMs);
}

// Both servers refuse the job message, or answer it again.
bool JobMessageRefused(bool refused)
{
    bool done = true;
    for (const uint16_t port : {OperatorRun::Station().IoServerPort(), OperatorRun::Station().BackupServerPort()}) {
        SimulatorControlClient server("127.0.0.1", port);
        done = (refused ? server.SetForcedStatusAfterApplying(IoPosition::GetJobMessageList, kJobMessageRefusedStatus)
                        : server.ClearForcedStatus(IoPosition::GetJobMessageList))
            && done;
    }
    return done;
}

} // namespace

// The horn sounds for a border on its page and for a new alarm: a page
// change is no Stop Horn, and after Stop Horn the page shown again with its
// border still on sounds nothing.
TEST(ChangingStation, AHornSoundsOnAcrossPagesUntilStopHorn)
{
    ASSERT_NE(MainFrame(), nullptr);
    std::string wave;
    ASSERT_TRUE(SwitchOnTheLocalHorn(wave)) << MetTexts(TakeMet());

    ASSERT_TRUE(PatrolTimerWarns(true));
    ASSERT_TRUE(ShowNumberedPage(kBorderPage)) << MetTexts(TakeMet());
    EXPECT_TRUE(WaitFor(PatrolBorderWarns, kJobMessageWaitMs)) << Joined(ActiveOlderPageTexts());
    // The status bar flashes the remaining time red, legible in both phases.
    std::vector<ScreenChecks::Finding> remaining;
    EXPECT_TRUE(RemainingTimeFindings(remaining)) << "the status bar shows no flashing remaining time";
    EXPECT_TRUE(remaining.empty()) << ScreenChecks::Describe(remaining).toStdString();
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    EXPECT_TRUE(control.SetChannelValue(kHornAlarmChannel, kHornAlarmValue));
    // A new alarm among the horn's reasons: the demo's other channels may
    // have brought one before, and move the counts up and down meanwhile.
    EXPECT_TRUE(WaitFor([] { return MainFrame()->HornSoundsFor(LocalHorn::kNewAlarm); }, kWaitMs));
    EXPECT_TRUE(WaitFor([&wave] { return HornOn(wave); }, kWaitMs)) << "playing: " << Playing();

    EXPECT_TRUE(ShowNumberedPage(kOtherPage)) << MetTexts(TakeMet());
    Settle(2000);
    EXPECT_TRUE(HornOn(wave)) << "the page change silenced the horn; playing: " << Playing();

    TypeKey(Qt::Key_F2);
    EXPECT_TRUE(WaitFor([] { return !MainFrame()->IsClusterTimerRunning(); }, kWaitMs)) << "playing: " << Playing();
    EXPECT_FALSE(HornSounds(wave));
    HornWatch horn([&wave] { return MainFrame()->IsClusterTimerRunning() || HornSounds(wave); });
    EXPECT_TRUE(ShowNumberedPage(kBorderPage)) << MetTexts(TakeMet());
    EXPECT_TRUE(WaitFor(PatrolBorderWarns, kWaitMs)) << Joined(ActiveOlderPageTexts());
    Settle(3000);
    // Only a new alarm sounds it again.
    EXPECT_FALSE(horn.SoundedWithoutANewAlarm())
        << "the page shown again sounded the horn; playing: " << Playing() << "; seen: " << horn.Seen();

    // A job message the servers fail to give keeps the last one: the border
    // stays on, and no reason for the horn comes of it.
    EXPECT_TRUE(JobMessageRefused(true));
    EXPECT_TRUE(WaitFor(
        [] {
            const CZentavialAppServices* started = StartedApp();
            return started != nullptr
                && started->language.GetJobMessage().colour == LanguageSettings::kJobMessageFailedColour;
        },
        kJobMessageWaitMs));
    Settle(2000);
    EXPECT_TRUE(PatrolBorderWarns()) << Joined(ActiveOlderPageTexts());
    EXPECT_TRUE(JobMessageRefused(false));
    EXPECT_FALSE(horn.SoundedWithoutANewAlarm())
        << "a failed job message sounded the horn; playing: " << Playing() << "; seen: " << horn.Seen();

    // With the border's page away the warning ends and starts again: a new
    // warning, which sounds the horn on the page shown.
    EXPECT_TRUE(ShowNumberedPage(kOtherPage)) << MetTexts(TakeMet());
    EXPECT_TRUE(PatrolTimerLeaves(kPatrolRunningSeconds));
    EXPECT_TRUE(WaitFor(
        [] {
            const CZentavialAppServices* started = StartedApp();
            return started != nullptr && started->eas.EasGlobalData().attendanceCountDown == kPatrolRunningSeconds;
        },
        kJobMessageWaitMs));
    EXPECT_FALSE(MainFrame()->HornSoundsFor(kPatrolReason));
    EXPECT_TRUE(PatrolTimerLeaves(kPatrolWarningSeconds));
    EXPECT_TRUE(WaitFor([] { return MainFrame()->HornSoundsFor(kPatrolReason); }, kJobMessageWaitMs))
        << "a new patrol warning with its border's page away sounds no horn";
    EXPECT_TRUE(WaitFor([&wave] { return HornOn(wave); }, kWaitMs)) << "playing: " << Playing();
    TypeKey(Qt::Key_F2);
    EXPECT_TRUE(WaitFor([] { return !MainFrame()->IsClusterTimerRunning(); }, kWaitMs)) << "playing: " << Playing();

    EXPECT_TRUE(PatrolTimerWarns(false));
    EXPECT_TRUE(control.SetChannelValue(kHornAlarmChannel, kHornQuietValue));
    // The station reads the servers' own answers again before it goes on.
    EXPECT_TRUE(WaitFor(
        [] {
            const CZentavialAppServices* started = StartedApp();
            return started != nullptr && started->language.GetJobMessage().attendanceCountdownShown == 0
                && started->eas.EasGlobalData().flags[3] != 0;
        },
        kJobMessageWaitMs));
    EXPECT_TRUE(ShowNumberedPage(kOtherPage)) << MetTexts(TakeMet());
    EXPECT_TRUE(
        RunClientProperties(kMiscellaneousTab, [](QWidget& page) { SetChecked(page, kOperateLocalHornCheck, false); }));
    TypeKey(Qt::Key_F2);
    TakeMet();
}
