/*
 * Checks how MimicPageWindows opens, keeps, hides, reads again and refuses older-format pages,
 * using small page files written to a temporary folder. Windows are kept in a child stack under
 * their file path: leaving a page hides its window, and opening the path again shows the same view
 * unless the file's time or the colour scheme has changed. The page display, lock server and
 * navigation are replaced by simple fakes that the tests read back. Some effects come late, so
 * tests run deferred deletions with Settle and posted page moves with processEvents before they
 * look at the result.
 */
#include "frame/pages/MimicPageWindows.h"

#include "Loox/LxGraph.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOXYPlot.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/IMimicInputHost.h"
#include "MimicServer/IPageNavigation.h"
#include "MimicServer/OlderPageTestSupport.h"
#include "TestSupport/QtApplication.h"
#include "frame/PageDisplayFake.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/colors/ColorContrast.h"
#include "frame/colors/ColorItemHandle.h"
#include "frame/colors/SchemeDialogColors.h"
#include "frame/windows/CMDIChildStack.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test an MDI area, a child stack and two valid page files. Tests open a page, look at
// the active view, and find its window in the stack by path.
class MimicPageWindowsOlderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        area.resize(800, 600);
        // The stack must be set before a test opens a page, because tests look up kept windows in
        // it.
        windows.SetChildStack(&stack);
        first = Write("First.lxp");
        second = Write("Second.lxp");
    }
    fs::path Write(const char* name) const
    {
        const fs::path path = fs::path(dir.path().toStdString()) / name;
        // Layer 0 carries the page size and layer 2 the version, here the accepted Ver5. The text
        // shows the file's own name, so a test can tell from the page's texts which file was read.
        std::ofstream(path) << R"(<LooxPage format="1"><layer index="0" name="800x600"/><layer index="2" name="Ver5"/>)"
                            << R"(<primitive><text name="T" string=")" << name << R"("/></primitive></LooxPage>)"
                            << "\n";
        return path;
    }
    // The second value allows control of the page; the restart test sets it to false and expects
    // NotAllowed.
    static PageOpenSettings Page(int32_t page) { return PageOpenSettings{page, true, 100, 0}; }
    // Runs the windows' deferred deletions.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The widgets below need the application first.
    struct Application {
        // Members are built in the order of their declaration, so this runs before the QMdiArea
        // below. Qt does not allow a widget to be made before the application exists.
        Application() { TestSupport::EnsureQtApplication(); }
    } application;
    QTemporaryDir dir;
    QMdiArea area;
    PageDisplayFake settings;
    CMDIChildStack stack;
    // Declared after the area, settings and stack, so it is built after them and destroyed before
    // them. Keep this order when adding members.
    MimicPageWindows windows{&area, nullptr, Drawing::ProjectServices{}, nullptr, nullptr, settings};
    fs::path first;
    fs::path second;
};

TEST_F(MimicPageWindowsOlderTest, PageIsToldItsNumber)
{
    ASSERT_TRUE(windows.Open(first, Page(18)));
    ASSERT_NE(windows.GetActiveOlderView(), nullptr);
    EXPECT_EQ(windows.GetActiveOlderView()->PageNumber(), 18);
    // The one page number passed to Open must reach the view both as its page number and as its
    // timer id.
    EXPECT_EQ(windows.GetActiveOlderView()->TimerId(), 18);
    EXPECT_EQ(windows.ActivePageTexts(), std::vector<std::u16string>{u"First.lxp"});
}

// The frame restarts the page shown (its watchdog, a configuration change,
// a server switch): the page takes the page cycle's settings as they are
// then, not those it was opened with.
TEST_F(MimicPageWindowsOlderTest, ARestartTakesThePageCyclesSettingsAsTheyAreNow)
{
    PageOpenSettings now = Page(18);
    std::vector<int32_t> asked;
    // The source returns the variable as it stands when asked, so a change to it after opening can
    // be seen only if the view asks again.
    windows.SetPageSettingsSource([&](int32_t page) {
        asked.push_back(page);
        return now;
    });
    ASSERT_TRUE(windows.Open(first, Page(18)));
    CMimicView* view = windows.GetActiveOlderView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetControlState(), CMimicView::ControlState::Allowed);

    // Same page, but control is withdrawn and the last value goes from 0 to 2004. After the
    // restart the view must refuse control and hold the value channel LC01.
    now = PageOpenSettings{18, false, 100, 2004};
    view->RestartUpdates();
    EXPECT_EQ(view->GetControlState(), CMimicView::ControlState::NotAllowed);
    EXPECT_EQ(view->ValueChannels().count(u"LC01"), 1u);
    // Only the last request is checked, so opening the page may ask the source as well. The
    // restart must ask for the view's own page number.
    EXPECT_EQ(asked.back(), 18);
}

// A pick action's page binding compares with the frame's page-list position.
TEST_F(MimicPageWindowsOlderTest, AnOlderPageReadsTheFramesPagePosition)
{
    int32_t position = 16;
    windows.SetPagePositionSource([&position] { return position; });
    ASSERT_TRUE(windows.Open(first, Page(18)));
    CMimicView* view = windows.GetActiveOlderView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurrentPagePosition(), 16);
    // The view is not reopened here: it must read the source at each call, not keep the 16 it saw
    // first.
    position = 3;
    EXPECT_EQ(view->CurrentPagePosition(), 3);
}

TEST_F(MimicPageWindowsOlderTest, PageShownAgainIsReactivatedWithoutReading)
{
    ASSERT_TRUE(windows.Open(first, Page(18)));
    // A QPointer turns null when its view is destroyed. After Settle has run the deferred
    // deletions, a pointer that is still set proves that the view was kept.
    QPointer<CMimicView> firstView = windows.GetActiveOlderView();
    ASSERT_TRUE(windows.Open(second, Page(19)));
    QPointer<CMimicView> secondView = windows.GetActiveOlderView();
    Settle();
    ASSERT_NE(firstView, nullptr);
    EXPECT_NE(secondView, firstView);
    // The page left behind keeps its view but stops updating, and its window stays in the stack,
    // hidden.
    EXPECT_FALSE(firstView->IsUpdating());
    EXPECT_TRUE(stack.Find(first.string())->isHidden());

    ASSERT_TRUE(windows.Open(first, Page(18)));
    Settle();
    // The same view object is back, so the file was not read again. The two pages have changed
    // roles: the first updates and the second is now the hidden one.
    EXPECT_EQ(windows.GetActiveOlderView(), firstView);
    EXPECT_TRUE(firstView->IsUpdating());
    EXPECT_FALSE(stack.Find(first.string())->isHidden());
    ASSERT_NE(secondView, nullptr);
    EXPECT_FALSE(secondView->IsUpdating());
    EXPECT_TRUE(stack.Find(second.string())->isHidden());
}

TEST_F(MimicPageWindowsOlderTest, PageHiddenByATextPageShowsAgain)
{
    ASSERT_TRUE(windows.Open(first, Page(18)));
    QPointer<CMimicView> view = windows.GetActiveOlderView();
    // A text page hides the kept window it replaces.
    stack.HideOrDestroy(stack.Find(first.string()));
    // The window was hidden through the stack, not by opening another older page. Opening the path
    // must still find that window, show it and make its view the active one.
    ASSERT_TRUE(windows.Open(first, Page(18)));
    EXPECT_EQ(windows.GetActiveOlderView(), view);
    EXPECT_FALSE(stack.Find(first.string())->isHidden());
}

TEST_F(MimicPageWindowsOlderTest, TouchedFileOrOtherSchemeIsReadAgain)
{
    int32_t scheme = 0;
    windows.SetSchemeIndexSource([&scheme] { return scheme; });
    // Each change alone must make the kept window unusable. The time is moved by ten seconds so
    // that it differs even where file times are coarse.
    const std::function<void()> changes[] = {
        [this] { fs::last_write_time(first, fs::last_write_time(first) + std::chrono::seconds(10)); },
        [&scheme] { scheme = 2; },
    };
    for (const auto& change : changes) {
        ASSERT_TRUE(windows.Open(first, Page(18)));
        QPointer<CMimicView> firstView = windows.GetActiveOlderView();
        QPointer<QMdiSubWindow> firstFrame = stack.Find(first.string());
        // The second page is opened first, so the change meets the first page while it is kept
        // hidden, the case where it would otherwise be shown again as it is.
        ASSERT_TRUE(windows.Open(second, Page(19)));
        change();
        ASSERT_TRUE(windows.Open(first, Page(18)));
        Settle();
        ASSERT_NE(windows.GetActiveOlderView(), nullptr);
        EXPECT_NE(windows.GetActiveOlderView(), firstView);
        // The window read before went.
        EXPECT_EQ(firstFrame, nullptr);
        // The path must now lead to the window with the new view. Otherwise the old entry would
        // still be found under the same key.
        EXPECT_EQ(stack.Find(first.string())->widget(), windows.GetActiveOlderView());
    }
}

// An XY plot's trail goes on where its page is read again for another
// scheme, and only there: a page changed on disk is another page.
TEST_F(MimicPageWindowsOlderTest, AnXYTrailGoesOnOnlyWhereThePageIsReadForAnotherScheme)
{
    int32_t scheme = 0;
    windows.SetSchemeIndexSource([&scheme] { return scheme; });
    // Looks the plot up afresh in the active view, as a page that is read again has a new document
    // and new objects. Gives null if there is no view, no document or no such plot.
    auto plotOf = [this] {
        CMimicView* view = windows.GetActiveOlderView();
        return view != nullptr && view->Document() != nullptr
            ? dynamic_cast<CMOXYPlot*>(view->Document()->Mimic().FindObjectByName(u"MO:XY:0001"))
            : nullptr;
    };
    struct ReadAgain {
        const char* name;
        bool otherScheme;
        bool touched;
        // The number of trail segments expected after the second reading: 3 if the trail is
        // carried over, 0 if it starts empty.
        int32_t kept;
    };
    // The third case shows which rule wins: with both changes at once, the touched file counts and
    // the trail is dropped.
    for (const ReadAgain& c : {ReadAgain{"another scheme", true, false, 3}, ReadAgain{"touched", false, true, 0},
                               ReadAgain{"touched, another scheme", true, true, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case has a file of its own, so no window kept from an earlier case can be found
        // under its path.
        const fs::path plotted = fs::path(dir.path().toStdString()) / (std::string(c.name) + ".lxp");
        std::ofstream(plotted)
            << R"(<LooxPage format="1"><layer index="0" name="800x600"/><layer index="2" name="Ver5"/>)"
            << R"(<primitive x="100" y="50"><dynamic kind="plain" )"
            << R"(dataSource="600@0@100@601@0@100@1@5@0@0@1@0@0@0@255@65280@1@0@0@0@@@@@1@1"/>)"
            << R"(<rect name="MO:XY:0001" w="100" h="100"/></primitive></LooxPage>)"
            << "\n";
        OlderPageTest::Channels channels;
        ASSERT_TRUE(windows.Open(plotted, Page(18)));
        CMOXYPlot* plot = plotOf();
        ASSERT_NE(plot, nullptr);
        // Ticks are counted from the plot's own last sample, so each refresh is 1000 later than
        // the one before: start + 1000, + 2000, + 3000.
        const uint64_t start = plot->LastSampleTick();
        for (int i = 1; i <= 3; ++i) {
            channels.Set({.number = 600, .value = 10.0 * i});
            channels.Set({.number = 601, .value = 20.0 * i});
            channels.context.tickCount = start + 1000u * static_cast<uint64_t>(i);
            ASSERT_TRUE(plot->Refresh(&channels.context, false));
        }
        // Three refreshes with new values give three segments. This is the trail the second
        // reading either keeps or drops.
        ASSERT_EQ(plot->SegmentCount(), 3);
        // Switches between 0 and 2, so the scheme really differs from the one the page was read
        // with: the first case goes from 0 to 2, the third from 2 back to 0.
        if (c.otherScheme)
            scheme = scheme == 0 ? 2 : 0;
        if (c.touched)
            fs::last_write_time(plotted, fs::last_write_time(plotted) + std::chrono::seconds(10));
        ASSERT_TRUE(windows.Open(plotted, Page(18)));
        CMOXYPlot* again = plotOf();
        ASSERT_NE(again, nullptr);
        // Settle runs only at the end of the case. A window waiting for deferred deletion thus
        // still holds its plot here, and the new plot cannot have been given the same address.
        ASSERT_NE(again, plot);
        // At its own last sample: no sample of its own yet.
        channels.context.tickCount = again->LastSampleTick();
        ASSERT_TRUE(again->Refresh(&channels.context, false));
        // The refresh at the last sample's own tick adds nothing, so the count is only what came
        // over from the plot before.
        EXPECT_EQ(again->SegmentCount(), c.kept);
        Settle();
    }
}

// One client's page locks, free until taken.
class RecordingLockServer : public IMimicLockServer {
public:
    // The owner is PC1 whenever the lock is held, and IsOwnClientName accepts PC1. A held lock
    // thus counts as this client's own, never as another's.
    void GetMimicLock(int32_t, std::u16string& owner, bool& locked) override
    {
        owner = held ? u"PC1" : u"";
        locked = held;
    }
    // The page number is ignored: one flag stands for the lock of whichever page asks.
    void SetMimicLock(int32_t, bool lock) override { held = lock; }
    bool IsOwnClientName(const std::u16string& name) const override { return name == u"PC1"; }
    bool IsShuttingDown() const override { return false; }
    bool IsAutoLoginMarked() const override { return false; }

    bool held = false;
};

TEST_F(MimicPageWindowsOlderTest, PageLeftForATextPageStopsAndLetsItsLockGoUntilShownAgain)
{
    RecordingLockServer locks;
    ASSERT_TRUE(windows.Open(first, Page(18)));
    QPointer<CMimicView> view = windows.GetActiveOlderView();
    ASSERT_NE(view, nullptr);
    view->SetLockServer(&locks);
    const CMOClientEditorInterface facade;
    // Asking for access with 1 takes the lock, which was free until now; the flag in the fake
    // shows it.
    ASSERT_TRUE(facade.CheckMimicControlAccess(1));
    ASSERT_TRUE(locks.held);

    // A text page hides the kept window it replaces.
    stack.HideOrDestroy(stack.Find(first.string()));
    // Hiding the window is enough: the view stops and gives up its lock without any call to
    // MimicPageWindows.
    EXPECT_FALSE(view->IsUpdating());
    EXPECT_FALSE(locks.held);
    // A hidden view no longer counts as the active one, so the facade has no page to grant control
    // for.
    EXPECT_EQ(windows.GetActiveOlderView(), nullptr);
    EXPECT_FALSE(facade.CheckMimicControlAccess(0));

    ASSERT_TRUE(windows.Open(first, Page(18)));
    EXPECT_EQ(windows.GetActiveOlderView(), view);
    EXPECT_TRUE(view->IsUpdating());
    // Control works again on the same view, and the lock is taken anew, not kept over the time the
    // page was hidden.
    EXPECT_TRUE(facade.CheckMimicControlAccess(1));
    EXPECT_TRUE(locks.held);
    // The view goes before the lock server.
    delete stack.Find(first.string());
}

// The page display as an older page asks it for the next page.
class RecordingNavigation : public IPageNavigation {
public:
    bool DisplayPage(int32_t pageNumber, bool startFlag) override
    {
        // Recorded in the order of the calls, with the start flag, so a test can check both that a
        // move happened and that it happened once.
        shown.emplace_back(pageNumber, startFlag);
        return true;
    }
    void ShowAlarmPage() override {}
    void ShowStartPage() override {}

    std::vector<std::pair<int32_t, bool>> shown;
};

TEST_F(MimicPageWindowsOlderTest, ARefusedPageLeadsBackToPageZeroAndIsNotKept)
{
    RecordingNavigation navigation;
    windows.SetNavigation(&navigation);
    // The first page has version layer Ver4. The second has the accepted Ver5 but holds a dynamic
    // rectangle, XY12, that must be refused, so the version alone does not decide.
    const std::pair<const char*, std::string> pages[] = {
        {"Version4.lxp",
         R"(<LooxPage format="1"><layer index="0" name="800x600"/><layer index="2" name="Ver4"/>)"
         R"(<primitive><text name="T" string="old"/></primitive></LooxPage>)"},
        {"Foreign.lxp",
         R"(<LooxPage format="1"><layer index="0" name="800x600"/><layer index="2" name="Ver5"/>)"
         R"(<primitive><dynamic kind="plain" dataSource="1"/><rect name="XY12" w="10" h="10"/>)"
         R"(</primitive></LooxPage>)"},
    };
    for (const auto& [name, text] : pages) {
        SCOPED_TRACE(name);
        navigation.shown.clear();
        const fs::path path = fs::path(dir.path().toStdString()) / name;
        std::ofstream(path) << text << "\n";
        // Open returns true for a refused page too, so its result does not tell whether the page
        // was accepted.
        ASSERT_TRUE(windows.Open(path, Page(24)));
        // The move waits until the page's own events are done.
        EXPECT_TRUE(navigation.shown.empty());
        QCoreApplication::processEvents();
        EXPECT_EQ(navigation.shown, (std::vector<std::pair<int32_t, bool>>{{0, false}}));
        EXPECT_EQ(stack.Find(path.string()), nullptr) << "shown again, it would stay without its message";
        // An accepted page takes the place of the refused one, and Settle clears what is left
        // before the next file is tried.
        ASSERT_TRUE(windows.Open(first, Page(18)));
        Settle();
    }
    // The navigation object is local to the test while the windows belong to the fixture and live
    // longer, so the pointer is taken back before it dangles.
    windows.SetNavigation(nullptr);
}

// An older page's own request for the page it is restarts it; any other
// page is shown by the page display, once the page's own events are done.
TEST_F(MimicPageWindowsOlderTest, AnOlderPagesShowOrReloadRestartsItselfOnly)
{
    RecordingNavigation navigation;
    windows.SetNavigation(&navigation);
    ASSERT_TRUE(windows.Open(first, Page(18)));
    CMimicView* view = windows.GetActiveOlderView();
    ASSERT_NE(view, nullptr);
    // Stopped on purpose: the view would otherwise be updating already, and the check below could
    // not show that the request restarted it.
    view->StopUpdates(true);
    view->ShowOrReloadMimic(18);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->IsUpdating());
    EXPECT_TRUE(navigation.shown.empty());

    // Another page's number must go to the navigation instead. Nothing is recorded until the
    // posted events run, so the view is not replaced in the middle of its own call.
    view->ShowOrReloadMimic(19);
    EXPECT_TRUE(navigation.shown.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(navigation.shown, (std::vector<std::pair<int32_t, bool>>{{19, false}}));
    windows.SetNavigation(nullptr);
}

TEST_F(MimicPageWindowsOlderTest, APageIsFittedToTheMainWindowsSpaceAndItsOwnBars)
{
    // 2004 x 1028 pixels, bars of 48 on top and 40 + 24 below.
    struct Case {
        const char* size;
        bool bars;
        bool bottom;
        bool top;
        double zoom;
    };
    // Window and page height both lose 4 pixels and the bars that count. Without bars: 1028 - 4 =
    // 1024 over 600 - 4 = 596. The lower bars take 64 from each, giving 960 / 532, and the top bar
    // 48 more, giving 912 / 484. A plain 800x600 page loses all bars whatever the flags say; an -F
    // page loses only those switched on. The quotients run from about 1.72 to 1.88, so the height
    // decides, not 2.5.
    const Case cases[] = {
        {"800x600", false, false, false, std::min(912.0 / 484.0, 2.5)},
        {"800x600-F", false, false, false, std::min(1024.0 / 596.0, 2.5)},
        {"800x600-F", true, true, false, std::min(960.0 / 532.0, 2.5)},
        {"800x600-F", true, true, true, std::min(912.0 / 484.0, 2.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.bars) + std::to_string(c.bottom)
                     + std::to_string(c.top));
        // The case is captured by value, because the windows keep this function after the loop has
        // moved on and the array is gone.
        windows.SetWindowSpaceSource([c] {
            MimicFitSpace space{2004, 1028, 40, 24, 48};
            space.barsOnFullScreen = c.bars;
            space.bottomBarOnFullScreen = c.bottom;
            space.topBarOnFullScreen = c.top;
            return space;
        });
        // c is a reference into the array, so the pointer difference is its index. Each case gets
        // its own file and is fitted afresh, not shown again with an earlier zoom.
        const fs::path path = fs::path(dir.path().toStdString()) / ("Fit" + std::to_string(&c - cases) + ".lxp");
        std::ofstream(path) << R"(<LooxPage format="1"><layer index="0" name=")" << c.size
                            << R"("/><layer index="2" name="Ver5"/><primitive><text name="T" string="fit"/>)"
                            << R"(</primitive></LooxPage>)"
                            << "\n";
        ASSERT_TRUE(windows.Open(path, Page(18)));
        CMimicView* view = windows.GetActiveOlderView();
        ASSERT_NE(view, nullptr);
        EXPECT_NEAR(view->Document()->GetGraph()->zoom(), c.zoom, 1e-9);
        ASSERT_TRUE(windows.Open(first, Page(19)));
        Settle();
    }
}

// The older pages' messages come up over dimmed pages: in the scheme's own
// colours, readable, and following a change of scheme while they are open.
TEST_F(MimicPageWindowsOlderTest, AnOlderPagesMessagesTakeTheColourSchemesColours)
{
    // The schemes are reached through free functions, not through the fixture, so this test loads
    // them itself and destroys them at its end.
    LoadBuiltInColorSchemes([](std::string_view) { return std::string(); });
    const fs::path refused = fs::path(dir.path().toStdString()) / "Version4.lxp";
    std::ofstream(refused) << R"(<LooxPage format="1"><layer index="0" name="800x600"/><layer index="2" name="Ver4"/>)"
                           << R"(<primitive><text name="T" string="old"/></primitive></LooxPage>)"
                           << "\n";
    // Message boxes are not handed back by the calls that open them, so they are searched for by
    // their text. Closed boxes that still exist are passed over; null means that none is shown.
    const auto shownBox = [](const QString& text) {
        QMessageBox* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box != nullptr && box->isVisible() && box->text().contains(text))
                shown = box;
        }
        return shown;
    };
    // Boxes other cases left open are not the ones looked for.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) != nullptr)
            widget->close();
    }
    Settle();
    const auto expectSchemeColours = [](const QMessageBox& box, int32_t scheme) {
        SCOPED_TRACE(scheme);
        const CColorScheme& colours = GetColorSchemes().Schemes()[static_cast<std::size_t>(scheme)];
        const uint32_t face = colours.FindItem(u"Windows.BtnFace")->GetColor();
        // A window on the screen carries the program's name.
        EXPECT_EQ(box.windowTitle(), QGuiApplication::applicationDisplayName());
        const QPalette palette = box.palette();
        EXPECT_EQ(palette.color(QPalette::Window), ColorItemHandle::ToQColor(face));
        EXPECT_EQ(palette.color(QPalette::Button), ColorItemHandle::ToQColor(face));
        for (const QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText}) {
            const QColor color = palette.color(text);
            // Puts red in the low byte, then green, then blue, to match the face colour given to
            // Ratio beside it. Pure green, for example, becomes 255 << 8 = 65280.
            const uint32_t colorRef = static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8)
                | (static_cast<uint32_t>(color.blue()) << 16);
            // The text colours are not compared with fixed values: any colour passes that reaches
            // the minimum contrast against the face.
            EXPECT_GE(ColorContrast::Ratio(colorRef, face), ColorContrast::kMinTextRatio) << text;
        }
    };
    // Day, dawn, dusk, night and the inverted ones.
    for (int32_t scheme = 0; scheme < 6; ++scheme) {
        ASSERT_TRUE(SelectColorScheme(scheme));
        // The refused page's message and a page's own.
        ASSERT_TRUE(windows.Open(refused, Page(24)));
        QMessageBox* box = shownBox(QStringLiteral("MimicVersion: 4"));
        ASSERT_NE(box, nullptr);
        expectSchemeColours(*box, scheme);
        // The box is closed and its deletion run before the next search, so a later round cannot
        // find this one, which has the same text.
        box->close();
        Settle();
        // Lets the refused page's postponed move run now, so that it cannot come in after the next
        // page has been opened.
        QCoreApplication::processEvents();
        ASSERT_TRUE(windows.Open(first, Page(18)));
        windows.GetActiveOlderView()->InputHost().ShowMessage(u"Group not found");
        box = shownBox(QStringLiteral("Group not found"));
        ASSERT_NE(box, nullptr);
        expectSchemeColours(*box, scheme);
        box->close();
        Settle();
    }

    // A box open while the scheme changes takes the new one.
    ASSERT_TRUE(SelectColorScheme(0));
    ASSERT_TRUE(windows.Open(refused, Page(24)));
    QMessageBox* box = shownBox(QStringLiteral("MimicVersion: 4"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(SelectColorScheme(3));
    // The scheme must be selected before the colours are applied again, as the open box is to take
    // those of scheme 3. The same box is checked, not a new one.
    SchemeDialogColors::Reapply();
    expectSchemeColours(*box, 3);
    box->close();
    Settle();
    QCoreApplication::processEvents();
    DestroyColorSchemes();
}

} // namespace
