/*
 * Draws the info header twice over: onto a device that records the font of each text, and onto
 * ordinary images in several faces and sizes. Both tests lay out a CChanLines first, because the
 * header draws with the bold font of those lines and fits its captions to their columns. What the
 * header did is then read back from the recorded texts or from the column rectangles of the same
 * CChanLines object. The tests share no state, so they can run in either order.
 */
#include "TestSupport/QtApplication.h"
#include "frame/bars/CChanLines.h"
#include "frame/bars/IListFonts.h"
#include "frame/textpages/CInfoHeader.h"
#include "platform/LogFont.h"
#include "platform/Utf.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps the font of every text drawn on it.
class FontRecordingEngine : public QPaintEngine {
public:
    // Holds copies, since the QTextItem that Qt passes to the engine can be used only during that
    // call.
    struct Drawn {
        QString text;
        QFont font;
    };
    std::vector<Drawn> texts;

    // Claiming all features keeps QPainter from emulating what an engine lacks, so text arrives in
    // drawTextItem as text and not as outlines in drawPath.
    FontRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}
    // QPainter becomes active only when begin returns true; with false nothing would be drawn or
    // recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts.push_back({item.text(), item.font()}); }
    Type type() const override { return QPaintEngine::User; }
};

class FontRecordingDevice : public QPaintDevice {
public:
    FontRecordingDevice(int width, int height)
        : _width(width)
        , _height(height)
    {}
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const in Qt but must hand out a pointer through which the
    // painter changes the engine.
    mutable FontRecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return _width;
        case PdmHeight:
            return _height;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        // Qt expects this ratio multiplied by its fixed scale factor, so a ratio of 1 is the
        // factor itself; a plain 1 would be read as a ratio close to zero.
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int _width;
    int _height;
};

// List fonts three quarters of the line height, as the station makes them.
class SmallerListFonts : public IListFonts {
public:
    bool CreateListFont(platform::LogFont& font, int32_t size, bool bold, bool) override
    {
        font = platform::LogFont{};
        // Negative heights give the character height in the Windows convention. A size of 32
        // becomes -24; a size of 1 would become 0 by the whole-number division, so it is raised to
        // 1.
        font.height = -std::max(1, size * 3 / 4);
        font.weight = bold ? 700 : 400;
        const std::u16string face = u"Liberation Sans";
        // Copies the letters without a terminator, so the end of the name comes from the fresh
        // LogFont assigned above.
        std::copy(face.begin(), face.end(), font.faceName);
        return true;
    }
    bool CreateDialogFont(platform::LogFont&, int32_t, bool, bool) override { return false; }
    int32_t UseAltLanguage() const override { return 0; }
};

TEST(InfoHeaderTest, TitleAndColumnTitlesAreDrawnInTheLinesBoldFont)
{
    TestSupport::EnsureQtApplication();
    SmallerListFonts fonts;
    CChanLines::Settings settings;
    settings.fonts = &fonts;
    CChanLines lines(settings);
    lines.Layout(1280, 1024, 32, true, false, false);
    FontRecordingDevice device(1280, 1024);
    CInfoHeader header(1280, 1024);
    {
        // The painter lives in its own block so that it has ended before the recorded texts are
        // read.
        QPainter painter(&device);
        header.Draw(true, painter, u"Last Alarms Page", lines, true);
    }
    // Without a recorded text the loop below would check nothing and the test would pass.
    ASSERT_FALSE(device.engine.texts.empty());
    const QFont expected = lines.GetBoldFont();
    for (const FontRecordingEngine::Drawn& drawn : device.engine.texts) {
        SCOPED_TRACE(drawn.text.toStdString());
        EXPECT_EQ(drawn.font.pixelSize(), expected.pixelSize());
        EXPECT_EQ(drawn.font.family(), expected.family());
        EXPECT_TRUE(drawn.font.bold());
    }
}

// The report type's caption shows whole where the description beside it has
// room to give: in a face wider than the columns were made for, too. The
// lines keep to the header's columns.
TEST(InfoHeaderTest, TheReportTypeCaptionShowsWholeWhereTheDescriptionHasRoom)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char16_t* face;
        int width;
        int height;
        bool dateAndTime;
    };
    const Case cases[] = {
        {u"DejaVu Sans", 1265, 880, true},     {u"DejaVu Sans", 1905, 930, true},
        {u"DejaVu Sans", 1265, 880, false},    {u"Liberation Sans", 1265, 880, true},
        {u"Liberation Sans", 1905, 930, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.face) + " " + std::to_string(c.width) + (c.dateAndTime ? " dated" : ""));
        CChanLines::Settings settings;
        settings.fontFamily = c.face;
        CChanLines lines(settings);
        lines.Layout(c.width, c.height, 32, true, false, false);
        // The column the layout gives, before the header fits its caption.
        QRect laidOut;
        lines.GetColumnRect(CChanLines::kSecondText, laidOut, c.dateAndTime);
        QImage image(c.width, c.height, QImage::Format_RGB32);
        CInfoHeader header(c.width, c.height);
        {
            QPainter painter(&image);
            header.Draw(c.dateAndTime, painter, u"Last Alarms Page", lines, false);
        }
        const QFontMetrics metrics(lines.GetBoldFont());
        // Both columns are read again after the drawing, because Draw may have moved their common
        // border in the lines.
        QRect second;
        QRect description;
        lines.GetColumnRect(CChanLines::kSecondText, second, c.dateAndTime);
        lines.GetColumnRect(CChanLines::kDescription, description, c.dateAndTime);
        EXPECT_GE(second.width(), metrics.horizontalAdvance(QStringLiteral("Report Type")));
        EXPECT_GE(description.width(), metrics.horizontalAdvance(QStringLiteral("Description")));
        // Strictly less, as right() is the last pixel inside the rectangle: the columns may touch
        // but may not share a pixel.
        EXPECT_LT(second.right(), description.left());
        // Where the caption fits as it is, the column stays as laid out.
        if (metrics.horizontalAdvance(QStringLiteral("Report Type")) <= laidOut.width()) {
            EXPECT_EQ(second.width(), laidOut.width());
        }
    }
}

} // namespace
