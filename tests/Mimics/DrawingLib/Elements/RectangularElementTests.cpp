/*
 * Checks how rectangular elements change their geometry, sample a trail, build their transform and
 * draw lock overlay, border and background. The elements come from ElementTestTree, whose shared
 * Log() collects hook calls, redraw requests and property events as strings, so a test can compare
 * a whole sequence at once. The log is shared between tests, so the fixture empties it before each
 * one, and several tests clear it again between steps. Drawing goes to a recording renderer, and
 * expected colours are looked up in the fixture's own table for theme 1.
 */
#include "Mimics/DrawingLib/Elements/ElementTestTree.h"

#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeImage.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Drawing;
using namespace ElementTestTree;

namespace {

// Notes geometry hooks and property events in the shared log.
class GeometryBox : public Box {
public:
    // These entries carry no element name, unlike "A.Invalidate", so with two such boxes in one
    // test the log could not tell them apart.
    void OnGeometryChanging() override { Log().push_back("Changing"); }
    void OnGeometryChanged() override { Log().push_back("Changed"); }
};

// The address of the descriptor identifies the property. The last branch is a catch-all: whatever
// is not width, height or X is logged as "Y", so a test that changes a further property needs a
// branch for it here and in LogChanged.
void LogChanging(void*, Object*, const PropertyChange& change)
{
    Log().push_back(std::string("changing ")
                    + (change.pd == &SizableRectangularElement::WidthPD          ? "Width"
                           : change.pd == &SizableRectangularElement::HeightPD   ? "Height"
                           : change.pd == &MovableSizableRectangularElement::XPD ? "X"
                                                                                 : "Y"));
}
void LogChanged(void*, Object*, const PropertyChange& change)
{
    Log().push_back(std::string("changed ")
                    + (change.pd == &SizableRectangularElement::WidthPD          ? "Width"
                           : change.pd == &SizableRectangularElement::HeightPD   ? "Height"
                           : change.pd == &MovableSizableRectangularElement::XPD ? "X"
                                                                                 : "Y"));
}

class RectangularElementTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }

    TestSupport::FakeDrawingApplication app;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
};

TEST_F(RectangularElementTest, SizeAndPositionChangesFollowTheEventOrder)
{
    ObjectRef<GeometryBox> box = MakeObject<GeometryBox>();
    box->name = "A";
    AddEventHandler<PropertyChangingEvent>(box.Get(), &LogChanging, nullptr);
    AddEventHandler<PropertyChangedEvent>(box.Get(), &LogChanged, nullptr);

    box->SetWidth(100); // unchanged
    // An equal value has to end before the first redraw request, so not even "A.Invalidate" may
    // show up.
    EXPECT_TRUE(Log().empty());
    box->SetSize(40, 20, true);
    // The order is nested: redraw request, hook, both changing events, then the changed events in
    // reverse, hook, redraw request. Width is announced first and confirmed last, and no "changed"
    // goes out before both "changing" events have.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"A.Invalidate", "Changing", "changing Width", "changing Height",
                                        "changed Height", "changed Width", "Changed", "A.Invalidate"}));
    Log().clear();
    box->SetHeight(30);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"A.Invalidate", "Changing", "changing Height", "changed Height", "Changed",
                                        "A.Invalidate"}));
    Log().clear();
    box->SetPosition(5, 6, true);
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"A.Invalidate", "Changing", "changing X", "changing Y", "changed Y",
                                        "changed X", "Changed", "A.Invalidate"}));
    Log().clear();
    // With false as the last argument the new rectangle is stored without hooks, events or redraw.
    // The log stays empty although all four values differ from the previous {5, 6, 40, 30}.
    box->SetBounds({1, 2, 3, 4}, false);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(box->GetRect(), (Rect{1, 2, 3, 4}));

    RemoveEventHandler<PropertyChangingEvent>(box.Get(), &LogChanging, nullptr);
    RemoveEventHandler<PropertyChangedEvent>(box.Get(), &LogChanged, nullptr);
}

TEST_F(RectangularElementTest, TrailSamplesEveryPeriodthPositionPair)
{
    ObjectRef<ElementTestTree::Panel> panel = Make<ElementTestTree::Panel>("P");
    ObjectRef<RotatableBox> box = Make<RotatableBox>("R");
    panel->AppendChild(box.Get());
    box->SetTrailPeriod(2);
    box->StartPlaying();
    std::vector<int> samplePairs;
    for (int pair = 1; pair <= 6; ++pair) {
        // The count is compared across both writes, so it does not matter whether SetX or SetY
        // adds the sample.
        const std::size_t before = panel->positionSamples.size();
        box->SetX(static_cast<float>(pair)); // bindings write X, then Y
        box->SetY(static_cast<float>(pair));
        if (panel->positionSamples.size() != before)
            samplePairs.push_back(pair);
    }
    // The period counts pairs, not single writes. Counting writes with period 2 would sample
    // writes 1, 3, 5 and so on, which is the X write of every pair, and give 1 to 6 here.
    EXPECT_EQ(samplePairs, (std::vector<int>{1, 3, 5}));
    box->StopPlaying();
    // Not playing and no background processing: no samples.
    box->SetPosition(100, 100, true);
    box->SetPosition(200, 200, true);
    // Three is the total from pairs 1, 3 and 5, so neither move after the stop added a sample.
    EXPECT_EQ(panel->positionSamples.size(), 3u);
}

TEST_F(RectangularElementTest, OriginMovesTheElementAndRotationTurnsAboutIt)
{
    ObjectRef<RotatableBox> box = Make<RotatableBox>("R");
    box->SetSize(40, 20, false);
    box->SetPosition(7, 9, false);
    EXPECT_TRUE(box->GetTransform().IsIdentity());
    // The origin is the centre of the box in its container's coordinates. Setting it to 50 with a
    // width of 40 moves the left edge to 50 - 20 = 30, while the size stays.
    ASSERT_TRUE(RotatableRectangularElement::OriginXPD.SetValueFromText(box.Get(), u"50", u"50" + 2));
    EXPECT_EQ(box->GetX(), 30.0f);
    EXPECT_EQ(box->GetOriginX(), 50.0f);

    box->SetRotation(90);
    // The centre is at y = 9 + 20 / 2 = 19. It is the point the box turns about, so the rotation
    // must map it onto itself.
    const Vector origin = box->GetTransform().TransformPoint({50, 19});
    EXPECT_NEAR(origin.x, 50, 1e-4);
    EXPECT_NEAR(origin.y, 19, 1e-4);
}

TEST_F(RectangularElementTest, RevertContainerRotationAndScaling)
{
    ObjectRef<ElementTestTree::Panel> panel = Make<ElementTestTree::Panel>("P");
    ObjectRef<RotatableBox> box = Make<RotatableBox>("R");
    panel->useOverride = true;
    panel->childTransformOverride = Matrix::Rotation(90);
    panel->AppendChild(box.Get());
    box->SetRotation(30);
    box->SetRevertContainerRotation(true);
    // The element's own 30 degrees less the container's 90 give -60, about (50, 50), the centre of
    // a box that still has its initial 100 by 100 size.
    const Matrix expected = Matrix::Rotation(-60, 50, 50);
    const Matrix actual = box->GetTransform();
    // Three points that are not on one line determine an affine map, so agreement here means the
    // two matrices agree everywhere.
    for (const Vector& p : {Vector{0, 0}, Vector{100, 0}, Vector{0, 100}}) {
        EXPECT_NEAR(actual.TransformPoint(p).x, expected.TransformPoint(p).x, 1e-3);
        EXPECT_NEAR(actual.TransformPoint(p).y, expected.TransformPoint(p).y, 1e-3);
    }
    // On screen the element shows turned by its own 30 degrees.
    EXPECT_NEAR((actual * panel->GetChildTransform()).GetRotationAngle(), 30.0f, 1e-3);

    box->SetRevertContainerRotation(false);
    box->SetRevertContainerScaling(true);
    panel->childTransformOverride = Matrix::Scale(2, 4);
    box->SetRotation(0);
    // The element's matrix is the left factor and is applied first, the container's second.
    const Matrix unscaled = box->GetTransform() * panel->GetChildTransform();
    // Taking the difference to the centre drops the translation and leaves the scale. Without the
    // reverting, Scale(2, 4) would turn the offset (50, 50) into (100, 200).
    const Vector corner = unscaled.TransformPoint({100, 100}) - unscaled.TransformPoint({50, 50});
    EXPECT_NEAR(corner.x, 50, 1e-3);
    EXPECT_NEAR(corner.y, 50, 1e-3);
}

TEST_F(RectangularElementTest, OlderRotationNameAndTrailDescriptorsAreFound)
{
    ObjectRef<RotatableBox> box = Make<RotatableBox>("R");
    const char16_t children[] = u"ChildrenRotation";
    // The end pointer excludes the terminator: the name has 16 letters. The older name leads to
    // the same descriptor object as the present one.
    EXPECT_EQ(box->FindPropertyDescriptor(children, children + 16), &RotatableRectangularElement::RotationPD);
    const char16_t trail[] = u"TrailColor";
    EXPECT_EQ(box->FindPropertyDescriptor(trail, trail + 10), &RotatableRectangularElement::TrailColorPD);
    const auto pds = box->GetPropertyDescriptors();
    // The trail colour can be found by name but is left out of the listing, so the listing is not
    // the full set of names that resolve.
    EXPECT_EQ(std::count(pds.begin(), pds.end(), &RotatableRectangularElement::TrailColorPD), 0);
    EXPECT_EQ(std::count(pds.begin(), pds.end(), &RotatableRectangularElement::RotationPD), 1);
    for (const char16_t* name : {u"RectangularElement", u"SizableRectangularElement",
                                 u"MovableSizableRectangularElement", u"RotatableRectangularElement"}) {
        const std::u16string_view view(name);
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(view.data(), view.data() + view.size());
        ASSERT_NE(type, nullptr);
        // These types can be looked up by name, but without a factory they offer no way to create
        // an instance from it.
        EXPECT_EQ(type->GetFactory(), nullptr);
    }
}

TEST_F(RectangularElementTest, TrailResetClearsOnTheRisingEdgeOnly)
{
    ObjectRef<ElementTestTree::Panel> panel = Make<ElementTestTree::Panel>("P");
    ObjectRef<RotatableBox> box = Make<RotatableBox>("R");
    panel->AppendChild(box.Get());
    box->GetHistory().push_back({});
    // The flag was false already, so the entry added above must survive.
    box->SetTrailReset(false);
    EXPECT_EQ(box->GetHistory().size(), 1u);
    Log().clear();
    box->SetTrailReset(true);
    EXPECT_TRUE(box->GetHistory().empty());
    // Clearing the trail asks for a redraw of the element first and of its panel second.
    EXPECT_EQ(Log(), (std::vector<std::string>{"R.Invalidate", "P.Invalidate"}));
    box->GetHistory().push_back({});
    // The flag is still true from before, so there is no rising edge and the new entry stays.
    box->SetTrailReset(true);
    EXPECT_EQ(box->GetHistory().size(), 1u);

    TestSupport::RecordingFatalReporter reports;
    // One history entry is left and the panel does no background processing, which makes the
    // checked expression false. The reporter records this and the test runs on.
    box->StartPlaying(); // a trail outside background processing
    EXPECT_TRUE(reports.HasExpression(
        u"!_history || _history->empty() || (container && container->GetBackgroundProcessing())"));
    box->StopPlaying();
    EXPECT_TRUE(box->GetHistory().empty());
}

TEST_F(RectangularElementTest, LockOverlayDrawsOutlineShadeAndSquareImage)
{
    app.lockImage = TestSupport::FakeImage::Make(24, 24);
    ObjectRef<Box> box = Make<Box>("A");
    box->SetBounds({5, 6, 10, 40}, false);
    TestSupport::RecordingRenderer renderer;
    DrawContext context;
    context.colorTable = table.Get();
    box->DrawLockOverlay(renderer, context);
    EXPECT_EQ(renderer.DrawingCallNames(), (std::vector<std::string>{"DrawRectangle", "FillRectangle", "DrawImage"}));
    const auto outline = renderer.CallsNamed("DrawRectangle").at(0);
    EXPECT_EQ(outline.argb, table->GetArgb(Color::LockOverlay, 1));
    EXPECT_EQ(outline.width, 2.0f);
    EXPECT_EQ(outline.rect, (Rect{5, 6, 10, 40}));
    const auto shade = renderer.CallsNamed("FillRectangle").at(0);
    EXPECT_EQ(shade.argb, table->GetArgbDimmed(Color::LockOverlay, true, 1));
    // The shade lies inside the 2 wide outline: 5 + 2, 6 + 2, 10 - 4 and 40 - 4.
    EXPECT_EQ(shade.rect, (Rect{7, 8, 6, 36}));
    const auto image = renderer.CallsNamed("DrawImage").at(0);
    // The image is a square with the shorter side, 10, as its edge, placed at the top left corner.
    EXPECT_EQ(image.rect, (Rect{5, 6, 10, 10}));

    renderer.Clear();
    // This switches off the image alone; outline and shade are still drawn.
    box->SetLockOverlayVisible(false);
    box->DrawLockOverlay(renderer, context);
    EXPECT_EQ(renderer.DrawingCallNames(), (std::vector<std::string>{"DrawRectangle", "FillRectangle"}));
}

TEST_F(RectangularElementTest, BorderAndBackgroundUseTheResolvedColours)
{
    ObjectRef<Box> box = Make<Box>("A");
    box->SetBounds({0, 0, 20, 10}, false);
    TestSupport::RecordingRenderer renderer;
    DrawContext context;
    context.colorTable = table.Get();
    box->DrawBorder(renderer, context, 2, Color::Blue, LineStyle::Sunken, 3);
    box->FillBackground(renderer, context, 2, Color::Green, FillPattern::Solid, Color::Red, LightingStyle::Vertical, 3);
    box->FillBackground(renderer, context, 2, Color::Transparent, FillPattern::Solid, Color::Red, LightingStyle::None,
                        1);
    // Two backgrounds were requested but one is recorded, because a transparent colour draws
    // nothing.
    ASSERT_EQ(renderer.DrawingCallNames(), (std::vector<std::string>{"DrawRectangle", "FillRectangle"}));
    const auto border = renderer.CallsNamed("DrawRectangle").at(0);
    EXPECT_EQ(border.argb, table->GetArgb(Color::Blue, 1));
    EXPECT_EQ(border.lineStyle, static_cast<int>(LineStyle::Sunken));
    EXPECT_EQ(border.radius, 3.0f);
    const auto fill = renderer.CallsNamed("FillRectangle").at(0);
    EXPECT_EQ(fill.argb, table->GetArgb(Color::Green, 1));
    EXPECT_EQ(fill.lightingAlpha, table->GetLuminance(Color::Intensity3DEffect, 1));
    // The fill starts 0.07 under the 2 wide border instead of at its inner edge: 2 - 0.07 = 1.93,
    // and 20 - 2 * 1.93 = 16.14.
    EXPECT_NEAR(fill.rect.x, 1.93f, 1e-5);
    EXPECT_NEAR(fill.rect.width, 16.14f, 1e-4);
    // The fill's corner follows the inside of the border: radius 3 less the width 2.
    EXPECT_EQ(fill.radius, 1.0f);
}

} // namespace
