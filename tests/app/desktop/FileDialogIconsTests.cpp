#include "TestSupport/QtApplication.h"
#include "app/desktop/FileDialogIcons.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// The style's discs are drawn a little clear.
constexpr int kSolid = 192;

// The colours a button's glyph shows, its clear pixels left out.
std::set<QRgb> GlyphColours(const QToolButton& button)
{
    std::set<QRgb> colours;
    const QImage glyph = button.icon().pixmap(button.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (qAlpha(glyph.pixel(x, y)) >= kSolid)
                colours.insert(glyph.pixel(x, y) | 0xFF000000u);
        }
    }
    return colours;
}

double Luminance(QColor colour)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Ratio(QColor a, QColor b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The mean colour of a picture's pixels where mask is set.
QColor MeanOver(const QImage& picture, const std::vector<bool>& mask)
{
    double red = 0;
    double green = 0;
    double blue = 0;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!mask[static_cast<std::size_t>(y * picture.width() + x)])
                continue;
            const QColor pixel(picture.pixel(x, y));
            red += pixel.redF();
            green += pixel.greenF();
            blue += pixel.blueF();
            ++count;
        }
    }
    return count == 0 ? QColor() : QColor::fromRgbF(red / count, green / count, blue / count);
}

// The file chooser's "to parent" glyph at dusk read 3.1:1 on its dimmed
// face: under a dark face the glyphs take the buttons' text colour; by day
// the style's own stay.
TEST(FileDialogIconsTest, GlyphsTakeTheTextColourOnADimmedFaceOnly)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* name;
        QColor face;
        QColor text;
        bool recoloured;
    };
    const Case cases[] = {
        {"a night face", QColor(40, 40, 40), QColor(220, 220, 220), true},
        {"a dusk face", QColor(160, 160, 160), QColor(0, 0, 0), true},
        {"a day face", QColor(240, 240, 240), QColor(0, 0, 0), false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QPalette palette = dialog.palette();
        palette.setColor(QPalette::Button, one.face);
        palette.setColor(QPalette::ButtonText, one.text);
        dialog.setPalette(palette);
        QToolButton* button = dialog.findChild<QToolButton*>(QStringLiteral("toParentButton"));
        ASSERT_NE(button, nullptr);
        if (button->icon().isNull())
            GTEST_SKIP() << "the style draws no glyph here";
        const std::set<QRgb> before = GlyphColours(*button);
        FileDialogIcons::FollowScheme(dialog);
        const std::set<QRgb> after = GlyphColours(*button);
        if (one.recoloured)
            EXPECT_TRUE(after.count(one.text.rgb() | 0xFF000000u) == 1) << "the glyph's ink is the text colour";
        else
            EXPECT_EQ(after, before);
    }
}

// At night the back, forward, parent, new folder and view buttons showed
// blank discs and squares: each glyph turned into one colour lost the arrow
// or the marks drawn on its disc or square. Recoloured, the glyph keeps its
// parts apart on the dimmed face: what was light in it stands 3:1 from what
// was dark, and its strongest part reads at least 4.5:1 on the face.
TEST(FileDialogIconsTest, EachGlyphKeepsItsPartsApartOnADimmedFace)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* name;
        QColor face;
        QColor text;
    };
    const Case schemes[] = {
        {"night", QColor(0x21, 0x21, 0x21), QColor(0x7D, 0x9F, 0xAB)},
        {"dusk", QColor(160, 160, 160), QColor(0, 0, 0)},
    };
    const char* buttons[]
        = {"backButton", "forwardButton", "toParentButton", "newFolderButton", "listModeButton", "detailModeButton"};
    for (const Case& scheme : schemes) {
        for (const char* name : buttons) {
            SCOPED_TRACE(std::string(scheme.name) + " " + name);
            QFileDialog dialog;
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            QPalette palette = dialog.palette();
            palette.setColor(QPalette::Button, scheme.face);
            palette.setColor(QPalette::ButtonText, scheme.text);
            dialog.setPalette(palette);
            QToolButton* button = dialog.findChild<QToolButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr);
            if (button->icon().isNull())
                GTEST_SKIP() << "the style draws no glyph here";
            const QSize size = button->iconSize();
            const QImage before = button->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            // The glyph's light and dark parts as the style drew them.
            double lightest = 0;
            double darkest = 1;
            for (int y = 0; y < before.height(); ++y) {
                for (int x = 0; x < before.width(); ++x) {
                    if (qAlpha(before.pixel(x, y)) < kSolid)
                        continue;
                    lightest = std::max(lightest, Luminance(QColor(before.pixel(x, y))));
                    darkest = std::min(darkest, Luminance(QColor(before.pixel(x, y))));
                }
            }
            const double middle = (lightest + darkest) / 2;
            std::vector<bool> light(static_cast<std::size_t>(before.width() * before.height()), false);
            std::vector<bool> dark(light.size(), false);
            for (int y = 0; y < before.height(); ++y) {
                for (int x = 0; x < before.width(); ++x) {
                    if (qAlpha(before.pixel(x, y)) < kSolid)
                        continue;
                    const bool isLight = Luminance(QColor(before.pixel(x, y))) > middle;
                    (isLight ? light : dark)[static_cast<std::size_t>(y * before.width() + x)] = true;
                }
            }
            FileDialogIcons::FollowScheme(dialog);
            // As the button shows it: on its face.
            QImage shown(before.size(), QImage::Format_RGB32);
            shown.fill(scheme.face);
            {
                QPainter painter(&shown);
                painter.drawPixmap(0, 0, button->icon().pixmap(size));
            }
            const QColor lightPart = MeanOver(shown, light);
            const QColor darkPart = MeanOver(shown, dark);
            ASSERT_TRUE(lightPart.isValid() && darkPart.isValid());
            EXPECT_GE(Ratio(lightPart, darkPart), 3.0)
                << lightPart.name().toStdString() << " on " << darkPart.name().toStdString();
            EXPECT_GE(std::max(Ratio(lightPart, scheme.face), Ratio(darkPart, scheme.face)), 4.5);
        }
    }
}

} // namespace
