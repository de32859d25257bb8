/*
 * Exercises an interactive map element from page XML through mouse input to drawn trails. The page
 * tests load XML into an element tree and inspect it, and one writes it back. The MapTest fixture
 * puts a map in a playing page with a hand-advanced scheduler, feeds it mouse events directly and
 * reads the outcome from camera values, recorded channel writes and the child transform.
 * MapTrailTest adds a panel as the map's child and a manual clock, so the tests decide when each
 * sample is taken. Drawing is judged by recorded renderer calls, not by pixels.
 */
#include "MapTestSupport.h"
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/ElementTreePainter.h"
#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Host/BackgroundElements.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "TestSupport/ManualScheduler.h"
#include "platform/SystemMessages.h"

#include <algorithm>
#include <limits>
#include <string>

#include <cmath>

using namespace Drawing;
using namespace XmlTests;
using MapTests::BindChannel;

namespace {

// Checks each axis on its own, so a failure shows which coordinate is off. The failure is reported
// at these lines, not at the caller's.
void ExpectNear(Vector actual, Vector expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The closing comparison is against the file's own bytes, so a change in attribute order, spacing
// or number format fails it even when every value was read correctly.
TEST(MapPageFileTest, ReadsCameraAndChildrenAndWritesThePageBackUnchanged)
{
    TestSupport::FakeDrawingApplication application;
    const std::vector<uint8_t> bytes = ReadDataFile("project-map.vemx");
    const ObjectRef<ProjectRootElement> root = ShapeTests::LoadPage(bytes);
    ASSERT_EQ(root->GetChildren().size(), 2u);
    auto* map = dynamic_cast<Map*>(root->GetChildren()[0].Get());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetIdentifier(), 3u);
    EXPECT_EQ(map->GetCameraX(), 500.0f);
    EXPECT_EQ(map->GetCameraRotation(), 30.0f);
    EXPECT_EQ(map->GetCameraViewWidth(), 800.0f);
    EXPECT_TRUE(map->GetCameraLockY());
    EXPECT_EQ(map->GetBorderWidth(), 3.0f);
    EXPECT_TRUE(map->GetBackgroundProcessing());
    ASSERT_EQ(map->GetChildren().size(), 2u);
    auto* vessel = dynamic_cast<Drawing::Panel*>(map->GetChildren()[0].Get());
    ASSERT_NE(vessel, nullptr);
    EXPECT_EQ(vessel->GetTrailType(), TrailType::LinesWithDot);
    EXPECT_EQ(vessel->GetTrailLength(), 60u);
    auto* second = dynamic_cast<Map*>(root->GetChildren()[1].Get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetProjectionType(), ProjectionType::Perspective);
    EXPECT_EQ(second->GetBorderWidth(), 2.0f);
    EXPECT_EQ(second->GetCameraViewWidth(), 1000.0f);
    EXPECT_EQ(WriteDocument(root.Get()), AsString(bytes));
}

// The three outline attributes must land in the border properties, which are the only ones read
// back here.
TEST(MapPageFileTest, OlderOutlineNamesSetTheBorder)
{
    TestSupport::FakeDrawingApplication application;
    const ObjectRef<ProjectRootElement> root = ShapeTests::LoadPage(
        XmlTests::Bytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement><Children>"
                        "<Map OutlineColor=\"AlarmRed\" OutlineWidth=\"5\" OutlineStyle=\"Dashed\"/>"
                        "</Children></ProjectRootElement>"));
    auto* map = dynamic_cast<Map*>(root->GetChildren().at(0).Get());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetBorderColor(), Color::AlarmRed);
    EXPECT_EQ(map->GetBorderWidth(), 5.0f);
    EXPECT_EQ(map->GetBorderStyle(), LineStyle::Dashed);
}

TEST(MapPageFileTest, BackgroundMapIsReadOnceAndSharedByLaterLoadsOfItsPage)
{
    BackgroundElements shared;
    TestSupport::FakeDrawingApplication application;
    application.backgroundElements = &shared;
    // The first two maps spell the attribute name and its value in different case, and both must
    // be taken as background maps. The third repeats Identifier 2 without the flag, to show that
    // the identifier alone does not make a map shared.
    const std::vector<uint8_t> bytes = XmlTests::Bytes(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement><Children>"
        "<Map backgroundprocessing=\"true\" Identifier=\"2\"><Children><Rectangle X=\"5\"/></Children></Map>"
        "<Map BackgroundProcessing=\"True\"/>"
        "<Map Identifier=\"2\"/>"
        "</Children></ProjectRootElement>");
    const ObjectRef<ProjectRootElement> first = ShapeTests::LoadPage(bytes);
    ASSERT_EQ(first->GetChildren().size(), 3u);
    auto* shown = dynamic_cast<Map*>(first->GetChildren()[0].Get());
    ASSERT_NE(shown, nullptr);
    // The table's key is the page path, an underscore and the identifier. A map without an
    // Identifier is filed under 0, so this page yields keys ending in "_2" and "_0".
    EXPECT_EQ(shared.Find(std::u16string(ShapeTests::kShapePagePath) + u"_2"), shown);
    EXPECT_EQ(shared.Find(std::u16string(ShapeTests::kShapePagePath) + u"_0"), first->GetChildren()[1].Get());
    shown->GetChildren()[0]->SetVisible(false); // state the next load must keep

    const ObjectRef<ProjectRootElement> second = ShapeTests::LoadPage(bytes);
    ASSERT_EQ(second->GetChildren().size(), 3u);
    // Pointer identity is the point: the second load takes the existing map over with its state
    // and makes itself the container, instead of building an equal map.
    EXPECT_EQ(second->GetChildren()[0].Get(), shown);
    ASSERT_EQ(shown->GetChildren().size(), 1u); // not read a second time
    EXPECT_FALSE(shown->GetChildren()[0]->GetVisible());
    EXPECT_EQ(shown->GetContainer(), static_cast<IContainer*>(second.Get()));
    EXPECT_EQ(first->GetChildren().size(), 1u);                               // the shared maps left the first page
    EXPECT_NE(second->GetChildren()[2].Get(), first->GetChildren()[0].Get()); // not shared without the flag

    // Without the host's table every load reads its own.
    application.backgroundElements = nullptr;
    const ObjectRef<ProjectRootElement> third = ShapeTests::LoadPage(bytes);
    EXPECT_NE(third->GetChildren()[0].Get(), shown);
    // Detaches the shared maps from the second page before the table gives up its references to
    // them.
    second->RemoveAllChildren();
    shared.Clear();
}

// The map covers (100, 50) to (500, 350), so its centre is (300, 200). With a view width of 400 on
// a 400 wide element the scale is 1, and a drag of 10 units moves the camera by 10 map units. The
// numbers expected in the tests below rest on this geometry.
class MapTest : public ShapeTests::ShownShapeTest<Map> {
protected:
    MapTest()
    {
        application.scheduler = &scheduler;
        shape->SetBounds({100, 50, 400, 300}, false);
        shape->SetCameraViewWidth(400);
        root->StartPlaying();
        // Setting up the shape and starting play may already have asked for redraws. Dropping them
        // leaves a test with only the ones it causes.
        project.invalidations.clear();
    }
    // Play must stop here, while the scheduler still exists: it is a member of this class and is
    // destroyed before the inherited application that points to it.
    ~MapTest() override { root->StopPlaying(); }

    // A point of the element mapped into the map.
    Vector ToMap(Vector point) const { return shape->GetChildTransform().Inverted().TransformPoint(point); }
    // Presses, moves to the midpoint and then to the end, without releasing. The caller ends the
    // pan, with OnMouseUp or OnCaptureLost. The midpoint move makes a pan that adds up its steps
    // wrongly visible in the final camera position.
    void Drag(Vector from, Vector to)
    {
        Element* capture = nullptr;
        shape->OnMouseDown(&window, true, from.x, from.y, capture);
        ASSERT_EQ(capture, shape.Get());
        shape->OnMouseMove(&window, true, (from.x + to.x) / 2, (from.y + to.y) / 2);
        shape->OnMouseMove(&window, true, to.x, to.y);
    }

    TestSupport::ManualScheduler scheduler;
};

TEST_F(MapTest, CameraPointIsDrawnAtTheCentreScaledAndRotated)
{
    shape->SetCameraX(1000);
    shape->SetCameraY(-200);
    // With no rotation the camera point falls on the element's centre, 100 + 400 / 2 = 300 and 50
    // + 300 / 2 = 200.
    ExpectNear(shape->GetChildTransform().TransformPoint({1000, -200}), {300, 200});
    // One map unit is one unit of the element while the view is as wide as it.
    ExpectNear(shape->GetChildTransform().TransformPoint({1010, -200}), {310, 200});
    // The scale is element width over view width, 400 / 800 = 0.5, so a point 10 map units from
    // the camera lands 5 from the centre.
    shape->SetCameraViewWidth(800);
    ExpectNear(shape->GetChildTransform().TransformPoint({1010, -200}), {305, 200});
    // A quarter turn carries the offset (5, 0) to (0, 5), which also fixes the direction of
    // positive rotation.
    shape->SetCameraRotation(90);
    ExpectNear(shape->GetChildTransform().TransformPoint({1010, -200}), {300, 205});
    // The clip is the bounds less the border on each side. A border of 2 gives 100 + 2 = 102 and
    // 400 - 2 * 2 = 396; without a border it is the full bounds.
    EXPECT_EQ(shape->GetClipRect(), (Rect{102, 52, 396, 296}));
    shape->SetBorderWidth(0);
    EXPECT_EQ(shape->GetClipRect(), (Rect{100, 50, 400, 300}));
}

TEST_F(MapTest, DraggingMovesTheCameraAgainstThePointer)
{
    Drag({300, 200}, {310, 200});
    EXPECT_FLOAT_EQ(shape->GetCameraX(), -10.0f);
    EXPECT_FLOAT_EQ(shape->GetCameraY(), 0.0f);
    EXPECT_TRUE(shape->IsPanning());
    shape->OnMouseUp(&window, true, 310, 200);
    EXPECT_FALSE(shape->IsPanning());

    // The map point under the pointer stays under it, rotated and zoomed too.
    shape->SetCameraRotation(30);
    shape->SetCameraViewWidth(1000);
    // Remembers the map point under the press. The same map point must be found under the pointer
    // at the end of the drag, which holds for any angle and scale without working out the camera
    // position by hand. The wider tolerance leaves room for float rounding through the rotation.
    const Vector grabbed = ToMap({250, 120});
    Drag({250, 120}, {330, 170});
    ExpectNear(ToMap({330, 170}), grabbed, 1e-2f);
    shape->OnMouseUp(&window, true, 330, 170);
}

TEST_F(MapTest, PressesOutsidePlayModeOrTheRectangleAreNotTaken)
{
    Element* capture = nullptr;
    // This point is inside the map, so only the play flag, false here, can refuse the press. The
    // next press is in play mode but left of and above the bounds.
    shape->OnMouseDown(&window, false, 300, 200, capture);
    EXPECT_EQ(capture, nullptr);
    shape->OnMouseDown(&window, true, 50, 20, capture);
    EXPECT_EQ(capture, nullptr);
    // A move with no accepted press before it must not pan.
    shape->OnMouseMove(&window, true, 80, 20);
    EXPECT_EQ(shape->GetCameraX(), 0.0f);
}

TEST_F(MapTest, BoundValuesWaitForTheDragAndTheReleaseWritesBothBack)
{
    const auto x = BindChannel(*shape, u"CameraX", 11);
    const auto y = BindChannel(*shape, u"CameraY", 12);
    shape->SetCameraLockX(true);
    // The pointer moves by (20, 30). X is locked and stays at 0, while Y goes to 0 - 30 = -30.
    Drag({300, 200}, {320, 230});
    EXPECT_EQ(shape->GetCameraX(), 0.0f); // locked
    EXPECT_FLOAT_EQ(shape->GetCameraY(), -30.0f);
    y->Deliver(500); // a channel update during the drag is dropped
    EXPECT_FLOAT_EQ(shape->GetCameraY(), -30.0f);
    shape->OnMouseUp(&window, true, 320, 230);
    // The locked axis is written as well, with its unchanged value, and X goes before Y.
    EXPECT_EQ(application.channelWrites, (std::vector<std::pair<int32_t, double>>{{11, 0.0}, {12, -30.0}}));
    y->Deliver(500);
    EXPECT_EQ(shape->GetCameraY(), 500.0f);
}

// A pan whose release never comes (its page stopped mid-drag, another window
// took the pointer): the camera values are not written, the camera goes back
// to where the pan began and the map follows its channels again.
TEST_F(MapTest, APanWithoutItsReleaseEndsUnwrittenWhenTheCaptureIsTakenBack)
{
    BindChannel(*shape, u"CameraX", 11);
    const auto y = BindChannel(*shape, u"CameraY", 12);
    shape->SetCameraX(40);
    shape->SetCameraY(-20);
    // This drag of (20, 30) would leave the camera at (20, -50). Losing the capture must bring
    // back (40, -20), the values from before the press.
    Drag({300, 200}, {320, 230});
    ASSERT_TRUE(shape->IsPanning());
    shape->OnCaptureLost(&window);
    EXPECT_FALSE(shape->IsPanning());
    EXPECT_TRUE(application.channelWrites.empty());
    EXPECT_EQ(shape->GetCameraX(), 40.0f);
    EXPECT_EQ(shape->GetCameraY(), -20.0f);
    y->Deliver(500);
    EXPECT_EQ(shape->GetCameraY(), 500.0f);
}

TEST_F(MapTest, FailedWriteBackIsThrownAndEndsThePan)
{
    BindChannel(*shape, u"CameraX", 7);
    BindChannel(*shape, u"CameraY", 8);
    application.channelWriteResult = E_FAIL;
    // Dragging 5 to the left moves the camera to X = 5, the value named in the message below.
    Drag({300, 200}, {295, 200});
    try {
        shape->OnMouseUp(&window, true, 295, 200);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(std::u16string(error.GetMessage().View()),
                  u"Could not write 5 to channel 7 (" + platform::HResultErrorText(static_cast<uint32_t>(E_FAIL))
                      + u").");
    }
    // The failed write to channel 7 ends the write-back, so channel 8 is never tried.
    EXPECT_EQ(application.channelWrites.size(), 1u);
    EXPECT_FALSE(shape->IsPanning());
    // Setters are ignored during a pan when the value is bound, so a value that gets through shows
    // that the pan ended despite the exception.
    shape->SetCameraX(42);
    EXPECT_EQ(shape->GetCameraX(), 42.0f);
}

TEST_F(MapTest, WheelZoomsAboutThePointerAndWritesBackAfterAPause)
{
    BindChannel(*shape, u"CameraViewWidth", 1);
    BindChannel(*shape, u"CameraX", 2);
    BindChannel(*shape, u"CameraY", 3);
    // The pointer is away from the centre on purpose. Zooming about it then has to move the camera
    // too; at the centre (300, 200) the view width alone would be enough.
    const Vector pointer{150, 100};
    const Vector under = ToMap(pointer);
    EXPECT_TRUE(shape->OnMouseWheel(&window, true, pointer.x, pointer.y, 120));
    // One step of 120 multiplies the view width by 2/3, from 400 to about 266.67. A step of -120
    // multiplies by 3/2 and returns to 400.
    EXPECT_FLOAT_EQ(shape->GetCameraViewWidth(), 400.0f * 2.0f / 3.0f);
    ExpectNear(ToMap(pointer), under);
    EXPECT_TRUE(shape->IsZooming());
    shape->SetCameraViewWidth(900); // bound values wait for the write-back
    shape->SetCameraX(900);
    EXPECT_FLOAT_EQ(shape->GetCameraViewWidth(), 400.0f * 2.0f / 3.0f);

    scheduler.AdvanceBy(300);
    EXPECT_TRUE(shape->OnMouseWheel(&window, true, pointer.x, pointer.y, -120)); // zooms back out
    EXPECT_NEAR(shape->GetCameraViewWidth(), 400.0f, 1e-3f);
    ExpectNear(ToMap(pointer), under);
    // The second step restarts the pause. Now 600 ms have passed since the first step but only 300
    // since the second, so nothing is written yet; the next 250 ms bring that to 550, past the 500
    // ms limit.
    scheduler.AdvanceBy(300);
    EXPECT_TRUE(application.channelWrites.empty()); // 500 ms after the last step
    scheduler.AdvanceBy(250);
    ASSERT_EQ(application.channelWrites.size(), 3u);
    // The order is fixed: view width, then X, then Y, in one write-back for both wheel steps.
    EXPECT_EQ(application.channelWrites[0].first, 1);
    EXPECT_NEAR(application.channelWrites[0].second, 400.0, 1e-3);
    EXPECT_EQ(application.channelWrites[1].first, 2);
    EXPECT_EQ(application.channelWrites[2].first, 3);
    EXPECT_FALSE(shape->IsZooming());
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
}

TEST_F(MapTest, APageLeftDuringTheWheelPauseEndsTheZoomWithoutWriting)
{
    BindChannel(*shape, u"CameraViewWidth", 1);
    EXPECT_TRUE(shape->OnMouseWheel(&window, true, 150, 100, 120));
    // Stops play inside the 500 ms pause. Advancing by 600 ms would fire a timer that was left
    // running, so the empty write list and the timer count both show that it was cancelled.
    root->StopPlaying();
    scheduler.AdvanceBy(600);
    EXPECT_TRUE(application.channelWrites.empty());
    EXPECT_FALSE(shape->IsZooming());
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    // The next load's channel values reach the camera again.
    root->StartPlaying();
    // A zoom in progress would hold these values back, so their arrival proves that its state was
    // cleared along with the timer.
    shape->SetCameraViewWidth(900);
    shape->SetCameraX(12);
    EXPECT_EQ(shape->GetCameraViewWidth(), 900.0f);
    EXPECT_EQ(shape->GetCameraX(), 12.0f);
}

TEST_F(MapTest, LockedViewWidthTakesTheWheelWithoutZooming)
{
    shape->SetCameraLockViewWidth(true);
    // The wheel event is still reported as handled, although the lock leaves width, camera and
    // timers untouched.
    EXPECT_TRUE(shape->OnMouseWheel(&window, true, 150, 100, 120));
    EXPECT_EQ(shape->GetCameraViewWidth(), 400.0f);
    EXPECT_EQ(shape->GetCameraX(), 0.0f);
    EXPECT_FALSE(shape->IsZooming());
    shape->SetCameraLockViewWidth(false);
    EXPECT_TRUE(shape->OnMouseWheel(&window, false, 150, 100, 120)); // not playing: handled, nothing else
    EXPECT_EQ(shape->GetCameraViewWidth(), 400.0f);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
}

namespace {

// The window's painter: children only where their container shows them.
class TreePainter final : public ElementTreePainter {
public:
    explicit TreePainter(const DrawContext& context)
        : _context(context)
    {}
    // Gives the same context for whatever element is asked about. The test draws the map directly
    // with that context too, so the two call lists can be compared.
    DrawContext BuildDrawContext(Element*) override { return _context; }

private:
    DrawContext _context;
};

} // namespace

// A camera that sees no width has no scale to show the map with: the map
// keeps its own background and border and shows no children, and every
// transform stays finite.
TEST_F(MapTest, ViewWidthWithoutAFiniteScaleShowsNoChildren)
{
    // Dividing the element width by either zero gives an infinity, and 400 divided by the smallest
    // denormal float overflows to one. The last value shows that a test for zero alone would not
    // be enough.
    const float viewWidths[] = {0.0f, -0.0f, std::numeric_limits<float>::denorm_min()};
    for (const float viewWidth : viewWidths) {
        SCOPED_TRACE(viewWidth);
        auto child = MakeObject<Drawing::Rectangle>();
        child->SetBounds({-5, -5, 10, 10}, false);
        shape->AppendChild(child.Get());
        shape->SetCameraViewWidth(viewWidth);

        const Matrix m = shape->GetChildTransform();
        for (const float value : {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy})
            EXPECT_TRUE(std::isfinite(value)) << value;
        EXPECT_FALSE(shape->ShowsChildren());

        TestSupport::RecordingRenderer renderer;
        TreePainter(context).DrawElement(shape.Get(), renderer);
        std::vector<std::string> names;
        // The painter adds transform, clip and update region calls of its own around the elements.
        // Without them, what remains must equal the map's own drawing; a call from the rectangle
        // would make the lists differ.
        for (const auto& call : renderer.calls) {
            if (call.name != "IsInUpdateRegion" && call.name.find("Transform") == std::string::npos
                && call.name.find("Clip") == std::string::npos)
                names.push_back(call.name);
        }
        TestSupport::RecordingRenderer mapOnly;
        shape->Draw(mapOnly, context);
        std::vector<std::string> mapNames;
        for (const auto& call : mapOnly.calls) {
            if (call.name != "IsInUpdateRegion")
                mapNames.push_back(call.name);
        }
        EXPECT_EQ(names, mapNames);

        // Nothing under the pointer to zoom about.
        EXPECT_TRUE(shape->OnMouseWheel(&window, true, 150, 100, 120));
        EXPECT_EQ(shape->GetCameraX(), 0.0f);
        EXPECT_FALSE(shape->IsZooming());
        EXPECT_EQ(scheduler.GetTimerCount(), 0u);

        // A usable width brings the children back. The rectangle is then removed so that the next
        // value starts with an empty map.
        shape->SetCameraViewWidth(400);
        EXPECT_TRUE(shape->ShowsChildren());
        shape->RemoveChild(child.Get());
    }
}

TEST_F(MapTest, FailedZoomWriteBackIsShownByThePagesWindowAndEndsTheZoom)
{
    BindChannel(*shape, u"CameraViewWidth", 1);
    application.channelWriteResult = E_FAIL;
    shape->OnMouseWheel(&window, true, 300, 200, 120);
    // The timer has no caller to throw to: the operator is told instead.
    EXPECT_NO_THROW(scheduler.AdvanceBy(600));
    ASSERT_EQ(window.messages.size(), 1u);
    // A reverse search limited to position 0 matches only at the start, so this is a prefix test.
    // The rest of the message is left open.
    EXPECT_EQ(window.messages[0].rfind(u"Could not write ", 0), 0u);
    EXPECT_FALSE(shape->IsZooming());
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    shape->SetCameraViewWidth(123);
    EXPECT_EQ(shape->GetCameraViewWidth(), 123.0f);
}

// The vessel is 10 by 10 and starts at (-5, -5), which puts its centre on the map's origin.
// Samples record that centre, not the top left corner, so X = 5 is sampled as 10.
class MapTrailTest : public MapTest {
protected:
    MapTrailTest()
    {
        vessel->SetBounds({-5, -5, 10, 10}, false);
        vessel->SetTrailPeriod(1);
        vessel->SetTrailLength(10);
        vessel->SetTrailType(TrailType::Lines);
        vessel->SetTrailColor(Color::AlarmRed);
        shape->AppendChild(vessel.Get());
        project.invalidations.clear();
    }
    // Runs before the members and the base class are torn down, so the vessel leaves the map while
    // the map, the clock and the page are still there.
    ~MapTrailTest() override { shape->RemoveChild(vessel.Get()); }

    // The vessel's origin moves to (x, y) and the vessel reports it, as
    // it does for every TrailPeriod-th pair of position updates.
    void MoveTo(float x, float y, int64_t afterMs = 1000)
    {
        clock.nowMs += afterMs;
        // Takes half the size off to put the centre at (x, y). The sample is then requested
        // explicitly, so a call does not depend on how position updates are paired.
        vessel->SetPosition(x - 5, y - 5, false);
        shape->OnChildPositionSample(vessel.Get());
    }
    std::vector<Vector> TrailPoints() const
    {
        std::vector<Vector> points;
        for (const auto& sample : vessel->GetHistory())
            points.push_back(sample.position);
        return points;
    }

    MapTests::ManualClock clock;
    ObjectRef<Drawing::Panel> vessel = MakeObject<Drawing::Panel>();
};

TEST_F(MapTrailTest, PairsOfPositionUpdatesBecomeSamples)
{
    // Bindings write X and Y one after the other.
    vessel->SetX(5);
    // Completes the first pair: X = 5 and Y = 15 put the centre at (10, 20). Nothing is sampled
    // after X alone, or (10, 0) would be in the list.
    vessel->SetY(15);
    vessel->SetX(15);
    vessel->SetY(25);
    EXPECT_EQ(TrailPoints(), (std::vector<Vector>{{10, 20}, {20, 30}}));
}

// Bindings write only the axes that changed: a move along one axis is a
// move too, and a lone one leaves the pairs after it in step.
TEST_F(MapTrailTest, EveryMoveBecomesASample)
{
    enum class Axis { X, Y, Both };
    struct Write {
        Axis axis;
        float value;
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        std::vector<Vector> samples;
    };
    // A first write to one axis waits for the other. If the same axis is written again instead,
    // the position after that second write is sampled and the write waits in turn. For X = 5, 15,
    // 25 this gives (20, 0) and (30, 0), with no sample at (10, 0). In the third case Y = 15 then
    // pairs with the waiting X = 15 for (20, 20), and the last two writes form a normal pair.
    // SetPosition changes both axes and samples at once.
    const Case cases[] = {
        {"X only", {{Axis::X, 5}, {Axis::X, 15}, {Axis::X, 25}}, {{20, 0}, {30, 0}}},
        {"Y only", {{Axis::Y, 5}, {Axis::Y, 15}, {Axis::Y, 25}}, {{0, 20}, {0, 30}}},
        {"pairs after a lone X",
         {{Axis::X, 5}, {Axis::X, 15}, {Axis::Y, 15}, {Axis::X, 25}, {Axis::Y, 25}},
         {{20, 0}, {20, 20}, {30, 30}}},
        {"both at once", {{Axis::Both, 5}, {Axis::Both, 15}}, {{10, 10}, {20, 20}}},
        {"pairs", {{Axis::X, 5}, {Axis::Y, 5}, {Axis::X, 15}, {Axis::Y, 15}}, {{10, 10}, {20, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new panel, since the history and a half-finished pair belong to the
        // old one. The old panel is removed first, while the member still refers to it; the
        // fixture's destructor later removes whichever panel is current.
        shape->RemoveChild(vessel.Get());
        vessel = MakeObject<Drawing::Panel>();
        vessel->SetBounds({-5, -5, 10, 10}, false);
        vessel->SetTrailPeriod(1);
        vessel->SetTrailLength(10);
        shape->AppendChild(vessel.Get());
        for (const Write& w : c.writes) {
            clock.nowMs += 100;
            if (w.axis == Axis::X)
                vessel->SetX(w.value);
            else if (w.axis == Axis::Y)
                vessel->SetY(w.value);
            else
                vessel->SetPosition(w.value, w.value, true);
        }
        EXPECT_EQ(TrailPoints(), c.samples);
    }
}

TEST_F(MapTrailTest, SamplesPositionsAndRedrawsEachNewSegment)
{
    MoveTo(10, 0);
    MoveTo(20, 0);
    MoveTo(20, 10);
    EXPECT_EQ(TrailPoints(), (std::vector<Vector>{{10, 0}, {20, 0}, {20, 10}}));
    // The newest segment, grown by 1.5 map units, in element coordinates.
    const Rect last = Redrawn().back();
    // The segment runs from (20, 0) to (20, 10). Adding the centre (300, 200) at scale 1 and
    // growing it by 1.5 on each side gives x = 318.5, y = 198.5 and a height of 13.
    EXPECT_NEAR(last.x, 300 + 20 - 1.5f, 1e-3f);
    EXPECT_NEAR(last.y, 200 + 0 - 1.5f, 1e-3f);
    EXPECT_NEAR(last.height, 10 + 3.0f, 1e-3f);
}

TEST_F(MapTrailTest, StandingStillRenewsTheNewestSampleAndTheTrailShrinksAway)
{
    MoveTo(10, 0);
    MoveTo(20, 0);
    // Twelve samples at one place add no points. By the end (10, 0) is 13 seconds old and has
    // dropped out of the trail, while (20, 0) remains because it keeps being renewed.
    for (int i = 0; i < 12; ++i) {
        clock.nowMs += 1000;
        shape->OnChildPositionSample(vessel.Get());
    }
    EXPECT_EQ(TrailPoints(), (std::vector<Vector>{{20, 0}}));
}

TEST_F(MapTrailTest, HiddenTrailKeepsSamplingWithoutRedraws)
{
    vessel->SetTrailHidden(true);
    // Hiding the trail may itself ask for a redraw, so the list is cleared before the moves that
    // must not cause one.
    project.invalidations.clear();
    MoveTo(10, 0);
    MoveTo(20, 0);
    EXPECT_EQ(TrailPoints().size(), 2u);
    EXPECT_TRUE(Redrawn().empty());
}

TEST_F(MapTrailTest, WholeTrailsAfterARedrawOfTheMapThenSegmentsInTheUpdateRegion)
{
    MoveTo(10, 0);
    MoveTo(20, 0);
    MoveTo(30, 0);
    vessel->SetTrailType(TrailType::LinesWithDot);
    shape->Invalidate();
    // Each call draws the whole tree and so moves the map's redraw state on. The two expectations
    // below therefore depend on their order. Only the calls that make up trails and dots are kept.
    auto trailCalls = [&] {
        TestSupport::RecordingRenderer renderer;
        MapTests::DrawTree(*shape, renderer, context);
        std::vector<std::string> names;
        for (const auto& call : renderer.calls) {
            if (call.name == "DrawPolyline" || call.name == "FillGeometry" || call.name == "DrawPlainLine")
                names.push_back(call.name);
        }
        return names;
    };
    // Three samples make two segments. The whole trail is one polyline and one fill for the dots;
    // drawn by segment it is a line and a fill for each of the two.
    EXPECT_EQ(trailCalls(), (std::vector<std::string>{"DrawPolyline", "FillGeometry"}));
    // The second whole pass was the after-children one; now segment by segment.
    EXPECT_EQ(trailCalls(),
              (std::vector<std::string>{"DrawPlainLine", "FillGeometry", "DrawPlainLine", "FillGeometry"}));
}

TEST_F(MapTrailTest, TrailLinesAreOneScreenUnitWideInTheTrailColour)
{
    shape->SetCameraViewWidth(800); // half size on screen
    MoveTo(10, 0);
    MoveTo(20, 0);
    shape->Invalidate();
    TestSupport::RecordingRenderer renderer;
    MapTests::DrawTree(*shape, renderer, context);
    const auto line = std::find_if(renderer.calls.begin(), renderer.calls.end(),
                                   [](const auto& call) { return call.name == "DrawPolyline"; });
    ASSERT_NE(line, renderer.calls.end());
    // The line is drawn under the child transform, so its width is in map units. At a view width
    // of 800 on 400 units one screen unit is 800 / 400 = 2 map units.
    EXPECT_FLOAT_EQ(line->width, 2.0f);
    EXPECT_EQ(line->argb, Argb(Color::AlarmRed));
    // The points stay in map coordinates too; the transform does the scaling, not the trail code.
    EXPECT_EQ(line->points, (std::vector<Vector>{{10, 0}, {20, 0}}));
}

} // namespace
