/*
 * Exercises a button on a fake playing page: its XML form, its look, its use by mouse, linked key
 * and trigger, and its translated text. A press holds the button and starts its mouse-down actions
 * or their repetition; a release or a lost capture ends the hold and, where the rules allow it,
 * runs the click actions. The page records the outcome: the journal lists the actions run, the
 * session those logged, and the window the permission requests, messages and keys. Tests set the
 * permission answer, the lock or the clock, act on the button, and then read these records.
 */
#include "../UserActions/TestUserActions.h"
#include "../Xml/XmlTestSupport.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Events/TypedAppEvent.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace DrawingTests {
namespace {

using namespace Drawing;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// A trigger the test fires by hand.
class TestTrigger : public TypedAppEvent {
public:
    void Fire() { RaiseTriggeredEvent(); }
};

// The program's dictionary in another language for one test.
class LanguageScope {
public:
    // The old language is read in the initializer, before the body changes it. The dictionary is
    // shared by the whole program, so a language left behind would reach later tests.
    explicit LanguageScope(int32_t language)
        : _saved(Dictionary::Instance().GetCurrentLanguage())
    {
        Dictionary::Instance().SetCurrentLanguage(language);
    }
    // Runs also when a failed ASSERT leaves the test early.
    ~LanguageScope() { Dictionary::Instance().SetCurrentLanguage(_saved); }
    // A copy would set the saved language a second time when it ended.
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    int32_t _saved;
};

class ButtonTest : public testing::Test {
protected:
    ButtonTest()
    {
        // The button covers x 10 to 110 and y 20 to 60. The press points, drawn rectangles and
        // text positions expected below follow from these numbers.
        button->SetBounds({10.0f, 20.0f, 100.0f, 40.0f}, false);
        page.root->AppendChild(button.Get());
        context.colorTable = table.Get();
        context.window = &page.window;
        context.projectOrFrame = &page.project;
    }

    // Returns the element that took the capture, or null when the press was not taken.
    Element* Press(float x, float y, bool playMode = true)
    {
        Element* captured = nullptr;
        button->OnMouseDown(&page.window, playMode, x, y, captured);
        return captured;
    }
    // The default point lies inside the button; tests that need a release elsewhere pass their
    // own.
    void Release(float x = 50.0f, float y = 30.0f, bool playMode = true)
    {
        button->OnMouseUp(&page.window, playMode, x, y);
    }
    // Appends to the click list, so the actions stand in the order they were added. The returned
    // pointer owns nothing.
    TestAction* AddClickAction(const char* name)
    {
        const ObjectRef<TestAction> action = page.MakeAction(name);
        button->GetClickActions().Insert(button.Get(), button->GetClickActions().GetCount(), action.Get());
        return action.Get();
    }
    TestAction* AddMouseDownAction(const char* name)
    {
        const ObjectRef<TestAction> action = page.MakeAction(name);
        UserActionList& list = button->GetMouseButtonDownActions();
        list.Insert(button.Get(), list.GetCount(), action.Get());
        return action.Get();
    }
    // The drawing calls of one Draw.
    std::vector<TestSupport::RendererCall> DrawCalls()
    {
        TestSupport::RecordingRenderer renderer;
        button->Draw(renderer, context);
        std::vector<TestSupport::RendererCall> calls;
        for (const TestSupport::RendererCall& call : renderer.calls) {
            // These two calls only query the renderer. Leaving them out lets the tests address the
            // drawing calls by index.
            if (call.name != "IsInUpdateRegion" && call.name != "GetTransform")
                calls.push_back(call);
        }
        return calls;
    }
    uint32_t Argb(Color color) const { return table->GetArgb(color, page.application.selectedTheme); }
    // The host's animation ticks, 30 ms apart.
    void Tick(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the event is raised, so two ticks carry times 30 and 60 above
            // the old one.
            page.application.tickCountMs += 30;
            RaiseEvent<AnimationTickEvent>(page.application.GetAnimationTickEventSource(),
                                           page.application.tickCountMs);
        }
    }

    // The page is declared first and so destroyed last. The context holds plain pointers into the
    // page and the table, and it goes before either of them.
    PlayingPage page;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    ObjectRef<Button> button = MakeObject<Button>();
    DrawContext context;
};

TEST_F(ButtonTest, RegisteredWithItsPropertiesAndReadsOlderNames)
{
    const char16_t name[] = u"Button";
    // The name is passed as a begin and end pointer; the six letters end at name + 6, before the
    // terminating zero.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 6);
    ASSERT_EQ(type, &Button::StaticType);
    // The positions checked below depend on the order of registration. With 28 properties the last
    // index is 27.
    ASSERT_EQ(type->GetDescriptors().size(), 28u);
    EXPECT_EQ(std::u16string(type->GetDescriptors()[3]->GetName()), u"Text");
    EXPECT_EQ(std::u16string(type->GetDescriptors()[27]->GetName()), u"UserActionPasswordTimeout");

    // OutlineColor, RoundRadius and MouseButtonUpActions are the older names, and "enter" is in
    // lower case. The reader must map them to BorderColor, CornerRoundRadius, ClickActions and the
    // Enter key.
    XmlObjectReader reader(XmlTests::Bytes(kDeclaration
                                           + "<Button OutlineColor=\"Red\" RoundRadius=\"7\" LinkedKey=\"enter\" "
                                             "AlternateLinkedKey=\"NumPad5\"><MouseButtonUpActions><TestUserAction "
                                             "Level=\"2\"/></MouseButtonUpActions></Button>"),
                           StringBuffer());
    // The declaration has to be consumed first so that ReadObject starts at the Button element.
    reader.ReadXmlDeclaration(nullptr);
    const ObjectRef<Object> read = reader.ReadObject();
    auto* loaded = dynamic_cast<Button*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetBorderColor(), Color::Red);
    EXPECT_EQ(loaded->GetCornerRoundRadius(), 7.0f);
    EXPECT_EQ(loaded->GetLinkedKey(), static_cast<uint32_t>(VirtualKeys::kReturn));
    EXPECT_EQ(loaded->GetAlternateLinkedKey(), 0x65u);
    ASSERT_EQ(loaded->GetClickActions().GetCount(), 1u);
    // An action that was read from XML must also get the button as its owner.
    EXPECT_EQ(loaded->GetClickActions().GetItem(0)->GetOwner(), loaded);
    // Written back under the current names; the font is always written.
    const std::string written = XmlTests::WriteDocument(loaded);
    EXPECT_NE(written.find("BorderColor=\"Red\""), std::string::npos) << written;
    EXPECT_NE(written.find("CornerRoundRadius=\"7\""), std::string::npos) << written;
    EXPECT_NE(written.find("LinkedKey=\"Enter\""), std::string::npos) << written;
    EXPECT_NE(written.find("<ClickActions>\r\n\t\t<TestUserAction Level=\"2\"/>"), std::string::npos) << written;
    EXPECT_NE(written.find("Font=\"Segoe UI;"), std::string::npos) << written;
}

TEST_F(ButtonTest, DefaultDrawsBevelLitBodyAndCentredText)
{
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "DrawRectangle");
    // The bevel is an even mix of the fill and the outline colour.
    EXPECT_EQ(calls[0].argb, BlendArgb(Argb(Color::ButtonFill), Argb(Color::ButtonOutline), 50));
    EXPECT_EQ(calls[0].width, 1.0f);
    EXPECT_EQ(calls[0].rect, (Rect{10, 20, 100, 40}));
    EXPECT_EQ(calls[0].radius, 5.0f);
    EXPECT_EQ(calls[1].name, "FillRectangle");
    EXPECT_EQ(calls[1].argb, Argb(Color::ButtonFill));
    EXPECT_EQ(calls[1].lighting, static_cast<int>(LightingStyle::Horizontal));
    // The body lies inside the bevel's width of 1 on every side: 10 + 1, 20 + 1, 100 - 2 and 40 -
    // 2. The corner radius shrinks with it, from 5 to 4.
    EXPECT_EQ(calls[1].rect, (Rect{11, 21, 98, 38}));
    EXPECT_EQ(calls[1].radius, 4.0f);
    EXPECT_EQ(calls[2].name, "DrawTextLayout");
    EXPECT_EQ(calls[2].argb, Argb(Color::Foreground));
    ASSERT_NE(calls[2].layout, nullptr);
    EXPECT_EQ(std::u16string(calls[2].layout->GetText().View()), u"(Button)");
    EXPECT_EQ(calls[2].layout->GetFont(), Font::GetDefaultControlFont());
    // 8 characters of 7 and one line of 16, centred in the rectangle.
    EXPECT_EQ(calls[2].points.at(0), (Vector{32.0f, 32.0f}));
}

TEST_F(ButtonTest, HeldButtonDarkensLowersTextAndSinksChildren)
{
    const ObjectRef<Rectangle> child = MakeObject<Rectangle>();
    child->SetBounds({5.0f, 5.0f, 10.0f, 10.0f}, false);
    button->AppendChild(child.Get());
    // Drawn before the press as the reference for the held look. Index 0 is the bevel, 1 the body
    // and 2 the text.
    const std::vector<TestSupport::RendererCall> up = DrawCalls();
    EXPECT_EQ(GetTransformToWindow(child.Get()).TransformPoint({5, 5}), (Vector{15.0f, 25.0f}));

    ASSERT_EQ(Press(60.0f, 40.0f), button.Get());
    EXPECT_TRUE(button->IsPressed());
    const std::vector<TestSupport::RendererCall> down = DrawCalls();
    ASSERT_EQ(down.size(), 4u);
    // The held bevel goes halfway to black, while the body and its pattern colour keep 80 percent
    // of their released value.
    EXPECT_EQ(down[0].argb, BlendArgb(up[0].argb, 0xFF000000u, 50));
    EXPECT_EQ(down[1].argb, BlendArgb(up[1].argb, 0xFF000000u, 80));
    EXPECT_EQ(down[1].patternArgb, BlendArgb(up[1].patternArgb, 0xFF000000u, 80));
    // The text drops by 3, from 32 to 35, while a child element drops by only 1, from 25 to 26.
    EXPECT_EQ(down[2].points.at(0), (Vector{32.0f, 35.0f}));
    // A ring in the text's colour inside the bevel.
    EXPECT_EQ(down[3].name, "DrawRectangle");
    EXPECT_EQ(down[3].argb, up[2].argb);
    // The ring is inset by 2 on each side: 10 + 2, 20 + 2, 100 - 4 and 40 - 4.
    EXPECT_EQ(down[3].rect, (Rect{12, 22, 96, 36}));
    EXPECT_EQ(GetTransformToWindow(child.Get()).TransformPoint({5, 5}), (Vector{15.0f, 26.0f}));

    Release();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(DrawCalls()[1].argb, up[1].argb);
    EXPECT_EQ(GetTransformToWindow(child.Get()).TransformPoint({5, 5}), (Vector{15.0f, 25.0f}));
}

// A held button shows that it is held in every scheme, also where a near
// black face darkened by a fifth looks the same: its fill or a ring drawn
// over it stands out 3:1 from the face it shows released.
TEST_F(ButtonTest, HeldLookStandsOutFromTheReleasedFaceInEveryTheme)
{
    // Counts from the day theme to the night theme, which relies on the theme numbers being
    // consecutive.
    for (int32_t theme = ColorTable::kThemeDay; theme <= ColorTable::kThemeNight; ++theme) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        page.application.selectedTheme = theme;
        const uint32_t upFace = DrawCalls().at(1).argb;
        ASSERT_EQ(Press(60.0f, 40.0f), button.Get());
        // 1 is the contrast ratio of two equal colours and the lowest there is, so any visible
        // difference raises it.
        double best = 1.0;
        for (const TestSupport::RendererCall& call : DrawCalls()) {
            const bool face = call.name == "FillRectangle";
            // The bevel is also a DrawRectangle, but only 1 wide. The width limit keeps it from
            // passing as the ring.
            const bool ring = call.name == "DrawRectangle" && call.width >= 2.0f;
            if (face || ring)
                best = std::max(best,
                                TextContrast::Ratio(TextContrast::LuminanceOfArgb(call.argb),
                                                    TextContrast::LuminanceOfArgb(upFace)));
        }
        EXPECT_GE(best, TextContrast::kMinGraphicRatio);
        // The hold must end here, or the next theme would take its released face from a held
        // button.
        Release();
    }
}

TEST_F(ButtonTest, KeepHorizontalDrawsUprightInARotatedContainerAndRestoresTheTransform)
{
    button->SetKeepHorizontal(true);
    TestSupport::RecordingRenderer renderer;
    // The container is turned by 30 degrees about a point outside the button, so a turn about the
    // wrong centre would visibly move the button.
    const Matrix rotated = Matrix::Rotation(30.0f, 400.0f, 300.0f);
    renderer.SetTransform(rotated);
    button->Draw(renderer, context);
    const std::vector<TestSupport::RendererCall> turns = renderer.CallsNamed("MultiplyTransform");
    ASSERT_EQ(turns.size(), 1u);
    // The product of the button's own turn and the container's rotation is the transform the
    // button is drawn with, and its angle must come out as 0.
    const Matrix upright = turns[0].transform * rotated;
    EXPECT_NEAR(upright.GetRotationAngle(), 0.0f, 1e-3);
    // Turned about the button's centre, which stays where it was.
    const Vector center = rotated.TransformPoint({60.0f, 40.0f});
    const Vector moved = upright.TransformPoint({60.0f, 40.0f});
    EXPECT_NEAR(moved.x, center.x, 1e-3);
    EXPECT_NEAR(moved.y, center.y, 1e-3);
    // The renderer must be left with the container's transform, since whatever is drawn next
    // relies on it.
    EXPECT_EQ(renderer.CurrentTransform(), rotated);
    EXPECT_EQ(renderer.CallsNamed("FillRectangle").size(), 1u);
}

TEST_F(ButtonTest, PressIsTakenOnTheLeftAndTopEdgesOnly)
{
    struct Case {
        float x;
        float y;
        bool taken;
    };
    // The area is half open: x from 10 up to but not including 110, y from 20 up to but not
    // including 60. Two buttons that share an edge therefore never both take a press on it.
    const Case cases[] = {
        {10.0f, 20.0f, true},  {109.99f, 59.99f, true}, {110.0f, 40.0f, false},
        {50.0f, 60.0f, false}, {9.99f, 40.0f, false},   {50.0f, 19.99f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(Press(c.x, c.y) == button.Get(), c.taken);
        EXPECT_EQ(button->IsPressed(), c.taken);
        // Ends the hold of a taken press, so the next case starts from a released button.
        Release();
    }
}

TEST_F(ButtonTest, NotPlayingOrLockedNeitherCapturesNorChangesTheLook)
{
    AddMouseDownAction("down");
    EXPECT_EQ(Press(50.0f, 30.0f, false), nullptr);
    EXPECT_FALSE(button->IsPressed());
    // The lock is set on the root and applies to the button inside it.
    page.root->SetUserActionsLocked(true);
    EXPECT_EQ(Press(50.0f, 30.0f), nullptr);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(page.journal.empty());
    // Both presses were turned down before the window was asked for permission.
    EXPECT_TRUE(page.window.permissionRequests.empty());
}

TEST_F(ButtonTest, ReleaseAnywhereRunsTheClickActionsInOrderAndLogsTheCompletedOnes)
{
    TestAction* first = AddClickAction("first");
    // A failing action shows its text as a message and is not logged, but it does not keep the
    // next action from running.
    first->failure = u"Channel 12 is not writable.";
    AddClickAction("second")->category = 2;
    ASSERT_EQ(Press(50.0f, 30.0f), button.Get());
    // Pressing alone must not run the click actions.
    EXPECT_TRUE(page.journal.empty());
    button->OnMouseMove(&page.window, true, 500.0f, 500.0f);
    // The release is far outside the button and still counts as a click.
    Release(500.0f, 500.0f);

    EXPECT_EQ(page.journal, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(page.window.messages, std::vector<std::u16string>{u"Channel 12 is not writable."});
    ASSERT_EQ(page.session.entries.size(), 1u);
    EXPECT_EQ(page.session.entries[0].description, u"second");
    EXPECT_EQ(page.session.entries[0].category, 2);
    EXPECT_EQ(first->executedWith, &page.project);
    // Only one request is made, at the release: with no mouse-down actions the press has nothing
    // to ask for.
    ASSERT_EQ(page.window.permissionRequests.size(), 1u);
    EXPECT_EQ(page.window.permissionRequests[0].container, page.root->AsContainer());
    EXPECT_EQ(page.window.permissionRequests[0].element, button.Get());
}

TEST_F(ButtonTest, RefusedPermissionRunsAndLogsNothingButTheButtonLooksPressedUntilTheRelease)
{
    AddMouseDownAction("down");
    AddClickAction("click");
    // An answer of 0 refuses. The press is still captured and drawn as held; only the actions are
    // held back.
    page.window.permissionAnswer = 0;
    const uint32_t upFill = DrawCalls()[1].argb;

    ASSERT_EQ(Press(50.0f, 30.0f), button.Get());
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(DrawCalls()[1].argb, BlendArgb(upFill, 0xFF000000u, 80));
    Release();

    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(page.journal.empty());
    EXPECT_TRUE(page.session.entries.empty());
    // One request comes from the press for the mouse-down action and one from the release for the
    // click action.
    EXPECT_EQ(page.window.permissionRequests.size(), 2u);
}

TEST_F(ButtonTest, AfterThePasswordDialogTheClickFollowsThePressAtOnce)
{
    AddMouseDownAction("down");
    AddClickAction("click");
    // With answer 3 the press itself runs both lists and ends the hold, so no release is needed.
    // Answer 2, used further down, leaves the button held.
    page.window.permissionAnswer = 3;
    ASSERT_EQ(Press(50.0f, 30.0f), button.Get());
    EXPECT_EQ(page.journal, (std::vector<std::string>{"down", "click"}));
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, RepeatRunsThePressActionsEveryTickWithOneLogEntryPerPress)
{
    button->SetRepeatMouseDownAction(true);
    AddMouseDownAction("down");
    AddClickAction("click");
    ASSERT_EQ(Press(50.0f, 30.0f), button.Get());
    // In repeat mode the press only arms the repetition; the first run comes with the first tick.
    EXPECT_TRUE(page.journal.empty());
    EXPECT_TRUE(button->IsRepeating());

    Tick(1);
    EXPECT_EQ(page.journal, std::vector<std::string>{"down"});
    Tick(2);
    EXPECT_EQ(page.journal.size(), 3u);
    // Three runs have left a single log entry, because only the first completed run of a press is
    // logged.
    EXPECT_EQ(page.session.Descriptions(), std::vector<std::u16string>{u"down"});

    Release();
    EXPECT_FALSE(button->IsRepeating());
    EXPECT_EQ(page.journal.back(), "click");
    Tick(10);
    // Three repeated runs and one click make four. The ten ticks after the release add nothing.
    EXPECT_EQ(page.journal.size(), 4u);
    EXPECT_EQ(page.session.Descriptions(), (std::vector<std::u16string>{u"down", u"click"}));

    // The next press logs again.
    Press(50.0f, 30.0f);
    Tick(1);
    // Two entries from the first press and one from this press, checked before the release adds
    // its click.
    EXPECT_EQ(page.session.entries.size(), 3u);
    Release();
}

TEST_F(ButtonTest, RepeatIsAskedForAndAReleaseWhileLockedStillStopsIt)
{
    button->SetRepeatMouseDownAction(true);
    AddMouseDownAction("down");
    page.window.permissionAnswer = 0;
    Press(50.0f, 30.0f);
    // A refused press must not arm the repetition, or the ticks would run the action without
    // permission.
    EXPECT_FALSE(button->IsRepeating());
    Tick(5);
    EXPECT_TRUE(page.journal.empty());
    Release();

    page.window.permissionAnswer = 1;
    Press(50.0f, 30.0f);
    EXPECT_TRUE(button->IsRepeating());
    // Locked in the middle of the hold: the button goes on repeating, but the ticks run nothing
    // until the release stops it.
    page.root->SetUserActionsLocked(true);
    Tick(5);
    EXPECT_TRUE(page.journal.empty());
    Release();
    EXPECT_FALSE(button->IsRepeating());
    // The locked release still ends the hold: nothing is left pressed.
    EXPECT_FALSE(button->IsPressed());
    Tick(5);
    EXPECT_TRUE(page.journal.empty());
}

// The release is refused (the password's grant ran out during the hold and
// the operator gave none, or user actions were locked during it): a press
// that started its mouse-down actions still ends them with the click
// actions, as a release that never came does; one that started nothing runs
// nothing. Either way the button is let go.
TEST_F(ButtonTest, ARefusedReleaseStillEndsWhatItsPressStarted)
{
    const struct {
        const char* what;
        bool mouseDown;
        bool lock; // otherwise the release's permission is refused
        std::vector<std::string> journal;
    } cases[] = {
        {"password refused at the release", true, false, {"down", "click"}},
        {"actions locked during the hold", true, true, {"down", "click"}},
        {"password refused, nothing started", false, false, {}},
        {"locked, nothing started", false, true, {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        // A new button per case starts without actions or a hold left from the case before. It is
        // taken off the page again at the end of the loop.
        button = MakeObject<Button>();
        button->SetBounds({10.0f, 20.0f, 100.0f, 40.0f}, false);
        page.root->AppendChild(button.Get());
        // An earlier case may have left the root locked, which would refuse the press itself.
        page.root->SetUserActionsLocked(false);
        page.journal.clear();
        // Answer 2 permits the press and leaves the button held, so the release can be refused
        // separately.
        page.window.permissionAnswer = 2;
        if (one.mouseDown)
            AddMouseDownAction("down");
        AddClickAction("click");
        ASSERT_EQ(Press(50.0f, 30.0f), button.Get());
        // Changed only after the press has succeeded. In the locked cases the permission answer
        // stays at 2, so the lock alone is what refuses the release.
        if (one.lock)
            page.root->SetUserActionsLocked(true);
        else
            page.window.permissionAnswer = 0;
        Release();
        EXPECT_EQ(page.journal, one.journal);
        EXPECT_FALSE(button->IsPressed());
        // Nothing is left to end: a late loss of the capture runs nothing.
        button->OnCaptureLost(&page.window);
        EXPECT_EQ(page.journal, one.journal);
        page.root->RemoveChild(button.Get());
    }
    page.root->SetUserActionsLocked(false);
}

// The play window takes the capture back without a release (the page went,
// a message box or the logout came): what the press started ends as the
// release would end it; a press that started nothing completes no click.
TEST_F(ButtonTest, APressLetGoWithoutItsReleaseEndsWhatItStarted)
{
    const struct {
        const char* what;
        bool repeat;
        bool mouseDown;
        int32_t permission;
        std::vector<std::string> journal;
    } cases[] = {
        {"held to run", false, true, 1, {"down", "click"}},
        {"held to run after the password was given", false, true, 2, {"down", "click"}},
        {"repeating", true, true, 1, {"down", "click"}},
        {"refused press", false, true, 0, {}},
        {"click actions only", false, false, 1, {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        button = MakeObject<Button>();
        button->SetBounds({10.0f, 20.0f, 100.0f, 40.0f}, false);
        page.root->AppendChild(button.Get());
        page.journal.clear();
        page.window.permissionAnswer = one.permission;
        button->SetRepeatMouseDownAction(one.repeat);
        if (one.mouseDown)
            AddMouseDownAction("down");
        AddClickAction("click");
        // This action stands in the click list after "click", yet "leave" is in none of the
        // expected journals: ending a press by a lost capture passes it over.
        ObjectRef<UnloadingTestAction> leave = MakeObject<UnloadingTestAction>();
        leave->name = "leave";
        leave->journal = &page.journal;
        button->GetClickActions().Insert(button.Get(), button->GetClickActions().GetCount(), leave.Get());
        ASSERT_EQ(Press(50.0f, 30.0f), button.Get());
        // Gives the repeating case its one run of "down"; the other cases gain nothing from the
        // tick.
        Tick(1);

        // Asked nothing: a let-go cannot be refused.
        page.window.permissionAnswer = 0;
        button->OnCaptureLost(&page.window);
        EXPECT_EQ(page.journal, one.journal);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_FALSE(button->IsRepeating());
        // Later ticks start nothing again; the play window sends the button
        // no release once it took the capture back.
        Tick(3);
        EXPECT_EQ(page.journal, one.journal);
        page.root->RemoveChild(button.Get());
    }
}

TEST_F(ButtonTest, LinkedKeysGoOutOnPressAndReleaseAndComeInByKey)
{
    button->SetLinkedKey(VirtualKeys::kReturn);
    AddClickAction("click");
    Press(50.0f, 30.0f);
    // The press sends the key down and the release sends the other half; 13 is the Enter key's
    // code.
    EXPECT_EQ(page.window.linkedKeysDown, std::vector<uint32_t>{13u});
    EXPECT_TRUE(page.window.sentLinkedKeys.empty());
    Release();
    EXPECT_EQ(page.window.sentLinkedKeys, std::vector<uint32_t>{13u});

    page.journal.clear();
    // The key press only holds the button. The click actions wait for ReleaseByKey, just as they
    // wait for the mouse release.
    EXPECT_TRUE(button->PressByKey());
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(page.journal.empty());
    EXPECT_TRUE(button->ReleaseByKey(&page.window));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(page.journal, std::vector<std::string>{"click"});

    // The key path asks for permission like a click.
    page.journal.clear();
    page.window.permissionAnswer = 0;
    button->PressByKey();
    button->ReleaseByKey(&page.window);
    EXPECT_TRUE(page.journal.empty());

    page.root->SetUserActionsLocked(true);
    // False tells the caller that the locked button did not take the key.
    EXPECT_FALSE(button->PressByKey());
    EXPECT_FALSE(button->ReleaseByKey(&page.window));
}

TEST_F(ButtonTest, FindButtonByLinkedKeyTakesTheTopMostExactButton)
{
    // Has its own type descriptor with Button as the base, so it is a Button in C++ but not by
    // exact type. The descriptor is static, so each call returns the same address.
    struct DerivedButton : Button {
        const TypeDescriptor* GetType() const override
        {
            static const TypeDescriptor type(nullptr, nullptr, &Button::StaticType, nullptr, nullptr, 0);
            return &type;
        }
    };
    const ObjectRef<DerivedButton> derived = MakeObject<DerivedButton>();
    derived->SetAlternateLinkedKey(0x41);
    const ObjectRef<Button> inner = MakeObject<Button>();
    inner->SetAlternateLinkedKey(0x41);
    const ObjectRef<Button> panel = MakeObject<Button>();
    panel->AppendChild(inner.Get());
    // Three elements now answer to key 0x41. The derived one is on top but not exactly a Button,
    // so the search goes on to inner, which lies inside the panel and above the fixture's button.
    // Linked and alternate keys both count.
    button->SetLinkedKey(0x41);
    page.root->AppendChild(panel.Get());
    page.root->AppendChild(derived.Get());

    EXPECT_EQ(FindButtonByLinkedKey(&page.project, 0x41), inner.Get());
    EXPECT_EQ(FindButtonByLinkedKey(&page.project, 0x42), nullptr);
    // 0 means that no key is linked, so it must not match buttons without one.
    EXPECT_EQ(FindButtonByLinkedKey(&page.project, 0), nullptr);
    TestSupport::FakeProjectOrFrame empty;
    EXPECT_EQ(FindButtonByLinkedKey(&empty, 0x41), nullptr);
}

TEST_F(ButtonTest, RunningActionsColourTheBodyAndTheirCompletionRedraws)
{
    TestAction* action = AddMouseDownAction("pulse");
    // Subscriptions are made when the button starts playing.
    button->StopPlaying();
    // The action was added when the button was already playing, so play is restarted to subscribe
    // to its completion.
    button->StartPlaying();
    action->running = true;
    EXPECT_EQ(DrawCalls()[1].argb, Argb(Color::ButtonFillActionRunning));
    // Counted after the drawing above, so any increase comes from the completion.
    const std::size_t before = page.project.invalidations.size();
    action->Complete();
    EXPECT_GT(page.project.invalidations.size(), before);
    EXPECT_EQ(DrawCalls()[1].argb, Argb(Color::ButtonFill));
}

TEST_F(ButtonTest, ShowingOrHidingAbortsEveryActionWhilePlaying)
{
    TestAction* click = AddClickAction("click");
    TestAction* down = AddMouseDownAction("down");
    // Both lists are aborted, each action exactly once.
    button->OnShownChanged();
    EXPECT_EQ(click->aborts, 1);
    EXPECT_EQ(down->aborts, 1);
}

TEST_F(ButtonTest, TriggersRunTheirListInEveryPlayWindowWithoutAsking)
{
    AddClickAction("click");
    AddMouseDownAction("down");
    TestSupport::FakePlayWindow second;
    second.project = &page.project;
    // The project now has two play windows, so a trigger runs its list twice: two clicks, then two
    // downs.
    page.project.playWindows.push_back(&second);
    const ObjectRef<TestTrigger> clickTrigger = MakeObject<TestTrigger>();
    const ObjectRef<TestTrigger> downTrigger = MakeObject<TestTrigger>();
    button->SetClickActionsTrigger(clickTrigger.Get());
    button->SetMBDownActionsTrigger(downTrigger.Get());
    EXPECT_EQ(clickTrigger->GetOwner(), button.Get());

    clickTrigger->Fire();
    EXPECT_EQ(page.journal, (std::vector<std::string>{"click", "click"}));
    downTrigger->Fire();
    EXPECT_EQ(page.journal.back(), "down");
    // Triggers run the actions without asking any window, unlike a press or a release.
    EXPECT_TRUE(page.window.permissionRequests.empty());

    button->SetClickActionsTrigger(nullptr);
    EXPECT_EQ(clickTrigger->GetOwner(), nullptr);
    clickTrigger->Fire();
    // Two clicks and two downs make four; the detached trigger has added nothing.
    EXPECT_EQ(page.journal.size(), 4u);
    // The second window is local to this test and goes before the page does, so its pointer must
    // be taken out of the project first.
    page.project.playWindows.pop_back();
}

TEST_F(ButtonTest, TextAndFontRebuildTheLayoutOnlyWhenTheyChange)
{
    const std::size_t before = page.application.textFormatRequests.size();
    // This is the default text already, so no new layout may be requested.
    button->SetText(StringBuffer(u"(Button)"));
    EXPECT_EQ(page.application.textFormatRequests.size(), before);
    button->SetText(StringBuffer(u"Start pump"));
    ASSERT_EQ(page.application.textFormatRequests.size(), before + 1);
    EXPECT_EQ(page.application.textFormatRequests.back().text, u"Start pump");
    const Font font(StringBuffer(u"Arial"), 12.0f);
    button->SetFont(font);
    EXPECT_EQ(button->GetTextLayout()->GetFont(), font);
    EXPECT_EQ(std::u16string(button->GetTextLayout()->GetText().View()), u"Start pump");
    button->SetFont(font);
    // One request came from the new text and one from the new font. Setting the same font again
    // adds none.
    EXPECT_EQ(page.application.textFormatRequests.size(), before + 2);
}

TEST_F(ButtonTest, TextIsShownInTheCurrentLanguageAndWrittenInTheFirst)
{
    Dictionary& dictionary = Dictionary::Instance();
    const StringBuffer open(u"Open the inlet valve");
    // The phrase is found by its first-language text, and the translation belongs to language 1.
    dictionary.AddPhrase(1, open, StringBuffer(u"Einlassventil auf"));
    const LanguageScope alternative(1);
    // Reads the layout anew at each call, since setting the text may replace it.
    const auto shown = [&] { return std::u16string(button->GetTextLayout()->GetText().View()); };

    button->SetText(open);
    EXPECT_EQ(shown(), u"Einlassventil auf");
    // The property keeps the original text. Only the layout holds the translation, so saving in
    // another language cannot lose the original.
    EXPECT_EQ(button->GetText().View(), open.View());
    EXPECT_NE(XmlTests::WriteDocument(button.Get()).find("Text=\"Open the inlet valve\""), std::string::npos);

    // A language change re-sets the same text, which translates it again; the
    // element's Bindings collection is passed over on the way.
    dictionary.SetCurrentLanguage(0);
    button->OnLanguageChanged();
    EXPECT_EQ(shown(), u"Open the inlet valve");
    dictionary.SetCurrentLanguage(1);
    button->OnLanguageChanged();
    EXPECT_EQ(shown(), u"Einlassventil auf");
    EXPECT_EQ(button->GetText().View(), open.View());

    // Fewer than two letters: shown as it is and never collected.
    button->SetText(StringBuffer(u"A1"));
    EXPECT_EQ(shown(), u"A1");
    // GetPhrase throws for an unknown hash, which is how the test shows that the phrase was not
    // collected.
    EXPECT_THROW(dictionary.GetPhrase(HashTranslatablePhrase(u"A1").hash), std::out_of_range);

    // A playing button collects no phrase; outside play its text is collected.
    const StringBuffer playing(u"Close the inlet valve in play");
    button->SetText(playing);
    EXPECT_EQ(shown(), playing.View());
    EXPECT_THROW(dictionary.GetPhrase(HashTranslatablePhrase(playing.View()).hash), std::out_of_range);
    // Phrases are collected while the text is being set, so play has to stop before the next
    // SetText. The two sentences differ, so this one cannot be found through the earlier one.
    button->StopPlaying();
    const StringBuffer editing(u"Close the inlet valve in design");
    button->SetText(editing);
    // Entry 0 is the first language, which holds the phrase just as it was typed.
    EXPECT_EQ(dictionary.GetPhrase(HashTranslatablePhrase(editing.View()).hash).at(0).View(), editing.View());
}

} // namespace
} // namespace DrawingTests
