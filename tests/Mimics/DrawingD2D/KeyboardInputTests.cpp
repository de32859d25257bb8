/*
 * Drives the keyboard input of a play window from the outside: a test puts input elements on a
 * page, starts input on one of them, sends characters and keys, and then checks the target, the
 * editor, the element's text and what the entry handler received. Target and editor are separate
 * states, so an element can stay the target after its editor has closed. The second fixture adds a
 * small keyboard page that opens beside the element. Its movement depends on the application's
 * tick count, so those tests advance the count by hand and then call BeforePaint and AfterPaint,
 * in that order, to bring the movement to its end.
 */
#include "Mimics/DrawingD2D/KeyboardInputTestSupport.h"

#include "Mimics/DrawingD2D/TextEditorDateTime.h"
#include "Mimics/DrawingD2D/TextEditorGeo.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Drawing;
using namespace KeyboardInputTests;
namespace VK = Drawing::VirtualKeys;

namespace {

// Serves both as the key of the page file in the application and as the numpad path set on the
// root; the keyboard is found only while the two agree.
const char16_t kNumpadPath[] = u"C:\\Pages\\Numpad.vemx";

// GoogleTest builds a new fixture for each test, so no target, open editor or recorded message
// carries over from one test to the next.
class KeyboardInputTest : public testing::Test {
protected:
    KeyboardPage page;
};

TEST_F(KeyboardInputTest, EnterCommitsKeepsTheTargetAndASecondEnterReachesTheElement)
{
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"old");
    ASSERT_TRUE(page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), false));
    ASSERT_TRUE(page.input.IsOpen());
    EXPECT_EQ(page.EditorText(), u"old");

    // The box ends up with "new" and not "oldnew": what is typed replaces the text the editor
    // opened with.
    page.Type(u"new");
    EXPECT_TRUE(page.Key(VK::kReturn));
    EXPECT_FALSE(page.input.IsOpen());
    EXPECT_EQ(page.input.GetTarget(), box.Get());
    EXPECT_EQ(box->GetText().View(), u"new");
    // The Enter that commits is used up by the editor; if it were passed on as well, the element
    // would act on the same key press twice.
    EXPECT_TRUE(box->keysDown.empty());

    // The editor is closed by now but the box is still the target, so this Enter and the character
    // after it go to the element itself.
    EXPECT_TRUE(page.Key(VK::kReturn));
    EXPECT_EQ(box->keysDown, std::vector<int32_t>{VK::kReturn});
    page.input.OnChar(u'x');
    EXPECT_EQ(box->characters, std::vector<int32_t>{u'x'});
}

TEST_F(KeyboardInputTest, EscapeDropsTheTypedText)
{
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"old");
    Entry entry;
    page.input.StartKeyboardInput(box.Get(), &RecordEntry, &entry, false);
    page.Type(u"typed");
    EXPECT_TRUE(page.Key(VK::kEscape));
    EXPECT_FALSE(page.input.IsOpen());
    EXPECT_EQ(page.input.GetTarget(), box.Get());
    // No recorded text means that the handler was not called at all, which is stronger than the
    // box merely keeping its old text.
    EXPECT_TRUE(entry.texts.empty());
    EXPECT_EQ(box->GetText().View(), u"old");
}

TEST_F(KeyboardInputTest, AThrowingHandlerKeepsTheEditorOpenAndShowsTheMessage)
{
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"");
    Entry entry;
    // While this holds a text, RecordEntry fails with it; the same text must then appear as the
    // window's message.
    entry.failure = u"Value out of range.";
    page.input.StartKeyboardInput(box.Get(), &RecordEntry, &entry, false);
    page.Type(u"999");
    EXPECT_TRUE(page.Key(VK::kReturn));
    ASSERT_TRUE(page.input.IsOpen());
    EXPECT_EQ(page.EditorText(), u"999");
    EXPECT_EQ(page.window.messages, std::vector<std::u16string>{u"Value out of range."});

    // Starting input elsewhere commits first; its failure keeps this edit.
    auto other = page.Add<InputTextBox>(Rect{10, 50, 100, 20}, u"");
    // The result is false because the pending "999" is committed first and refused again, so the
    // new box never becomes the target.
    EXPECT_FALSE(page.input.StartKeyboardInput(other.Get(), other->GetTextEnteredHandler(), other.Get(), false));
    EXPECT_EQ(page.input.GetTarget(), box.Get());
    EXPECT_EQ(page.EditorText(), u"999");

    // With the failure gone the same open editor commits on the next Enter, without the text being
    // typed again.
    entry.failure.clear();
    EXPECT_TRUE(page.Key(VK::kReturn));
    EXPECT_FALSE(page.input.IsOpen());
    // Only the last entry is compared, so the check holds whether or not the refused attempts were
    // recorded too.
    EXPECT_EQ(entry.texts.back(), u"999");
}

// Its entry moves the input on to another box, as an action may.
struct MovingEntry {
    // Both pointers are borrowed: the input and the next box have to outlive the entry's use as a
    // handler context.
    Windows::KeyboardInput* input = nullptr;
    InputTextBox* next = nullptr;
    std::vector<std::u16string> texts;
};
// Runs inside the commit of the first box and starts input again from there, so StartKeyboardInput
// is entered while the outer commit is still under way.
void MoveOn(void* context, const char16_t* text, IPlayWindow*)
{
    auto* entry = static_cast<MovingEntry*>(context);
    entry->texts.emplace_back(text);
    entry->input->StartKeyboardInput(entry->next, entry->next->GetTextEnteredHandler(), entry->next, false);
}

TEST_F(KeyboardInputTest, AHandlerThatStartsInputElsewhereRunsOnceAndItsInputStays)
{
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"");
    auto next = page.Add<InputTextBox>(Rect{10, 50, 100, 20}, u"next");
    MovingEntry entry{&page.input, next.Get(), {}};
    page.input.StartKeyboardInput(box.Get(), &MoveOn, &entry, false);
    page.Type(u"1");
    EXPECT_TRUE(page.Key(VK::kReturn));
    // A second "1" here would mean that the nested start had committed the first box once more.
    // The next two checks show that the outer commit, on its way out, does not close the editor
    // the handler has just opened.
    EXPECT_EQ(entry.texts, std::vector<std::u16string>{u"1"});
    EXPECT_EQ(page.input.GetTarget(), next.Get());
    EXPECT_EQ(page.EditorText(), u"next");
}

// With one element in the tab order the next one is the element itself. The commit has to come
// before the restart, or the reopened editor would show "a" instead of "b".
TEST_F(KeyboardInputTest, TabOnTheOnlyInputElementCommitsAndStartsOnItAgain)
{
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"a");
    page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), false);
    page.Type(u"b");
    EXPECT_TRUE(page.Key(VK::kTab));
    EXPECT_EQ(box->GetText().View(), u"b");
    EXPECT_EQ(page.input.GetTarget(), box.Get());
    ASSERT_TRUE(page.input.IsOpen());
    EXPECT_EQ(page.EditorText(), u"b");
}

TEST_F(KeyboardInputTest, TabFollowsTheTabIndexAndEnterMovesOnOnlyFromAChannelList)
{
    // The last argument is the tab index: 1 for the list, 2 for the second box, and -1 to keep the
    // third box out of the order.
    auto list = page.Add<InputChannelList>(Rect{10, 10, 100, 20}, u"12", 1);
    auto second = page.Add<InputTextBox>(Rect{10, 40, 100, 20}, u"", 2);
    auto hidden = page.Add<InputTextBox>(Rect{10, 70, 100, 20}, u"", -1);

    page.input.StartKeyboardInput(list.Get(), list->GetTextEnteredHandler(), list.Get(), false);
    page.Type(u"3");
    EXPECT_TRUE(page.Key(VK::kReturn));
    EXPECT_EQ(list->GetText().View(), u"3");
    // Enter in the list both commits "3" and opens the editor on index 2, where the same key in a
    // text box would only commit.
    EXPECT_EQ(page.input.GetTarget(), second.Get());
    EXPECT_TRUE(page.input.IsOpen());

    // In a text box Enter commits and stays; Tab wraps past the negative index.
    EXPECT_TRUE(page.Key(VK::kReturn));
    EXPECT_EQ(page.input.GetTarget(), second.Get());
    // The Enter before has closed the editor, so this Tab works from the target alone.
    EXPECT_TRUE(page.Key(VK::kTab, VK::kModifierShift));
    EXPECT_EQ(page.input.GetTarget(), list.Get());
}

// Two conditions are checked apart: first playing without a target, then a target with an open
// editor while the project is not playing.
TEST_F(KeyboardInputTest, NoTargetOrNoPlayMeansNoKeyIsTaken)
{
    EXPECT_FALSE(page.Key(VK::kTab));
    EXPECT_FALSE(page.input.OnChar(u'a'));
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"");
    page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), false);
    page.project.playing = false;
    EXPECT_FALSE(page.Key(VK::kTab));
    page.project.playing = true;
}

TEST_F(KeyboardInputTest, WithoutAHandlerTheElementIsOnlyTheTarget)
{
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"");
    // The last argument asks for the on-screen keyboard, but without a handler no editor opens and
    // so no keyboard does either.
    EXPECT_TRUE(page.input.StartKeyboardInput(box.Get(), nullptr, nullptr, true));
    EXPECT_EQ(page.input.GetTarget(), box.Get());
    EXPECT_FALSE(page.input.IsOpen());
    EXPECT_EQ(page.input.GetKeyboardFrame(), nullptr);
}

TEST_F(KeyboardInputTest, APageRootStandsForItsFirstInputElementOnlyWithTabIndexZero)
{
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"", 1);
    // The call succeeds even though it leaves no target: the box has tab index 1, and only index 0
    // lets it stand in for the root.
    EXPECT_TRUE(page.input.StartKeyboardInput(page.root.Get(), nullptr, nullptr, true));
    EXPECT_EQ(page.input.GetTarget(), nullptr);
    box->SetTabIndex(0);
    EXPECT_TRUE(page.input.StartKeyboardInput(page.root.Get(), nullptr, nullptr, true));
    EXPECT_EQ(page.input.GetTarget(), box.Get());
}

TEST_F(KeyboardInputTest, TheInputTypeChoosesTheEditor)
{
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"");
    page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), false);
    const auto* editor = page.input.GetEditor();
    // typeid compares the exact type, whereas a dynamic_cast to TextEditor would also accept an
    // editor derived from it. On a null editor typeid throws std::bad_typeid, so a missing editor
    // fails the test too.
    EXPECT_EQ(typeid(*editor), typeid(Windows::TextEditor)) << "no actions: the plain editor";
    // The last two arguments decide the editor: 7 with 0 gives the date and time editor, and 3
    // with 2 below gives the geo editor. Each Open replaces the editor left by the call before.
    page.input.Open(box.Get(), &RecordEntry, nullptr, false, 7, 0);
    EXPECT_NE(dynamic_cast<Windows::TextEditorDateTime*>(page.input.GetEditor()), nullptr);
    page.input.Open(box.Get(), &RecordEntry, nullptr, false, 3, 2);
    EXPECT_NE(dynamic_cast<Windows::TextEditorGeo*>(page.input.GetEditor()), nullptr);
}

TEST_F(KeyboardInputTest, RemovingTheTargetFromThePlayWindowEndsTheInput)
{
    auto box = page.Add<InputTextBox>(Rect{10, 10, 100, 20}, u"");
    page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), false);
    // Calls the notification directly and leaves the box on the page, so it is the notification
    // alone that must clear the target and close the editor.
    box->OnRemovingFromPlayWindow(&page.window);
    EXPECT_EQ(page.input.GetTarget(), nullptr);
    EXPECT_FALSE(page.input.IsOpen());
}

// Adds a 200 x 80 keyboard page with a single 50 x 40 key in its top left corner. The base fixture
// is built first, so the page already exists when this constructor fills in the file and the path.
class OnScreenKeyboardTest : public KeyboardInputTest {
protected:
    OnScreenKeyboardTest()
    {
        page.application.files[kNumpadPath]
            = FrameTests::PageFile("Width=\"200\" Height=\"80\"",
                                   "\t\t<Button X=\"0\" Y=\"0\" Width=\"50\" Height=\"40\" LinkedKey=\"1\"/>\r\n");
        page.root->SetOnScreenNumpadFramePath(StringBuffer(kNumpadPath));
    }

    // The keyboard's place once its opening movement is over.
    Rect OpenedAt(Rect element)
    {
        auto box = page.Add<InputTextBox>(element, u"");
        page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), true);
        FloatingFrame* frame = page.input.GetKeyboardFrame();
        // An empty rectangle makes the caller's comparisons fail instead of reading through a null
        // frame.
        if (frame == nullptr)
            return {};
        // One second is more than the opening movement takes; the two paint calls then bring the
        // frame to its final place. Without the step the rectangle would still be the one the
        // movement starts from.
        page.application.tickCountMs += 1000;
        page.input.BeforePaint();
        page.input.AfterPaint();
        return frame->GetRect();
    }
};

TEST_F(OnScreenKeyboardTest, OpensAboveWhenThereIsRoomElseBelowAndStaysInsideSideways)
{
    struct Case {
        const char* name;
        Rect element;
        Rect expected;
    };
    // Keyboard 200 x 80; visible page 0..800 wide.
    const Case cases[] = {
        {"above, centred", {300, 200, 100, 20}, {250, 120, 200, 80}},
        {"exactly fits above", {300, 80, 100, 20}, {250, 0, 200, 80}},
        {"below", {300, 50, 100, 20}, {250, 70, 200, 80}},
        {"clamped to the left", {0, 200, 40, 20}, {0, 120, 200, 80}},
        {"clamped to the right", {760, 200, 40, 20}, {600, 120, 200, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect at = OpenedAt(c.element);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
        EXPECT_FLOAT_EQ(at.width, c.expected.width);
        EXPECT_FLOAT_EQ(at.height, c.expected.height);
        // Ends this input at once, so the next case opens a keyboard of its own instead of first
        // committing this box.
        page.input.Close();
    }
}

TEST_F(OnScreenKeyboardTest, ClampsToAPannedVisibleArea)
{
    page.zoomable.visible = Rect{100, 0, 400, 600};
    // Centring gives 100 + 10 - 100 = 10, which is on the page but left of the visible area, so
    // the limit has to be that area's left edge at 100 and not 0.
    const Rect at = OpenedAt(Rect{100, 200, 20, 20});
    EXPECT_FLOAT_EQ(at.x, 100.0f);
}

TEST_F(OnScreenKeyboardTest, StartsOverTheElementAndGoesBackAfterEnter)
{
    auto box = page.Add<InputTextBox>(Rect{300, 200, 100, 20}, u"");
    page.application.tickCountMs = 5000;
    page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), true);
    FloatingFrame* frame = page.input.GetKeyboardFrame();
    ASSERT_NE(frame, nullptr);
    // Before time passes the frame lies on the element, with y 200 and width 100, and not yet at
    // its final y 120 and width 200.
    EXPECT_FLOAT_EQ(frame->GetRect().y, 200.0f);
    EXPECT_FLOAT_EQ(frame->GetRect().width, 100.0f);

    page.application.tickCountMs += 1000;
    page.input.BeforePaint();
    page.input.AfterPaint();
    EXPECT_TRUE(page.Key(VK::kReturn));
    // Enter has committed, but the frame must live on for the movement back; it goes only after
    // the next second and its paint calls.
    EXPECT_EQ(page.input.GetKeyboardFrame(), frame) << "closing";
    page.application.tickCountMs += 1000;
    page.input.BeforePaint();
    page.input.AfterPaint();
    EXPECT_EQ(page.input.GetKeyboardFrame(), nullptr);
    EXPECT_EQ(page.input.GetTarget(), box.Get());
}

TEST_F(OnScreenKeyboardTest, APressOnAKeySendsItsKeyAndNeverReachesTheEditor)
{
    auto box = page.Add<InputTextBox>(Rect{300, 200, 100, 20}, u"");
    page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), true);
    page.application.tickCountMs += 1000;
    page.input.BeforePaint();
    page.input.AfterPaint();
    // The keyboard sits at (250, 120); its first key covers the first 50 x 40.
    EXPECT_TRUE(page.input.OnMouseDown(Windows::TextEditor::kLeftButton, Vector{260, 130}, 0));
    page.input.OnMouseUp(Windows::TextEditor::kLeftButton, Vector{260, 130});
    // 49 is the code of the character '1', the LinkedKey of the button. The window only records
    // it, so the editor stays empty unless the mouse press itself had leaked through to it.
    EXPECT_EQ(page.window.sentLinkedKeys, std::vector<uint32_t>{49u});
    EXPECT_EQ(page.EditorText(), u"");

    // The physical key shows the keyboard's key pressed until it is let go.
    auto* key = FrameTests::ChildAt<Button>(page.input.GetKeyboardFrame()->GetInnerRootElement(), 0);
    ASSERT_NE(key, nullptr);
    page.input.OnKeyDown('1', 0);
    EXPECT_TRUE(key->IsPressed());
    page.input.OnKeyUp('1', 0);
    EXPECT_FALSE(key->IsPressed());
}

// The keyboard's key keeps the pointer of its own: when the play window's
// capture is lost, or the keyboard goes while the key is held, the key is
// let go and holds nothing more.
TEST_F(OnScreenKeyboardTest, AKeyHeldWhenItsReleaseWillNotComeIsLetGo)
{
    // Each round builds its own box and keyboard and differs only in how the press is cut short.
    const struct {
        const char* what;
        std::function<void(KeyboardPage&)> road;
    } roads[] = {
        {"the capture lost", [](KeyboardPage& p) { p.input.OnCaptureLost(); }},
        {"the keyboard closed", [](KeyboardPage& p) { p.input.Close(); }},
    };
    for (const auto& one : roads) {
        SCOPED_TRACE(one.what);
        auto box = page.Add<InputTextBox>(Rect{300, 200, 100, 20}, u"");
        page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), true);
        page.application.tickCountMs += 1000;
        page.input.BeforePaint();
        page.input.AfterPaint();
        ASSERT_NE(page.input.GetKeyboardFrame(), nullptr);
        // Holds a reference of its own, because closing the keyboard lets go of its frame and the
        // key's state is still read afterwards.
        const ObjectRef<Button> key(
            FrameTests::ChildAt<Button>(page.input.GetKeyboardFrame()->GetInnerRootElement(), 0));
        ASSERT_NE(key, nullptr);
        ASSERT_TRUE(page.input.OnMouseDown(Windows::TextEditor::kLeftButton, Vector{260, 130}, 0));
        ASSERT_TRUE(key->IsPressed());
        ASSERT_TRUE(page.input.HoldsPointer());
        one.road(page);
        EXPECT_FALSE(key->IsPressed());
        EXPECT_FALSE(page.input.HoldsPointer());
        // In the second round the keyboard is already closed, so Close has to allow being called
        // twice.
        page.input.Close();
        // Takes the box off the page, so the next round again has one input element at this place.
        page.root->RemoveChild(box.Get());
    }
}

TEST_F(OnScreenKeyboardTest, AMissingKeyboardPageGivesNoKeyboardButEditingWorks)
{
    // No file is stored under this path, so loading the keyboard fails while the editor itself
    // must still open and commit.
    page.root->SetOnScreenNumpadFramePath(StringBuffer(u"C:\\Pages\\Missing.vemx"));
    auto box = page.Add<InputTextBox>(Rect{300, 200, 100, 20}, u"");
    page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), true);
    EXPECT_EQ(page.input.GetKeyboardFrame(), nullptr);
    page.Type(u"42");
    EXPECT_TRUE(page.Key(VK::kReturn));
    EXPECT_EQ(box->GetText().View(), u"42");
}

TEST_F(OnScreenKeyboardTest, OnlyWhenTheElementAsksForIt)
{
    auto box = page.Add<InputTextBox>(Rect{300, 200, 100, 20}, u"");
    // The keyboard page is available here; only the last argument, false, keeps the keyboard away.
    page.input.StartKeyboardInput(box.Get(), box->GetTextEnteredHandler(), box.Get(), false);
    EXPECT_EQ(page.input.GetKeyboardFrame(), nullptr);
}

} // namespace
