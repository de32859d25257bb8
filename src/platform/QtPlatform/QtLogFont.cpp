/*
 * Turns a Windows font description into a QFont, taking the family and style first, then the size,
 * then the stretch. The order matters: the stretch is worked out from the measured width of the
 * font at its final pixel size.
 */
#include "platform/QtPlatform/QtLogFont.h"

#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr uint8_t kPitchMask = 0x03;
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kFamilyMask = 0xF0;
constexpr uint8_t kFamilyRoman = 0x10;
constexpr uint8_t kFamilySwiss = 0x20;
constexpr uint8_t kFamilyModern = 0x30;
// Beyond any device's text: a description's extremes stay drawable numbers.
constexpr double kMaxPixels = 10000.0;

QFont::StyleHint StyleHintOf(uint8_t pitchAndFamily)
{
    switch (pitchAndFamily & kFamilyMask) {
    case kFamilyRoman:
        return QFont::Serif;
    case kFamilySwiss:
        return QFont::SansSerif;
    case kFamilyModern:
        return QFont::TypeWriter;
    default:
        return (pitchAndFamily & kPitchMask) == kFixedPitch ? QFont::TypeWriter : QFont::AnyStyle;
    }
}

} // namespace

QFont ToQFont(const LogFont& font)
{
    QFont made(ToQString(TextOfField(font.faceName)));
    made.setStyleHint(StyleHintOf(font.pitchAndFamily));
    if ((font.pitchAndFamily & kPitchMask) == kFixedPitch)
        made.setFixedPitch(true);
    // A weight of 0 leaves Qt's default; others are held to 100 to 900.
    if (font.weight > 0)
        made.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    made.setItalic(font.italic != 0);
    made.setUnderline(font.underline != 0);
    made.setStrikeOut(font.strikeOut != 0);
    // Widened to double before abs, as the lowest int32_t has no positive counterpart.
    const double height = std::min(std::abs(static_cast<double>(font.height)), kMaxPixels);
    if (font.height < 0) {
        made.setPixelSize(std::max(1, static_cast<int>(height)));
    } else if (font.height > 0) {
        // The cell holds the internal leading too: the face's own share of it.
        made.setPixelSize(static_cast<int>(height));
        // Measures the face at the asked height, then scales it down to fit. For height 20 and a
        // measured cell of 25, 20 * 20 / 25 gives 16 pixels.
        const double cell = QFontMetricsF(made).height();
        if (cell > 0)
            made.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / cell))));
    }
    if (font.width > 0) {
        const double natural = QFontMetricsF(made).averageCharWidth();
        const double width = std::min(static_cast<double>(font.width), kMaxPixels);
        // Stretch is a percentage of the natural width: 12 asked over 8 measured gives 150.
        if (natural > 0)
            made.setStretch(static_cast<int>(std::clamp(std::round(100.0 * width / natural), 1.0, 4000.0)));
    }
    return made;
}

} // namespace platform
