#include "TestSupport/QtApplication.h"
#include "app/desktop/FileDialogIcons.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QPalette>
#include <QToolButton>

#include <set>

namespace {

// The colours a button's glyph shows, its clear pixels left out.
std::set<QRgb> GlyphColours(const QToolButton& button)
{
    std::set<QRgb> colours;
    const QImage glyph = button.icon().pixmap(button.iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (qAlpha(glyph.pixel(x, y)) == 255)
                colours.insert(glyph.pixel(x, y) | 0xFF000000u);
        }
    }
    return colours;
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
            EXPECT_EQ(after, (std::set<QRgb>{one.text.rgb() | 0xFF000000u}));
        else
            EXPECT_EQ(after, before);
    }
}

} // namespace
