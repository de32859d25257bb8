/*
 * Checks the scroll bar on its own: thumb geometry, range limits, mouse handling, the repeat
 * timer, events and drawing. The fixture puts an owner rectangle into an attached page with a play
 * window, so that the bar's redraw requests reach the fake project. Time passes only through the
 * manual scheduler, and the state of the mouse button is a flag on the fake application, so held
 * buttons can be replayed exactly. Scrolls are collected as from and to pairs. A press on the bare
 * track moves the position without such an event, while arrows, thumb and direct calls raise one.
 */
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/ScrollBar.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

using namespace Drawing;

namespace {

using Scroll = std::pair<int64_t, int64_t>;

// A vertical bar 16 wide and 216 long inside a rectangle shown in a play
// window, so that its redraw requests are recorded.
class ScrollBarTest : public testing::Test {
protected:
    ScrollBarTest()
    {
        // Set before any press, because the bar's repeat timer runs on this scheduler.
        application.scheduler = &scheduler;
        owner->SetBounds({0.0f, 0.0f, 100.0f, 300.0f}, false);
        project.playWindows = {&window};
        root->AppendChild(owner.Get());
        root->AttachProjectOrFrame(&project);
        bar.SetBounds({50.0f, 0.0f, 16.0f, 216.0f});
        // The arguments used here are minimum 0, maximum 100, position 0 and, in fifth place, page
        // 10; the last one asks for a redraw. The highest position is maximum less page, 90.
        bar.SetValues(0, 100, 0, 1, 10, false);
        connection = ConnectEventHandler<ScrollBar::ScrolledEvent>(
            &bar,
            [](void* context, ScrollBar*, int64_t from, int64_t to) {
                static_cast<std::vector<Scroll>*>(context)->emplace_back(from, to);
            },
            &scrolls);
        // Attaching the page has already requested redraws; they are dropped so that a test sees
        // just its own.
        project.invalidations.clear();
    }
    // Runs before the members are destroyed, so window, project and owner are still there while
    // the tree detaches.
    ~ScrollBarTest() override { root->DetachProjectOrFrame(&project); }

    TestSupport::FakeDrawingApplication application;
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
    ObjectRef<Rectangle> owner = MakeObject<Rectangle>();
    // Takes the owner's pointer in its initializer and so must be declared after it.
    ScrollBar bar{owner.Get(), 0, ScrollBar::kVertical};
    std::vector<Scroll> scrolls;
    // Declared last and therefore destroyed first, before the bar it listens to and the vector its
    // handler writes into.
    EventConnection connection;
};

TEST_F(ScrollBarTest, ThumbFollowsRangeAndPage)
{
    bar.SetValues(0, 1000, 0, 1, 100, false);
    Rect thumb = bar.GetThumbRect();
    // The track is 216 less two arrows of 16, so 184. A page of 100 in a range of 1000 takes a
    // tenth of it, 18.4, and position 0 starts right after the first arrow at 16.
    EXPECT_FLOAT_EQ(thumb.height, 18.4f);
    EXPECT_FLOAT_EQ(thumb.y, 16.0f);
    bar.SetValues(0, 1000, 900, 1, 100, false);
    thumb = bar.GetThumbRect();
    // At the last position the thumb touches the second arrow.
    EXPECT_FLOAT_EQ(thumb.GetBottom(), 200.0f);
    EXPECT_EQ(bar.GetSecondArrowRect(), (Rect{50.0f, 200.0f, 16.0f, 16.0f}));

    // A tiny page still leaves a thumb of half the thickness.
    bar.SetValues(0, 1000000, 0, 1, 1, false);
    // In proportion the thumb would be 184 / 1000000 long; the lower limit is 16 / 2 = 8.
    EXPECT_FLOAT_EQ(bar.GetThumbRect().height, 8.0f);
    // A page as large as the range fills the track.
    bar.SetValues(0, 50, 0, 1, 50, false);
    EXPECT_EQ(bar.GetThumbRect(), (Rect{50.0f, 16.0f, 16.0f, 184.0f}));
    EXPECT_FALSE(bar.CanScroll());

    // The same lengths along x must give the same numbers. The second constructor argument comes
    // back as the tag.
    ScrollBar horizontal(owner.Get(), 7, ScrollBar::kHorizontal);
    horizontal.SetBounds({0.0f, 100.0f, 216.0f, 16.0f});
    horizontal.SetValues(0, 1000, 0, 1, 100, false);
    EXPECT_EQ(horizontal.GetSecondArrowRect(), (Rect{200.0f, 100.0f, 16.0f, 16.0f}));
    EXPECT_FLOAT_EQ(horizontal.GetThumbRect().width, 18.4f);
    EXPECT_EQ(horizontal.GetTag(), 7);
}

TEST_F(ScrollBarTest, ScrollingIsLimitedToTheRange)
{
    bar.SetValues(0, 100, 90, 1, 10, false);
    // 90 is the last position, 100 less the page of 10, so forward scrolling returns false and
    // raises no event.
    EXPECT_FALSE(bar.IsSecondArrowEnabled());
    EXPECT_FALSE(bar.ScrollForward(5));
    EXPECT_TRUE(scrolls.empty());

    bar.SetValues(0, 100, 20, 1, 10, false);
    // 20 - 50 is cut to 0. The call still counts as a scroll, and the event carries the position
    // reached, not the distance asked for.
    EXPECT_TRUE(bar.ScrollBackward(50));
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(scrolls, (std::vector<Scroll>{{20, 0}}));
    EXPECT_FALSE(bar.IsFirstArrowEnabled());
    EXPECT_FALSE(bar.ScrollBackward(1));

    EXPECT_TRUE(bar.ScrollForward(1000));
    EXPECT_EQ(bar.GetPosition(), 90);

    try {
        // A negative distance is refused with an exception and not taken as scrolling the other
        // way. The position stays at 90.
        bar.ScrollForward(-1);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.GetMessage().View(), u"scrollSize must be >= 0");
    }
    EXPECT_THROW(bar.ScrollBackward(-1), Exception);
    EXPECT_EQ(bar.GetPosition(), 90);
}

TEST_F(ScrollBarTest, SetValuesRedrawsOnlyWhenAskedAndChanged)
{
    // These are the values the fixture has set, so the request to redraw is dropped.
    bar.SetValues(0, 100, 0, 1, 10, true);
    EXPECT_TRUE(project.invalidations.empty());
    bar.SetValues(0, 100, 5, 1, 10, false);
    EXPECT_TRUE(project.invalidations.empty());
    // Position 5 was stored silently, so 6 is a real change and leads to exactly one request,
    // covering the bar's bounds and not the whole page.
    bar.SetValues(0, 100, 6, 1, 10, true);
    ASSERT_EQ(project.invalidations.size(), 1u);
    EXPECT_EQ(Rect::FromPoints(project.invalidations[0].points.data(), 4), bar.GetBounds());
}

TEST_F(ScrollBarTest, HeldArrowRepeatsUntilTheButtonIsReleased)
{
    bar.SetValues(0, 100, 3, 1, 10, false);
    application.leftMouseButtonDown = true;
    // y = 5 lies in the first arrow, which covers 0 to 16.
    bar.OnMouseDown(55.0f, 5.0f);
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartFirstArrow);
    EXPECT_EQ(bar.GetPosition(), 2); // at once
    // The repeat comes after 250, so one short of it nothing has moved.
    scheduler.AdvanceBy(249);
    EXPECT_EQ(bar.GetPosition(), 2);
    scheduler.AdvanceBy(1);
    EXPECT_EQ(bar.GetPosition(), 1);
    // Two further periods pass, but the first already reaches 0. There is nothing left to scroll,
    // so no event from 0 to 0 is added.
    scheduler.AdvanceBy(500);
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(scrolls, (std::vector<Scroll>{{3, 2}, {2, 1}, {1, 0}}));

    // The button went up without a release reaching the bar: the next tick stops the timer.
    application.leftMouseButtonDown = false;
    scheduler.AdvanceBy(250);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);

    // The second arrow, ended by the release.
    application.leftMouseButtonDown = true;
    bar.OnMouseDown(55.0f, 210.0f);
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartSecondArrow);
    EXPECT_EQ(bar.GetPosition(), 1);
    EXPECT_EQ(scheduler.GetTimerCount(), 1u);
    // Cleared so that the one request counted below belongs to the release, which redraws the
    // arrow as no longer pressed.
    project.invalidations.clear();
    bar.OnMouseUp(55.0f, 210.0f);
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartNone);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    EXPECT_EQ(project.invalidations.size(), 1u);
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(bar.GetPosition(), 1);
}

TEST_F(ScrollBarTest, LeavingTheArrowEndsThePressAndDisabledArrowsTakeNone)
{
    bar.SetValues(0, 100, 50, 1, 10, false);
    application.leftMouseButtonDown = true;
    bar.OnMouseDown(55.0f, 210.0f);
    bar.OnMouseMove(56.0f, 205.0f); // still on it
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartSecondArrow);
    // y = 150 is off the second arrow, which covers 200 to 216. Leaving ends the press for good
    // and removes the timer, though the button is still down.
    bar.OnMouseMove(56.0f, 150.0f);
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartNone);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);

    bar.SetValues(0, 100, 90, 1, 10, false);
    // The first press scrolled at once, so its event has to go before the disabled arrow is tried.
    scrolls.clear();
    bar.OnMouseDown(55.0f, 210.0f); // disabled: no press, no timer
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartNone);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(ScrollBarTest, ScheduleShutdownEndsThePress)
{
    bar.SetValues(0, 100, 50, 1, 10, false);
    bar.OnMouseDown(55.0f, 5.0f);
    // The bar must give up its press when the scheduler goes, as no tick would come to end it.
    scheduler.Shutdown();
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartNone);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
}

TEST_F(ScrollBarTest, DestroyingAHeldBarCancelsItsTimer)
{
    // Held by a pointer so that the bar can be destroyed in the middle of a press.
    auto held = std::make_unique<ScrollBar>(owner.Get(), 0, ScrollBar::kVertical);
    held->SetBounds({0.0f, 0.0f, 16.0f, 216.0f});
    held->SetValues(0, 100, 50, 1, 10, false);
    held->OnMouseDown(5.0f, 5.0f);
    EXPECT_EQ(scheduler.GetTimerCount(), 1u);
    held.reset();
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    // Had the timer survived, this would call into the destroyed bar.
    scheduler.AdvanceBy(1000);
}

TEST_F(ScrollBarTest, PressInTheTrackJumpsWithoutAnEvent)
{
    bar.SetValues(0, 1000, 0, 1, 100, false);
    // Track 184, thumb 18.4: a press at 116 puts the thumb's start there.
    bar.OnMouseDown(55.0f, 116.0f);
    // The press is 100 past the track's start at 16. The thumb can travel 184 - 18.4 = 165.6 for
    // 900 positions, so 100 * 900 / 165.6 = 543.4..., cut to 543.
    EXPECT_EQ(bar.GetPosition(), static_cast<int64_t>(100.0 * 900.0 / (184.0 - 18.4)));
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartNone);
    EXPECT_TRUE(scrolls.empty());
    EXPECT_FALSE(project.invalidations.empty());

    // Near the end the position stops at maximum - page.
    bar.OnMouseDown(55.0f, 199.0f);
    // 199 - 16 = 183 would give about 994, beyond the last position of 900.
    EXPECT_EQ(bar.GetPosition(), 900);
    // Above the thumb, back toward the start.
    bar.OnMouseDown(55.0f, 17.0f);
    // One past the track's start gives 900 / 165.6 = 5.4..., cut to 5.
    EXPECT_EQ(bar.GetPosition(), 5);
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(ScrollBarTest, DraggingTheThumbScrollsWithEvents)
{
    bar.SetValues(0, 1000, 0, 1, 100, false);
    bar.OnMouseDown(55.0f, 20.0f); // 4 below the thumb's start
    ASSERT_EQ(bar.GetPressedPart(), ScrollBar::kPartThumb);
    // The grip distance of 4 is kept while dragging, so 120 puts the thumb's start at 116 and
    // gives the same 543 as a track press there.
    bar.OnMouseMove(55.0f, 120.0f); // thumb start to 116
    const auto expected = static_cast<int64_t>(100.0 * 900.0 / (184.0 - 18.4));
    EXPECT_EQ(bar.GetPosition(), expected);
    // x = 70 is outside the bar, which ends at 66. For a drag only the coordinate along the bar
    // counts, so there is no movement and no event.
    bar.OnMouseMove(70.0f, 120.0f); // across does not matter
    bar.OnMouseMove(55.0f, 500.0f);
    EXPECT_EQ(bar.GetPosition(), 900);
    bar.OnMouseMove(55.0f, -50.0f);
    EXPECT_EQ(bar.GetPosition(), 0);
    // Three events for four moves: the sideways one changed nothing. Positions beyond the ends are
    // cut to 900 and 0.
    EXPECT_EQ(scrolls, (std::vector<Scroll>{{0, expected}, {expected, 900}, {900, 0}}));
    bar.OnMouseUp(55.0f, -50.0f);
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartNone);

    // With nothing to scroll the thumb fills the track and takes no drag.
    bar.SetValues(0, 50, 0, 1, 50, false);
    bar.OnMouseDown(55.0f, 100.0f);
    EXPECT_EQ(bar.GetPressedPart(), ScrollBar::kPartNone);
    EXPECT_EQ(bar.GetPosition(), 0);
}

TEST_F(ScrollBarTest, OwnersHandlerHearsEveryScrollBeforeTheBusHandlers)
{
    struct Heard {
        std::vector<Scroll>* all;
        std::vector<Scroll> owners;
        std::size_t busHeardBefore = 0;
    } heard{&scrolls, {}, 0};
    bar.SetOwnerScrolledHandler(
        [](void* context, ScrollBar*, int64_t from, int64_t to) {
            auto* self = static_cast<Heard*>(context);
            // The owner's entry is added before the sizes are compared. In the n-th call the list
            // has n entries; the bus list has n - 1 if the owner is called first, and n if the bus
            // was, which is what gets counted.
            self->owners.emplace_back(from, to);
            self->busHeardBefore += self->all->size() >= self->owners.size() ? 1 : 0;
        },
        &heard);
    bar.SetValues(0, 1000, 0, 1, 100, false);
    EXPECT_TRUE(bar.ScrollForward(5));
    EXPECT_TRUE(bar.ScrollBackward(2));
    // At position 3 the thumb starts at about 16.6, so y = 20 takes hold of it and the following
    // move is a drag.
    bar.OnMouseDown(55.0f, 20.0f);
    bar.OnMouseMove(55.0f, 500.0f);
    bar.OnMouseUp(55.0f, 500.0f);
    const std::vector<Scroll> expected{{0, 5}, {5, 3}, {3, 900}};
    EXPECT_EQ(heard.owners, expected);
    EXPECT_EQ(scrolls, expected);
    EXPECT_EQ(heard.busHeardBefore, 0u);
}

TEST_F(ScrollBarTest, MoveWithoutPressIsAProgrammingError)
{
    TestSupport::RecordingFatalReporter reports;
    // The failure is both reported and thrown, so the caller cannot run on after it.
    EXPECT_THROW(bar.OnMouseMove(1.0f, 1.0f), std::runtime_error);
    EXPECT_TRUE(reports.HasExpression(u"Not implemented."));
}

TEST_F(ScrollBarTest, DrawsTrackButtonsArrowsAndGrip)
{
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    context.colorTable = table.Get();
    // Three different colours are chosen so that a part drawn with the wrong one is noticed.
    bar.SetTrackColor(Color::InactivePanelFace);
    bar.SetFaceColor(Color::ButtonFill);
    bar.SetArrowColor(Color::Foreground);
    bar.SetValues(0, 1000, 0, 1, 100, false);
    const uint32_t theme = application.selectedTheme;
    const uint32_t track = table->GetArgb(Color::InactivePanelFace, theme);
    const uint32_t face = table->GetArgb(Color::ButtonFill, theme);
    const uint32_t arrow = table->GetArgb(Color::Foreground, theme);

    TestSupport::RecordingRenderer renderer;
    bar.Draw(renderer, context);
    const auto fills = renderer.CallsNamed("FillRectangle");
    ASSERT_EQ(fills.size(), 4u); // track, two arrows, thumb
    EXPECT_EQ(fills[0].argb, track);
    EXPECT_EQ(fills[0].rect, bar.GetBounds());
    EXPECT_EQ(fills[0].radius, 3.0f);
    EXPECT_EQ(fills[1].lighting, static_cast<int>(LightingStyle::Vertical));
    // The button is one smaller on all sides than its 16 by 16 arrow square at (50, 0).
    EXPECT_EQ(fills[1].rect, (Rect{51.0f, 1.0f, 14.0f, 14.0f}));
    const auto glyphs = renderer.CallsNamed("FillPolygon");
    ASSERT_EQ(glyphs.size(), 2u);
    // At the start the up arrow is disabled.
    EXPECT_EQ(glyphs[0].argb, BlendArgb(arrow, face, 20));
    EXPECT_EQ(glyphs[1].argb, arrow);
    // The third point is the tip of the down arrow: half across the 16 wide square and 0.8 of the
    // way down it.
    EXPECT_FLOAT_EQ(glyphs[1].points[2].x, 50.0f + 0.5f * 16.0f);
    EXPECT_FLOAT_EQ(glyphs[1].points[2].y, 200.0f + 0.8f * 16.0f);
    // Thumb 18.4 high at 16: grip lines from floor(25.2 - 3) = 22, 3 apart.
    const auto lines = renderer.CallsNamed("DrawPlainLine");
    // Four grip lines, each followed by its highlight, so even indexes are the lines and odd ones
    // the highlights.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].argb, arrow);
    EXPECT_EQ(lines[0].points, (std::vector<Vector>{{50.0f + 3.2f, 22.0f}, {50.0f + 12.8f, 22.0f}}));
    // The fourth line: 22 + 3 * 3 = 31.
    EXPECT_EQ(lines[6].points[0].y, 31.0f);
    // Each line has its highlight one lower and one further right.
    EXPECT_EQ(lines[1].argb, BlendArgb(face, 0xFFFFFFFFu, 50));
    EXPECT_EQ(lines[1].points[0].y, 23.0f);
    EXPECT_FLOAT_EQ(lines[1].points[0].x, 54.2f);

    // Pressed thumb: darker face, grip one lower; noFill leaves only outlines.
    bar.OnMouseDown(55.0f, 20.0f);
    renderer.Clear();
    bar.Draw(renderer, context);
    // Index 3 is the thumb, the last part to be filled.
    EXPECT_EQ(renderer.CallsNamed("FillRectangle")[3].argb, BlendArgb(face, 0xFF000000u, 80));
    EXPECT_EQ(renderer.CallsNamed("DrawPlainLine")[0].points[0].y, 23.0f);
    renderer.Clear();
    context.noFill = true;
    bar.Draw(renderer, context);
    EXPECT_TRUE(renderer.CallsNamed("FillRectangle").empty());
    EXPECT_EQ(renderer.CallsNamed("DrawRectangle").size(), 3u);
}

// The Trends page's charts at night: the scroll bar's face and its track
// dimmed to nearly one black, and the bar vanished.
TEST_F(ScrollBarTest, ThePartsEdgesStandOutFromTheTrackInEveryTheme)
{
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    context.colorTable = table.Get();
    bar.SetTrackColor(Color::Background);
    bar.SetFaceColor(Color::ButtonFill);
    bar.SetArrowColor(Color::Foreground);
    bar.SetValues(0, 1000, 0, 1, 100, false);
    for (int32_t theme = ColorTable::kThemeDay; theme <= ColorTable::kThemeNight; ++theme) {
        SCOPED_TRACE(theme);
        // Set before drawing, because the bar resolves its colours with the application's theme,
        // and the track colour for comparison uses the same number.
        application.selectedTheme = theme;
        const uint32_t track = table->GetArgb(Color::Background, theme);
        TestSupport::RecordingRenderer renderer;
        bar.Draw(renderer, context);
        // The outer edge of the two arrows and the thumb.
        const auto edges = renderer.CallsNamed("DrawRectangle");
        // The loop below relies on two rectangles per part, with the outer edge second. A further
        // DrawRectangle call in the bar would shift the indexes, so the count is asserted first.
        ASSERT_EQ(edges.size(), 6u);
        for (std::size_t i = 1; i < edges.size(); i += 2)
            EXPECT_GE(
                TextContrast::Ratio(TextContrast::LuminanceOfArgb(edges[i].argb), TextContrast::LuminanceOfArgb(track)),
                TextContrast::kMinGraphicRatio);
    }
}

} // namespace
