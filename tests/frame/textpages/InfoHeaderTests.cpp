#include "TestSupport/QtApplication.h"
#include "frame/bars/CChanLines.h"
#include "frame/bars/IListFonts.h"
#include "frame/textpages/CInfoHeader.h"
#include "platform/LogFont.h"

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
    struct Drawn {
        QString text;
        QFont font;
    };
    std::vector<Drawn> texts;

    FontRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}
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
        font.height = -std::max(1, size * 3 / 4);
        font.weight = bold ? 700 : 400;
        const std::u16string face = u"Liberation Sans";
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
        QPainter painter(&device);
        header.Draw(true, painter, u"Last Alarms Page", lines, true);
    }
    ASSERT_FALSE(device.engine.texts.empty());
    const QFont expected = lines.GetBoldFont();
    for (const FontRecordingEngine::Drawn& drawn : device.engine.texts) {
        SCOPED_TRACE(drawn.text.toStdString());
        EXPECT_EQ(drawn.font.pixelSize(), expected.pixelSize());
        EXPECT_EQ(drawn.font.family(), expected.family());
        EXPECT_TRUE(drawn.font.bold());
    }
}

} // namespace
