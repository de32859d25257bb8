#include "app/desktop/FileDialogIcons.h"

#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

namespace {

// A desktop's own button faces are light; one darker than this the scheme
// dimmed, at dusk to a mid grey that the style's coloured glyphs sink into.
constexpr double kDimmedFaceLuminance = 0.5;

} // namespace

void FileDialogIcons::FollowScheme(QFileDialog& dialog)
{
    const QPalette& palette = dialog.palette();
    const double face = Drawing::TextContrast::LuminanceOfArgb(palette.color(QPalette::Button).rgb());
    if (face >= kDimmedFaceLuminance)
        return;
    const QColor text = palette.color(QPalette::ButtonText);
    for (QToolButton* button : dialog.findChildren<QToolButton*>()) {
        if (button->icon().isNull())
            continue;
        QIcon recoloured;
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active}) {
            QImage glyph
                = button->icon().pixmap(button->iconSize(), mode).toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < glyph.height(); ++y) {
                for (int x = 0; x < glyph.width(); ++x) {
                    const int alpha = qAlpha(glyph.pixel(x, y));
                    glyph.setPixel(x, y, qRgba(text.red(), text.green(), text.blue(), alpha));
                }
            }
            recoloured.addPixmap(QPixmap::fromImage(glyph), mode);
        }
        button->setIcon(recoloured);
    }
}
