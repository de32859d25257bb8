/*
 * Checks the lines CChanLines makes from an alarm event record, both painted and printed.
 * MakeEvent fills a record with distinct texts, and a test changes a field or a setting and
 * compares what comes out. Painted checks go through the fixture's Draw, which sets the colours,
 * lays out the lines and paints on a temporary image, and then read the cell back from the object.
 * Printed checks build their own CChanLines and call PrintEventLine without a layout.
 */
#include "frame/bars/CChanLines.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// N is deduced from the array, so one helper serves record fields of different lengths. A text
// longer than the field is cut; one of exactly N characters fills it and leaves no terminator.
template <std::size_t N>
void SetText(char16_t (&field)[N], std::u16string_view text)
{
    // Clearing first removes the tail of a longer earlier text, as when a test overwrites a field
    // MakeEvent has filled.
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(text.begin(), std::min(text.size(), N), field);
}

// The numbered fields show their meaning only in the columns they reach: text26 is the date,
// text48 the time, text70 the second text, text94 the description, text176 the value, text208 the
// units, text220 and text242 the two limits, text266 the delay, text274 the status and text296 the
// marker.
AlarmSummaryRecord MakeEvent()
{
    AlarmSummaryRecord record{};
    record.channelNumber = 1234;
    SetText(record.tagName, u"TT1234");
    SetText(record.text26, u"12.03.2026");
    SetText(record.text48, u"10:15:30.5");
    SetText(record.text70, u"Alarm");
    SetText(record.text94, u"Oil pressure");
    SetText(record.text176, u"12.5");
    SetText(record.text208, u"bar");
    SetText(record.text220, u"LO 1.5");
    SetText(record.text242, u"HI 9.5");
    SetText(record.text266, u"2.5");
    SetText(record.text274, u"HIGH");
    SetText(record.text296, u"m");
    // State 1 makes the right limit bold, so the limits cell counts as bold in the table below.
    record.carried320 = 1;
    return record;
}

// The first three colours differ between the sets, so a cell's colours tell which set painted it.
constexpr CChanLines::ColorSet kEvenSet{0x000001, 0x000002, 0xC0C0C0, 0xFFFFFF};
constexpr CChanLines::ColorSet kOddSet{0x000011, 0x000012, 0xACACAC, 0xFFFFFF};

class EventLineTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    // Lays out 32 paged lines and draws the record on a line.
    CChanLines& Draw(CChanLines::Settings settings, int line, const AlarmSummaryRecord& record)
    {
        // Each call replaces the object, so a reference returned by an earlier Draw is no longer
        // valid.
        _lines = std::make_unique<CChanLines>(std::move(settings));
        _lines->SetColorSets(kEvenSet, kOddSet);
        _lines->Layout(1350, 720, 32, true, false, false);
        QImage image(1350, 720, QImage::Format_RGB32);
        QPainter painter(&image);
        _lines->DrawEventLine(painter, line, record);
        // The image and painter end here, but the painted cells are kept in the object and can
        // still be read.
        return *_lines;
    }

    std::unique_ptr<CChanLines> _lines;
};

// Each row draws the same record afresh and looks at one column. With decimalPoint off, the comma
// replaces the point in the time, value, limits and delay. The two limits share one cell, parted
// by a tab.
TEST_F(EventLineTest, CellsCarryTheRecordsTextsWithTheSeparatorOnTimeValueLimitsAndDelay)
{
    struct Case {
        int32_t mode;
        bool decimalPoint;
        int column;
        std::u16string text;
        uint32_t textColor;
        bool bold;
    };
    const Case cases[] = {
        {0, true, CChanLines::kTag, u"TT1234", kEvenSet.text, false},
        {0, true, CChanLines::kNumber, u"", 0, false},
        {1, true, CChanLines::kTag, u"", 0, false},
        {1, true, CChanLines::kNumber, u"01234", kEvenSet.text, false},
        {2, true, CChanLines::kTag, u"TT1234", kEvenSet.text, false},
        {2, true, CChanLines::kNumber, u"01234", kEvenSet.text, false},
        {0, true, CChanLines::kDate, u"12.03.2026", kEvenSet.text, false},
        {0, true, CChanLines::kTime, u"10:15:30.5", kEvenSet.text, false},
        {0, false, CChanLines::kTime, u"10:15:30,5", kEvenSet.text, false},
        // The date keeps its points.
        {0, false, CChanLines::kDate, u"12.03.2026", kEvenSet.text, false},
        {0, true, CChanLines::kSecondText, u"Alarm", kEvenSet.text, false},
        {0, true, CChanLines::kDescription, u"Oil pressure", kEvenSet.text, false},
        {0, true, CChanLines::kValue, u"12.5", kEvenSet.text, false},
        {0, false, CChanLines::kValue, u"12,5", kEvenSet.text, false},
        {0, true, CChanLines::kUnits, u"bar", kEvenSet.text, false},
        {0, true, CChanLines::kLimits, u"LO 1.5\tHI 9.5", kEvenSet.limitText, true},
        {0, false, CChanLines::kLimits, u"LO 1,5\tHI 9,5", kEvenSet.limitText, true},
        {0, true, CChanLines::kDelay, u"2.5", kEvenSet.text, false},
        {0, false, CChanLines::kDelay, u"2,5", kEvenSet.text, false},
        {0, true, CChanLines::kMarker, u"m", kEvenSet.text, false},
        // Not acknowledged: the status is bold.
        {0, true, CChanLines::kStatus, u"HIGH", kEvenSet.text, true},
    };
    for (const Case& c : cases) {
        CChanLines::Settings settings;
        settings.tagNumberMode = c.mode;
        settings.decimalPoint = c.decimalPoint;
        settings.separator = u",";
        // The cell is copied, since the next round's Draw destroys the object it came from.
        const CChanLines::PaintedCell cell = Draw(settings, 0, MakeEvent()).GetPaintedCell(0, c.column);
        const std::string label = "mode " + std::to_string(c.mode) + " column " + std::to_string(c.column)
            + (c.decimalPoint ? " point" : " comma");
        EXPECT_EQ(cell.text, c.text) << label;
        // An empty text means the mode hides the column, so the colour and bold entries of such
        // rows are only fillers and are not compared.
        if (!c.text.empty()) {
            EXPECT_EQ(cell.textColor, c.textColor) << label;
            EXPECT_EQ(cell.background, kEvenSet.background) << label;
            EXPECT_EQ(cell.bold, c.bold) << label;
        }
    }
}

TEST_F(EventLineTest, OddLinesTakeTheShadedSetAndAcknowledgedStatusIsNormal)
{
    AlarmSummaryRecord record = MakeEvent();
    // This flag marks the event as acknowledged; the same status is bold in the table above, where
    // it is 0.
    record.suppressHighlight = 1;
    CChanLines& lines = Draw({}, 1, record);
    const CChanLines::PaintedCell status = lines.GetPaintedCell(1, CChanLines::kStatus);
    EXPECT_EQ(status.text, u"HIGH");
    EXPECT_FALSE(status.bold);
    EXPECT_EQ(status.textColor, kOddSet.text);
    EXPECT_EQ(status.background, kOddSet.background);
    EXPECT_EQ(lines.GetPaintedCell(1, CChanLines::kLimits).textColor, kOddSet.limitText);
}

TEST_F(EventLineTest, ChannelNumberZeroAndLinesBeyondTheCountStayEmpty)
{
    AlarmSummaryRecord record = MakeEvent();
    // Mode 1 shows the number column, where 1234 gave 01234, so the empty text here comes from the
    // zero.
    record.channelNumber = 0;
    CChanLines::Settings settings;
    settings.tagNumberMode = 1;
    EXPECT_TRUE(Draw(settings, 0, record).GetPaintedCell(0, CChanLines::kNumber).text.empty());
    // Draw lays out 32 lines, indexed 0 to 31, so 32 is the first one beyond them.
    EXPECT_TRUE(Draw(settings, 32, MakeEvent()).GetPaintedCell(32, CChanLines::kDescription).text.empty());
}

// State 0 makes the left limit bold, 1 the right and 5 both, while 2 and 3 leave both normal.
// States 4 and 6 drop the right limit but keep the tab, with the left one bold.
TEST_F(EventLineTest, TheLimitStateNamesTheBoldHalf)
{
    struct Case {
        uint8_t state;
        std::u16string text;
        bool boldLeft;
        bool boldRight;
    };
    const Case cases[] = {
        {0, u"LO 1.5\tHI 9.5", true, false},  {1, u"LO 1.5\tHI 9.5", false, true}, {4, u"LO 1.5\t", true, false},
        {5, u"LO 1.5\tHI 9.5", true, true},   {6, u"LO 1.5\t", true, false},       {2, u"LO 1.5\tHI 9.5", false, false},
        {3, u"LO 1.5\tHI 9.5", false, false},
    };
    for (const Case& c : cases) {
        AlarmSummaryRecord record = MakeEvent();
        record.carried320 = c.state;
        const CChanLines::PaintedCell cell = Draw({}, 0, record).GetPaintedCell(0, CChanLines::kLimits);
        // The braces turn the byte into an int, which would otherwise print as a character.
        EXPECT_EQ(cell.text, c.text) << int{c.state};
        EXPECT_EQ(cell.boldLeft, c.boldLeft) << int{c.state};
        EXPECT_EQ(cell.boldRight, c.boldRight) << int{c.state};
    }
}

std::u16string Padded(std::u16string text, std::size_t width)
{
    // resize cuts as well as pads, so a text longer than the width would lose its end.
    text.resize(width, u' ');
    return text;
}

TEST_F(EventLineTest, PrintedLineFollowsTheCharacterColumns)
{
    CChanLines lines({});
    const CChanLines::PrintedLine printed = lines.PrintEventLine(MakeEvent());
    // The value is right-aligned in 8 characters with a blank after it. Each limit takes 9 with 2
    // blanks between, 20 in all, padded to 23. The columns before the status add up to 137, where
    // HIGH begins.
    const std::u16string expected = Padded(u"TT1234", 11) + Padded(u"01234", 8) + Padded(u"12.03.2026", 12)
        + Padded(u"10:15:30.5", 11) + Padded(u"Alarm", 12) + Padded(u"Oil pressure", 41) + Padded(u"    12.5", 9)
        + Padded(u"bar", 5)
        + Padded(u"LO 1.5   "
                 u"  "
                 u"   HI 9.5",
                 23)
        + u"2.5" + Padded(u"m", 2) + u"HIGH";
    EXPECT_EQ(printed.text, expected);
    EXPECT_FALSE(printed.bold);
    EXPECT_FALSE(printed.colored);

    // Longer texts are cut to their columns, so the status keeps its place.
    AlarmSummaryRecord longTexts = MakeEvent();
    SetText(longTexts.text176, u"123456789012");
    // Four characters in the delay's three; uncut, they would push the status one place right.
    SetText(longTexts.text266, u"12.5");
    const std::u16string text = lines.PrintEventLine(longTexts).text;
    EXPECT_EQ(text.find(u"HIGH"), expected.find(u"HIGH"));
    // The sum, 95, is where the value starts. A long value takes all nine characters, including
    // the one that is otherwise blank.
    EXPECT_EQ(text.substr(11 + 8 + 12 + 11 + 12 + 41, 9), u"123456789");
}

// The two settings work independently and both need a new alarm: a record with highlight 0 prints
// plain even with both on.
TEST_F(EventLineTest, NewAlarmsPrintBoldOrColouredAsTheSettingsSay)
{
    struct Case {
        uint8_t newAlarm;
        bool boldSetting;
        bool colorSetting;
        bool bold;
        bool colored;
    };
    const Case cases[] = {
        {0, true, true, false, false}, {1, false, false, false, false}, {1, true, false, true, false},
        {1, false, true, false, true}, {1, true, true, true, true},
    };
    for (const Case& c : cases) {
        CChanLines::Settings settings;
        settings.printNewAlarmBold = c.boldSetting;
        settings.printNewAlarmColored = c.colorSetting;
        settings.printNewAlarmColor = 0x00FF00;
        CChanLines lines(settings);
        AlarmSummaryRecord record = MakeEvent();
        record.highlight = c.newAlarm;
        const CChanLines::PrintedLine printed = lines.PrintEventLine(record);
        EXPECT_EQ(printed.bold, c.bold) << int{c.newAlarm} << c.boldSetting << c.colorSetting;
        EXPECT_EQ(printed.colored, c.colored) << int{c.newAlarm} << c.boldSetting << c.colorSetting;
        // The colour counts only when the line is marked as coloured.
        if (c.colored) {
            EXPECT_EQ(printed.color, 0x00FF00u);
        }
    }
}

} // namespace
