/*
 * Checks how CChanLines lays out, paints and prints channel lines. Column and paint checks build
 * the object from a Settings value, call Layout with a size and line count, and only then ask for
 * rectangles, hit tests or painted cells. The printed summary line goes straight from the settings
 * and records to text, without a Layout.
 */
#include "frame/bars/CChanLines.h"

#include "TestSupport/QtApplication.h"
#include "frame/FakeFrameServices.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// A column's edges are unit positions moved in by 2 pixels on either side. In mode 0 the tag spans
// units 0 to 10, so 0 + 2 = 2 and 100 - 2 = 98. A column the mode hides has no width and comes out
// as 2 and -2. Showing date and time moves the second text right by 19 units, from 112 to 302.
TEST(ChanLinesTest, ColumnsFollowTheTagAndNumberMode)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        int32_t mode;
        int column;
        bool dateAndTime;
        int left;
        int right;
    };
    // W = 1350: mode 0 units of 10 pixels, mode 1 of 1350/133, mode 2 of 1350/143.
    const Case cases[] = {
        {0, CChanLines::kTag, false, 2, 98},
        {0, CChanLines::kNumber, false, 2, -2},
        {0, CChanLines::kSecondText, false, 112, 218},
        {0, CChanLines::kSecondText, true, 302, 408},
        {0, CChanLines::kValue, false, 808, 898},
        {0, CChanLines::kStatus, false, 1232, 1348},
        {1, CChanLines::kTag, false, 2, -2},
        {1, CChanLines::kNumber, false, 2, 8 * 1350 / 133 - 2},
        {2, CChanLines::kNumber, false, 10 * 1350 / 143 + 2, 18 * 1350 / 143 - 2},
        {3, CChanLines::kTag, false, 2, 98},
    };
    for (const Case& c : cases) {
        CChanLines::Settings settings;
        settings.tagNumberMode = c.mode;
        CChanLines lines(settings);
        lines.Layout(1350, 200, 4, false, false, true);
        QRect rect;
        lines.GetColumnRect(c.column, rect, c.dateAndTime);
        EXPECT_EQ(rect.left(), c.left) << c.mode << " " << c.column;
        EXPECT_EQ(rect.right(), c.right) << c.mode << " " << c.column;
    }
}

TEST(ChanLinesTest, LayoutHitTestAndDrawing)
{
    TestSupport::EnsureQtApplication();
    CChanLines::Settings settings;
    settings.tagNumberMode = 3;
    CChanLines lines(settings);
    lines.Layout(1000, 90, 4, false, false, true);
    EXPECT_EQ(lines.GetHeaderHeight(), 2);
    // The 88 pixels below the header divide into 4 lines of 22.
    EXPECT_EQ(lines.GetLineHeight(), 22);
    EXPECT_LE(lines.GetFontHeight(), 22);
    EXPECT_EQ(lines.HitTest(QPoint(10, 1)), 0);
    EXPECT_EQ(lines.HitTest(QPoint(10, 2)), 1);
    EXPECT_EQ(lines.HitTest(QPoint(10, 2 + 3 * 22 + 5)), 4);
    EXPECT_EQ(lines.HitTest(QPoint(10, 2 + 4 * 22 + 5)), 0);

    // Mode 3 shows neither tag nor number.
    QImage image(1000, 90, QImage::Format_RGB32);
    // The painter is declared after the image, so it is destroyed first, as Qt requires.
    QPainter painter(&image);
    _CHANTEXTRECORD config{};
    config.tagName[0] = u'T';
    _CHANUPDATERECORD update{};
    lines.DrawChannelLine(painter, false, true, false, true, 0, config, update, 7);
    EXPECT_TRUE(lines.GetPaintedCell(0, CChanLines::kTag).text.empty());
    EXPECT_TRUE(lines.GetPaintedCell(0, CChanLines::kNumber).text.empty());

    // A line beyond the count is not painted.
    lines.DrawChannelLine(painter, false, true, false, true, 5, config, update, 7);
    EXPECT_TRUE(lines.GetPaintedCell(5, CChanLines::kDescription).text.empty());
}

TEST(ChanLinesTest, ALongValueRunsOnInsteadOfEndingInDots)
{
    TestSupport::EnsureQtApplication();
    CChanLines lines(CChanLines::Settings{});
    lines.Layout(400, 30, 1, false, false, true);
    QImage image(400, 30, QImage::Format_RGB32);
    QPainter painter(&image);
    // The braces zero the record. std::copy adds no terminator, so these zeros end the texts
    // copied in below.
    _CHANTEXTRECORD config{};
    config.channelKind = 1;
    std::u16string_view description = u"Tank";
    std::copy(description.begin(), description.end(), config.description);
    config.specialValue = 1;
    _CHANUPDATERECORD update{};
    std::u16string_view special = u"1234567890123456";
    std::copy(special.begin(), special.end(), update.specialValueText);
    lines.DrawChannelLine(painter, false, true, false, true, 0, config, update, 7);
    const std::u16string value = lines.GetPaintedCell(0, CChanLines::kValue).text;
    ASSERT_FALSE(value.empty());
    bool found = false;
    // The line drawn with index 0 is asked for here as 1, the number HitTest gives the first line.
    for (const CaptionFit::Fitted& cell : lines.DrawnCells(1)) {
        if (cell.fullText.toStdU16String() != value)
            continue;
        found = true;
        // The text must really be wider than its box, or the two checks after this would prove
        // nothing.
        EXPECT_GT(QFontMetrics(cell.font).horizontalAdvance(cell.fullText), cell.box.width());
        EXPECT_FALSE(cell.elided);
        EXPECT_EQ(cell.text, cell.fullText);
    }
    // Without this the test would pass when no drawn cell matched the value.
    EXPECT_TRUE(found);
}

} // namespace

namespace {

TEST(ChanLinesTest, PrintedSummaryLineKeepsItsCharacterColumns)
{
    TestSupport::EnsureQtApplication();
    // Settings keeps only a pointer to this, so it is declared before lines and outlives it.
    FrameFakes::ChannelLineFormat format;
    format.dateText = [](uint64_t) { return std::u16string(u"01/02/2024"); };
    format.timeText = [](uint64_t) { return std::u16string(u"08:00:00.5"); };
    CChanLines::Settings settings;
    settings.tagNumberMode = 2;
    settings.format = &format;
    settings.decimalPoint = false;
    settings.separator = std::u16string(1, u',');
    CChanLines lines(settings);
    _CHANTEXTRECORD config{};
    std::u16string_view tag = u"TT1001";
    std::copy(tag.begin(), tag.end(), config.tagName);
    std::u16string_view description = u"Cooling water temperature";
    std::copy(description.begin(), description.end(), config.description);
    _CHANUPDATERECORD update{};
    update.value = 3;

    const std::u16string printed = lines.SummaryLineText(true, config, update, 1001);
    // The tag fills 11 characters, the number, padded to five digits, 8 and the date 12. The
    // separator replaces the point in the time.
    EXPECT_EQ(printed,
              u"TT1001     01001   01/02/2024  08:00:00,5              Cooling water temperature"
              u"                   3 Hits");
    const std::u16string withoutDate = lines.SummaryLineText(false, config, update, 1001);
    // Characters 19 and 20, where the date began, must now be blank.
    EXPECT_EQ(withoutDate.substr(0, 21), u"TT1001     01001     ");
}

} // namespace
