/*
 * Answers whether a font face can be drawn here and fills a LogFont for a face and point size.
 * Both ways of asking for a font rest on HasFace, which accepts an installed family or one with an
 * installed substitute. CreatePointFont then builds a QFont and copies its traits into the
 * caller's structure.
 */
#include "app/desktop/QtShellFonts.h"

#include "platform/QtPlatform/QtStrings.h"

#include "Mimics/DrawingD2D/FontResolver.h"
#include "platform/Utf.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

using platform::ToQString;

namespace {

// Logical units of a point size at the renderer's 96 DPI; negative, as a
// LOGFONT gives a character height (not a cell height).
int32_t HeightOfPointSize(int32_t pointSizeTenths)
{
    // Tenths of a point to pixels: 90 tenths at 96 DPI is 90 * 96 / 720 = 12, returned as -12.
    const double pixels = static_cast<double>(pointSizeTenths) * Drawing::Windows::kRendererDpi / 720.0;
    return -static_cast<int32_t>(std::lround(pixels));
}

constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kVariablePitch = 2;

std::u16string_view FaceOf(const platform::LogFont& font) { return platform::TextOfField(font.faceName); }

} // namespace

bool QtShellFonts::HasFace(std::u16string_view faceName)
{
    if (faceName.empty() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    // Must come before the substitutes are asked for below, which would otherwise lack these
    // entries.
    Drawing::Windows::InstallFontSubstitutes();
    const QString family = ToQString(faceName);
    if (QFontDatabase::hasFamily(family))
        return true;
    const QStringList standIns = QFont::substitutes(family);
    return std::any_of(standIns.begin(), standIns.end(),
                       [](const QString& standIn) { return QFontDatabase::hasFamily(standIn); });
}

bool QtShellFonts::CreatePointFont(int32_t pointSizeTenths, std::u16string_view faceName, platform::LogFont& font)
{
    // On failure font stays as the caller passed it.
    if (pointSizeTenths <= 0 || !HasFace(faceName))
        return false;
    QFont made(ToQString(faceName));
    made.setPointSizeF(static_cast<double>(pointSizeTenths) / 10.0);
    const QFontInfo info(made);

    font = platform::LogFont{};
    font.height = HeightOfPointSize(pointSizeTenths);
    font.weight = made.weight();
    font.italic = made.italic() ? 1 : 0;
    font.underline = made.underline() ? 1 : 0;
    font.strikeOut = made.strikeOut() ? 1 : 0;
    font.charSet = platform::kDefaultCharSet;
    font.pitchAndFamily = info.fixedPitch() ? kFixedPitch : kVariablePitch;
    const std::u16string family = made.family().toStdU16String();
    // A longer name is cut, leaving the last element as the zero set above.
    const auto kept = std::min(family.size(), std::size(font.faceName) - 1);
    std::copy_n(family.begin(), kept, font.faceName);
    return true;
}

bool QtShellFonts::CreateFontIndirect(const platform::LogFont& font) { return HasFace(FaceOf(font)); }
