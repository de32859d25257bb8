#pragma once

#include "Mimics/DrawingD2D/TextEditor.h"

namespace Drawing::Windows {

// The in-place editor of a latitude or a longitude in degrees and decimal
// minutes or in degrees, minutes and seconds: digits go into the fields
// between the marks, "+" and "-" switch the hemisphere, Tab jumps to the
// next field; no cut and no paste. GUI thread only.
class TextEditorGeo : public TextEditor {
public:
    // inputType: 1 latitude DMM, 2 latitude DMS, 3 longitude DMM, 4 longitude
    // DMS; decimals: digits of the last field.
    TextEditorGeo(IDrawingApplication* host, IPlayWindow* playWindow, IZoomable* zoomable, Element* element,
                  Color backgroundColor, platform::IClipboard* clipboard, int32_t inputType, int32_t decimals);

    bool OnKeyDown(int32_t key, int32_t modifiers) override;
    bool OnChar(int32_t character) override;

private:
    bool IsSeconds() const noexcept { return _inputType == 2 || _inputType == 4; }
    bool IsLongitude() const noexcept { return _inputType == 3 || _inputType == 4; }

    int32_t _inputType;
    int32_t _decimals;
};

} // namespace Drawing::Windows
