/*
 * Tests the status bar, the bottom bar and the alarm pop-up of the main window, mostly over one
 * simulated server. A test sets its settings first, then MakeFrame builds the window with the
 * application's services behind it, and SetBars lays the test's own services over them and has the
 * bars read their buttons again. Alarms and EAS data start in the simulated server and reach the
 * bars through timer steps that the tests call themselves. Rules for icons, pop-up texts, button
 * looks and logo files that need no window are tested without the fixture.
 */
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/FakeTextItems.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/EasState.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationIni.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "connection/CComputer.h"
#include "connection/RoleMethodsFixture.h"
#include "dialogs/CDlgMsgBox.h"
#include "dialogs/CSystemInformationDlg.h"
#include "dialogs/IDialogStation.h"
#include "dialogs/IDlgMsgBoxScreen.h"
#include "dialogs/ISystemInformationServices.h"
#include "frame/AppOverServer.h"
#include "frame/CMainFrame.h"
#include "frame/FakeBarServices.h"
#include "frame/FakeFrameServices.h"
#include "frame/bars/AlarmPopup.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/bars/IAlarmPopupBox.h"
#include "frame/bars/IAlarmPopupWindow.h"
#include "frame/bars/QtAlarmPopupBox.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/colors/ColorContrast.h"
#include "frame/colors/ColorItemHandle.h"
#include "main/wiring/AppBarServices.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The bottom line's text once RaiseAlarm has run. It is compared as a whole, so the blank at the
// end belongs to it.
constexpr char16_t kAlarmText[] = u"ALARM MSG : 'TT1001 - Cooling water temperature' ";

// Halves every component: the colours of a darker scheme.
uint32_t HalfColor(uint32_t color) { return (color >> 1) & 0x007F7F7Fu; }

// Records how the pop-up moved the main window.
class MainWindowMoves : public IAlarmPopupWindow {
public:
    // Keeps references to the test's own variables, which therefore have to outlive this object
    // and can be read while the pop-up is still working.
    MainWindowMoves(std::vector<bool>& shown, bool& toFront)
        : _shown(shown)
        , _toFront(toFront)
    {}
    // The order matters to the tests: {false, true} means hidden first and shown again afterwards.
    void ShowMainWindow(bool shown) override { _shown.push_back(shown); }
    void OtherProgramToFront() override { _toFront = true; }

private:
    std::vector<bool>& _shown;
    bool& _toFront;
};

// Records what the pop-up asked of it; whileOpen runs inside the modal call.
class FakePopupBox : public IAlarmPopupBox {
public:
    // Does not wait for anybody: it records the texts, runs whileOpen and returns the prepared
    // answer. Whatever whileOpen does therefore happens while the caller still waits for its modal
    // call.
    int32_t ShowModal(const std::u16string& caption, const std::u16string& text) override
    {
        captions.push_back(caption);
        shown.push_back(text);
        if (whileOpen)
            whileOpen();
        return answer;
    }
    // Kept apart from shown, so a test can tell a changed text in the open box from a box opened a
    // second time.
    void SetText(const std::u16string& text) override { changedTo.push_back(text); }
    void Close() override {}

    std::vector<std::u16string> captions;
    std::vector<std::u16string> shown;
    std::vector<std::u16string> changedTo;
    std::function<void()> whileOpen;
    // 1 stands for OK, 2 for Cancel, the same results the Qt box returns for its buttons.
    int32_t answer = 1;
};

// The system information dialog over the test's connection; slot 1's
// computer only.
class SystemInformationOverConnection : public ISystemInformationServices, public IDialogStation {
public:
    explicit SystemInformationOverConnection(CServerConnection& connection)
        : _connection(connection)
    {
        _main.SetHostName("SRV1");
    }
    CServerConnection* Connection() override { return &_connection; }
    // A null pointer for the other slots leaves the dialog with one computer to show.
    CComputer* Computer(int32_t slot) override { return slot == 1 ? &_main : nullptr; }
    bool IndependentServers() const override { return false; }
    uint32_t DimColor(uint32_t color) const override { return color; }
    void SelectServer(int32_t) override {}
    bool IsAutoLoginMarked() const override { return false; }
    int32_t RefreshTimeMs() const override { return 500; }
    int32_t UseAltLanguage() const override { return 0; }
    platform::LogFont AltLanguageFont() const override { return {}; }
    int32_t LogPixels() const override { return 96; }

private:
    CServerConnection& _connection;
    CComputer _main;
};

void SendMouse(QWidget& widget, QEvent::Type type, QPoint point)
{
    // On a release the button is no longer among those held, so the held buttons are empty then.
    // The other types, a move included, are sent with the left button down.
    QMouseEvent event(type, QPointF(point), widget.mapToGlobal(QPointF(point)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent calls the widget's handler directly, so its effects can be checked as soon as this
    // helper returns.
    QCoreApplication::sendEvent(&widget, &event);
}

void SendContextMenu(QWidget& widget)
{
    // The point (5, 5) is near the widget's top left corner and is given in both widget and screen
    // coordinates, as the event requires.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&widget, &event);
}

// The main window over one simulated server (slot 1) with the application's
// EAS state, language and station services behind its bars.
class BarsStateTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // The colour schemes live outside the fixture. They are dropped and set up again so that a
        // scheme left by an earlier test does not colour this one.
        DestroyColorSchemes();
        InitColorSchemeStore();
        RoleMethodsFixture::SetUp();
        ASSERT_TRUE(Server(1).SetChannelValue(1002, 5));
        ASSERT_TRUE(Server(1).SetChannelValue(1003, 0));
        Start({1});
        ASSERT_TRUE(folder.isValid());
        settings.refreshTime = 500;
        settings.maxLinesLastAlarm = 1;
        settings.allowAck = 1;
        settings.resetKub = 1;
        // The INI lies in the test's temporary folder, so what the bars write there can be read
        // back by the test and goes away with the folder.
        ini = std::make_unique<StationIni>(std::filesystem::path(folder.path().toStdString()), "PC1", 1);
        application = std::make_unique<AppOverServer>(
            settings, *connection, AppOverServer::Options{.shownGroup = 1, .permissionsToApp = true});
        servercalls_test::UnwatchedServices& unwatched = application->unwatched;
        // The language service is made once per test, before there is a window, and so gets its
        // main frame from the unwatched services. MakeFrame hands this same object to each
        // application it starts.
        language = std::make_unique<LanguageSettings>(
            LanguageSettings::Services{.ini = unwatched.quietLanguage.ini,
                                       .connection = *connection,
                                       .mainFrame = unwatched.mainFrame,
                                       .fonts = unwatched.fonts,
                                       .dictionary = unwatched.quietLanguage.dictionary});
    }

    // The frame comes after the settings a case sets.
    void MakeFrame()
    {
        // A test may call this once for each case, so the previous set is taken down first. The
        // window goes before the overrides it was built with are replaced on the next line.
        frame.reset();
        overrides = std::make_unique<FrameFakes::BarServicesOverride>();
        // The bar services were built over the application and go before it is stopped. The
        // application in turn holds plain pointers to eas and station, so it stops before eas is
        // freed and station replaced.
        appBars.reset();
        application->StopApp();
        eas.reset();
        StationServices::Services stationServices;
        stationServices.ini = ini.get();
        station = std::make_unique<StationServices>(settings, texts, std::move(stationServices));
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        // Brings the simulated server's alarms to the window in place of the fake's own list. The
        // connection and the alarm filter are looked up at each call.
        fakes.alarms.getLastAlarms
            = [this](int32_t capacity, std::vector<AlarmListEntry>& entries, uint8_t& flagsA, uint8_t& flagsB) {
                  int32_t count = 0;
                  // GetLastAlarms writes through a plain pointer, so the list must already have
                  // room for capacity entries.
                  entries.assign(static_cast<std::size_t>(capacity), AlarmListEntry{});
                  if (!connection->GetLastAlarms(application->serverCalls->AlarmFilterGroups(), capacity, count,
                                                 entries.data(), flagsA, flagsB))
                      return false;
                  // The count is kept between 0 and capacity before it becomes a size: with
                  // capacity 1, a count of 3 gives one entry and a count of -1 gives none.
                  entries.resize(static_cast<std::size_t>(std::clamp(count, 0, capacity)));
                  return true;
              };
        systemInformation = std::make_unique<SystemInformationOverConnection>(*connection);
        // One object fills both roles, the servers and the station, so it has to live as long as
        // this pair of references.
        systemInformationServices = std::make_unique<SystemInformationServices>(
            SystemInformationServices{.servers = *systemInformation, .station = *systemInformation});
        CMainFrame::Services services = fakes.Frame(overrides->Services(true));
        services.systemInformation = systemInformationServices.get();
        frame = std::make_unique<CMainFrame>(std::move(services));
        // Comes after the window is built, as the overrides need the finished window to follow.
        overrides->FollowFrame(*frame, fakes.shell);
        EasState::Services easServices;
        easServices.language = language.get();
        // EasState takes a plain pointer to the window, so it is made after it, and made anew with
        // every new window.
        easServices.mainFrame = frame.get();
        easServices.permissions = application->permissions.get();
        easServices.connection = connection.get();
        eas = std::make_unique<EasState>(settings, std::move(easServices));
        // The application gets plain pointers to the fixture's objects and does not own them. All
        // three must exist by now.
        CZentavialApp& app = application->StartApp([this](TestAppServices& started) {
            started.eas = eas.get();
            started.language = language.get();
            started.stationServices = station.get();
        });
        // These services are kept for SetBars; until it runs, the bars work with what the
        // overrides gave at construction.
        appBars = std::make_unique<AppBarServices>(app);
        frame->resize(1280, 1024);
        frame->show();
        // Lets Qt handle the show and resize events, so that the bars have their places before a
        // test asks for a rectangle or clicks into it.
        QCoreApplication::processEvents();
    }

    // The application's bar services with the test's own changes; the bars
    // read their buttons again.
    void SetBars(const std::function<void(FrameFakes::BarServicesOverride&)>& change = {})
    {
        // The application's services become the base, and the changes made after this line win
        // over them. The fake box is set before the change runs, so a test could still replace it.
        overrides->SetBase(appBars->Services());
        overrides->alarmPopupBox = &box;
        if (change)
            change(*overrides);
        // The bars read texts and icons when told to, so without these calls they would go on
        // showing what they took from the earlier services.
        StatusBar().RefreshButtons();
        BottomBar().RefreshButtonTexts();
        BottomBar().ReloadButtonIcons();
    }

    void TearDown() override
    {
        // The window goes first because it uses the objects freed below it; the colour schemes go
        // last, when nothing drawn with them is left.
        frame.reset();
        appBars.reset();
        // A failed assertion in SetUp ends it early, and TearDown still runs. The application may
        // then not have been made.
        if (application)
            application->StopApp();
        eas.reset();
        station.reset();
        language.reset();
        application.reset();
        RoleMethodsFixture::TearDown();
        DestroyColorSchemes();
    }

    void RaiseAlarm()
    {
        // Channel 1001 at 90 is what brings the alarm in kAlarmText. The server's clock is moved
        // on by one second instead of waiting for it.
        ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
        Server(1).AdvanceClockMs(1000);
        // The second timer part fetches the alarms into the bottom line. The tests call it
        // directly, as no timer has to fire for them.
        frame->HandleTimerPart2();
        // A failed assertion leaves this helper alone and the calling test goes on, so its own
        // checks may fail as well.
        ASSERT_TRUE(frame->GetBottomAlarmLine()->HasLine(0));
    }

    // Both helpers dereference the window, so they may be used after MakeFrame and until the test
    // frees the window.
    CRebarCtrl& StatusBar() { return *frame->GetStatusBar(); }
    CBottomBarDlg& BottomBar() { return *frame->GetBottomBar(); }

    QTemporaryDir folder;
    StationSettings settings;
    std::unique_ptr<StationIni> ini;
    std::unique_ptr<AppOverServer> application;
    std::unique_ptr<LanguageSettings> language;
    FakeTextItems texts;
    std::unique_ptr<StationServices> station;
    std::unique_ptr<EasState> eas;
    std::unique_ptr<AppBarServices> appBars;
    FrameFakes::Services fakes;
    std::unique_ptr<FrameFakes::BarServicesOverride> overrides;
    std::unique_ptr<SystemInformationOverConnection> systemInformation;
    std::unique_ptr<SystemInformationServices> systemInformationServices;
    std::unique_ptr<CMainFrame> frame;
    // The overrides hold its address while a window is up. As the last member it is destroyed
    // first, which is in order because TearDown has freed the window by then.
    FakePopupBox box;
};

TEST_F(BarsStateTest, AlarmPopupOnlyWhileAnotherProgramIsInFrontWithAnAlarm)
{
    struct Case {
        const char* name;
        int enableAlarmPopup;
        bool alarm;
        bool otherInFront;
        bool shown;
    };
    // Once raised the alarm stays: the case without it comes first.
    const Case cases[] = {
        {"no alarm", 1, false, true, false},
        {"pop-up off", 0, true, true, false},
        {"own window in front", 1, true, false, false},
        {"all three", 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before MakeFrame, so that window, station and EAS state are all built with the
        // case's value.
        settings.enableAlarmPopup = c.enableAlarmPopup;
        // Assigning a new box clears the records and the whileOpen of the previous case.
        box = FakePopupBox{};
        MakeFrame();
        bool mainWindowHidden = false;
        // Looks at the window from inside the modal call, the one moment at which it is expected
        // to be hidden.
        box.whileOpen = [this, &mainWindowHidden] { mainWindowHidden = !frame->isVisible(); };
        bool otherInFront = c.otherInFront;
        SetBars([&otherInFront](FrameFakes::BarServicesOverride& services) {
            services.otherProgramInForeground = [&otherInFront] { return otherInFront; };
        });
        if (c.alarm)
            RaiseAlarm();
        // One tick decides: the box opens if the pop-up is on, the line holds an alarm and another
        // program is in front. Each of the first three cases lacks one of these.
        BottomBar().OnTimerTick();
        if (!c.shown) {
            EXPECT_TRUE(box.shown.empty());
            continue;
        }
        // An assertion rather than an expectation, because front() below needs at least one
        // recorded caption.
        ASSERT_EQ(box.shown, std::vector<std::u16string>{kAlarmText});
        EXPECT_EQ(box.captions.front(), u"Zentavial");
        EXPECT_TRUE(mainWindowHidden);
        EXPECT_TRUE(frame->isVisible());
        // The tick returned after the box was answered, so the pop-up is closed again and the main
        // window is back.
        EXPECT_FALSE(BottomBar().GetAlarmPopup().IsOpen());
        // The same alarm is not shown twice.
        BottomBar().OnTimerTick();
        EXPECT_EQ(box.shown.size(), 1u);
    }
}

TEST(AlarmPopupTest, TicksWhileTheBoxIsOpenChangeNothingButANewAlarmAfterAnEmptyLine)
{
    FakePopupBox box;
    bool toFront = false;
    std::vector<bool> mainWindow;
    FrameFakes::BarServicesOverride host;
    host.alarmPopupBox = &box;
    MainWindowMoves window(mainWindow, toFront);
    AlarmPopup popup(host, window);
    // Runs inside the first Tick, while ShowModal has not returned, as timer ticks do when a modal
    // box has its own event loop.
    box.whileOpen = [&popup] {
        EXPECT_TRUE(popup.IsOpen());
        // The box is open with "first", so "second" is dropped: it appears neither as a new box
        // nor in changedTo.
        popup.Tick(true, true, u"second");
        // The emptied line ends the alarm for the pop-up although the box is still on the screen.
        // IsOpen turns false, and the next alarm counts as new.
        popup.Tick(false, true, u"");
        EXPECT_FALSE(popup.IsOpen());
        // Since the first ShowModal is still running, the new alarm goes into the same box through
        // SetText and does not open a second one.
        popup.Tick(true, true, u"third");
    };
    popup.Tick(true, true, u"first");
    EXPECT_EQ(box.shown, std::vector<std::u16string>{u"first"});
    EXPECT_EQ(box.changedTo, std::vector<std::u16string>{u"third"});
    // One pair of moves for the whole run: the ticks inside the box neither hide nor show the
    // window again.
    EXPECT_EQ(mainWindow, (std::vector<bool>{false, true}));
    // The answer was 1, OK, which brings the other program to the front. The cancelled run below
    // must leave this false.
    EXPECT_TRUE(toFront);
    EXPECT_FALSE(popup.IsShowing());
    // The text remembered is the last one put into the box, not the one it opened with. That is
    // why "third" alone does not open the box again below.
    EXPECT_EQ(popup.RememberedText(), u"third");

    // Cancelled: the other program is left where it is; an emptied line
    // lets the same alarm come again.
    box = FakePopupBox{};
    // Set after the new box was assigned, as the assignment puts the answer back to 1. It also
    // dropped whileOpen, so this run has no ticks inside the box.
    box.answer = 2;
    toFront = false;
    popup.Tick(true, true, u"third");
    EXPECT_TRUE(box.shown.empty());
    // Without this empty tick the remembered "third" would keep the box closed, as the check
    // before it shows.
    popup.Tick(false, false, u"");
    popup.Tick(true, true, u"third");
    EXPECT_EQ(box.shown, std::vector<std::u16string>{u"third"});
    EXPECT_FALSE(toFront);
}

// A 1000 x 800 screen without a screen instance's monitor.
class PopupScreen : public IDlgMsgBoxScreen {
public:
    void GetScreenSize(int& width, int& height) const override
    {
        width = 1000;
        height = 800;
    }
    bool GetScreenRect(Rect&) const override { return false; }
};

TEST(QtAlarmPopupBoxTest, TheAlarmShowsInTheProgramsOwnBoxUntilAnswered)
{
    TestSupport::EnsureQtApplication();
    enum class Answer { Ok, Cancel, Close };
    struct Case {
        Answer answer;
        // Empty means that the text stays as the box was opened; otherwise it is set while the box
        // is open and must be what the box then shows.
        std::u16string changedText;
        int32_t result;
    };
    const Case cases[] = {
        {Answer::Ok, u"", 1},
        {Answer::Cancel, u"", 2},
        {Answer::Close, u"", 2},
        {Answer::Ok, u"ALARM MSG : 'TT1002 - Lube oil pressure' ", 1},
    };
    const PopupScreen screen;
    for (const Case& c : cases) {
        QtAlarmPopupBox popup(screen);
        // These start values differ from what is expected, so the checks fail if the queued
        // function never ran.
        std::u16string caption;
        std::u16string message;
        int32_t iconType = -1;
        bool topmost = false;
        bool iconShown = false;
        // ShowModal blocks until the box is answered. The answer is therefore queued beforehand
        // and runs from the event loop inside ShowModal, when the box exists.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                CDlgMsgBox* box = popup.OpenBox();
                ASSERT_NE(box, nullptr);
                if (!c.changedText.empty())
                    popup.SetText(c.changedText);
                // Everything is read before the answer is given, because OpenBox gives no box any
                // more once ShowModal has returned.
                caption = box->windowTitle().toStdU16String();
                message = box->Control(CDlgMsgBox::kLine2Control)->text().toStdU16String();
                iconType = box->iconType;
                iconShown = box->Control(CDlgMsgBox::kIconControl)->isVisible();
                topmost = box->isVisible() && box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                // Closing from the program's side ends the box with 2, the same result as Cancel.
                if (c.answer == Answer::Close)
                    popup.Close();
                else
                    box->Button(c.answer == Answer::Ok ? CDlgMsgBox::kOkButton : CDlgMsgBox::kCancelButton)->click();
            },
            Qt::QueuedConnection);
        EXPECT_EQ(popup.ShowModal(u"Zentavial", kAlarmText), c.result);
        EXPECT_EQ(popup.OpenBox(), nullptr);
        EXPECT_EQ(caption, u"Zentavial");
        EXPECT_EQ(message, c.changedText.empty() ? std::u16string(kAlarmText) : c.changedText);
        EXPECT_EQ(iconType, QtAlarmPopupBox::kIconType);
        EXPECT_TRUE(iconShown);
        EXPECT_TRUE(topmost);
    }
}

TEST(QtAlarmPopupBoxTest, OkBringsBackTheWindowThatWasActive)
{
    TestSupport::EnsureQtApplication();
    const PopupScreen screen;
    struct Case {
        bool ok;
        bool previousActive;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        QWidget previous;
        previous.show();
        previous.activateWindow();
        QCoreApplication::processEvents();
        // Makes sure of the starting point: if the window were not active now, its being active at
        // the end would say nothing about the pop-up.
        ASSERT_EQ(QApplication::activeWindow(), &previous);
        // Not shown yet. It appears while the box is open and takes the focus, so OK has something
        // to undo.
        QWidget other;
        QtAlarmPopupBox popup(screen);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                // Another window took the focus meanwhile.
                other.show();
                other.activateWindow();
                // The change of the active window arrives through events, so they are handled
                // before the button is clicked.
                QCoreApplication::processEvents();
                popup.OpenBox()->Button(c.ok ? CDlgMsgBox::kOkButton : CDlgMsgBox::kCancelButton)->click();
            },
            Qt::QueuedConnection);
        popup.ShowModal(u"Zentavial", kAlarmText);
        QCoreApplication::processEvents();
        // With OK the earlier window is active again; with Cancel the focus is not brought back to
        // it.
        EXPECT_EQ(QApplication::activeWindow() == &previous, c.previousActive) << c.ok;
    }
}

TEST_F(BarsStateTest, ScreenSaverWakesOnEveryTickWhileTheLineHoldsAnAlarm)
{
    struct Case {
        int useScreenSaver;
        bool alarm;
        bool woken;
    };
    // Once raised the alarm stays: the case without it comes first.
    for (const Case& c : {Case{1, false, false}, Case{0, true, false}, Case{1, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.useScreenSaver << " " << c.alarm);
        // Both conditions are needed: an alarm without the screen saver in use wakes nothing, and
        // neither does the screen saver in use without an alarm.
        settings.useScreenSaver = c.useScreenSaver;
        MakeFrame();
        bool woken = false;
        SetBars([&woken](FrameFakes::BarServicesOverride& services) {
            services.wakeScreenSaver = [&woken] { woken = true; };
        });
        if (c.alarm)
            RaiseAlarm();
        BottomBar().OnTimerTick();
        EXPECT_EQ(woken, c.woken);
    }
}

TEST_F(BarsStateTest, IconsAreDimmedOnlyForSchemesBeyondTheDefault)
{
    MakeFrame();
    // Captured by reference, so the test can switch the dimming on and off later without setting
    // the services again.
    bool beyondDefault = false;
    SetBars([&beyondDefault](FrameFakes::BarServicesOverride& services) {
        services.dimColor = HalfColor;
        services.dimmingBeyondDefault = [&beyondDefault] { return beyondDefault; };
    });
    // Fetches the icon from the button at each call, since recolouring replaces it. The fixed
    // format makes pixels of different calls comparable.
    const auto iconImage = [this] {
        return BottomBar()
            .IconButton(CBottomBarDlg::kPrintId)
            ->icon()
            .pixmap(32, 32)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    BottomBar().ReloadButtonIcons();
    const QImage original = iconImage();
    // A pixel that is neither black nor transparent to follow.
    QPoint lit(-1, -1);
    // The break leaves the inner loop; the outer one stops because lit.x() is no longer negative.
    for (int y = 0; y < original.height() && lit.x() < 0; ++y) {
        for (int x = 0; x < original.width(); ++x) {
            const QRgb pixel = original.pixel(x, y);
            // A component above 64 makes the halving visible: 65 becomes 32. Full opacity keeps
            // the bar behind out of the comparison.
            if (qAlpha(pixel) == 255 && (qRed(pixel) > 64 || qGreen(pixel) > 64 || qBlue(pixel) > 64)) {
                lit = QPoint(x, y);
                break;
            }
        }
    }
    // Without a found pixel, lit is still (-1, -1) and lies outside the image, so the test ends
    // here.
    ASSERT_GE(lit.x(), 0);

    beyondDefault = true;
    frame->RecolourBars();
    const QRgb before = original.pixel(lit);
    // Halved, then its parts kept apart and lifted where they would vanish
    // into the bar.
    FrameFakes::BarServicesOverride display;
    // The expected picture comes from the same two static steps the bar uses. The test thus checks
    // that the bar applies them, in this order and with the bar's colour, and not their
    // arithmetic.
    display.dimColor = HalfColor;
    const QImage expected = CBottomBarDlg::PartsKeptOnFace(original, CBottomBarDlg::DimImage(original, display),
                                                           ColorItemHandle(u"Application.emptyspace").ToQColor());
    EXPECT_EQ(iconImage().pixel(lit), expected.pixel(lit));
    EXPECT_NE(iconImage().pixel(lit), before);

    beyondDefault = false;
    frame->RecolourBars();
    // The exact first colour comes back, which shows that each recolouring starts from the plain
    // icon and not from the dimmed one.
    EXPECT_EQ(iconImage().pixel(lit), before);
}

TEST_F(BarsStateTest, DimmedPageArrowsStandOutFromTheBar)
{
    MakeFrame();
    // The lambda keeps an eighth of every component, and the mask removes the bits shifted in from
    // the neighbouring byte: 200 becomes 25.
    SetBars([](FrameFakes::BarServicesOverride& services) {
        // A deep dimming, as at night.
        services.dimColor = [](uint32_t color) { return (color >> 3) & 0x001F1F1Fu; };
        services.dimmingBeyondDefault = [] { return true; };
    });
    // The colours are applied when the bars are told to recolour, so this comes after the services
    // are set and before the icons are read.
    frame->RecolourBars();
    const QColor behind = ColorItemHandle(u"Application.emptyspace").ToQColor();
    for (const int32_t id : {CBottomBarDlg::kPageUpId, CBottomBarDlg::kPageDownId}) {
        SCOPED_TRACE(id);
        const QImage image
            = BottomBar().IconButton(id)->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        int shown = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // A partly transparent pixel is seen mixed with the bar, so its own colour says
                // nothing about its contrast and it is left out.
                if (qAlpha(pixel) < 255)
                    continue;
                ++shown;
                const double ratio = Drawing::TextContrast::Ratio(
                    Drawing::TextContrast::Luminance(static_cast<uint32_t>(qRed(pixel)),
                                                     static_cast<uint32_t>(qGreen(pixel)),
                                                     static_cast<uint32_t>(qBlue(pixel))),
                    Drawing::TextContrast::Luminance(static_cast<uint32_t>(behind.red()),
                                                     static_cast<uint32_t>(behind.green()),
                                                     static_cast<uint32_t>(behind.blue())));
                // An assertion, so the test stops at the first bad pixel and does not report
                // hundreds of them.
                ASSERT_GE(ratio, CBottomBarDlg::kLeastIconRatio) << x << "," << y;
            }
        }
        // Guards the loop above: an icon without an opaque pixel would otherwise pass without one
        // comparison.
        EXPECT_GT(shown, 0);
    }
}

// Night dims a page arrow and its disc alike: the arrow is kept apart from
// its disc, 3:1 at least, as the day's icon has it, and every part still
// reads on the bar.
TEST(BottomBarIconTest, ADimmedPageArrowKeepsItsArrowApartFromItsDisc)
{
    TestSupport::EnsureQtApplication();
    const QColor bar(0, 8, 15);
    FrameFakes::BarServicesOverride display;
    // The night scheme's tint: red kept most, green and blue least.
    display.dimColor = [](uint32_t color) {
        // Red is the lowest byte. White, 255 in each part, becomes red 53 (255 * 27 / 128) and
        // green and blue 29 (255 * 15 / 128).
        return ((color & 0xFFu) * 27 / 128) | (((color >> 8 & 0xFFu) * 15 / 128) << 8)
            | (((color >> 16 & 0xFFu) * 15 / 128) << 16);
    };
    // A pixel as it shows on the bar.
    const auto shownLuminance = [&bar](QRgb c) {
        // Ordinary alpha mixing in whole numbers: a part of 200 with alpha 128 over a bar part of
        // 8 gives (200 * 128 + 8 * 127) / 255 = 104. Alpha 255 gives the colour itself.
        const auto blend
            = [&c](int colour, int behind) { return (colour * qAlpha(c) + behind * (255 - qAlpha(c))) / 255; };
        return Drawing::TextContrast::Luminance(static_cast<uint32_t>(blend(qRed(c), bar.red())),
                                                static_cast<uint32_t>(blend(qGreen(c), bar.green())),
                                                static_cast<uint32_t>(blend(qBlue(c), bar.blue())));
    };
    const double barLuminance = shownLuminance(bar.rgb());
    for (const QStyle::StandardPixmap arrow : {QStyle::SP_ArrowDown, QStyle::SP_ArrowUp}) {
        SCOPED_TRACE(arrow);
        const QImage base = QApplication::style()->standardIcon(arrow).pixmap(32, 32).toImage().convertToFormat(
            QImage::Format_ARGB32);
        const QImage shown = CBottomBarDlg::PartsKeptOnFace(base, CBottomBarDlg::DimImage(base, display), bar);
        // The base's light part (the arrow) and dark part (the disc), split
        // halfway between its lightest and darkest pixel that is not faint.
        const auto drawn = [](QRgb c) { return qAlpha(c) >= 128; };
        // Luminance lies between 0 and 1, so both start at the opposite end and the first drawn
        // pixel sets them.
        double lightest = 0.0;
        double darkest = 1.0;
        for (int y = 0; y < base.height(); ++y) {
            for (int x = 0; x < base.width(); ++x) {
                if (drawn(base.pixel(x, y))) {
                    lightest = std::max(lightest, shownLuminance(base.pixel(x, y)));
                    darkest = std::min(darkest, shownLuminance(base.pixel(x, y)));
                }
            }
        }
        // The pixels are sorted into the lists by their luminance in the undimmed icon, while the
        // value stored is the dimmed one. A dimming that brings both parts together thus cannot
        // move a pixel to the other list.
        std::vector<double> light;
        std::vector<double> dark;
        for (int y = 0; y < base.height(); ++y) {
            for (int x = 0; x < base.width(); ++x) {
                if (!drawn(base.pixel(x, y)))
                    continue;
                const double luminance = shownLuminance(shown.pixel(x, y));
                ASSERT_GE(Drawing::TextContrast::Ratio(luminance, barLuminance), CBottomBarDlg::kLeastIconRatio)
                    << x << "," << y;
                (shownLuminance(base.pixel(x, y)) > (lightest + darkest) / 2 ? light : dark).push_back(luminance);
            }
        }
        // Both lists need an entry, since the middle element is taken below.
        ASSERT_FALSE(light.empty());
        ASSERT_FALSE(dark.empty());
        std::sort(light.begin(), light.end());
        std::sort(dark.begin(), dark.end());
        // The medians are compared, so a few blended pixels along the arrow's edge do not decide
        // the result.
        EXPECT_GE(Drawing::TextContrast::Ratio(light[light.size() / 2], dark[dark.size() / 2]), 3.0);
    }
}

TEST(BottomBarIconTest, DimmingKeepsBlackAndTransparency)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    // Three pixels for three rules: black stays black, (200, 100, 50) is halved to (100, 50, 25),
    // and a fully transparent pixel stays transparent whatever its colour becomes.
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    image.setPixel(1, 0, qRgba(200, 100, 50, 255));
    image.setPixel(2, 0, qRgba(80, 40, 20, 0));
    FrameFakes::BarServicesOverride display;
    display.dimColor = HalfColor;
    const QImage dimmed = CBottomBarDlg::DimImage(image, display);
    EXPECT_EQ(dimmed.pixel(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(dimmed.pixel(1, 0), qRgba(100, 50, 25, 255));
    EXPECT_EQ(qAlpha(dimmed.pixel(2, 0)), 0);
}

// Night dims an icon's glyph with its button's face: the glyph is mended to
// stand out 4.5:1 from the face, in its own hue.
TEST(BottomBarIconTest, ADimmedGlyphReadsOnItsFaceInItsHue)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    // The glyph's (70, 20, 20) is close to the face's (40, 16, 16), so it has to be lifted to be
    // read. The second pixel is transparent and must stay so.
    image.setPixel(0, 0, qRgba(70, 20, 20, 255));
    image.setPixel(1, 0, qRgba(80, 40, 20, 0));
    const QColor face(40, 16, 16);
    const QImage readable = CBottomBarDlg::ReadableOnFace(image, face);
    const QRgb glyph = readable.pixel(0, 0);
    const auto luminance = [](QRgb c) {
        return Drawing::TextContrast::Luminance(static_cast<uint32_t>(qRed(c)), static_cast<uint32_t>(qGreen(c)),
                                                static_cast<uint32_t>(qBlue(c)));
    };
    EXPECT_GE(Drawing::TextContrast::Ratio(luminance(glyph), luminance(face.rgba())), 4.5);
    // Red must remain the strongest part. Lifting the glyph to a plain grey or white would reach
    // the contrast too, but lose the hue.
    EXPECT_GT(qRed(glyph), qGreen(glyph));
    EXPECT_GT(qRed(glyph), qBlue(glyph));
    EXPECT_EQ(qAlpha(readable.pixel(1, 0)), 0);
}

TEST_F(BarsStateTest, EasButtonsAndRemainingTimeFollowTheServersEasData)
{
    std::string error;
    // The sections count buttons from 0: "top button 6" is button 7 of the bar and "top button 13"
    // is button 14. Among the flags, the sixth value, 2, is byte 172 and the seventh, 4, is byte
    // 173.
    ASSERT_TRUE(Server(1).LoadConfigurationText("[job message]\n"
                                                "cabintexts = 1\n"
                                                "countdown = 1\n"
                                                "[eas]\n"
                                                "countdown = 600\n"
                                                "warning = 60\n"
                                                "flags = 0 0 0 0 0 2 4 0\n"
                                                "[top button 6]\n"
                                                "text = EAS Call\n"
                                                "[top button 13]\n"
                                                "text = EAS Panel\n",
                                                error))
        << error;
    MakeFrame();
    // Called once the server has its configuration and before SetBars has the bars read their
    // texts.
    language->CheckLanguageJobMessage(true);
    // Holds the last colour passed to dimColor, before dimming. After the tick this has to be the
    // red of the remaining time, which shows that the undimmed red went in.
    uint32_t flashColor = 0;
    SetBars([&flashColor](FrameFakes::BarServicesOverride& services) {
        services.dimColor = [&flashColor](uint32_t color) {
            flashColor = color;
            return HalfColor(color);
        };
    });
    CRebarCtrl& bar = StatusBar();
    // The phase is set before the tick, because the tick colours the job message by it: red while
    // it is on, the usual text colour while it is off.
    bar.SetFlashState(true);
    bar.OnTimerTick();

    // EAS byte 173 = 4: button 7 flashes in the EAS colours; byte 172 = 2:
    // button 14 shows them steady without an alarm state.
    const uint32_t easFace = ColorItemHandle(u"Button.eas.facecolor").Color();
    const uint32_t normalFace = ColorItemHandle(u"Button.normal.facecolor").Color();
    // If both faces had the same colour, the checks of steady and flashing below could not tell
    // them apart.
    ASSERT_NE(easFace, normalFace);
    EXPECT_EQ(bar.Button(7)->GetButtonText(), u"EAS Call");
    EXPECT_EQ(bar.Button(7)->GetButtonState(), 1);
    // The argument of ColorsFor is the flash phase. A flashing button has the EAS face in one
    // phase and the normal face in the other; a steady one has the same face in both.
    EXPECT_EQ(bar.Button(7)->ColorsFor(true).face, easFace);
    EXPECT_EQ(bar.Button(7)->ColorsFor(false).face, normalFace);
    EXPECT_EQ(bar.Button(14)->GetButtonText(), u"EAS Panel");
    EXPECT_EQ(bar.Button(14)->GetButtonState(), 0);
    EXPECT_EQ(bar.Button(14)->ColorsFor(false).face, easFace);
    EXPECT_EQ(bar.Button(14)->ColorsFor(true).face, easFace);
    std::array<uint8_t, 3> info{};
    ASSERT_TRUE(bar.GetButtonInfo(7, info));
    // Of the three bytes, the second is compared: 1 for the flashing button 7, 0 for button 3,
    // which the configuration does not mention.
    EXPECT_EQ(info[1], 1);
    ASSERT_TRUE(bar.GetButtonInfo(3, info));
    EXPECT_EQ(info[1], 0);

    // The remaining time of the count-down, red (dimmed) while the phase is
    // on, and legible on the bar: the dimmed red alone reads 1.2:1 there.
    const std::u16string label = frame->GetCaption(EasState::kCaptionPatrolTimer) + u": ";
    // The start and the unit are compared and the number between them is left open, as it depends
    // on how far the count-down has run.
    EXPECT_EQ(bar.JobMessageText().substr(0, label.size()), label);
    EXPECT_NE(bar.JobMessageText().find(u" min."), std::u16string::npos);
    const uint32_t barFace = ColorItemHandle(u"Status.background").Color();
    const uint32_t red = bar.JobMessageColor();
    // The colour is dimmed first and then made legible against the bar. In the other order the
    // dimming would take the contrast away again.
    EXPECT_EQ(red, ColorContrast::LegibleOn(HalfColor(CRebarCtrl::kRemainingTimeRed), barFace));
    EXPECT_GE(ColorContrast::Ratio(red, barFace), ColorContrast::kMinTextRatio) << std::hex << red << " on " << barFace;
    // Green and blue are equal and red is above them, so the lifted colour is still a red and not
    // an orange or a violet.
    EXPECT_EQ(red >> 8 & 0xFFu, red >> 16 & 0xFFu) << std::hex << red;
    EXPECT_GT(red & 0xFFu, red >> 8 & 0xFFu) << std::hex << red;
    EXPECT_EQ(flashColor, CRebarCtrl::kRemainingTimeRed);
    bar.SetFlashState(false);
    bar.OnTimerTick();
    EXPECT_EQ(bar.JobMessageColor(), ColorItemHandle(u"Status.jobmessage.textcolor").Color());

    // A dead-man alarm that may be reset takes button 7 in steady alarm colours.
    eas->SetLastAlarmFlags(1, 0);
    bar.OnTimerTick();
    const std::u16string reset = frame->GetCaption(CRebarCtrl::kCaptionResetDeadMan);
    // The caption may be empty in the test's texts, and then the bar's built-in text is expected.
    EXPECT_EQ(bar.Button(7)->GetButtonText(), reset.empty() ? u"Reset D.man" : reset);
    EXPECT_EQ(bar.Button(7)->GetButtonState(), 2);
    EXPECT_EQ(bar.Button(7)->ColorsFor(false).face, ColorItemHandle(u"Button.alarm.facecolor").Color());
}

TEST_F(BarsStateTest, WithoutTheEasFunctionTheButtonsAreTheStationsOwn)
{
    std::string error;
    // Count-down and flags are set as in the test before; the difference is cabintexts = 0. A byte
    // of 1 alone would give both buttons an EAS look, so the plain look here comes from that
    // switch.
    ASSERT_TRUE(Server(1).LoadConfigurationText("[job message]\n"
                                                "cabintexts = 0\n"
                                                "countdown = 1\n"
                                                "[eas]\n"
                                                "countdown = 600\n"
                                                "flags = 0 0 0 0 0 1 1 0\n"
                                                "[top button 6]\n"
                                                "text = EAS Call\n",
                                                error))
        << error;
    MakeFrame();
    language->CheckLanguageJobMessage(true);
    // Without changes of its own the test runs on the application's bar services, with the fake
    // pop-up box.
    SetBars();
    CRebarCtrl& bar = StatusBar();
    bar.OnTimerTick();
    EXPECT_TRUE(bar.JobMessageText().empty());
    EXPECT_NE(bar.Button(7)->GetButtonText(), u"EAS Call");
    EXPECT_EQ(bar.Button(7)->GetButtonState(), 0);
    std::array<uint8_t, 3> info{};
    ASSERT_TRUE(bar.GetButtonInfo(7, info));
    EXPECT_EQ(info[1], 0);
}

TEST(EasLookTest, StateBytesGiveTheButtonsLook)
{
    using Look = CRebarCtrl::EasLook;
    struct Case {
        int button;
        int32_t stateByte;
        Look look;
    };
    // The buttons read the byte differently: 1 is steady on button 7 and flashing on 14, 2 is the
    // other way round, and 3 gives the alarm colours on 7 but flashes on 14. 0 is the normal look
    // and 4 flashes on both.
    const Case cases[] = {
        {7, 0, Look::Normal},       {7, 1, Look::EasSteady},    {7, 2, Look::EasFlashing},  {7, 3, Look::AlarmSteady},
        {7, 4, Look::EasFlashing},  {14, 0, Look::Normal},      {14, 1, Look::EasFlashing}, {14, 2, Look::EasSteady},
        {14, 3, Look::EasFlashing}, {14, 4, Look::EasFlashing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRebarCtrl::EasLookOf(c.button, c.stateByte), c.look) << c.button << " " << c.stateByte;
}

TEST(LogoFileTest, EachScreenTakesItsOwnLogoThenTheSharedOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path root(folder.path().toStdString());
    const std::filesystem::path logos = root / "logo";
    const std::filesystem::path program = root / "bin";
    std::filesystem::create_directories(logos);
    std::filesystem::create_directories(program);
    // The search goes by file names, so one letter as content is enough.
    const auto touch = [](const std::filesystem::path& file) { std::ofstream(file) << "x"; };
    struct Case {
        const char* name;
        std::vector<std::string> files;
        int32_t screen;
        std::filesystem::path expected;
    };
    // The order is the screen's own numbered file, then logo.bmp in the logo folder, then logo.bmp
    // beside the program. Screen 3 does not fall back to logo2.bmp. In the last case the expected
    // file was never created: the path is returned without the file having to exist.
    const Case cases[] = {
        {"screen 3 own", {"logo3.bmp", "logo2.bmp", "logo.bmp"}, 3, logos / "logo3.bmp"},
        {"screen 2 own", {"logo3.bmp", "logo2.bmp", "logo.bmp"}, 2, logos / "logo2.bmp"},
        {"screen 1 never a numbered one", {"logo3.bmp", "logo2.bmp", "logo.bmp"}, 1, logos / "logo.bmp"},
        {"screen 3 without its own", {"logo2.bmp", "logo.bmp"}, 3, logos / "logo.bmp"},
        {"nothing in the logo folder", {}, 2, program / "logo.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder between cases, so that a logo of the previous case is not found
        // again.
        for (const auto& entry : std::filesystem::directory_iterator(logos))
            std::filesystem::remove(entry.path());
        for (const std::string& file : c.files)
            touch(logos / file);
        EXPECT_EQ(CRebarCtrl::FindLogoFile(logos, program, c.screen), c.expected);
    }
}

TEST_F(BarsStateTest, PalettisedLogoFollowsTheSchemesDimming)
{
    const std::filesystem::path logos = std::filesystem::path(folder.path().toStdString()) / "logo";
    std::filesystem::create_directories(logos);
    // In an indexed image the pixels are numbers into the colour table, so dimming has to change
    // the table. All pixels point to entry 1, which halves from (200, 100, 60) to (100, 50, 30).
    QImage logo(4, 4, QImage::Format_Indexed8);
    logo.setColorTable({qRgb(0, 0, 0), qRgb(200, 100, 60)});
    logo.fill(1);
    ASSERT_TRUE(logo.save(QString::fromStdString((logos / "logo.bmp").string()), "BMP"));
    MakeFrame();
    SetBars([&logos](FrameFakes::BarServicesOverride& services) {
        services.logoFolder = [logos] { return logos; };
        services.dimColor = HalfColor;
    });
    const QImage& shown = StatusBar().LogoImage();
    ASSERT_FALSE(shown.isNull());
    // Reading a colour through the pixel's index works for an indexed image, so the format is
    // settled first.
    ASSERT_EQ(shown.format(), QImage::Format_Indexed8);
    EXPECT_EQ(shown.color(shown.pixelIndex(0, 0)), qRgb(100, 50, 30));
}

TEST_F(BarsStateTest, RightClickHidesTheBarOfAFullScreenPage)
{
    struct Case {
        const char* name;
        bool statusBar;
        bool fullScreen;
        // With 0 the hidden bar is also written to the INI. With 30 the flag changes in memory and
        // the file must not mention the key.
        int timerSeconds;
        // The flags afterwards and what the station INI holds.
        bool bottom;
        bool top;
        // A null pointer means there is no text to look for; notWritten is checked in every case.
        const char* written;
        const char* notWritten;
    };
    const Case cases[] = {
        {"status bar", true, true, 0, true, false, "USETOPDLGBARONFSM=0", "USEBOTTOMBARONFSM"},
        {"bottom bar", false, true, 0, false, true, "USEBOTTOMBARONFSM=0", "USETOPDLGBARONFSM"},
        {"with the time-out only in memory", true, true, 30, true, false, nullptr, "USETOPDLGBARONFSM"},
        {"not full screen", true, false, 0, true, true, nullptr, "USETOPDLGBARONFSM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case wrote. The four settings are set again for the same
        // reason, as a right click changes the bar flags.
        std::filesystem::remove(ini->FilePath());
        settings.useButtomBarsOnFsm = 1;
        settings.useButtomBarsOnFsmTimer = c.timerSeconds;
        settings.useBottomBarOnFsm = 1;
        settings.useTopDlgBarOnFsm = 1;
        MakeFrame();
        const bool fullScreen = c.fullScreen;
        SetBars([this, fullScreen](FrameFakes::BarServicesOverride& services) {
            services.pageFullScreen = [fullScreen] { return fullScreen; };
            // Reads the station's flags at each call, so the bars see the change the click has
            // just made.
            services.fullScreenBars = [this] {
                const StationServices::BarFlags flags = station->GetBarFlags();
                return std::pair<bool, bool>(flags.bottom, flags.top);
            };
        });
        if (c.statusBar)
            SendContextMenu(StatusBar());
        else
            SendContextMenu(BottomBar());
        EXPECT_EQ(station->GetBarFlags().bottom, c.bottom);
        EXPECT_EQ(station->GetBarFlags().top, c.top);
        std::string text;
        // Nothing written may mean that there is no file. The text then stays empty, and the check
        // for the unwanted key holds.
        if (std::filesystem::exists(ini->FilePath())) {
            std::ifstream in(ini->FilePath());
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (c.written != nullptr) {
            EXPECT_NE(text.find(c.written), std::string::npos) << text;
        }
        EXPECT_EQ(text.find(c.notWritten), std::string::npos) << text;
        frame.reset();
    }
}

TEST_F(BarsStateTest, ReleasingAnEnabledBarButtonRecordsActivity)
{
    MakeFrame();
    bool active = false;
    SetBars([&active](FrameFakes::BarServicesOverride& services) {
        services.markUserActivity = [&active] { active = true; };
    });
    struct Case {
        const char* name;
        CZEVButton* button;
        bool enabled;
    };
    // The button pointers belong to the window now open, so the table is made after MakeFrame and
    // must not outlive that window.
    const Case cases[] = {
        {"status bar", StatusBar().Button(2), true},
        {"bottom bar", BottomBar().FunctionButton(0), true},
        {"disabled", BottomBar().FunctionButton(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active = false;
        c.button->EnableButton(c.enabled);
        // Shown explicitly, so that the result depends on the button being enabled and not on
        // whether the bar has a use for it.
        c.button->show();
        SendMouse(*c.button, QEvent::MouseButtonPress, QPoint(2, 2));
        // A press alone records nothing. The activity comes with the release, and for an enabled
        // button only.
        EXPECT_FALSE(active);
        SendMouse(*c.button, QEvent::MouseButtonRelease, QPoint(2, 2));
        EXPECT_EQ(active, c.enabled);
    }
}

TEST_F(BarsStateTest, DoubleClicksOnTheStatusBarOpenTheirTargets)
{
    for (const bool serverMachine : {false, true}) {
        SCOPED_TRACE(serverMachine);
        MakeFrame();
        bool dateTime = false;
        // Set before the mouse events: the date and time field lights up and opens its settings on
        // a server machine and ignores both on another.
        fakes.server.serverMachine = serverMachine;
        SetBars([&dateTime](FrameFakes::BarServicesOverride& services) {
            services.openDateTimeSettings = [&dateTime] { dateTime = true; };
        });
        CRebarCtrl& bar = StatusBar();
        // Four pixels inside the corner, so the point lies in the field and not on its edge.
        const QPoint time = bar.DateTimeRect().topLeft() + QPoint(4, 4);
        SendMouse(bar, QEvent::MouseMove, time);
        EXPECT_EQ(bar.IsTimeHotSpotLit(), serverMachine);
        SendMouse(bar, QEvent::MouseMove, bar.JobMessageRect().center());
        // Moving on to the job message must put the light out on both kinds of machine.
        EXPECT_FALSE(bar.IsTimeHotSpotLit());
        SendMouse(bar, QEvent::MouseButtonDblClick, time);
        EXPECT_EQ(dateTime, serverMachine);

        // The server indicator asks the password of action 0; a refusal
        // opens nothing, a pass opens the dialog, which a second request
        // only raises.
        fakes.password.asked.clear();
        // The list of asked passwords was cleared just before, because the fakes live on from one
        // pass of the loop to the next while the window is new.
        fakes.password.passes = false;
        SendMouse(bar, QEvent::MouseButtonDblClick, bar.ServerRect().center());
        EXPECT_EQ(fakes.password.asked, (std::vector<int32_t>{CSystemInformationDlg::kPasswordAction}));
        // A refusal is silent here: no message about a wrong password is counted.
        EXPECT_EQ(fakes.password.wrongPasswordShown, 0);
        const CSystemInformationDlg* refused = frame->GetSystemInformationDialog();
        // Either is accepted: no dialog was made, or there is one that is not visible.
        EXPECT_TRUE(refused == nullptr || !refused->isVisible());
        fakes.password.passes = true;
        SendMouse(bar, QEvent::MouseButtonDblClick, bar.ServerRect().center());
        CSystemInformationDlg* dialog = frame->GetSystemInformationDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        // Slot 1's server answers and is the active one.
        EXPECT_EQ(dialog->ControlText(CSystemInformationDlg::kActivity[0]), QStringLiteral("ACTIVE"));
        SendMouse(bar, QEvent::MouseButtonDblClick, bar.ServerRect().center());
        EXPECT_EQ(frame->GetSystemInformationDialog(), dialog);
        // Two questions for three double clicks: the refused one and the passed one. The third
        // finds the dialog open and raises it without asking.
        EXPECT_EQ(fakes.password.asked.size(), 2u);
        frame.reset();
    }
}

} // namespace
