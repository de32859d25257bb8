/*
 * Drives the play area window through painting, mouse, wheel and key input, error messages, the
 * report of unresolved names, screenshot paths and its registration with the project. Most tests
 * build a PlayAreaFixture, add probes to the root element, send events in window pixels and
 * compare the probes' log, which is in page units. In the starting view a page point is half its
 * window point, so a press at (40, 40) is logged as 20 20. The order in which probes are appended
 * matters, because a later one lies on top.
 */
#include "PlayAreaTestSupport.h"

#include "Mimics/DrawingD2D/D2DTextLayout.h"

#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/PlayWindowList.h"
#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>
#include <vector>

using namespace Drawing;
using namespace PlayAreaTests;

namespace {

// Without a border the fill reaches the edges, so pixels close to them already have the fill
// colour.
const std::string kRedRectangle
    = "<Rectangle X=\"20\" Y=\"20\" Width=\"60\" Height=\"40\" BorderWidth=\"0\" FillColor=\"AlarmRed\"/>";

// Looks for the kind after a space, so "wheel" finds "upper wheel 50 50". The order of the log is
// kept.
std::vector<std::string> EventsOf(const ProbeLog& log, const std::string& kind)
{
    std::vector<std::string> found;
    for (const std::string& event : log.events)
        if (event.find(" " + kind) != std::string::npos)
            found.push_back(event);
    return found;
}

TEST(PlayAreaPaintTest, PageIsDrawnUnderTheZoomOnTheBackground)
{
    PlayAreaFixture page(kRedRectangle);
    page.Paint();
    const QImage& picture = page.area->GetBackBuffer();
    // Looked up in the fixture's own colour table and theme, so the test holds no fixed colour
    // value.
    const uint32_t red = page.project.colorTable->GetArgb(Color::AlarmRed, page.application.selectedTheme);
    // Page (20, 20, 60, 40) at zoom 2 covers window (40, 40) to (160, 120).
    EXPECT_EQ(picture.pixel(100, 80), red);
    // Two pixels inside the corner, while the next two points lie ten pixels outside the left and
    // right edges.
    EXPECT_EQ(picture.pixel(42, 42), red);
    EXPECT_NE(picture.pixel(30, 80), red);
    EXPECT_NE(picture.pixel(170, 80), red);
}

TEST(PlayAreaPaintTest, ChangedElementRepaintsOnlyItsArea)
{
    PlayAreaFixture page(kRedRectangle);
    page.Paint();
    // The first paint covers the whole window. This must hold first, or the partial paint below
    // would prove nothing.
    ASSERT_TRUE(page.area->IsFullRepaint());
    auto* rectangle = dynamic_cast<Rectangle*>(page.project.Root()->GetChildren().at(0).Get());
    ASSERT_NE(rectangle, nullptr);
    rectangle->SetFillColor(Color::Black);
    page.Paint();
    EXPECT_FALSE(page.area->IsFullRepaint());
    ASSERT_FALSE(page.area->GetUpdateRects().empty());
    // The rectangle covers (40, 40) to (160, 120), and the limits allow four pixels more on each
    // side.
    for (const PixelRect& rect : page.area->GetUpdateRects()) {
        EXPECT_GE(rect.left, 36);
        EXPECT_GE(rect.top, 36);
        EXPECT_LE(rect.right, 164);
        EXPECT_LE(rect.bottom, 124);
    }
    // A small update region is not enough: the new colour must also have reached the back buffer.
    const uint32_t black = page.project.colorTable->GetArgb(Color::Black, page.application.selectedTheme);
    EXPECT_EQ(page.area->GetBackBuffer().pixel(100, 80), black);
}

// A container that logs its lock overlay.
class LoggedPanel final : public Panel {
public:
    ProbeLog* log = nullptr;
    void DrawLockOverlay(IRenderer&, const DrawContext&) override { log->events.push_back("panel lock"); }
};

// The walk of the play window, recorded: what is drawn and in which order.
class PlayAreaWalkTest : public testing::Test {
protected:
    // Builds a root with the panel and then third, and puts first and second inside the panel. The
    // walk is expected to go through the panel's children before it comes to third.
    PlayAreaWalkTest()
    {
        panel->log = &log;
        panel->SetBounds({0, 0, 200, 100}, false);
        page.project.Root()->AppendChild(panel.Get());
        panel->AppendChild(first.Get());
        panel->AppendChild(second.Get());
        page.project.Root()->AppendChild(third.Get());
    }

    // Draws into a recording renderer rather than the window, and clears the log first so that
    // each walk stands alone.
    std::vector<std::string> Walk()
    {
        log.events.clear();
        TestSupport::RecordingRenderer renderer;
        page.area->DrawTree(page.project.Root(), renderer);
        return log.events;
    }

    PlayAreaFixture page;
    // Declared before the probes, which keep its address.
    ProbeLog log;
    ObjectRef<LoggedPanel> panel = MakeObject<LoggedPanel>();
    ObjectRef<Probe> first = MakeProbe("first", log, {10, 10, 20, 20});
    ObjectRef<Probe> second = MakeProbe("second", log, {15, 15, 20, 20});
    ObjectRef<Probe> third = MakeProbe("third", log, {50, 50, 20, 20});
};

// An element is left out either because it is set invisible or because IsShown() answers false. A
// container left out takes its children with it: with the panel invisible only third is drawn.
TEST_F(PlayAreaWalkTest, ChildrenInListOrderSkippingHiddenOnes)
{
    struct Case {
        const char* what;
        bool firstVisible;
        bool secondShown;
        bool panelVisible;
        std::vector<std::string> drawn;
    };
    const std::vector<Case> cases = {
        {"all", true, true, true, {"first draw", "second draw", "third draw"}},
        {"invisible element", false, true, true, {"second draw", "third draw"}},
        {"unselected page", true, false, true, {"first draw", "third draw"}},
        {"invisible container", true, true, false, {"third draw"}},
    };
    for (const Case& c : cases) {
        // Each case sets all three switches, so none inherits the state of the one before.
        first->SetVisible(c.firstVisible);
        second->shown = c.secondShown;
        panel->SetVisible(c.panelVisible);
        EXPECT_EQ(Walk(), c.drawn) << c.what;
    }
}

// A lock overlay follows the element and everything inside it. The lock of second comes right
// after its own drawing, the panel's waits for both children, and third, a later sibling, comes
// after that. The panel's lock gives first no overlay of its own.
TEST_F(PlayAreaWalkTest, LockOverlayLiesAboveTheChildren)
{
    panel->SetUserActionsLocked(true);
    second->SetUserActionsLocked(true);
    EXPECT_EQ(Walk(),
              (std::vector<std::string>{"first draw", "second draw", "second lock", "panel lock", "third draw"}));
}

// In both directions lower covers page units 10 to 50 and upper covers 30 to 70, so they share 30
// to 50. The third probe stands apart, at x 120 to 160.
class PlayAreaInputTest : public testing::Test {
protected:
    PlayAreaInputTest()
    {
        page.project.Root()->AppendChild(lower.Get());
        page.project.Root()->AppendChild(upper.Get());
        page.project.Root()->AppendChild(other.Get());
    }

    PlayAreaFixture page;
    ProbeLog log;
    ObjectRef<Probe> lower = MakeProbe("lower", log, {10, 10, 40, 40});
    ObjectRef<Probe> upper = MakeProbe("upper", log, {30, 30, 40, 40});
    ObjectRef<Probe> other = MakeProbe("other", log, {120, 10, 40, 40});
};

TEST_F(PlayAreaInputTest, PressReachesTheTopElementThroughZoomAndPan)
{
    struct Case {
        Rect shown; // page rectangle fitted into the window
        QPoint at;
        std::string expected;
    };
    // In the last case a page area of 100 x 50 fills 400 x 200, which is zoom 4. Window (100, 40)
    // is then page x 100 + 100 / 4 = 125 and y 40 / 4 = 10, exactly on the top edge of the probe,
    // which still counts as inside.
    const std::vector<Case> cases = {
        {{0, 0, 200, 100}, {80, 80}, "upper down 40 40"},    // zoom 2, both under the point
        {{0, 0, 200, 100}, {30, 30}, "lower down 15 15"},    // zoom 2, only the lower one
        {{0, 0, 400, 200}, {45, 45}, "upper down 45 45"},    // zoom 1
        {{100, 0, 100, 50}, {100, 40}, "other down 125 10"}, // zoom 4, panned right
    };
    for (const Case& c : cases) {
        page.area->ZoomToRect(c.shown, 0, 0, false);
        log.events.clear();
        page.Click(c.at);
        // Stops here on an empty log, since front() would be undefined. Only the press is
        // compared, as the release follows it in the log.
        ASSERT_FALSE(log.events.empty()) << c.expected;
        EXPECT_EQ(log.events.front(), c.expected);
    }
}

// The pressed element keeps the mouse until the release. Window (260, 40) is page (130, 20), which
// lies inside other, yet both the move and the release go to lower.
TEST_F(PlayAreaInputTest, ReleaseGoesToThePressedElementInItsCoordinates)
{
    page.Mouse(QEvent::MouseButtonPress, {40, 40});
    page.Mouse(QEvent::MouseMove, {260, 40});
    page.Mouse(QEvent::MouseButtonRelease, {260, 40});
    EXPECT_EQ(log.events, (std::vector<std::string>{"lower down 20 20", "lower move 130 20", "lower up 130 20"}));
}

// The hold ends with the ungrab, so the release that follows is dropped although it is still over
// lower. The right button and moves without a held button are not passed on either.
TEST_F(PlayAreaInputTest, LostCaptureRightButtonAndBareMovesReachNoElement)
{
    page.Mouse(QEvent::MouseButtonPress, {40, 40});
    QEvent ungrab(QEvent::UngrabMouse);
    page.Send(ungrab);
    page.Mouse(QEvent::MouseButtonRelease, {40, 40});
    page.Mouse(QEvent::MouseButtonPress, {40, 40}, Qt::RightButton);
    page.Mouse(QEvent::MouseButtonRelease, {40, 40}, Qt::RightButton);
    // No button is held, unlike in the moves that Mouse() sends by default. The point is page (25,
    // 25), inside lower.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), QPointF(50, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    page.Send(move);
    EXPECT_EQ(log.events, (std::vector<std::string>{"lower down 20 20", "lower lost"}));
}

// Each way a held element's release is lost tells it once, and the release
// that may still come reaches nothing.
TEST_F(PlayAreaInputTest, AnElementWhoseReleaseWillNotComeIsToldSo)
{
    // Each entry ends the hold in its own way while lower is pressed. The loop then sends the late
    // release and expects the same two log entries every time.
    const struct {
        const char* what;
        std::function<void()> during;
    } ways[] = {
        {"another window took the mouse",
         [&] {
             QEvent ungrab(QEvent::UngrabMouse);
             page.Send(ungrab);
         }},
        {"an error shown during the hold", [&] { page.area->ShowError(StringBuffer(u"Pump 3 is blocked")); }},
        {"the page stopped", [&] { page.project.StopPlay(); }},
        {"the next press came first",
         [&] {
             // Window (380, 180) is page (190, 90), where no probe lies, so this press ends the
             // old hold without starting a new one.
             page.Mouse(QEvent::MouseButtonPress, {380, 180});
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        log.events.clear();
        page.Mouse(QEvent::MouseButtonPress, {40, 40});
        way.during();
        page.Mouse(QEvent::MouseButtonRelease, {40, 40});
        EXPECT_EQ(log.events, (std::vector<std::string>{"lower down 20 20", "lower lost"}));
        // The case that stops the page would otherwise keep the next case's press from reaching
        // any element.
        if (!page.project.IsPlaying())
            page.project.StartPlay();
    }

    // An error shown while the press is routed: its box took the release.
    log.events.clear();
    // Runs inside lower's OnMouseDown, so the error appears before the window has finished
    // handling the press.
    lower->onDown = [](IPlayWindow* window) { window->ShowError(StringBuffer(u"Pump 3 is blocked")); };
    page.Mouse(QEvent::MouseButtonPress, {40, 40});
    page.Mouse(QEvent::MouseButtonRelease, {40, 40});
    EXPECT_EQ(log.events, (std::vector<std::string>{"lower down 20 20", "lower lost"}));
}

TEST_F(PlayAreaInputTest, WheelOverAWheelElementDoesNotZoom)
{
    upper->takesWheel = true;
    const float zoom = page.Zoom();
    // Window (100, 100) is page (50, 50), inside upper.
    page.Wheel({100, 100}, 120);
    EXPECT_EQ(page.Zoom(), zoom);
    EXPECT_EQ(EventsOf(log, "wheel"), std::vector<std::string>{"upper wheel 50 50"});
    // Elsewhere the wheel zooms the page.
    page.Wheel({380, 180}, 120);
    // The zoom is animated. Moving the clock past the end and calling OnBeforePaint brings it to
    // its final value without waiting or painting.
    page.now += Windows::ZoomableWindow::kAnimationMs + 1;
    page.area->OnBeforePaint();
    EXPECT_GT(page.Zoom(), zoom);
}

// The same click reaches lower while the page is playing.
TEST_F(PlayAreaInputTest, StoppedPageTakesNoInput)
{
    page.project.StopPlay();
    page.Click({40, 40});
    EXPECT_TRUE(log.events.empty());
}

TEST(PlayAreaKeyTest, ControlShiftFSwitchesTheRendererDiagnostics)
{
    PlayAreaFixture page;
    const auto press = [&] {
        // Ctrl with a letter gives a control character as text, 6 for F as the sixth letter, so
        // the event carries no readable "f".
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(6)));
        page.Send(key);
    };
    // One press sets both flags and the next clears both, so they change together.
    press();
    EXPECT_TRUE(page.area->HasFlag(Windows::D2DWindow::kFlagShowFps));
    EXPECT_TRUE(page.area->HasFlag(Windows::D2DWindow::kFlagShowUpdateRegion));
    press();
    EXPECT_FALSE(page.area->HasFlag(Windows::D2DWindow::kFlagShowFps));
    EXPECT_FALSE(page.area->HasFlag(Windows::D2DWindow::kFlagShowUpdateRegion));
}

TEST(PlayAreaKeyTest, LinkedKeyIsTypedIntoTheFocusedWidget)
{
    PlayAreaFixture page;
    QLineEdit edit(page.parent.get());
    edit.show();
    page.parent->activateWindow();
    edit.setFocus();
    // The activation and the focus change may take effect only once events are processed.
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != &edit)
        GTEST_SKIP() << "the platform gives no focus";
    // Key codes of letters and digits run in order, so kA + 2 is C and k0 + 7 is 7. No shift is
    // held, hence the small letter in the result.
    page.area->SendLinkedKey(VirtualKeys::kA + 2);
    page.area->SendLinkedKey(VirtualKeys::k0 + 7);
    // Lets keys that were posted rather than sent arrive before the text is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QStringLiteral("c7"));
}

TEST(PlayAreaMessageTest, MessageGoesToTheMessageBox)
{
    PlayAreaFixture page;
    page.area->ShowError(StringBuffer(u"Pump 3 is blocked"));
    EXPECT_EQ(page.messages, std::vector<std::u16string>{u"Pump 3 is blocked"});
}

// A probe whose release fails as a map's camera write-back can.
class FailingProbe final : public Rectangle {
public:
    // Takes the capture so that the release, which throws, is routed here.
    void OnMouseDown(IPlayWindow*, bool, float x, float y, Element*& capture) override
    {
        if (GetRect().Contains(x, y))
            capture = this;
    }
    void OnMouseUp(IPlayWindow*, bool, float, float) override
    {
        throw Exception(u"Could not write 5 to channel 7 (refused).");
    }
    bool OnMouseWheel(IPlayWindow*, bool, float, float, int32_t) override { throw Exception(u"Wheel refused."); }
};

// An exception from an element must not leave the event handler. Its message goes to the message
// box, in the order of the failures, and the failed release must leave no hold behind, or the
// later click would not reach the other probe.
TEST(PlayAreaMessageTest, AnElementsFailureIsShownAndTheWindowGoesOn)
{
    PlayAreaFixture page;
    ProbeLog log;
    const auto failing = MakeObject<FailingProbe>();
    failing->SetBounds({10, 10, 40, 40}, false);
    const auto other = MakeProbe("other", log, {120, 10, 40, 40});
    page.project.Root()->AppendChild(failing.Get());
    page.project.Root()->AppendChild(other.Get());
    // Window (40, 40) is page (20, 20), inside the failing probe. The press succeeds and the
    // release throws.
    EXPECT_NO_THROW(page.Click({40, 40}));
    EXPECT_NO_THROW(page.Wheel({40, 40}, 120));
    EXPECT_EQ(page.messages,
              (std::vector<std::u16string>{u"Could not write 5 to channel 7 (refused).", u"Wheel refused."}));
    page.Click({260, 40});
    EXPECT_EQ(log.events, (std::vector<std::string>{"other down 130 20", "other up 130 20"}));
}

TEST(PlayAreaReportTest, UnresolvedNamesListFiveThenCountTheRest)
{
    // Paints a fresh page with count unresolved names and returns the text of the report, or an
    // empty string if no such text was requested.
    const auto reportFor = [](int count) {
        PlayAreaFixture page;
        // Set before Paint(), which is when the report is laid out.
        page.application.textLayoutFactory
            = [](const StringBuffer& text, const Font& font, float maxWidth, bool multiLine) {
                  return ObjectRef<ITextLayout>::Adopt(
                      Windows::CreateTextLayout(text.c_str(), -1, font, maxWidth, multiLine));
              };
        for (int i = 0; i < count; ++i) {
            IProject::UnresolvedName name;
            // The names run from CH1 with a single digit, so count must not exceed 9. Even indexes
            // are missing and odd ones duplicate, which makes CH1 missing and CH2 duplicate.
            name.channelName = StringBuffer(std::u16string(u"CH") + static_cast<char16_t>(u'1' + i));
            name.kind = i % 2 == 0 ? IProject::kUnresolvedMissing : IProject::kUnresolvedDuplicate;
            // Only CH2 gets a provider path, and the report is expected to show just its file
            // name.
            if (i == 1)
                name.providerPath = StringBuffer(u"/mimics/frames/Pump.vemx");
            page.project.unresolvedNames.push_back(name);
        }
        page.Paint();
        // Other texts may be requested in the same paint, so the report is picked out by its
        // opening words.
        for (const auto& request : page.application.textFormatRequests)
            if (request.text.rfind(u"Some bindings", 0) == 0)
                return request.text;
        return std::u16string();
    };
    const std::u16string header = u"Some bindings to named channels\r\ncould not be resolved:\r\n";
    const std::u16string five = u"CH1 - missing\r\nCH2 - duplicate - Pump.vemx\r\nCH3 - missing\r\n"
                                u"CH4 - duplicate\r\nCH5 - missing";
    // Five names are listed in full with no closing line. The sixth is not named but counted, and
    // without unresolved names there is no report.
    EXPECT_EQ(reportFor(5), header + five);
    EXPECT_EQ(reportFor(6), header + five + u"\r\n... (1 others)");
    EXPECT_EQ(reportFor(0), u"");
}

TEST(PlayAreaScreenshotTest, PathHasOneSeparatorWhateverTheFolderEndsWith)
{
    // The file name carries the UTC time, so the expected text does not depend on the time zone of
    // the machine.
    constexpr int64_t kTime = 1715932989; // 2024-05-17 08:03:09 UTC
    // The page contributes its file name without folder and extension. Slashes or a backslash at
    // the end of the folder are reduced to one slash.
    const std::u16string expected = u"/shots/Pump-2024-05-17-08-03-09.png";
    for (const char16_t* folder : {u"/shots", u"/shots/", u"/shots//", u"/shots\\"})
        EXPECT_EQ(
            Windows::PlayArea::BuildScreenshotPath(StringBuffer(u"/mimics/Pump.vemx"), StringBuffer(folder), kTime),
            expected)
            << std::string(folder, folder + std::char_traits<char16_t>::length(folder));
    // A page path with a drive and backslashes is cut down to the same bare name.
    EXPECT_EQ(
        Windows::PlayArea::BuildScreenshotPath(StringBuffer(u"D:\\Mimics\\Pump.vemx"), StringBuffer(u"/s"), kTime),
        u"/s/Pump-2024-05-17-08-03-09.png");
}

TEST(PlayWindowListTest, DoubleAddAndUnknownRemoveAreReported)
{
    // Records the reports of failed checks, so the test can go on after each misuse and look at
    // the list.
    TestSupport::RecordingFatalReporter reporter;
    TestSupport::FakePlayWindow first;
    TestSupport::FakePlayWindow second;
    PlayWindowList list;
    list.Add(&first, nullptr);
    list.Add(&first, nullptr);
    // Reports are found by the text of the failed condition, so rewording that check in the list
    // means changing it here too.
    EXPECT_TRUE(reporter.HasExpression(u"it == _windows.end()"));
    list.Remove(&second, nullptr);
    EXPECT_TRUE(reporter.HasExpression(u"it != _windows.end()"));
    // Neither misuse changed the list: first is in it once, and removing second took nothing away.
    EXPECT_EQ(list.GetWindows(), std::vector<IPlayWindow*>{&first});
    list.Remove(&first, nullptr);
    EXPECT_TRUE(list.GetWindows().empty());
}

TEST(PlayAreaLifeTest, WindowIsListedWhileItLivesAndReferencesTheProject)
{
    PlayAreaFixture page;
    EXPECT_EQ(page.project.GetPlayWindows(), std::vector<IPlayWindow*>{page.area.get()});
    // One reference is the project's own and the other is held by the window, which gives it back
    // when it is destroyed.
    EXPECT_EQ(page.project.refCount, 2);
    page.area.reset();
    EXPECT_TRUE(page.project.GetPlayWindows().empty());
    EXPECT_EQ(page.project.refCount, 1);
}

} // namespace
