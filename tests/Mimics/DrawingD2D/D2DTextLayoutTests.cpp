/*
 * Lays out short strings through CreateTextLayout and compares size, baseline, line count and
 * hit-test answers with values worked out from the font. Make covers the common path: the whole
 * string in a plain font, with the layout held by an ObjectRef. The fixture brings up Qt first and
 * records fatal reports, so a failed layout can be examined by the test. One test also draws,
 * since single-line text measures more than it shows.
 */
#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingD2D/FontResolver.h"
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

namespace {

using namespace Drawing;
using Drawing::Windows::CreateTextLayout;
using Drawing::Windows::D2DTextLayout;

ObjectRef<D2DTextLayout> Make(const char16_t* text, float size, float maxWidth, bool multiLine,
                              const char16_t* family = u"Arial")
{
    return ObjectRef<D2DTextLayout>::Adopt(
        CreateTextLayout(text, -1, Font(StringBuffer(family), size), maxWidth, multiLine));
}

class D2DTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
    TestSupport::RecordingFatalReporter _reports;
};

TEST_F(D2DTextLayoutTest, WindowsFamiliesResolveToMetricCompatibleFonts)
{
    // QFontInfo tells which font Qt really matched, whereas QFont would just echo the requested
    // family.
    Windows::InstallFontSubstitutes();
    const QFontInfo arial(Windows::MakeQFont(Font(StringBuffer(u"Arial"), 12.0f)));
    EXPECT_EQ(arial.family(), QStringLiteral("Liberation Sans"));
    const QFontInfo message(Windows::MakeQFont(Font::GetMessageFont()));
    EXPECT_EQ(message.family(), QStringLiteral("Liberation Sans"));
}

TEST_F(D2DTextLayoutTest, SizeIsInDevicePixels)
{
    // Liberation Sans has the line height of Arial: about 1.15 em.
    auto layout = Make(u"Hello", 20.0f, 0.0f, false);
    // 20 px times 1.15 gives 23. A size taken as points at 96 dpi would be 26.7 px and give about
    // 30.7, outside the tolerance.
    EXPECT_NEAR(layout->GetFirstLineHeight(), 23.0f, 1.0f);
    EXPECT_NEAR(layout->GetFirstLineBaseline(), 18.1f, 1.0f);
    EXPECT_EQ(layout->GetHeight(), layout->GetFirstLineHeight());
}

TEST_F(D2DTextLayoutTest, NoMaximumWidthLaysOutOnTenThousandUnits)
{
    std::u16string longText;
    for (int i = 0; i < 100; ++i)
        longText += u"word ";
    // Five hundred characters at 12 px come to roughly 2900 units, short of ten thousand, so even
    // a multi-line layout stays on one line.
    auto layout = Make(longText.c_str(), 12.0f, 0.0f, true);
    EXPECT_EQ(layout->GetMaxWidth(), 0.0f);
    EXPECT_GT(layout->GetWidth(), 1000.0f);
    EXPECT_EQ(layout->GetHeight(), layout->GetFirstLineHeight());
}

TEST_F(D2DTextLayoutTest, WidthIncludesTrailingWhiteSpace)
{
    auto bare = Make(u"abc", 14.0f, 0.0f, false);
    auto spaced = Make(u"abc   ", 14.0f, 0.0f, false);
    EXPECT_GT(spaced->GetWidth(), bare->GetWidth() + 5.0f);
}

TEST_F(D2DTextLayoutTest, SingleLineShowsOnlyItsFirstLineButMeasuresAll)
{
    // At 16 px "alpha beta" takes about 75 units and "beta gamma" about 89, so a width of 60 puts
    // each word on its own line.
    auto single = Make(u"alpha beta gamma", 16.0f, 60.0f, false);
    auto multi = Make(u"alpha beta gamma", 16.0f, 60.0f, true);
    const float lineHeight = single->GetFirstLineHeight();
    EXPECT_NEAR(single->GetHeight(), 3 * lineHeight, 0.5f);
    EXPECT_EQ(single->GetHeight(), multi->GetHeight());

    auto inkBelowFirstLine = [&](D2DTextLayout* layout) {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(0xFFFFFFFFu);
        {
            Windows::ImageRenderer renderer(image);
            renderer.DrawTextLayout(layout, 0, 0, 0xFF000000u, Matrix::Identity(), nullptr, HorzAlignment::Left);
        }
        // The line height is about 18.4, so the scan starts at row 20, below the descender of the
        // p in "alpha".
        for (int y = static_cast<int>(lineHeight) + 2; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.pixel(x, y) != 0xFFFFFFFFu)
                    return true;
        return false;
    };
    EXPECT_FALSE(inkBelowFirstLine(single.Get()));
    EXPECT_TRUE(inkBelowFirstLine(multi.Get()));
}

TEST_F(D2DTextLayoutTest, LineBreaksKeepTextPositions)
{
    auto layout = Make(u"ab\r\ncd", 16.0f, 0.0f, true);
    EXPECT_NEAR(layout->GetHeight(), 2 * layout->GetFirstLineHeight(), 0.5f);
    bool trailing = true;
    bool inside = false;
    // Positions count both characters of the break: a 0, b 1, CR 2, LF 3, c 4. One and a half line
    // heights down is the middle of the second line, and x = 1 lies in the left half of c.
    const uint32_t position = layout->HitTestPoint(1.0f, layout->GetFirstLineHeight() * 1.5f, trailing, &inside);
    EXPECT_EQ(position, 4u);
    EXPECT_FALSE(trailing);
    EXPECT_TRUE(inside);
}

TEST_F(D2DTextLayoutTest, HitTest)
{
    auto layout = Make(u"MMMM", 20.0f, 0.0f, false);
    const float charWidth = layout->GetWidth() / 4;
    struct Case {
        float x;
        uint32_t position;
        bool trailing;
        bool inside;
    };
    const Case cases[] = {
        {charWidth * 0.25f, 0, false, true}, {charWidth * 1.75f, 1, true, true}, {charWidth * 3.5f + 1, 3, true, true},
        {charWidth * 6, 3, true, false},     {-5.0f, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Start from the opposite answers, so that a call which leaves an output unwritten fails.
        bool trailing = !c.trailing;
        bool inside = !c.inside;
        EXPECT_EQ(layout->HitTestPoint(c.x, 5.0f, trailing, &inside), c.position);
        EXPECT_EQ(trailing, c.trailing);
        EXPECT_EQ(inside, c.inside);
    }
    bool trailing = false;
    EXPECT_EQ(layout->HitTestPoint(1.0f, 5.0f, trailing, nullptr), 0u);
}

TEST_F(D2DTextLayoutTest, ZeroSizeIsReportedAndLeavesAnEmptyLayout)
{
    auto layout = Make(u"text", 0.0f, 0.0f, false);
    // The failure still yields an object: it measures zero and answers hit tests with position 0,
    // leading side.
    EXPECT_EQ(layout->GetWidth(), 0.0f);
    EXPECT_EQ(layout->GetHeight(), 0.0f);
    EXPECT_TRUE(_reports.HasExpression(u"SUCCEEDED(hr)"));
    bool trailing = true;
    EXPECT_EQ(layout->HitTestPoint(3.0f, 3.0f, trailing, nullptr), 0u);
    EXPECT_FALSE(trailing);
}

TEST_F(D2DTextLayoutTest, KeepsWhatItWasMadeWith)
{
    const Font font(StringBuffer(u"Segoe UI"), 18.0f, true, true, true);
    auto layout = ObjectRef<D2DTextLayout>::Adopt(CreateTextLayout(u"abcdef", 3, font, 120.0f, false));
    EXPECT_EQ(layout->GetText(), StringBuffer(u"abc"));
    EXPECT_EQ(layout->GetFont(), font);
    EXPECT_EQ(layout->GetMaxWidth(), 120.0f);
}

} // namespace
