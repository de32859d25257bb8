/*
 * Keeps a working copy of an element's text and lets keys, characters and the mouse change it,
 * while drawing it in the element's place. The constructor reads text, font, colours and alignment
 * once; afterwards the state is the text, the rectangle and two indices, anchor and caret, whose
 * span is the selection. An edit changes the text first, then clamps the indices, grows the
 * rectangle and recomputes the caret's window position. Layouts are not cached: measuring, hit
 * testing and drawing each build their own from the current text. Nothing here writes back to the
 * element; the result is read through GetText.
 */
#include "Mimics/DrawingD2D/TextEditor.h"

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignmentPDTraits.h"
#include "Mimics/DrawingLib/Graphics/VertAlignment.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/IZoomable.h"
#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/IClipboard.h"

#include <algorithm>

namespace Drawing::Windows {

namespace VK = VirtualKeys;

namespace {

// Hidden while this flash bit is set, so the caret blinks with the page.
constexpr int32_t kCaretHiddenFlashBit = 2;
constexpr float kCaretWidthDips = 1.0f;

// Fails when the descriptor is not of the type Traits describes, and then leaves value untouched,
// so whatever default the caller put there stands.
template <class Traits>
bool ReadProperty(Element* element, ValuePropertyDescriptor* pd, typename Traits::ValueType& value)
{
    auto* typed = dynamic_cast<TypedValuePropertyDescriptor<Traits>*>(pd);
    if (typed == nullptr)
        return false;
    value = typed->GetValue(element);
    return true;
}

} // namespace

TextEditor::TextEditor(IDrawingApplication* host, IPlayWindow*, IZoomable* zoomable, Element* e, Color backgroundColor,
                       platform::IClipboard* clipboard)
    : _host(host)
    , _zoomable(zoomable)
    , _clipboard(clipboard)
    , _element(e)
    , _transform(GetTransformToWindow(e))
    , _textColor(Color::Foreground)
    , _backgroundColor(backgroundColor)
{
    DRAWING_ASSERT(e->GetFontPD() != nullptr);
    DRAWING_ASSERT(e->GetTextPD() != nullptr);
    if (ValuePropertyDescriptor* pd = e->GetFontPD())
        ReadProperty<FontPDTraits>(e, pd, _font);
    if (ValuePropertyDescriptor* pd = e->GetTextPD()) {
        // Read as text rather than through a typed descriptor, so the property need not hold a
        // string.
        StringBuffer text;
        pd->GetValueAsText(e, text);
        _text = std::u16string(text.View());
    }
    // Read into a typed local first because the member is a plain byte. It is stored only on
    // success; otherwise the member keeps its initial 0.
    HorzAlignment horz = HorzAlignment::Left;
    if (ValuePropertyDescriptor* pd = e->GetHorzAlignmentPD(); pd && ReadProperty<HorzAlignmentPDTraits>(e, pd, horz))
        _horzAlignment = static_cast<uint8_t>(horz);
    VertAlignment vert = VertAlignment::Top;
    if (ValuePropertyDescriptor* pd = e->GetVertAlignmentPD(); pd && ReadProperty<VertAlignmentPDTraits>(e, pd, vert))
        _vertAlignment = static_cast<uint8_t>(vert);
    if (ValuePropertyDescriptor* pd = e->GetTextColorPD())
        ReadProperty<ColorPDTraits>(e, pd, _textColor);
    if (ValuePropertyDescriptor* pd = e->GetObfuscateTextsPD())
        ReadProperty<BoolPDTraits>(e, pd, _obfuscate);
    // A text box edits over the whole area its text may fill, not only over
    // what the old text covered.
    if (auto* textBox = dynamic_cast<TextBox*>(e))
        _textRect = textBox->GetTextRect();
    else
        e->GetTextBounds(_textRect);

    // The old text may already be larger than the rectangle, so this grows it before the caret is
    // placed.
    Relayout();
    _anchor = _caret = 0;
    // Extending from 0 to the end selects the whole text, so the first typed character replaces
    // it: for "42" the anchor is 0 and the caret 2. During construction the virtual range check
    // resolves to this class's version, not to an override.
    SetCaretIndex(Length(), true);
    UpdateCaret();
    // Connected only now because the handler recomputes the caret from the text, rectangle and
    // transform set up above.
    _zoomConnection = ConnectEventHandler<IZoomable::ZoomOrOriginChangedEvent>(
        _zoomable->GetZoomOrOriginChangedEventSource(), &TextEditor::OnZoomOrOriginChanged, this);
    Invalidate();
}

TextEditor::~TextEditor() = default;

int32_t TextEditor::GetMaxCaretIndex() const { return Length(); }

bool TextEditor::CheckCaretIndex(int32_t newCaretIndex) const
{
    // An index equal to the length is valid: it is the place behind the last character.
    if ((newCaretIndex >= 0) && (newCaretIndex <= Length()))
        return true;
    DRAWING_ASSERT_TEXT("(newCaretIndex >= 0) && (newCaretIndex <= _text.GetStrLen())");
    return false;
}

ObjectRef<ITextLayout> TextEditor::MakeLayout(std::u16string_view text) const
{
    ObjectRef<ITextLayout> layout;
    // A string_view need not end in a null character, so the text is copied to get a terminated
    // one for c_str().
    const std::u16string copy(text);
    _host->CreateTextFormat(layout, copy.c_str(), static_cast<int32_t>(copy.size()), _font, 0.0f, true);
    return layout;
}

// Finds where the layout's top left corner lies in element coordinates. For a rectangle at x 10,
// 100 wide, and text 40 wide, alignment 1 centres it at 10 + 50 - 20 = 40 and alignment 2 puts it
// at 70. A missing layout counts as 0 by 0.
Vector TextEditor::TextOrigin(ITextLayout* layout) const
{
    const float width = layout != nullptr ? layout->GetWidth() : 0.0f;
    const float height = layout != nullptr ? layout->GetHeight() : 0.0f;
    Vector origin{_textRect.x, _textRect.y};
    if (_horzAlignment == 1)
        origin.x = _textRect.x + _textRect.width / 2 - width / 2;
    else if (_horzAlignment == 2)
        origin.x = _textRect.x + _textRect.width - width;
    if (_vertAlignment == 1)
        origin.y = _textRect.y + _textRect.height / 2 - height / 2;
    else if (_vertAlignment == 2)
        origin.y = _textRect.y + _textRect.height - height;
    else if (_vertAlignment == 3)
        origin.y = _textRect.y + _textRect.height - (layout != nullptr ? layout->GetFirstLineBaseline() : 0.0f);
    return origin;
}

// With extend the anchor stays and only the caret moves, which grows or shrinks the selection;
// otherwise both move and the selection is gone. The redraw requested here is for the highlight.
// The caret's window position is not updated, so callers follow with UpdateCaret.
void TextEditor::SetCaretIndex(int32_t index, bool extend)
{
    if (!CheckCaretIndex(index))
        return;
    if (extend) {
        if (index != _caret) {
            _caret = index;
            Invalidate();
        }
        return;
    }
    if (HasSelection())
        Invalidate();
    _anchor = _caret = index;
}

// Grows the rectangle to hold the text and never shrinks it, so deleting text leaves it as wide as
// it was. The growth follows the alignment so that the text keeps its place: with a width of 100
// and text of 130, x stays for left, moves by -15 for centre and by -30 for right.
void TextEditor::Relayout()
{
    ObjectRef<ITextLayout> layout = MakeLayout(_text);
    if (layout == nullptr)
        return;
    Rect rect = _textRect;
    const float dx = layout->GetWidth() - rect.width;
    if (dx > 0) {
        if (_horzAlignment == 1)
            rect.x -= dx / 2;
        else if (_horzAlignment == 2)
            rect.x -= dx;
        rect.width += dx;
    }
    const float dy = layout->GetHeight() - rect.height;
    if (dy > 0) {
        // Baseline grows like bottom: the first line stays on its baseline
        // only while the text fits, so the extra lines go upwards.
        if (_vertAlignment == 1)
            rect.y -= dy / 2;
        else if (_vertAlignment == 2 || _vertAlignment == 3)
            rect.y -= dy;
        rect.height += dy;
    }
    if (rect.x == _textRect.x && rect.y == _textRect.y && rect.width == _textRect.width
        && rect.height == _textRect.height)
        return;
    // Invalidate works on the current rectangle, hence one call before the change and one after
    // it.
    Invalidate();
    _textRect = rect;
    Invalidate();
}

// Places the caret behind the text in front of it, whose width is measured as a layout of its own.
// The points go from element to page through _transform and from page to window through the zoom,
// so this must run again after a change of text, caret, rectangle or zoom.
void TextEditor::UpdateCaret()
{
    ObjectRef<ITextLayout> layout = MakeLayout(_text);
    const Vector origin = TextOrigin(layout.Get());
    float before = 0.0f;
    if (_caret > 0) {
        ObjectRef<ITextLayout> head = MakeLayout(std::u16string_view(_text).substr(0, static_cast<size_t>(_caret)));
        before = head != nullptr ? head->GetWidth() : 0.0f;
    }
    const float height = layout != nullptr ? layout->GetHeight() : 0.0f;
    const Vector top = _transform.TransformPoint({origin.x + before, origin.y});
    // The height is transformed as a direction, without the translation, so the caret line leans
    // with a rotated element.
    const Vector extent = _transform.TransformVector({0.0f, height});
    _caretTop = _zoomable->PageToWindow(top);
    const Vector windowExtent = _zoomable->PageToWindowSize(extent);
    _caretBottom = {_caretTop.x + windowExtent.x, _caretTop.y + windowExtent.y};
    Invalidate();
}

void TextEditor::Invalidate()
{
    // The rectangle may be rotated on the page, so all corners are transformed and their bounding
    // box is invalidated.
    const auto corners = _transform.TransformCorners(_textRect);
    const Rect box = Rect::FromPoints(corners.data(), static_cast<uint32_t>(corners.size()));
    _zoomable->InvalidatePageRect(&box);
}

int32_t TextEditor::HitTest(Vector point, bool& inside)
{
    // The way back from UpdateCaret: window to page, then page to element.
    const Vector local = _transform.Inverted().TransformPoint(_zoomable->WindowToPage(point));
    ObjectRef<ITextLayout> layout = MakeLayout(_text);
    inside = _textRect.Contains(local);
    if (layout == nullptr)
        return 0;
    const Vector origin = TextOrigin(layout.Get());
    bool trailing = false;
    bool overText = false;
    int32_t index
        = static_cast<int32_t>(layout->HitTestPoint(local.x - origin.x, local.y - origin.y, trailing, &overText));
    // A hit on the trailing side of a character means the caret belongs behind it: character 3
    // gives index 4.
    if (trailing)
        ++index;
    inside = inside || overText;
    // Clamped to the virtual maximum, which a derived editor may set below the text length.
    return std::clamp(index, 0, GetMaxCaretIndex());
}

// Reports inside for whichever button was pressed, but only a left press that is inside moves the
// caret. A press outside leaves text and selection as they are.
void TextEditor::OnMouseDown(int32_t button, Vector point, int32_t modifiers, bool& inside)
{
    const int32_t index = HitTest(point, inside);
    if (button != kLeftButton || !inside)
        return;
    SetCaretIndex(index, (modifiers & VK::kModifierShift) != 0);
    UpdateCaret();
}

void TextEditor::OnMouseMove(int32_t buttons, Vector point)
{
    if ((buttons & kLeftButton) == 0)
        return;
    bool inside = false;
    const int32_t index = HitTest(point, inside);
    // Dragging extends from the anchor that the press left. Unlike the press it does not ask for
    // inside, so the selection goes on following the pointer beyond the text.
    SetCaretIndex(index, true);
    UpdateCaret();
}

// Replaces the selection, or inserts at the caret without one. In "abcdef" with the anchor at 4
// and the caret at 1, inserting "X" erases "bcd" and gives "aXef" with the caret at 2.
void TextEditor::InsertText(std::u16string_view characters)
{
    int32_t at = _caret;
    if (HasSelection()) {
        at = SelectionStart();
        _text.erase(static_cast<size_t>(at), static_cast<size_t>(SelectionEnd() - at));
    }
    _text.insert(static_cast<size_t>(at), characters);
    FinishEdit(at + static_cast<int32_t>(characters.size()));
}

// Expects the text to be changed already, because the caret is clamped to the new length. The
// indices are set before the layout steps, as UpdateCaret measures up to the caret.
void TextEditor::FinishEdit(int32_t caret)
{
    Invalidate();
    _anchor = _caret = std::clamp(caret, 0, GetMaxCaretIndex());
    Relayout();
    UpdateCaret();
    Invalidate();
}

// Overwrites in a full field and inserts in one with room. In "12:34" the first field has before
// -1, after 2 and two digits of two: at caret 0 the digit replaces the 1, while at caret 2 it is
// refused because the field is full. In "1:34", where after is 1, a digit at caret 1 is inserted
// behind the 1.
bool TextEditor::PlaceDigit(char16_t digit, int32_t before, int32_t after, int32_t fieldLength, int32_t maxDigits,
                            bool refuseZeroMax)
{
    if (refuseZeroMax && maxDigits == 0)
        return false;
    int32_t c = _caret;
    const bool accepted = (before <= c && c < after) || ((c == after || c < before) && fieldLength < maxDigits);
    if (!accepted)
        return false;
    // The caret stands in front of the separator, so it steps over it to the field's first digit.
    if (c == before)
        ++c;
    // Decided before the text changes, since after and fieldLength describe the old text. A
    // maximum of 0 never counts as full, so such a field inserts.
    const bool full = maxDigits != 0 && fieldLength >= maxDigits;
    if (full && c < Length())
        _text[static_cast<size_t>(c)] = digit;
    else
        _text.insert(static_cast<size_t>(std::min(c, Length())), 1, digit);
    ++c;
    // A full field that has just got its last digit passes the caret over the separator: in
    // "12:34" a digit at caret 1 leaves it at 3. In the last field there is no separator, and the
    // clamp below brings 6 back to 5.
    if (c == after && full)
        ++c;
    Invalidate();
    _anchor = _caret = std::clamp(c, 0, GetMaxCaretIndex());
    Relayout();
    UpdateCaret();
    Invalidate();
    return true;
}

bool TextEditor::ReplaceSelectedDigits(char16_t replacement)
{
    if (!HasSelection())
        return false;
    // Digits are overwritten in place and other characters skipped, so separators and length
    // survive: "12:34" fully selected with replacement 0 becomes "00:00".
    for (int32_t i = SelectionStart(); i < SelectionEnd() && i < Length(); ++i) {
        if (IsDigit(_text[static_cast<size_t>(i)]))
            _text[static_cast<size_t>(i)] = replacement;
    }
    Invalidate();
    _anchor = _caret = SelectionStart();
    return true;
}

int32_t TextEditor::Find(char16_t c, int32_t from) const
{
    if (from < 0)
        from = 0;
    const size_t at = _text.find(c, static_cast<size_t>(from));
    return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
}

bool TextEditor::CopySelection()
{
    // A masked box hides its text from the desktop too: nothing to copy or cut.
    if (_obfuscate || !HasSelection() || _clipboard == nullptr)
        return false;
    // Passes on the clipboard's own answer, which decides whether a cut may remove the text.
    return _clipboard->SetText(std::u16string_view(_text).substr(
        static_cast<size_t>(SelectionStart()), static_cast<size_t>(SelectionEnd() - SelectionStart())));
}

void TextEditor::Paste()
{
    std::u16string pasted;
    if (_clipboard != nullptr && _clipboard->GetText(pasted))
        InsertText(pasted);
}

bool TextEditor::HandleCommonKey(int32_t key, int32_t modifiers)
{
    // Modifiers are compared as a whole, so a combination such as Ctrl+Shift matches none of these
    // and the key is left to the caller.
    const bool plainOrShift = modifiers == 0 || modifiers == VK::kModifierShift;
    const bool extend = modifiers == VK::kModifierShift;
    const bool ctrl = modifiers == VK::kModifierControl;
    switch (key) {
    case VK::kLeft:
        if (!plainOrShift)
            return false;
        // Counts from the caret even when a selection is dropped: with the anchor at 2 and the
        // caret at 5, plain Left puts both at 4.
        SetCaretIndex(std::max(_caret - 1, 0), extend);
        UpdateCaret();
        return true;
    case VK::kRight:
        if (!plainOrShift)
            return false;
        SetCaretIndex(std::min(_caret + 1, Length()), extend);
        UpdateCaret();
        return true;
    case VK::kHome:
    case VK::kEnd:
        if (!plainOrShift)
            return false;
        SetCaretIndex(key == VK::kHome ? 0 : Length(), extend);
        UpdateCaret();
        return true;
    case 'A':
        if (!ctrl)
            return false;
        if (_anchor != 0 || _caret != Length()) {
            _anchor = 0;
            _caret = Length();
            Invalidate();
            UpdateCaret();
        }
        return true;
    case 'C':
    case VK::kInsert:
        if (!ctrl)
            return false;
        // The key counts as handled even if nothing could be copied.
        CopySelection();
        return true;
    default:
        return false;
    }
}

bool TextEditor::OnKeyDown(int32_t key, int32_t modifiers)
{
    if (HandleCommonKey(key, modifiers))
        return true;
    const bool plain = modifiers == 0;
    const bool shift = modifiers == VK::kModifierShift;
    const bool ctrl = modifiers == VK::kModifierControl;
    // The start is saved before erasing and becomes the new caret. Call it only with a selection.
    auto eraseSelection = [this] {
        const int32_t start = SelectionStart();
        _text.erase(static_cast<size_t>(start), static_cast<size_t>(SelectionEnd() - start));
        FinishEdit(start);
    };
    if ((key == 'X' && ctrl) || (key == VK::kDelete && shift)) {
        // The text goes only after the clipboard has taken it, so a refused copy or a masked box
        // loses nothing.
        if (CopySelection())
            eraseSelection();
        return true;
    }
    if ((key == 'V' && ctrl) || (key == VK::kInsert && shift)) {
        Paste();
        return true;
    }
    if (key == VK::kDelete && plain) {
        if (HasSelection())
            eraseSelection();
        else if (_caret < Length()) {
            // The following text moves up to the caret, so the index stays; Backspace below has to
            // step back by one.
            _text.erase(static_cast<size_t>(_caret), 1);
            FinishEdit(_caret);
        }
        return true;
    }
    if (key == VK::kBack && plain) {
        if (HasSelection())
            eraseSelection();
        else if (_caret > 0) {
            _text.erase(static_cast<size_t>(_caret - 1), 1);
            FinishEdit(_caret - 1);
        }
        return true;
    }
    return false;
}

bool TextEditor::OnKeyUp(int32_t, int32_t) { return false; }

bool TextEditor::OnChar(int32_t character)
{
    // Control characters are not text. Backspace, for one, arrives here as 8 but has already been
    // dealt with as a key.
    if (character < 0x20)
        return false;
    const char16_t c = static_cast<char16_t>(character);
    InsertText(std::u16string_view(&c, 1));
    return true;
}

// Paints back to front: background, selection, text, caret. All of it is in element coordinates,
// as _transform is put on the renderer first and the saved transform is restored at the end.
void TextEditor::Draw(IRenderer* renderer)
{
    const Matrix saved = renderer->GetTransform();
    renderer->MultiplyTransform(_transform);
    Element* e = _element.Get();
    renderer->FillRectangle(LookUpArgbForInvalidate(*e, _backgroundColor), LightingStyle::None, 0, FillPattern::Solid,
                            0, _textRect, 0.0f);

    // One asterisk for each UTF-16 unit keeps the length equal, so the selection indices also fit
    // the masked text.
    const std::u16string shown = _obfuscate ? std::u16string(_text.size(), u'*') : _text;
    ObjectRef<ITextLayout> layout = MakeLayout(shown);
    const Vector origin = TextOrigin(layout.Get());
    if (HasSelection()) {
        const std::u16string_view view(shown);
        ObjectRef<ITextLayout> before = MakeLayout(view.substr(0, static_cast<size_t>(SelectionStart())));
        ObjectRef<ITextLayout> selected = MakeLayout(
            view.substr(static_cast<size_t>(SelectionStart()), static_cast<size_t>(SelectionEnd() - SelectionStart())));
        if (before != nullptr && selected != nullptr) {
            // The highlight starts where the text before the selection ends and is as wide as the
            // selected part laid out by itself.
            const float x = SelectionStart() > 0 ? before->GetWidth() : 0.0f;
            renderer->FillRectangle(LookUpArgbForInvalidate(*e, Color::SelectedTextBackground), LightingStyle::None, 0,
                                    FillPattern::Solid, 0,
                                    Rect(origin.x + x, origin.y, selected->GetWidth(), selected->GetHeight()), 0.0f);
        }
    }
    if (layout != nullptr)
        renderer->DrawTextLayout(layout.Get(), origin.x, origin.y, LookUpArgbForInvalidate(*e, _textColor),
                                 Matrix::Identity(), nullptr, static_cast<HorzAlignment>(_horzAlignment));

    // No system caret here: the editor draws its own, blinking with the
    // slow flash phase.
    if ((_host->GetFlashState() & kCaretHiddenFlashBit) == 0) {
        // Measured the same way as in UpdateCaret, but left in element coordinates because the
        // renderer applies the transforms.
        ObjectRef<ITextLayout> real = MakeLayout(_text);
        const Vector realOrigin = TextOrigin(real.Get());
        float x = 0.0f;
        if (_caret > 0) {
            ObjectRef<ITextLayout> head = MakeLayout(std::u16string_view(_text).substr(0, static_cast<size_t>(_caret)));
            x = head != nullptr ? head->GetWidth() : 0.0f;
        }
        const float height = real != nullptr ? real->GetHeight() : 0.0f;
        renderer->DrawPlainLine(LookUpArgbForInvalidate(*e, _textColor), realOrigin.x + x, realOrigin.y,
                                realOrigin.x + x, realOrigin.y + height, kCaretWidthDips);
    }
    renderer->SetTransform(saved);
}

// The event takes a plain function, so the editor comes back through the context given at
// connection. Zooming changes neither text nor rectangle, only the caret's window position.
void TextEditor::OnZoomOrOriginChanged(void* context, IZoomable*) { static_cast<TextEditor*>(context)->UpdateCaret(); }

} // namespace Drawing::Windows
