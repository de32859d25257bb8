#pragma once

#include "Loox/LxTypes.h"

class QFont;

// Measures with the machine's fonts; needs the GUI application.
class LxQtTextMetrics : public ILxTextMetrics {
public:
    double textWidth(const LxFontSpec& font, std::string_view utf8) override;
    double lineHeight(const LxFontSpec& font) override;
};

// The Qt font an X-style font name stands for, at its pixel size.
QFont LxMakeFont(const LxFontSpec& spec);
