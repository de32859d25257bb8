/*
 * Tests the plain text editor that opens over an input box: keys, clipboard, mouse, caret
 * position, growth of the editing rectangle, masked text and drawing. Input goes through the
 * page's keyboard input object, which forwards it to the editor, and results are read from the
 * editor, the fake clipboard or a recording renderer. Edit opens an editor and Run plays a list of
 * steps; tests that loop over cases close the editor before opening the next. Text is measured
 * with a fixed character width, so expected positions can be calculated exactly.
 */
#include "Mimics/DrawingD2D/KeyboardInputTestSupport.h"

#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <variant>

using namespace Drawing;
using namespace KeyboardInputTests;
namespace VK = Drawing::VirtualKeys;

namespace {

constexpr int32_t kShift = VK::kModifierShift;
constexpr int32_t kCtrl = VK::kModifierControl;
constexpr float kCharWidth = TestSupport::FixedTextLayout::kDefaultCharWidth;

// One step of an edit: a key press or a typed character.
struct Press {
    int32_t key;
    int32_t modifiers = 0;
};
using Step = std::variant<Press, char16_t>;

class TextEditorTest : public testing::Test {
protected:
    // A plain editor over a left and top aligned text box.
    Windows::TextEditor& Edit(const char16_t* text, Rect bounds = Rect{100, 100, 200, 40},
                              HorzAlignment horz = HorzAlignment::Left, VertAlignment vert = VertAlignment::Top)
    {
        // Each call adds a new box to the page and replaces the one held by the fixture. Alignment
        // and multiline are set before Open, so the editor starts with them.
        box = page.Add<InputTextBox>(bounds, text);
        box->SetHorzAlignment(horz);
        box->SetVertAlignment(vert);
        box->SetMultiline(true);
        // Input type 0 opens the plain editor, without a mask.
        page.input.Open(box.Get(), &RecordEntry, &entry, false, 0, 0);
        return *page.input.GetEditor();
    }
    // Handled flag of the last step.
    bool Run(const std::vector<Step>& steps)
    {
        // Results of earlier steps are overwritten, and an empty list gives false.
        bool handled = false;
        for (const Step& step : steps) {
            if (const auto* press = std::get_if<Press>(&step))
                handled = page.input.OnKeyDown(press->key, press->modifiers);
            else
                handled = page.input.OnChar(std::get<char16_t>(step));
        }
        return handled;
    }
    // Window point of the caret position index on the first line.
    Vector At(Windows::TextEditor& editor, int32_t index, float dx = 1.0f)
    {
        // The text rectangle is in page units, while mouse input arrives in window units, hence
        // the conversion. With the default offset of 1 the point falls in the leading half of a
        // character 7 wide, so a click there selects index itself; 4 down is inside the first line
        // of 16.
        const Rect r = editor.GetTextRect();
        return page.zoomable.PageToWindow(Vector{r.x + index * kCharWidth + dx, r.y + 4.0f});
    }

    KeyboardPage page;
    Entry entry;
    ObjectRef<InputTextBox> box;
};

TEST_F(TextEditorTest, OpensWithTheWholeTextSelectedAndTheFirstCharacterReplacesIt)
{
    Windows::TextEditor& editor = Edit(u"hello");
    // The selection runs from the anchor to the caret, so the caret stands at the end of the text
    // right after opening.
    EXPECT_EQ(editor.GetAnchorIndex(), 0);
    EXPECT_EQ(editor.GetCaretIndex(), 5);
    page.Type(u"x");
    EXPECT_EQ(editor.GetText(), u"x");
    EXPECT_EQ(editor.GetCaretIndex(), 1);
    EXPECT_EQ(editor.GetAnchorIndex(), 1);
}

TEST_F(TextEditorTest, KeysMoveSelectAndErase)
{
    // The anchor is the end of the selection that stays in place and the caret the end that moves;
    // equal values mean that nothing is selected.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::u16string text;
        int32_t anchor;
        int32_t caret;
        bool handled;
    };
    const Press home{VK::kHome}, end{VK::kEnd};
    // Rows without a Home or End step start from the full selection, anchor 0 and caret 4. Left
    // then moves one back from the caret, to 3, instead of jumping to the start of the selection.
    // A key that has nothing to do, such as Backspace at 0 or a cut without a selection, still
    // counts as handled. Tab, Ctrl+Left and Alt+Delete are not handled and leave the selection in
    // place.
    const Case cases[] = {
        {"left drops the selection", {Press{VK::kLeft}}, u"abcd", 3, 3, true},
        {"shift+left at 0 stays", {home, Press{VK::kLeft, kShift}}, u"abcd", 0, 0, true},
        {"right stops at the end", {end, Press{VK::kRight}}, u"abcd", 4, 4, true},
        {"shift+left extends", {end, Press{VK::kLeft, kShift}, Press{VK::kLeft, kShift}}, u"abcd", 4, 2, true},
        {"shift+home extends", {end, Press{VK::kHome, kShift}}, u"abcd", 4, 0, true},
        {"ctrl+a selects all", {home, Press{'A', kCtrl}}, u"abcd", 0, 4, true},
        {"delete erases the selection", {Press{VK::kDelete}}, u"", 0, 0, true},
        {"delete at the caret", {home, Press{VK::kDelete}}, u"bcd", 0, 0, true},
        {"delete at the end", {end, Press{VK::kDelete}}, u"abcd", 4, 4, true},
        {"backspace before the caret", {end, Press{VK::kBack}}, u"abc", 3, 3, true},
        {"backspace at 0", {home, Press{VK::kBack}}, u"abcd", 0, 0, true},
        {"backspace over a selection",
         {end, Press{VK::kLeft, kShift}, Press{VK::kLeft, kShift}, Press{VK::kBack}},
         u"ab",
         2,
         2,
         true},
        {"typing inserts at the caret", {home, Press{VK::kRight}, u'X'}, u"aXbcd", 2, 2, true},
        {"ctrl+x without selection", {end, Press{'X', kCtrl}}, u"abcd", 4, 4, true},
        {"control characters", {end, u'\t'}, u"abcd", 4, 4, false},
        {"tab", {Press{VK::kTab}}, u"abcd", 0, 4, false},
        {"ctrl+left", {Press{VK::kLeft, kCtrl}}, u"abcd", 0, 4, false},
        {"alt+delete", {Press{VK::kDelete, VK::kModifierAlt}}, u"abcd", 0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Windows::TextEditor& editor = Edit(u"abcd");
        EXPECT_EQ(Run(c.steps), c.handled);
        EXPECT_EQ(editor.GetText(), c.text);
        EXPECT_EQ(editor.GetAnchorIndex(), c.anchor);
        EXPECT_EQ(editor.GetCaretIndex(), c.caret);
        // Closing ends this row's edit, so the next row opens with "abcd" and a full selection
        // again.
        page.input.Close();
    }
}

TEST_F(TextEditorTest, CutCopyAndPasteGoThroughTheClipboard)
{
    Windows::TextEditor& editor = Edit(u"abcd");
    // Home drops the initial selection, then two Shift+Right steps select "ab". The copy leaves
    // that selection standing, and the cut that follows depends on it.
    Run({Press{VK::kHome}, Press{VK::kRight, kShift}, Press{VK::kRight, kShift}, Press{'C', kCtrl}});
    EXPECT_EQ(page.clipboard.Texts(), std::vector<std::u16string>{u"ab"});
    EXPECT_EQ(editor.GetText(), u"abcd");

    EXPECT_TRUE(Run({Press{'X', kCtrl}}));
    EXPECT_EQ(editor.GetText(), u"cd");
    EXPECT_EQ(page.clipboard.Texts().back(), u"ab");

    Run({Press{VK::kEnd}, Press{'V', kCtrl}});
    EXPECT_EQ(editor.GetText(), u"cdab");
    EXPECT_EQ(editor.GetCaretIndex(), 4);

    // A paste replaces the selection with the whole text, line breaks too.
    page.clipboard.SetText(u"1\r\n2");
    Run({Press{VK::kHome, kShift}, Press{VK::kInsert, kShift}});
    EXPECT_EQ(editor.GetText(), u"1\r\n2");
    // The line break counts as two positions, so the caret after the pasted text is at 4.
    EXPECT_EQ(editor.GetCaretIndex(), 4);

    // Shift+Delete cuts; a clipboard that refuses keeps the text.
    Run({Press{VK::kHome, kShift}, Press{VK::kDelete, kShift}});
    EXPECT_EQ(editor.GetText(), u"");
    Run({u'z', Press{VK::kHome, kShift}});
    page.clipboard.SetAvailable(false);
    // The cut reports the key as handled even though the clipboard refuses. The text must stay,
    // because erasing it would lose the only copy.
    EXPECT_TRUE(Run({Press{'X', kCtrl}}));
    EXPECT_EQ(editor.GetText(), u"z");
}

TEST_F(TextEditorTest, TheMousePlacesTheCaretAndSelectsUnderZoomAndPan)
{
    // Zoom and origin are set before the editor opens, so each mouse point below has to be
    // converted back through both.
    page.zoomable.zoom = 2.0f;
    page.zoomable.origin = Vector{30, 20};
    Windows::TextEditor& editor = Edit(u"abcdef");

    bool taken = page.input.OnMouseDown(Windows::TextEditor::kLeftButton, At(editor, 2), 0);
    EXPECT_TRUE(taken);
    EXPECT_EQ(editor.GetCaretIndex(), 2);
    EXPECT_EQ(editor.GetAnchorIndex(), 2);

    // The trailing half of a character puts the caret behind it.
    page.input.OnMouseDown(Windows::TextEditor::kLeftButton, At(editor, 4, kCharWidth - 1.0f), kShift);
    // The click is 6 into the character that starts at index 4, past its middle at 3.5, so the
    // caret lands at 5. Shift keeps the anchor from the previous click.
    EXPECT_EQ(editor.GetAnchorIndex(), 2);
    EXPECT_EQ(editor.GetCaretIndex(), 5);

    // A press without Shift puts the anchor and the caret on the same index; moving with the
    // button held then shifts only the caret.
    page.input.OnMouseDown(Windows::TextEditor::kLeftButton, At(editor, 1), 0);
    page.input.OnMouseMove(Windows::TextEditor::kLeftButton, At(editor, 3));
    EXPECT_EQ(editor.GetAnchorIndex(), 1);
    EXPECT_EQ(editor.GetCaretIndex(), 3);
    page.input.OnMouseMove(0, At(editor, 5));
    EXPECT_EQ(editor.GetCaretIndex(), 3) << "no button held";

    // Far outside the text and its box.
    EXPECT_FALSE(page.input.OnMouseDown(Windows::TextEditor::kLeftButton, Vector{2000, 2000}, 0));
    // A press that is not taken must not move the caret either.
    EXPECT_EQ(editor.GetCaretIndex(), 3);
}

TEST_F(TextEditorTest, TheCaretFollowsZoomAndPan)
{
    Windows::TextEditor& editor = Edit(u"abc");
    const Rect r = editor.GetTextRect();
    // The caret is behind the third character, 3 * 7 = 21 from the left edge of the text.
    EXPECT_FLOAT_EQ(editor.GetCaretTop().x, r.x + 3 * kCharWidth);
    EXPECT_FLOAT_EQ(editor.GetCaretTop().y, r.y);

    // The change comes while the editor is open, so the caret has to be placed anew. A window
    // position is the page position times the zoom plus the origin, which means the origin itself
    // is not scaled.
    page.zoomable.ChangeZoom(2.0f, Vector{-50, 10});
    EXPECT_FLOAT_EQ(editor.GetCaretTop().x, (r.x + 3 * kCharWidth) * 2 - 50);
    EXPECT_FLOAT_EQ(editor.GetCaretTop().y, r.y * 2 + 10);
    // The caret is one line high, so at zoom 2 its length is 2 * 16 = 32.
    EXPECT_FLOAT_EQ(editor.GetCaretBottom().y - editor.GetCaretTop().y,
                    2 * TestSupport::FixedTextLayout::kDefaultLineHeight);
}

TEST_F(TextEditorTest, TheEditingRectangleGrowsWithTheTextAndNeverShrinks)
{
    struct Case {
        const char* name;
        HorzAlignment horz;
        VertAlignment vert;
        std::u16string pasted;
        // dx and dy are the share of the growth by which the top left corner moves: 0 keeps it, -1
        // moves it by the full growth and -0.5 by half. For dWidth and dHeight only the sign is
        // used, to tell whether that side grows at all.
        float dx, dy, dWidth, dHeight; // change of the text rectangle
    };
    // The box's text rectangle is narrower than 10 characters (70) and
    // lower than two lines (32).
    const Case cases[] = {
        {"left grows right", HorzAlignment::Left, VertAlignment::Top, u"0123456789", 0, 0, 1, 0},
        {"right grows left", HorzAlignment::Right, VertAlignment::Top, u"0123456789", -1, 0, 1, 0},
        {"centre grows both ways", HorzAlignment::Center, VertAlignment::Top, u"0123456789", -0.5f, 0, 1, 0},
        {"bottom grows upwards", HorzAlignment::Left, VertAlignment::Bottom, u"1\n2\n3", 0, -1, 0, 1},
        {"top grows downwards", HorzAlignment::Left, VertAlignment::Top, u"1\n2\n3", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The editor opens empty, so the first rectangle comes from the box alone. Ten characters
        // need 70 in a box 60 wide, and three lines need 48 in a box 30 high.
        Windows::TextEditor& editor = Edit(u"", Rect{100, 100, 60, 30}, c.horz, c.vert);
        const Rect before = editor.GetTextRect();
        page.clipboard.SetText(c.pasted);
        Run({Press{'V', kCtrl}});
        const Rect after = editor.GetTextRect();
        // Without any growth the position checks for the corner would compare zero with zero and
        // pass, so growth is required first.
        ASSERT_GT(after.width * after.height, before.width * before.height);
        const float grownWidth = after.width - before.width;
        const float grownHeight = after.height - before.height;
        EXPECT_FLOAT_EQ(after.x - before.x, c.dx * grownWidth);
        EXPECT_FLOAT_EQ(after.y - before.y, c.dy * grownHeight);
        EXPECT_EQ(grownWidth > 0, c.dWidth > 0);
        EXPECT_EQ(grownHeight > 0, c.dHeight > 0);
        // Emptying the text must leave the rectangle at the size it had grown to.
        Run({Press{'A', kCtrl}, Press{VK::kDelete}});
        EXPECT_FLOAT_EQ(editor.GetTextRect().width, after.width);
        EXPECT_FLOAT_EQ(editor.GetTextRect().height, after.height);
        page.input.Close();
    }
}

TEST_F(TextEditorTest, AMaskedBoxCopiesAndCutsNothingButTakesAPaste)
{
    const struct {
        const char* name;
        Press key;
        std::u16string text;
        std::u16string clipboard;
    } cases[] = {
        {"ctrl+c", Press{'C', kCtrl}, u"secret", u"before"},
        {"ctrl+insert", Press{VK::kInsert, kCtrl}, u"secret", u"before"},
        {"ctrl+x", Press{'X', kCtrl}, u"secret", u"before"},
        {"shift+delete", Press{VK::kDelete, kShift}, u"secret", u"before"},
        {"ctrl+v", Press{'V', kCtrl}, u"before", u"before"},
        {"shift+insert", Press{VK::kInsert, kShift}, u"before", u"before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box = page.Add<InputTextBox>(Rect{100, 100, 200, 40}, u"secret");
        // The masking is switched on before Open, and each row uses its own box, because a paste
        // changes the edited text.
        box->SetObfuscateTexts(true);
        page.input.Open(box.Get(), &RecordEntry, &entry, false, 0, 0);
        // The clipboard is filled before the key under test, so an unchanged last entry shows that
        // nothing was copied out of the masked text.
        page.clipboard.SetText(u"before");
        // Copy and cut are reported as handled although they do nothing here. Ctrl+A makes sure
        // that a selection exists, so the refusal comes from the masking and not from an empty
        // selection.
        EXPECT_TRUE(Run({Press{'A', kCtrl}, c.key}));
        EXPECT_EQ(page.input.GetEditor()->GetText(), c.text);
        EXPECT_EQ(page.clipboard.Texts().back(), c.clipboard);
        page.input.Close();
    }
}

TEST_F(TextEditorTest, DrawsTheSelectionTheTextAndAMaskedTextAsStars)
{
    Windows::TextEditor& editor = Edit(u"abc");
    // End followed by Shift+Left selects just the last character, from index 2 to 3.
    Run({Press{VK::kEnd}, Press{VK::kLeft, kShift}});
    TestSupport::RecordingRenderer renderer;
    page.input.Draw(&renderer);
    const auto fills = renderer.CallsNamed("FillRectangle");
    // The second fill is the selection: it starts 2 * 7 = 14 from the left edge of the text and is
    // one character wide.
    ASSERT_EQ(fills.size(), 2u);
    const Rect r = editor.GetTextRect();
    EXPECT_FLOAT_EQ(fills[1].rect.x, r.x + 2 * kCharWidth);
    EXPECT_FLOAT_EQ(fills[1].rect.width, kCharWidth);
    const auto texts = renderer.CallsNamed("DrawTextLayout");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].string, u"abc");
    // The same box is opened again below with masking on, so the first edit has to be closed
    // before that.
    page.input.Close();

    box->SetObfuscateTexts(true);
    page.input.Open(box.Get(), &RecordEntry, &entry, false, 0, 0);
    TestSupport::RecordingRenderer masked;
    page.input.Draw(&masked);
    const auto maskedTexts = masked.CallsNamed("DrawTextLayout");
    ASSERT_EQ(maskedTexts.size(), 1u);
    // One star stands for each character, and only in what is drawn: the editor itself still holds
    // the real text.
    EXPECT_EQ(maskedTexts[0].string, u"***");
    EXPECT_EQ(page.input.GetEditor()->GetText(), u"abc");
}

TEST_F(TextEditorTest, TheCaretBlinksWithTheSlowFlash)
{
    Edit(u"abc");
    for (const int32_t flash : {0, 2}) {
        SCOPED_TRACE(flash);
        // The caret depends on the application's flash state at the moment of drawing, so the test
        // can switch it without waiting. In state 0 one plain line is drawn, the caret; in state 2
        // there is none.
        page.application.flashState = flash;
        TestSupport::RecordingRenderer renderer;
        page.input.Draw(&renderer);
        EXPECT_EQ(renderer.CallsNamed("DrawPlainLine").size(), flash == 0 ? 1u : 0u);
    }
}

} // namespace
