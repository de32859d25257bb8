/*
 * Checks what single elements do on their own and what they take from the containers above them:
 * flashing and colours, mouse input, redraw requests, playing, the password countdown, data
 * providers and the property descriptors. The tests build small trees and then look at the shared
 * Log(), at the redraw requests a fake project has recorded, or at the values read back. A project
 * is a local of its test while the root belongs to the fixture, so the tests that attach one
 * detach it again before they end. Redraw requests caused by the setup are cleared before the call
 * under test.
 */
#include "Mimics/DrawingLib/Elements/ElementTestTree.h"

#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Drawing;
using namespace ElementTestTree;

namespace {

// The application comes first, so it exists before the colour table and the root are created and
// is destroyed after them.
class ElementTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }

    TestSupport::FakeDrawingApplication app;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    ObjectRef<Root> root = Make<Root>("Root");
};

// FlashState has no storage of its own to test: it is a view of the two flags, checked here in
// both directions.
TEST_F(ElementTest, FlashStateIsReadAndWrittenThroughFlashAndSteadyOn)
{
    ObjectRef<Box> box = Make<Box>("A");
    struct Case {
        bool flash;
        bool steadyOn;
        FlashState read;
    };
    // Without Flash the state reads Off whatever SteadyOn says; with it, SteadyOn decides between
    // the other two.
    for (const Case& c : {Case{false, false, FlashState::Off}, Case{false, true, FlashState::Off},
                          Case{true, false, FlashState::Flashing}, Case{true, true, FlashState::SteadyOn}}) {
        box->SetFlash(c.flash);
        box->SetFlashSteadyOn(c.steadyOn);
        EXPECT_EQ(Element::FlashStatePD.GetValue(box.Get()), c.read);
    }
    // Written as the bare number 3, the state turns both flags on.
    Element::FlashStatePD.SetValue(box.Get(), static_cast<FlashState>(3));
    EXPECT_TRUE(box->GetFlash());
    EXPECT_TRUE(box->GetFlashSteadyOn());
    // Writing off clears both flags, not just Flash.
    ASSERT_TRUE(Element::FlashStatePD.SetValueFromText(box.Get(), u"off", u"off" + 3));
    EXPECT_FALSE(box->GetFlash());
    EXPECT_FALSE(box->GetFlashSteadyOn());
    // The type name given out for texts differs from the name of the C++ enum.
    EXPECT_EQ(std::u16string_view(Element::FlashAreaPD.GetDataTypeName()), u"FlashType");
}

TEST_F(ElementTest, FlashColourReplacesOnlyTheSelectedColourWhileInUse)
{
    ObjectRef<Box> box = Make<Box>("A");
    // The test sets no flash colour, so the element's default, AlarmRed, is what a flashing part
    // has to show. Blue is the normal colour passed in for line, fill and text.
    const uint32_t red = table->GetArgb(Color::AlarmRed, 1);
    const uint32_t blue = table->GetArgb(Color::Blue, 1);
    struct Case {
        FlashArea area;
        bool steadyOn;
        bool fast;
        bool slowPhase;
        bool fastPhase;
        bool lineFlashes;
        bool fillFlashes;
        bool textFlashes;
    };
    // FlashFast picks the phase that counts. The second row has the fast phase on but a slow
    // element, so nothing changes; the third has the same phases with a fast one, and the outline
    // turns red. FlashArea then limits which of the three colours is replaced.
    const Case cases[] = {
        {FlashArea::FillOnly, false, false, true, false, false, true, false},
        {FlashArea::FillOnly, false, false, false, true, false, false, false},
        {FlashArea::OutlineOnly, false, true, false, true, true, false, false},
        {FlashArea::OutlineOnly, false, true, true, false, false, false, false},
        {FlashArea::FillAndOutLine, false, false, true, false, true, true, false},
        {FlashArea::TextOnly, false, false, true, true, false, false, true},
        // Steady on takes the colour in every phase; FlashFast changes nothing.
        {FlashArea::FillAndOutLine, true, true, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        box->SetFlash(true);
        box->SetFlashSteadyOn(c.steadyOn);
        box->SetFlashFast(c.fast);
        box->SetFlashArea(c.area);
        DrawContext context;
        context.colorTable = table.Get();
        context.flashPhaseOn = c.slowPhase;
        context.fastFlashPhaseOn = c.fastPhase;
        uint32_t line = 0, fill = 0, pattern = 0, text = 0;
        LineStyle style;
        float width = 0;
        // The line is two wide and has a visible colour, so it is drawn in every case and only its
        // colour can differ.
        ASSERT_TRUE(box->GetEffectiveLineColor(context, Color::Blue, LineStyle::Flat, 2, line, style, width));
        ASSERT_TRUE(box->GetEffectiveFillColor(context, Color::Blue, false, Color::Blue, fill, pattern));
        ASSERT_TRUE(box->GetEffectiveTextColor(context, Color::Blue, text));
        EXPECT_EQ(line, c.lineFlashes ? red : blue) << static_cast<int>(c.area);
        EXPECT_EQ(fill, c.fillFlashes ? red : blue) << static_cast<int>(c.area);
        EXPECT_EQ(text, c.textFlashes ? red : blue) << static_cast<int>(c.area);
    }
}

// A false result means there is nothing to draw. Design view swaps in a substitute for lines and
// texts so that they can still be seen while editing.
TEST_F(ElementTest, InvisibleOutlinesAndTextsShowOnlyInDesignView)
{
    ObjectRef<Box> box = Make<Box>("A");
    DrawContext player;
    player.colorTable = table.Get();
    DrawContext design = player;
    design.designView = true;
    uint32_t argb = 0;
    LineStyle style = LineStyle::Dashed;
    float width = 0;
    // Either a width of 0 or a transparent colour is enough to drop the line in the player.
    EXPECT_FALSE(box->GetEffectiveLineColor(player, Color::Blue, LineStyle::Dashed, 0, argb, style, width));
    EXPECT_FALSE(box->GetEffectiveLineColor(player, Color::Transparent, LineStyle::Dashed, 3, argb, style, width));
    // The substitute ignores what was passed in: Dashed and 3 wide become Flat and 1 wide, in the
    // grid colour.
    ASSERT_TRUE(box->GetEffectiveLineColor(design, Color::Transparent, LineStyle::Dashed, 3, argb, style, width));
    EXPECT_EQ(argb, table->GetArgb(Color::Grid, 1));
    EXPECT_EQ(style, LineStyle::Flat);
    EXPECT_EQ(width, 1.0f);
    EXPECT_FALSE(box->GetEffectiveTextColor(player, Color::Transparent, argb));
    ASSERT_TRUE(box->GetEffectiveTextColor(design, Color::Transparent, argb));
    EXPECT_EQ(argb, table->GetArgb(Color::Gray, 1));

    uint32_t fill = 0, pattern = 0;
    // A transparent fill counts as nothing to draw until the third argument is true; then the call
    // succeeds although the fill colour is the same.
    EXPECT_FALSE(box->GetEffectiveFillColor(player, Color::Transparent, false, Color::Blue, fill, pattern));
    EXPECT_TRUE(box->GetEffectiveFillColor(player, Color::Transparent, true, Color::Blue, fill, pattern));
    DrawContext noFill = player;
    noFill.noFill = true;
    // The noFill flag of the context wins even over a visible colour.
    EXPECT_FALSE(box->GetEffectiveFillColor(noFill, Color::Blue, false, Color::Blue, fill, pattern));
    DrawContext dimmed = player;
    dimmed.dimmed = true;
    ASSERT_TRUE(box->GetEffectiveFillColor(dimmed, Color::Blue, false, Color::Blue, fill, pattern));
    // Dimming keeps the fill but takes its colour from another lookup in the table.
    EXPECT_EQ(fill, table->GetArgbDimmed(Color::Blue, true, 1));
}

TEST_F(ElementTest, LaterOfTwoOverlappingChildrenTakesThePress)
{
    ObjectRef<Box> a = Make<Box>("A");
    ObjectRef<Box> b = Make<Box>("B");
    // A covers 0 to 50 in both directions and B 25 to 75. So (30, 30) lies in both, (10, 10) in A
    // alone and (90, 90) in neither.
    a->SetBounds({0, 0, 50, 50}, false);
    b->SetBounds({25, 25, 50, 50}, false);
    root->AppendChild(a.Get());
    root->AppendChild(b.Get());
    TestSupport::FakePlayWindow window;

    struct Case {
        Vector point;
        bool playMode;
        bool bVisible;
        bool bShown;
        Element* expected;
    };
    const Case cases[] = {
        {{30, 30}, true, true, true, b.Get()},   {{10, 10}, true, true, true, a.Get()},
        {{30, 30}, true, false, true, a.Get()},  // hidden while playing: skipped
        {{30, 30}, false, false, true, b.Get()}, // hidden while editing: still asked
        {{30, 30}, false, true, false, a.Get()}, // not shown by its container
        {{90, 90}, true, true, true, nullptr},
    };
    // Both flags of B are written in each round, so no case depends on the one before it.
    for (const Case& c : cases) {
        b->SetVisible(c.bVisible);
        b->shown = c.bShown;
        // A fresh null each time, because a press must start with nobody holding the capture.
        Element* captured = nullptr;
        root->OnMouseDown(&window, c.playMode, c.point.x, c.point.y, captured);
        EXPECT_EQ(captured, c.expected) << c.point.x << " " << c.playMode << c.bVisible << c.bShown;
    }
}

TEST_F(ElementTest, PressIsMappedIntoNestedContainersAndCaptureMustStartEmpty)
{
    TestSupport::RecordingFatalReporter reports;
    ObjectRef<Panel> panel = Make<Panel>("P");
    ObjectRef<Box> inner = Make<Box>("I");
    // The press at (105, 105) becomes (5, 5) inside the panel and so falls into the inner box,
    // which covers 0 to 10. The panel contains the point as well, but its child is asked first.
    panel->SetBounds({100, 100, 50, 50}, false);
    inner->SetBounds({0, 0, 10, 10}, false);
    root->AppendChild(panel.Get());
    panel->AppendChild(inner.Get());
    TestSupport::FakePlayWindow window;
    Element* captured = nullptr;
    root->OnMouseDown(&window, true, 105, 105, captured);
    EXPECT_EQ(captured, inner.Get());
    // The variable still holds the inner box from the first press, which breaks the rule that it
    // starts empty.
    root->OnMouseDown(&window, true, 105, 105, captured);
    EXPECT_TRUE(reports.HasExpression(u"capturingElementOut == nullptr"));
}

TEST_F(ElementTest, WheelReachesOnlyRectangularChildrenUnderThePointer)
{
    ObjectRef<Box> a = Make<Box>("A");
    ObjectRef<Stroke> stroke = Make<Stroke>("S");
    a->SetBounds({0, 0, 50, 50}, false);
    root->AppendChild(a.Get());
    // The stroke lies on top of A and would accept the wheel turn, but it has no rectangle to test
    // the pointer against and is passed over.
    root->AppendChild(stroke.Get());
    TestSupport::FakePlayWindow window;
    Log().clear();
    EXPECT_TRUE(root->OnMouseWheel(&window, true, 10, 10, 120));
    EXPECT_EQ(Log(), (std::vector<std::string>{"A.Wheel"}));
    Log().clear();
    // A starts at 0 and is 50 wide, so x = 49 would still be inside and x = 50 is not.
    EXPECT_FALSE(root->OnMouseWheel(&window, true, 50, 10, 120)); // right edge is outside
    EXPECT_TRUE(Log().empty());
    Element* captured = nullptr;
    root->OnMouseDown(&window, true, 200, 200, captured);
    EXPECT_EQ(captured, stroke.Get()); // a press does reach it
}

TEST_F(ElementTest, InvalidationIsClippedByTheContainerAndNeedsAnAttachedRoot)
{
    ObjectRef<Panel> panel = Make<Panel>("P");
    ObjectRef<Box> box = Make<Box>("A");
    panel->SetBounds({0, 0, 100, 100}, false);
    panel->useOverride = true; // children in the panel's own coordinates
    root->AppendChild(panel.Get());
    panel->AppendChild(box.Get());
    ContainerElement::ClipToBoundsPD.SetValue(panel.Get(), true);

    const Vector outside[] = {{150, 150}, {160, 160}};
    const Vector across[] = {{80, 80}, {120, 120}};
    const Vector inside[] = {{10, 10}, {20, 20}};
    // The way up ends at a root without a project, and the call has to return quietly.
    box->InvalidatePolygon(2, inside, 2); // root attached to nothing

    TestSupport::FakeProjectOrFrame project;
    project.playing = false;
    root->AttachProjectOrFrame(&project);
    // Attaching may ask for a redraw itself, and the counts below start from zero.
    project.invalidations.clear();

    // The points start at 150 and the panel ends at 100; even with the margin of 2 nothing is
    // left, so no request goes out.
    box->InvalidatePolygon(2, outside, 2);
    EXPECT_TRUE(project.invalidations.empty());

    box->InvalidatePolygon(2, across, 2);
    ASSERT_EQ(project.invalidations.size(), 1u);
    // The margin is added before clipping: 80 to 120 grows to 78 to 122 and is cut at 100, leaving
    // a rectangle at 78 that is 22 wide. As the margin is already contained in it, 0 is passed on.
    EXPECT_EQ(Rect::FromPoints(project.invalidations[0].points.data(), 4), (Rect{78, 78, 22, 22}));
    EXPECT_EQ(project.invalidations[0].margin, 0.0f);

    project.invalidations.clear();
    box->InvalidatePolygon(2, inside, 2);
    ASSERT_EQ(project.invalidations.size(), 1u);
    // With the margin the area is 8 to 22, fully inside the panel. Nothing is cut, so the original
    // points and the margin travel on unchanged.
    EXPECT_EQ(project.invalidations[0].points, std::vector<Vector>(inside, inside + 2));
    EXPECT_EQ(project.invalidations[0].margin, 2.0f);

    project.invalidations.clear();
    panel->SetVisible(false);
    // Hiding the panel redraws it, and that request must not be mistaken for one from the box.
    project.invalidations.clear();
    box->InvalidatePolygon(2, inside, 2);
    EXPECT_TRUE(project.invalidations.empty());
    root->DetachProjectOrFrame(&project);
}

TEST_F(ElementTest, InvalidationIsMappedThroughTransformsWithTheMarginScaled)
{
    ObjectRef<Panel> panel = Make<Panel>("P");
    ObjectRef<Box> box = Make<Box>("A");
    panel->SetBounds({0, 0, 100, 100}, false);
    panel->useOverride = true;
    // The scale applies before the shift: (1, 1) becomes (2, 2) and then (12, 2), and (2, 3)
    // becomes (4, 6) and then (14, 6). The other order would give x = 22 for the first point.
    panel->childTransformOverride = Matrix::Scale(2, 2) * Matrix::Translation(10, 0);
    root->AppendChild(panel.Get());
    panel->AppendChild(box.Get());
    TestSupport::FakeProjectOrFrame project;
    project.playing = false;
    root->AttachProjectOrFrame(&project);
    project.invalidations.clear();
    const Vector points[] = {{1, 1}, {2, 3}};
    box->InvalidatePolygon(1.5f, points, 2);
    ASSERT_EQ(project.invalidations.size(), 1u);
    EXPECT_EQ(project.invalidations[0].points, (std::vector<Vector>{{12, 2}, {14, 6}}));
    // A margin is a length, so it is scaled but not shifted: 1.5 times 2 is 3.
    EXPECT_FLOAT_EQ(project.invalidations[0].margin, 3.0f);
    root->DetachProjectOrFrame(&project);
}

TEST_F(ElementTest, NonFiniteGeometryInvalidatesEverythingInsteadOfPassingItOn)
{
    // A page file may hold "nan" or an out-of-range number for a coordinate.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vector points[2];
        float margin;
    };
    // One bad number in any of the places is enough. The last case has good points, so the margin
    // has to be checked separately.
    const Case cases[] = {
        {"NaN point", {{nan, 1}, {2, 3}}, 1.0f},
        {"infinite point", {{1, 1}, {2, inf}}, 1.0f},
        {"NaN margin", {{1, 1}, {2, 3}}, nan},
    };
    ObjectRef<Box> box = Make<Box>("A");
    root->AppendChild(box.Get());
    TestSupport::FakeProjectOrFrame project;
    project.playing = false;
    root->AttachProjectOrFrame(&project);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.invalidations.clear();
        box->InvalidatePolygon(c.margin, c.points, 2);
        ASSERT_EQ(project.invalidations.size(), 1u);
        // No points and no margin form the request to redraw the whole page, so the non-finite
        // number does not reach the project.
        EXPECT_TRUE(project.invalidations[0].points.empty());
        EXPECT_EQ(project.invalidations[0].margin, 0.0f);
    }
    root->DetachProjectOrFrame(&project);
}

TEST_F(ElementTest, VisibleRedrawsTheSubtreeAndOtherPropertiesOnlyTheElement)
{
    ObjectRef<Panel> panel = Make<Panel>("P");
    ObjectRef<Box> box = Make<Box>("A");
    panel->AppendChild(box.Get());
    Log().clear();
    panel->SetVisible(false);
    // The subtree is asked once before the change and once after it, so both the old and the new
    // look are covered.
    EXPECT_EQ(Log(), (std::vector<std::string>{"P.Invalidate", "A.Invalidate", "P.Invalidate", "A.Invalidate"}));
    Log().clear();
    // The value is already false, so this call stays silent and the single entry below comes from
    // the flash colour.
    panel->SetVisible(false);
    panel->SetFlashColor(Color::Blue);
    EXPECT_EQ(Log(), (std::vector<std::string>{"P.Invalidate"}));
}

void LogChanging(void*, Object*, const PropertyChange&) { Log().push_back("Changing"); }
void LogChanged(void*, Object*, const PropertyChange&) { Log().push_back("Changed"); }

// Shows the order of events and redraws for each mode. Element redraws once, after both events;
// Subtree redraws around them; None leaves the events alone.
TEST_F(ElementTest, SetterRedrawsAsItsInvalidationModeAsks)
{
    struct Case {
        InvalidationMode mode;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {InvalidationMode::None, {"Changing", "Changed"}},
        {InvalidationMode::Element, {"Changing", "Changed", "P.Invalidate"}},
        {InvalidationMode::Subtree,
         {"P.Invalidate", "A.Invalidate", "Changing", "Changed", "P.Invalidate", "A.Invalidate"}},
    };
    ObjectRef<Panel> panel = Make<Panel>("P");
    ObjectRef<Box> box = Make<Box>("A");
    panel->AppendChild(box.Get());
    // The connections stay in locals through the loop, so both handlers are in place for each
    // case.
    const EventConnection changing = ConnectEventHandler<PropertyChangingEvent>(panel.Get(), &LogChanging, nullptr);
    const EventConnection changed = ConnectEventHandler<PropertyChangedEvent>(panel.Get(), &LogChanged, nullptr);
    int value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Log().clear();
        // The local variable plays the part of the stored property, and NamePD merely serves as
        // the descriptor to report. A changed value returns true and is written through the
        // reference.
        EXPECT_TRUE(panel->SetNotified(value, value + 1, &Element::NamePD, c.mode));
        EXPECT_EQ(Log(), c.log);
        // An equal value neither notifies nor redraws.
        Log().clear();
        EXPECT_FALSE(panel->SetNotified(value, value, &Element::NamePD, c.mode));
        EXPECT_TRUE(Log().empty());
    }
    // One step up for each of the three modes; the equal writes in between have changed nothing.
    EXPECT_EQ(value, 3);
}

TEST_F(ElementTest, FlashTickRedrawsOnlyFlashingElementsAndWalksTheTree)
{
    ObjectRef<Panel> panel = Make<Panel>("P");
    ObjectRef<Box> flashing = Make<Box>("F");
    ObjectRef<Box> steady = Make<Box>("S");
    panel->AppendChild(flashing.Get());
    panel->AppendChild(steady.Get());
    flashing->SetFlash(true);
    // A steady element shows its flash colour in both phases, so a tick changes nothing on it and
    // needs no redraw.
    steady->SetFlashState(FlashState::SteadyOn);
    Log().clear();
    // The tick is given to the panel, which does not flash itself but has to hand it down to its
    // children.
    panel->OnFlashTick(1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"F.Invalidate"}));
}

TEST_F(ElementTest, PlayWindowEventsWalkChildrenInTheirOrder)
{
    ObjectRef<Panel> panel = Make<Panel>("P");
    ObjectRef<Box> box = Make<Box>("A");
    panel->AppendChild(box.Get());
    TestSupport::FakePlayWindow window;
    Log().clear();
    panel->OnAddedToPlayWindow(&window);
    panel->OnRemovingFromPlayWindow(&window);
    panel->StartPlaying();
    panel->StopPlaying();
    // The parent comes before the child in all four walks, on leaving and stopping as well as on
    // entering and starting.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"P.Added", "A.Added", "P.Removing", "A.Removing", "P.Start", "A.Start",
                                        "P.Stop", "A.Stop"}));
}

TEST_F(ElementTest, PasswordCountdownRunsOnTheScheduler)
{
    TestSupport::ManualScheduler scheduler;
    // The countdown gets its timer through the application, so the test moves the time forward by
    // hand. The box is declared after the scheduler and is gone before it.
    app.scheduler = &scheduler;
    ObjectRef<Box> box = Make<Box>("A");
    box->StartPasswordCountdown(3);
    EXPECT_EQ(scheduler.GetTimerCount(), 1u);
    // Three seconds minus two leave one. The next second brings the count to 0, and the timer ends
    // with it.
    scheduler.AdvanceBy(2000);
    EXPECT_EQ(box->GetPasswordSecondsLeft(), 1);
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(box->GetPasswordSecondsLeft(), 0);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);

    box->StartPasswordCountdown(10);
    // The second start replaces the first: after one second 4 is left, counted from 5 and not from
    // 10.
    box->StartPasswordCountdown(5); // restarts
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(box->GetPasswordSecondsLeft(), 4);
    box->StartPlaying();
    box->StopPlaying(); // ends the timer, keeps the seconds
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    EXPECT_EQ(box->GetPasswordSecondsLeft(), 4);

    box->StartPasswordCountdown(5);
    scheduler.Shutdown(); // the final call ends it too
    // No time has passed since the start with 5, yet 4 is left: the final call from the scheduler
    // counts as one more second.
    EXPECT_EQ(box->GetPasswordSecondsLeft(), 4);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
}

// Covers starts at zero and below, and time that runs on past the end.
TEST_F(ElementTest, APasswordCountdownNeverRunsBelowZero)
{
    TestSupport::ManualScheduler scheduler;
    app.scheduler = &scheduler;
    const struct {
        int32_t seconds;
        uint64_t elapsedMs;
        // In { -4, 0, 0 } the negative start already reads 0 before any time passes, and in {1,
        // 5000, 0} the four extra seconds take nothing more off.
        int32_t left;
    } cases[] = {{0, 0, 0}, {0, 3000, 0}, {-4, 0, 0}, {-4, 3000, 0}, {1, 1000, 0}, {1, 5000, 0}, {2, 1000, 1}};
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.seconds << " s, " << test.elapsedMs << " ms");
        ObjectRef<Box> box = Make<Box>("A");
        box->StartPasswordCountdown(test.seconds);
        scheduler.AdvanceBy(test.elapsedMs);
        EXPECT_EQ(box->GetPasswordSecondsLeft(), test.left);
        // A timer exists exactly as long as seconds are left, so a start with 0 or less must not
        // create one.
        EXPECT_EQ(scheduler.GetTimerCount(), test.left > 0 ? 1u : 0u);
        // The last case still has a second to go. Starting with 0 ends that countdown before its
        // box is destroyed.
        box->StartPasswordCountdown(0);
    }
}

// The box stores none of this itself. It asks upwards through the panel and the root, so changes
// above it show at once.
TEST_F(ElementTest, UserActionsLockAndProjectLinkComeFromAncestors)
{
    ObjectRef<Panel> panel = Make<Panel>("P");
    ObjectRef<Box> box = Make<Box>("A");
    root->AppendChild(panel.Get());
    panel->AppendChild(box.Get());
    EXPECT_EQ(box->TryGetProjectOrFrame(), nullptr);
    EXPECT_FALSE(box->AreUserActionsLocked());
    TestSupport::FakeProjectOrFrame project;
    project.playing = false;
    // A lock on the project reaches the box two levels below.
    project.userActionsLocked = true;
    root->AttachProjectOrFrame(&project);
    EXPECT_EQ(box->TryGetProjectOrFrame(), &project);
    EXPECT_TRUE(box->AreUserActionsLocked());
    project.userActionsLocked = false;
    EXPECT_FALSE(box->AreUserActionsLocked());
    // The project is unlocked by now, so the lock seen by the box comes from the panel alone.
    panel->SetUserActionsLocked(true);
    EXPECT_TRUE(box->AreUserActionsLocked());
    EXPECT_TRUE(box->IsEffectivelyVisible());
    // One ancestor that is not shown hides the box, although the box itself has not changed.
    panel->shown = false;
    EXPECT_FALSE(box->IsEffectivelyVisible());
    root->DetachProjectOrFrame(&project);
}

// A provider that does nothing with bindings. The test compares its address to see which provider
// an element is attached to.
class RecordingProvider final : public IDataProvider {
public:
    void RegisterBinding(Binding*) override {}
    void UnregisterBinding(Binding*) override {}
    bool AnyBindingRegistered() const override { return false; }
    const void* GetBeforeWriteToBindingsEventSource() const override { return this; }
    const void* GetAfterWriteToBindingsEventSource() const override { return this; }
};

// A container with background processing holds on to the application's background provider,
// whatever happens to the project around it. The plain box beside it serves as the contrast.
TEST_F(ElementTest, BackgroundContainerStaysWithTheBackgroundProvider)
{
    RecordingProvider background;
    app.backgroundDataProvider = &background;
    ObjectRef<Panel> panel = Make<Panel>("P");
    ObjectRef<Box> box = Make<Box>("A");
    ObjectRef<Box> plain = Make<Box>("B");
    root->AppendChild(panel.Get());
    root->AppendChild(plain.Get());
    panel->AppendChild(box.Get());
    // Set while the root is still free, so that attaching the project finds the flag already on.
    panel->SetBackgroundProcessing(true);

    TestSupport::FakeProjectOrFrame project;
    project.playing = false;
    root->AttachProjectOrFrame(&project);
    EXPECT_EQ(panel->GetDataProvider(), &background);
    EXPECT_EQ(box->GetDataProvider(), &background);
    EXPECT_EQ(plain->GetDataProvider(), &project);
    root->DetachProjectOrFrame(&project);
    // Detaching the project takes its provider from the plain box but leaves the background one
    // where it is.
    EXPECT_EQ(box->GetDataProvider(), &background);
    EXPECT_EQ(plain->GetDataProvider(), nullptr);
    root->AttachProjectOrFrame(&project); // the second play finds it still attached
    EXPECT_EQ(box->GetDataProvider(), &background);
    root->DetachProjectOrFrame(&project);

    // The background provider is a local, while the fixture's root still holds the panel. It has
    // to be let go by hand, and the flag is turned off first so that the detach takes effect down
    // to the child.
    panel->SetBackgroundProcessing(false);
    panel->DetachDataProvider(&background);
    EXPECT_EQ(box->GetDataProvider(), nullptr);
}

TEST_F(ElementTest, NameIsNeitherKeptNorWritten)
{
    ObjectRef<Box> box = Make<Box>("A");
    // The write reports success although the text is dropped. The name "A" given by Make is a
    // field of the test class and has nothing to do with this property.
    ASSERT_TRUE(Element::NamePD.SetValueFromText(box.Get(), u"Pump", u"Pump" + 4));
    // Starts with some content to show that the getter replaces the text and does not append to
    // it.
    StringBuffer text(u"x");
    Element::NamePD.GetValueAsText(box.Get(), text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(Element::NamePD.IsSerializable());
    EXPECT_FALSE(Element::NamePD.DiffersFromDefault(box.Get()));
}

// An element has to be stopped before its last reference goes.
TEST_F(ElementTest, DestroyingAPlayingElementIsReported)
{
    TestSupport::RecordingFatalReporter reports;
    ObjectRef<Box> box = Make<Box>("A");
    box->StartPlaying();
    // This was the sole reference, so the destructor runs right here, while the reporter is still
    // listening.
    box = nullptr;
    EXPECT_TRUE(reports.HasExpression(u"!_playing"));
}

TEST_F(ElementTest, TypeIsRegisteredWithoutFactory)
{
    const char16_t name[] = u"Element";
    // The name is passed as a range of seven letters, which leaves out the terminating zero of the
    // array.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 7);
    ASSERT_EQ(type, &Element::StaticType);
    // The type can be looked up by name, but no object can be made from its descriptor.
    EXPECT_EQ(type->GetFactory(), nullptr);
    EXPECT_EQ(type->GetBase(), &BindableObject::StaticType);
    // The count and the position are fixed here, so adding or reordering descriptors of Element
    // has to be matched in this test.
    ASSERT_EQ(type->GetDescriptors().size(), 11u);
    EXPECT_EQ(type->GetDescriptors()[2], &Element::FlashStatePD);
    EXPECT_FALSE(Element::FlashFastPD.IsBrowsable(Make<Box>("A").Get()));
}

// A new element stores its defaults without reading the descriptors: each
// must still hold what its descriptor calls the default.
TEST_F(ElementTest, NewElementHoldsEveryDescriptorsDefault)
{
    // A new default has to be changed in both places, the member and its descriptor; this list
    // shows which pairs are compared.
    ValuePropertyDescriptor* const descriptors[] = {
        &Element::VisiblePD,
        &Element::UserActionsLockedPD,
        &Element::FlashStatePD,
        &Element::FlashPD,
        &Element::FlashSteadyOnPD,
        &Element::FlashFastPD,
        &Element::FlashAreaPD,
        &Element::FlashColorPD,
        &Element::LockOverlayVisiblePD,
        &Element::LockOverlayColorPD,
    };
    // Together with the fixture's root this covers a rectangular element, a page root and one
    // without a rectangle, in case a derived class starts with other values.
    ObjectRef<Box> box = Make<Box>("Box");
    ObjectRef<Stroke> stroke = Make<Stroke>("Stroke");
    for (ValuePropertyDescriptor* pd : descriptors) {
        // The name is made of 16-bit characters, so it is turned into a printable string for the
        // failure message.
        SCOPED_TRACE(testing::PrintToString(std::u16string(pd->GetName())));
        EXPECT_FALSE(pd->DiffersFromDefault(box.Get()));
        EXPECT_FALSE(pd->DiffersFromDefault(root.Get()));
        EXPECT_FALSE(pd->DiffersFromDefault(stroke.Get()));
    }
}

} // namespace
