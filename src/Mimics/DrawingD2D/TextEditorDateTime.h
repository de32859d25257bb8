#pragma once

#include "Mimics/DrawingD2D/TextEditor.h"

namespace Drawing::Windows {

// The in-place editor of a date or a time of day: digits go into fixed
// fields between separators ("dd-mm-yyyy", "mm/dd/yyyy", "yyyy-mm-dd",
// "hh:mm:ss"); no cut and no paste. GUI thread only.
class TextEditorDateTime : public TextEditor {
public:
    // The longest text with its caret behind it.
    static constexpr int32_t kDateLength = 11;

    // format: 5 dd-mm-yyyy, 6 mm/dd/yyyy, 7 yyyy-mm-dd, 8 hh:mm:ss.
    TextEditorDateTime(IDrawingApplication* host, IPlayWindow* playWindow, IZoomable* zoomable, Element* element,
                       Color backgroundColor, platform::IClipboard* clipboard, int32_t format);

    bool OnKeyDown(int32_t key, int32_t modifiers) override;
    bool OnChar(int32_t character) override;

protected:
    int32_t GetMaxCaretIndex() const override;
    bool CheckCaretIndex(int32_t newCaretIndex) const override;

private:
    char16_t Separator() const noexcept;

    int32_t _format;
};

} // namespace Drawing::Windows
