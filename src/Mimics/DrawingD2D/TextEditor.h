#pragma once

#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class IClipboard;
} // namespace platform

namespace Drawing {
class Element;
class IDrawingApplication;
class IPlayWindow;
class IRenderer;
class IZoomable;
} // namespace Drawing

namespace Drawing::Windows {

// Edits the text of one element in place, over the element: caret,
// selection by keys and mouse, typing, deletion and the clipboard, drawn
// under the page's zoom. Owned by the keyboard input alone (plain RAII: no
// one else holds it). Points are window DIPs. GUI thread only.
class TextEditor {
public:
    // The left button as OnMouseDown's button and as OnMouseMove's bit.
    static constexpr int32_t kLeftButton = 1;

    // element must offer a font and a text property.
    TextEditor(IDrawingApplication* host, IPlayWindow* playWindow, IZoomable* zoomable, Element* element,
               Color backgroundColor, platform::IClipboard* clipboard);
    virtual ~TextEditor();
    TextEditor(const TextEditor&) = delete;
    TextEditor& operator=(const TextEditor&) = delete;

    virtual bool OnKeyDown(int32_t key, int32_t modifiers);
    // Handles nothing.
    virtual bool OnKeyUp(int32_t key, int32_t modifiers);
    virtual bool OnChar(int32_t character);
    // inside: the point lies on the text or its rectangle.
    void OnMouseDown(int32_t button, Vector point, int32_t modifiers, bool& inside);
    void OnMouseMove(int32_t buttons, Vector point);
    // Under the page transform.
    void Draw(IRenderer* renderer);

    const std::u16string& GetText() const noexcept { return _text; }
    int32_t GetCaretIndex() const noexcept { return _caret; }
    int32_t GetAnchorIndex() const noexcept { return _anchor; }
    // Element coordinates; grows while the text outgrows it.
    const Rect& GetTextRect() const noexcept { return _textRect; }
    // The caret line in window DIPs, as last placed.
    Vector GetCaretTop() const noexcept { return _caretTop; }
    Vector GetCaretBottom() const noexcept { return _caretBottom; }

protected:
    bool HasSelection() const noexcept { return _anchor != _caret; }
    int32_t SelectionStart() const noexcept { return _anchor < _caret ? _anchor : _caret; }
    int32_t SelectionEnd() const noexcept { return _anchor < _caret ? _caret : _anchor; }
    int32_t Length() const noexcept { return static_cast<int32_t>(_text.size()); }
    // The highest caret index the editor allows.
    virtual int32_t GetMaxCaretIndex() const;
    // Reports an index beyond the allowed range; false then.
    virtual bool CheckCaretIndex(int32_t newCaretIndex) const;

    void SetCaretIndex(int32_t index, bool extend);
    void Relayout();
    void UpdateCaret();
    void Invalidate();
    // The moves, Ctrl+A and the copy keys every editor shares; false when the
    // key is none of them.
    bool HandleCommonKey(int32_t key, int32_t modifiers);
    // false when the clipboard did not take the selection.
    bool CopySelection();
    void Paste();
    void InsertText(std::u16string_view characters);
    // After an edit: caret without selection, layout, caret, redraw.
    void FinishEdit(int32_t caret);

    // Masked input: places a digit into the field between the separators at
    // before (-1 for the first field) and after, fieldLength long; false when
    // the caret lies outside the field or the field is full from its end.
    // refuseZeroMax refuses every digit of a field of 0 digits.
    bool PlaceDigit(char16_t digit, int32_t before, int32_t after, int32_t fieldLength, int32_t maxDigits,
                    bool refuseZeroMax);
    // Digits of the selection become replacement, the caret goes to its
    // start; false without selection.
    bool ReplaceSelectedDigits(char16_t replacement);
    // First index of c at or after from; -1 when missing.
    int32_t Find(char16_t c, int32_t from = 0) const;
    static bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

    std::u16string _text;

private:
    ObjectRef<ITextLayout> MakeLayout(std::u16string_view text) const;
    Vector TextOrigin(ITextLayout* layout) const;
    // (index, inside) of a window point.
    int32_t HitTest(Vector point, bool& inside);
    static void OnZoomOrOriginChanged(void* context, IZoomable* sender);

    IDrawingApplication* _host;
    IZoomable* _zoomable;
    platform::IClipboard* _clipboard;
    ObjectRef<Element> _element;
    Font _font;
    Matrix _transform;
    uint8_t _horzAlignment = 0;
    uint8_t _vertAlignment = 0;
    Color _textColor;
    Color _backgroundColor;
    Rect _textRect;
    bool _obfuscate = false;
    int32_t _anchor = 0;
    int32_t _caret = 0;
    Vector _caretTop;
    Vector _caretBottom;
    EventConnection _zoomConnection;
};

} // namespace Drawing::Windows
