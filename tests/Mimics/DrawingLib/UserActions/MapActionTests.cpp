#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/FrameTestSupport.h"
#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ClearTrailUserAction.h"
#include "Mimics/DrawingLib/UserActions/MapPZRUserAction.h"
#include "Mimics/DrawingLib/UserActions/ResetMapCameraRotationUserAction.h"
#include "Mimics/DrawingLib/UserActions/ResetMapCameraUserAction.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Drawing;

namespace {

class MapActionTest : public testing::Test {
protected:
    MapActionTest()
    {
        application.scheduler = &scheduler;
        project.root = root.Get();
        project.playWindows = {&window};
        panel->SetBounds({0, 0, 1000, 1000}, false);
        button->SetBounds({100, 100, 20, 20}, false);
        far->SetBounds({400, 100, 100, 100}, false);
        near->SetBounds({150, 150, 100, 100}, false);
        root->AppendChild(panel.Get());
        panel->AppendChild(far.Get());
        panel->AppendChild(near.Get());
        panel->AppendChild(button.Get());
        root->AttachProjectOrFrame(&project);
        root->StartPlaying();
    }
    ~MapActionTest() override
    {
        for (const ObjectRef<UserAction>& action : actions)
            action->DetachFromOwner(button.Get());
        root->StopPlaying();
        root->DetachProjectOrFrame(&project);
    }

    template <class Action>
    ObjectRef<Action> Make(int32_t mapIdentifier = -1)
    {
        auto action = MakeObject<Action>();
        action->SetMapIdentifier(mapIdentifier);
        action->AttachToOwner(button.Get());
        actions.emplace_back(action.Get());
        return action;
    }
    void Run(UserAction& action) { action.Execute(&application, &window, &project); }
    std::u16string Describe(const UserAction& action)
    {
        StringBuffer text;
        action.GetDescription(text);
        return std::u16string(text.View());
    }
    std::u16string FailureOf(UserAction& action)
    {
        try {
            Run(action);
        } catch (const Exception& error) {
            return std::u16string(error.GetMessage().View());
        }
        return u"no failure";
    }

    TestSupport::FakeDrawingApplication application;
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
    ObjectRef<Drawing::Panel> panel = MakeObject<Drawing::Panel>();
    ObjectRef<Rectangle> button = MakeObject<Rectangle>();
    ObjectRef<Map> far = MakeObject<Map>();
    ObjectRef<Map> near = MakeObject<Map>();
    std::vector<ObjectRef<UserAction>> actions;
};

TEST_F(MapActionTest, RegisteredUnderThePageFileNames)
{
    const struct {
        const char16_t* name;
        const char16_t* display;
    } types[] = {
        {u"ClearTrailUserAction", u"Clear Trail on Map"},
        {u"MapPZUserAction", u"Map Pan, Zoom or Rotate action"},
        {u"ResetMapCameraUserAction", u"Reset Map Camera Position"},
        {u"ResetMapCameraRotationUserAction", u"Reset Map Camera Rotation"},
    };
    for (const auto& entry : types) {
        const std::u16string_view name(entry.name);
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), entry.display);
        const ObjectRef<Object> object = type->CreateInstance();
        EXPECT_NE(dynamic_cast<IButtonUserAction*>(object.Get()), nullptr);
    }
}

TEST_F(MapActionTest, NearestMapInTheButtonsContainerIsSteered)
{
    const auto zoom = Make<MapPZRUserAction>();
    zoom->SetStep(10);
    Run(*zoom);
    EXPECT_FLOAT_EQ(near->GetCameraViewWidth(), 900.0f);
    EXPECT_FLOAT_EQ(far->GetCameraViewWidth(), 1000.0f);
    EXPECT_EQ(Describe(*zoom), u"Zoom In: -1 Step: 10");
    EXPECT_EQ(zoom->GetLogCategory(), 0);

    // Equal distances: the earlier child wins.
    far->SetBounds({150, 150, 100, 100}, false);
    Run(*zoom);
    EXPECT_FLOAT_EQ(far->GetCameraViewWidth(), 900.0f);
    EXPECT_FLOAT_EQ(near->GetCameraViewWidth(), 900.0f);
}

TEST_F(MapActionTest, NoMapBesideTheButtonIsReported)
{
    panel->RemoveChild(far.Get());
    panel->RemoveChild(near.Get());
    root->AppendChild(near.Get()); // outside the button's container
    const auto reset = Make<ResetMapCameraUserAction>();
    EXPECT_EQ(FailureOf(*reset),
              u"Couldn't find a nearby Map element. The button that initiates this action must be placed in the "
              u"same container with a Map (\"container\" = Panel, TabPage etc.)");
}

TEST_F(MapActionTest, MapIsFoundByItsIdentifierAnywhereOnThePage)
{
    far->SetIdentifier(4);
    root->RemoveChild(panel.Get());
    const ObjectRef<Drawing::Panel> other = MakeObject<Drawing::Panel>();
    root->AppendChild(other.Get());
    panel->RemoveChild(far.Get());
    other->AppendChild(far.Get());
    root->AppendChild(panel.Get());
    const auto rotate = Make<MapPZRUserAction>(4);
    rotate->SetActionType(MAP_PZR::RotateClockwise);
    rotate->SetStep(15);
    Run(*rotate);
    EXPECT_EQ(far->GetCameraRotation(), 15.0f);
    rotate->SetActionType(MAP_PZR::RotateAntiClockwise);
    rotate->SetStep(40);
    Run(*rotate);
    EXPECT_EQ(far->GetCameraRotation(), -25.0f);
    EXPECT_EQ(Describe(*rotate), u"Rotate Anti-Clockwise: 4 Step: 40");

    const auto missing = Make<ResetMapCameraRotationUserAction>(9);
    EXPECT_EQ(FailureOf(*missing), u"Could not find a Map with the corresponding identifier.");
}

TEST_F(MapActionTest, MapIsFoundByItsIdentifierInAnOpenPopupWhileThePagePlays)
{
    const char16_t path[] = u"C:\\Pages\\MapPopup.vemx";
    application.files[path] = FrameTests::PageFile("Width=\"400\" Height=\"300\"",
                                                   "\t\t<Map X=\"0\" Y=\"0\" Width=\"400\" Height=\"300\" "
                                                   "Identifier=\"7\"/>\r\n");
    const auto popup = MakeObject<FloatingFrame>();
    popup->SetPath(StringBuffer(path));
    popup->LoadContent();
    Map* inner = FrameTests::ChildAt<Map>(popup->GetInnerRootElement(), 0);
    ASSERT_NE(inner, nullptr);
    const auto zoom = Make<MapPZRUserAction>(7);
    zoom->SetStep(10);

    // Not open: not found.
    EXPECT_EQ(FailureOf(*zoom), u"Could not find a Map with the corresponding identifier.");
    window.floatingFrames.push_back(popup.Get());
    Run(*zoom);
    EXPECT_FLOAT_EQ(inner->GetCameraViewWidth(), 900.0f);

    // A page that does not play looks at its own maps only.
    project.playing = false;
    EXPECT_EQ(FailureOf(*zoom), u"Could not find a Map with the corresponding identifier.");
    project.playing = true;

    // The page's own map comes first.
    near->SetIdentifier(7);
    Run(*zoom);
    EXPECT_FLOAT_EQ(near->GetCameraViewWidth(), 900.0f);
    EXPECT_FLOAT_EQ(inner->GetCameraViewWidth(), 900.0f);
    window.floatingFrames.clear();
}

TEST_F(MapActionTest, PansMoveAlongTheCamerasRotation)
{
    const auto pan = Make<MapPZRUserAction>();
    pan->SetStep(10);
    const struct {
        MAP_PZR type;
        float rotation;
        float dx;
        float dy;
    } cases[] = {
        {MAP_PZR::PanRight, 0, 100, 0}, {MAP_PZR::PanLeft, 0, -100, 0},   {MAP_PZR::PanUp, 0, 0, 100},
        {MAP_PZR::PanDown, 0, 0, -100}, {MAP_PZR::PanRight, 90, 0, -100},
    };
    for (const auto& entry : cases) {
        near->SetCameraX(0);
        near->SetCameraY(0);
        near->SetCameraRotation(entry.rotation);
        pan->SetActionType(entry.type);
        Run(*pan);
        EXPECT_NEAR(near->GetCameraX(), entry.dx, 1e-3f) << static_cast<int>(entry.type);
        EXPECT_NEAR(near->GetCameraY(), entry.dy, 1e-3f) << static_cast<int>(entry.type);
    }
}

TEST_F(MapActionTest, StepIsAnIntegerPercentageAndOutOfRangeStepsDoNothing)
{
    const auto zoom = Make<MapPZRUserAction>();
    zoom->SetActionType(MAP_PZR::ZoomOut);
    zoom->SetStep(30); // 100 / 30 = 3: a third
    Run(*zoom);
    EXPECT_NEAR(near->GetCameraViewWidth(), 1000.0f + 1000.0f / 3.0f, 1e-2f);
    for (uint32_t step : {0u, 101u, 1000u}) {
        const float before = near->GetCameraViewWidth();
        zoom->SetStep(step);
        Run(*zoom);
        zoom->SetActionType(MAP_PZR::PanUp);
        Run(*zoom);
        zoom->SetActionType(MAP_PZR::ZoomOut);
        EXPECT_EQ(near->GetCameraViewWidth(), before) << step;
        EXPECT_EQ(near->GetCameraY(), 0.0f) << step;
    }
}

TEST_F(MapActionTest, LocksAndGesturesOfTheMapApply)
{
    near->SetCameraLockViewWidth(true);
    const auto zoom = Make<MapPZRUserAction>();
    zoom->SetStep(50);
    Run(*zoom);
    EXPECT_EQ(near->GetCameraViewWidth(), 1000.0f);
    near->SetCameraLockViewWidth(false);
    // A wheel zoom is waiting for its write-back: pans are dropped.
    near->OnMouseWheel(&window, true, 200, 200, 120);
    const float x = near->GetCameraX();
    zoom->SetActionType(MAP_PZR::PanRight);
    Run(*zoom);
    EXPECT_EQ(near->GetCameraX(), x);
    EXPECT_TRUE(application.channelWrites.empty());
}

TEST_F(MapActionTest, ResetsPutTheCameraBack)
{
    near->SetCameraX(5);
    near->SetCameraY(6);
    near->SetCameraViewWidth(70);
    near->SetCameraRotation(80);
    const auto reset = Make<ResetMapCameraUserAction>();
    Run(*reset);
    EXPECT_EQ(near->GetCameraX(), 0.0f);
    EXPECT_EQ(near->GetCameraY(), 0.0f);
    EXPECT_EQ(near->GetCameraViewWidth(), 1000.0f);
    EXPECT_EQ(near->GetCameraRotation(), 80.0f);
    EXPECT_EQ(Describe(*reset), u"Reset Map Camera Position: -1");
    const auto resetRotation = Make<ResetMapCameraRotationUserAction>(0);
    Run(*resetRotation); // identifier 0: the first map visited with it
    EXPECT_EQ(Describe(*resetRotation), u"Reset Map Camera Rotation: 0");
    EXPECT_EQ(near->GetCameraRotation(), 0.0f);
}

TEST_F(MapActionTest, ClearTrailEmptiesEveryTrailOnTheMap)
{
    const ObjectRef<Drawing::Panel> vessel = MakeObject<Drawing::Panel>();
    near->AppendChild(vessel.Get());
    vessel->GetHistory().push_back({{1, 2}, 10});
    vessel->GetHistory().push_back({{3, 4}, 20});
    const auto clear = Make<ClearTrailUserAction>();
    Run(*clear);
    EXPECT_TRUE(vessel->GetHistory().empty());
    EXPECT_EQ(clear->GetLogCategory(), 1);
    EXPECT_EQ(Describe(*clear), u"Clear Trail on Map: -1");
    const ObjectRef<Object> copy = clear->Clone();
    EXPECT_EQ(static_cast<ClearTrailUserAction*>(copy.Get())->GetMapIdentifier(), -1);
    near->RemoveChild(vessel.Get());
}

} // namespace
