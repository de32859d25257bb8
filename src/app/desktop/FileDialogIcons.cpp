#include "app/desktop/FileDialogIcons.h"

#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

// A desktop's own button faces are light; one darker than this the scheme
// dimmed, at dusk to a mid grey that the style's coloured glyphs sink into.
constexpr double kDimmedFaceLuminance = 0.5;
// A glyph whose pixels lie closer than this in luminance is of one colour.
constexpr double kOneColourGlyphSpread = 0.05;
// How sharply a glyph's pixels part into its light and its dark half: those
// within an eighth of its range of the middle blend, as smoothed edges do.
constexpr double kPartingSlope = 4.0;

double LuminanceOf(QRgb pixel) { return Drawing::TextContrast::LuminanceOfArgb(pixel | 0xFF000000u); }

QRgb Mixed(const QColor& from, const QColor& to, double share, int alpha)
{
    const auto channel = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
    return qRgba(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                 alpha);
}

// The style's glyphs are pictures, an arrow drawn light on a dark disc, a
// view's marks dark on a light square: each pixel goes between the face and
// the text colour by its luminance within the glyph, so that the part of
// the glyph that stands out from the face as the text does is drawn in the
// text colour and the other part sinks into the face. A glyph of one
// colour is drawn in the text colour.
QImage Recoloured(QImage glyph, const QColor& face, const QColor& text)
{
    glyph = glyph.convertToFormat(QImage::Format_ARGB32);
    double lightest = 0.0;
    double darkest = 1.0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb pixel = glyph.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            lightest = std::max(lightest, LuminanceOf(pixel));
            darkest = std::min(darkest, LuminanceOf(pixel));
        }
    }
    const bool oneColour = !(lightest - darkest >= kOneColourGlyphSpread);
    const bool lightText = LuminanceOf(text.rgb()) > LuminanceOf(face.rgb());
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb pixel = glyph.pixel(x, y);
            const double light = oneColour
                ? 1.0
                : std::clamp(((LuminanceOf(pixel) - darkest) / (lightest - darkest) - 0.5) * kPartingSlope + 0.5, 0.0,
                             1.0);
            const double share = oneColour || lightText ? light : 1.0 - light;
            glyph.setPixel(x, y, Mixed(face, text, share, qAlpha(pixel)));
        }
    }
    return glyph;
}

} // namespace

void FileDialogIcons::FollowScheme(QFileDialog& dialog)
{
    const QPalette& palette = dialog.palette();
    const QColor face = palette.color(QPalette::Button);
    if (Drawing::TextContrast::LuminanceOfArgb(face.rgb()) >= kDimmedFaceLuminance)
        return;
    const QColor text = palette.color(QPalette::ButtonText);
    for (QToolButton* button : dialog.findChildren<QToolButton*>()) {
        if (button->icon().isNull())
            continue;
        QIcon recoloured;
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active}) {
            const QImage glyph = button->icon().pixmap(button->iconSize(), mode).toImage();
            recoloured.addPixmap(QPixmap::fromImage(Recoloured(glyph, face, text)), mode);
        }
        button->setIcon(recoloured);
    }
}
