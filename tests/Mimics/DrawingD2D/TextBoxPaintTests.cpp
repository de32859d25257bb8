/*
 * Paints a text box with real text layouts and finds out from the pixels where its text landed.
 * The fixture routes the application's layout factory to the real layout code, and its Paint
 * method draws the box on white and reduces the picture to a list of ink lines. The tests compare
 * those lines with positions worked out from the box's bounds, with tolerances because glyph ink
 * does not fill its character cell. One test also counts the layout requests the fake application
 * recorded.
 */
#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

using namespace Drawing;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

// One line of text as the picture shows it: a run of rows with ink, and
// the ink's first and last column over those rows.
struct InkLine {
    // All four values are inclusive pixel positions, so a line one row high has top equal to
    // bottom.
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    float Center() const { return (left + right) / 2.0f; }
};

// A text box with real text layouts painted on an image: only the text
// shows (no border, no fill).
class TextBoxPaintTest : public testing::Test {
protected:
    TextBoxPaintTest()
    {
        TestSupport::EnsureQtApplication();
        // The factory is installed before the box is created, so whatever layout the box asks for
        // is a real one.
        application.textLayoutFactory = [](const StringBuffer& text, const Font& font, float maxWidth, bool multiLine) {
            return ObjectRef<ITextLayout>::Adopt(
                Windows::CreateTextLayout(text.c_str(), -1, font, maxWidth, multiLine));
        };
        box = MakeObject<TextBox>();
        box->SetBorderWidth(0.0f);
        box->SetFillColor(Color::Transparent);
        box->SetTextColor(Color::Black);
        box->SetFont(Font(StringBuffer(u"Arial"), 20.0f));
        context.colorTable = table.Get();
    }

    // Lines of ink, top to bottom.
    std::vector<InkLine> Paint()
    {
        // The image is larger than every box used here, which end at x 290 and y 190 at most, so
        // text that spills out of its box is still seen.
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(kWhite);
        {
            // The inner scope destroys the renderer before the pixels are read, so painting on the
            // image has ended by then.
            Windows::ImageRenderer renderer(image);
            box->Draw(renderer, context);
        }
        std::vector<InkLine> lines;
        bool inLine = false;
        for (int y = 0; y < image.height(); ++y) {
            // The start values are chosen so that the first ink pixel replaces both. If right is
            // still -1 after the row, the row has no ink.
            int left = image.width();
            int right = -1;
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Anything darker than mid grey counts as ink, so most of a glyph's smoothed edge
                // is included.
                if (qRed(p) < 160 && qGreen(p) < 160 && qBlue(p) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            // A blank row ends the current line. A glyph with a gap between its parts, such as "i"
            // alone, would therefore be counted as two lines, and lines of text that touch would
            // merge into one; the test texts avoid both.
            if (right < 0) {
                inLine = false;
                continue;
            }
            if (!inLine)
                lines.push_back({y, y, left, right});
            InkLine& line = lines.back();
            line.bottom = y;
            line.left = std::min(line.left, left);
            line.right = std::max(line.right, right);
            inLine = true;
        }
        return lines;
    }

    TestSupport::FakeDrawingApplication application;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    ObjectRef<TextBox> box;
    DrawContext context;
};

TEST_F(TextBoxPaintTest, SingleLineLandsWhereItIsAligned)
{
    // The box runs from 10 to 290, with its middle at 150. The expected ink starts or ends 3
    // inside the edges, at 13 and 287.
    box->SetBounds({10.0f, 10.0f, 280.0f, 100.0f}, true);
    box->SetText(StringBuffer(u"MMMM"));
    // Only the width is used, and it does not depend on the alignment, so it can be read once
    // before the loop.
    const Rect text = box->GetAlignedTextBox();
    struct Case {
        HorzAlignment alignment;
        float expectedLeft;  // ink starts near here
        float expectedRight; // and ends near here
    };
    const Case cases[] = {
        {HorzAlignment::Left, 13.0f, 13.0f + text.width},
        {HorzAlignment::Center, 150.0f - text.width / 2.0f, 150.0f + text.width / 2.0f},
        {HorzAlignment::Right, 287.0f - text.width, 287.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        box->SetHorzAlignment(c.alignment);
        const std::vector<InkLine> lines = Paint();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].left, c.expectedLeft, 3.0f);
        EXPECT_NEAR(lines[0].right, c.expectedRight, 3.0f);
        // Centred vertically in the box.
        EXPECT_NEAR((lines[0].top + lines[0].bottom) / 2.0f, 60.0f, 4.0f);
    }
}

// A value written again and again, as a binding writes it each collector
// cycle: each new text is laid out once, and painted with that layout.
TEST_F(TextBoxPaintTest, EachValueChangeIsLaidOutOnceAndPaintedWithThatLayout)
{
    box->SetBounds({10.0f, 10.0f, 280.0f, 100.0f}, true);
    for (const char16_t* value : {u"12.50", u"13.75", u"-0.25"}) {
        SCOPED_TRACE(std::u16string(value).size());
        // Clearing comes before SetText, so the count covers both the change and the paint. It is
        // one whether the layout is made at once or on drawing, and two if painting laid the text
        // out again.
        application.textFormatRequests.clear();
        box->SetText(StringBuffer(value));
        ASSERT_EQ(Paint().size(), 1u);
        ASSERT_EQ(application.textFormatRequests.size(), 1u);
        EXPECT_EQ(application.textFormatRequests[0].text, value);
    }
}

TEST_F(TextBoxPaintTest, MultilineWrapsAtTheBoxAndAlignsEachLine)
{
    box->SetBounds({10.0f, 10.0f, 86.0f, 180.0f}, true);
    box->SetMultiline(true);
    box->SetVertAlignment(VertAlignment::Top);
    box->SetText(StringBuffer(u"MMMM MM MMM")); // one word per line at this width
    // The wrap width is the full width of the box, without the 3 on each side that the ink keeps
    // from the edges.
    ASSERT_EQ(box->GetTextLayout()->GetMaxWidth(), 86.0f);

    box->SetHorzAlignment(HorzAlignment::Left);
    std::vector<InkLine> lines = Paint();
    ASSERT_EQ(lines.size(), 3u);
    // Four, two and three letters.
    EXPECT_GT(lines[0].right - lines[0].left, lines[2].right - lines[2].left);
    EXPECT_GT(lines[2].right - lines[2].left, lines[1].right - lines[1].left);
    for (const InkLine& line : lines) {
        EXPECT_NEAR(line.left, 13.0f, 3.0f);
        // The right edge of the box is 10 + 86 = 96.
        EXPECT_LE(line.right, 96);
    }
    EXPECT_NEAR(lines[0].top, 10.0f, 8.0f);

    box->SetHorzAlignment(HorzAlignment::Right);
    lines = Paint();
    ASSERT_EQ(lines.size(), 3u);
    for (const InkLine& line : lines) {
        // Each line ends in the same letter, so their right ends must agree closely with each
        // other; the looser check against 93, which is 96 - 3, follows below.
        EXPECT_NEAR(line.right, lines[0].right, 2.0f);
        EXPECT_GE(line.left, 10);
    }
    EXPECT_NEAR(lines[0].right, 93.0f, 8.0f);

    box->SetHorzAlignment(HorzAlignment::Center);
    lines = Paint();
    ASSERT_EQ(lines.size(), 3u);
    // The middle of the box is 10 + 86 / 2 = 53.
    for (const InkLine& line : lines)
        EXPECT_NEAR(line.Center(), 53.0f, 4.0f);
}

TEST_F(TextBoxPaintTest, ScrolledMultilineShowsTheLowerLinesInsideTheBox)
{
    box->SetBounds({10.0f, 10.0f, 200.0f, 60.0f}, true);
    box->SetMultiline(true);
    box->SetEnableVertScrollBar(true);
    box->SetVertScrollBarSize(0.0f); // scrolls, draws no bar
    box->SetVertAlignment(VertAlignment::Top);
    // Each line is one letter longer than the one before, so the ink width of the first visible
    // line tells how far the text has scrolled.
    box->SetText(StringBuffer(u"M\nMM\nMMM\nMMMM\nMMMMM"));
    const std::vector<InkLine> before = Paint();
    ASSERT_GE(before.size(), 2u);
    const int firstWidth = before[0].right - before[0].left;
    box->GetScrollBar().ScrollForward(2);
    const std::vector<InkLine> after = Paint();
    ASSERT_GE(after.size(), 1u);
    // The first line shown is now the third, wider than the first.
    EXPECT_GT(after[0].right - after[0].left, 2 * firstWidth);
    // The box ends at 10 + 60 = 70. Lines that only partly fit must be cut at its edges, not drawn
    // beyond them.
    for (const InkLine& line : after) {
        EXPECT_GE(line.top, 10);
        EXPECT_LE(line.bottom, 70);
    }
}

} // namespace
