/*
 * Checks the colours, cell texts and column layout of the alarm list against tables of expected
 * results. The cell functions are static and take a channel's configuration record and its current
 * update record, so those tests need no list; the column tests work on a shown AlarmList instead.
 * The formatters receive no application as a parameter but take captions and the decimal separator
 * from the one alive during the test, so it has to be made first. The date tests change the
 * process-wide default QLocale, which they save at the start and put back at the end.
 */
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"

#include "Mimics/DrawingD2D/WindowsElements/CatalogueListView.h"

#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingD2D/WindowsElements/ScriptedAlarmHost.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingLib/Elements/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// The colour numbers are written by byte offset, so these four indices must match the layout of
// _CHANTEXTRECORD; a member added ahead of them shifts the real fields without a compile error.
// Value initialisation leaves the rest of the record zero, and a test that needs limits, texts or
// another channel kind sets them afterwards. In the colour cases offset 309 serves both state 2
// and the sensor failure.
_CHANTEXTRECORD Config(uint8_t inactive, uint8_t state0, uint8_t state1, uint8_t state2, uint8_t sensor)
{
    _CHANTEXTRECORD config{};
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&config);
    bytes[306] = inactive;
    bytes[307] = state0;
    bytes[308] = state1;
    bytes[309] = sensor;
    (void)state2;
    config.channelKind = 1;
    return config;
}

// In the status mask bit n belongs to state n, while state is the plain number n: state 4 active
// is status 0x0010 with state 4. The bits 0x0080, 0x0100 and 0x0200 lie above the states and mark
// a channel as not available, skipped and inhibited in the tables below.
_CHANUPDATERECORD Update(uint16_t status, uint16_t acknowledge, uint8_t state)
{
    _CHANUPDATERECORD update{};
    update.status = status;
    update.acknowledge = acknowledge;
    update.alarmBit = state;
    return update;
}

TEST(ChannelXXXListColors, TextAndFillColourFollowStatusAndState)
{
    // Colour numbers: inactive 7 white, state 0 red, state 1 yellow, state 2 (cfg[309]) cyan.
    const _CHANTEXTRECORD config = Config(7, 1, 3, 0, 6);
    struct Case {
        const char* name;
        uint16_t status;
        uint8_t state;
        Color text;
        Color fill;
    };
    // The combined masks show which condition wins. 0x0081 has state 0 active, yet not available
    // gives the missing colour. 0x0101 and 0x0201 have state 0 active too, but their text drops to
    // the inactive colour, 7 white, while the fill keeps the red of state 0. Inhibiting does not
    // hide a sensor failure: 0x0240 stays cyan in both. State 3 takes none of the configured
    // numbers and comes out black with the default fill.
    const Case cases[] = {
        {"not available", 0x0081, 0, Color::MissingColor, Color::MissingColor},
        {"skipped", 0x0101, 0, Color::White, Color::AlarmRed},
        {"inhibited alarm", 0x0201, 0, Color::White, Color::AlarmRed},
        {"inhibited sensor failure", 0x0240, 6, Color::Cyan, Color::Cyan},
        {"inhibited without alarm bits", 0x0204, 2, Color::Cyan, Color::Cyan},
        {"state not active", 0x0000, 0, Color::White, Color::AlarmRed},
        {"state 0 active", 0x0001, 0, Color::AlarmRed, Color::AlarmRed},
        {"state 1 active", 0x0002, 1, Color::Yellow, Color::Yellow},
        {"state 4 active", 0x0010, 4, Color::AlarmRed, Color::AlarmRed},
        {"state 5 active", 0x0020, 5, Color::AlarmRed, Color::AlarmRed},
        {"state 6 active", 0x0040, 6, Color::Cyan, Color::Cyan},
        {"state 3 active", 0x0008, 3, Color::Black, Color()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Acknowledge stays 0 in these cases, so the table settles nothing about acknowledged
        // alarms.
        const _CHANUPDATERECORD update = Update(c.status, 0, c.state);
        EXPECT_EQ(ChannelXXXList::GetAlarmTextColor(config, update), c.text);
        EXPECT_EQ(ChannelXXXList::GetAlarmFillColor(config, update), c.fill);
    }
}

// A channel configured without colour numbers shows in the list's own
// colours: its text colour and, flashing, its flash colour.
TEST(ChannelXXXListColors, ChannelsWithoutColourNumbersTakeTheListsColours)
{
    // A colour number of 0 in the record means that none is configured, although ColorOfNumber(0)
    // by itself is black. The zero must therefore be caught and not converted, and comes out as
    // the default Color(). Fixed colours do not depend on the record: the fill of a skipped
    // channel and both colours of state 4 are red here as well.
    const _CHANTEXTRECORD config = Config(0, 0, 0, 0, 0);
    struct Case {
        const char* name;
        uint16_t status;
        uint8_t state;
        Color text;
        Color fill;
    };
    const Case cases[] = {
        {"state not active", 0x0000, 0, Color(), Color()},
        {"state 0 active", 0x0001, 0, Color(), Color()},
        {"state 1 active", 0x0002, 1, Color(), Color()},
        {"state 2 active", 0x0004, 2, Color(), Color()},
        {"state 6 active", 0x0040, 6, Color(), Color()},
        {"skipped", 0x0101, 0, Color(), Color::AlarmRed},
        {"state 4 active", 0x0010, 4, Color::AlarmRed, Color::AlarmRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const _CHANUPDATERECORD update = Update(c.status, 0, c.state);
        EXPECT_EQ(ChannelXXXList::GetAlarmTextColor(config, update), c.text);
        EXPECT_EQ(ChannelXXXList::GetAlarmFillColor(config, update), c.fill);
    }
}

TEST(ChannelXXXListColors, ColourNumbers)
{
    const Color expected[] = {Color::Black,   Color::AlarmRed, Color::Green, Color::Yellow, Color::Blue,
                              Color::Magenta, Color::Cyan,     Color::White, Color::Black};
    // Number 8 lies one past the eight colours and falls back to black, the same as number 0. The
    // cast to int makes a failure print the number as digits, since a uint8_t streams as a
    // character.
    for (uint8_t n = 0; n < 9; ++n)
        EXPECT_EQ(ChannelXXXList::ColorOfNumber(n), expected[n]) << int(n);
}

TEST(ChannelXXXListCells, LimitTextsByStateAndLimitType)
{
    TestSupport::FakeDrawingApplication application;
    _CHANTEXTRECORD config = Config(7, 1, 3, 0, 6);
    WindowsElementsTests::SetText(config.limitText1, 11, u"80.0");
    WindowsElementsTests::SetText(config.limitText2, 11, u"95.0");
    config.limitType = 1;
    struct Case {
        const char* name;
        uint8_t kind;
        int8_t limitType;
        uint16_t status;
        uint16_t acknowledge;
        uint8_t state;
        std::u16string low;
        bool lowAlarm;
        std::u16string high;
        bool highAlarm;
    };
    // State 0 marks the low limit and state 1 the high one. Rate of change and sensor failure put
    // a word in the low column and leave the high column empty. Limit type 0 keeps both texts but
    // sets no mark. A kind 3 channel shows no limits in state 0 and still shows Sensfail in state
    // 6, so the kind alone does not decide whether the cell is empty.
    const Case cases[] = {
        {"state 0 in alarm", 1, 1, 0x0001, 0, 0, u"80.0", true, u"95.0", false},
        {"state 1 in alarm", 1, 1, 0x0002, 0, 1, u"80.0", false, u"95.0", true},
        {"gone and acknowledged", 1, 1, 0x0000, 0x0001, 0, u"80.0", false, u"95.0", false},
        {"no limit type", 1, 0, 0x0001, 0, 0, u"80.0", false, u"95.0", false},
        {"rate of change", 1, 1, 0x0010, 0, 4, u"Roc", true, u"", false},
        {"sensor failure", 3, 1, 0x0040, 0, 6, u"Sensfail", true, u"", false},
        {"digital channel", 3, 1, 0x0001, 0, 0, u"", false, u"", false},
        {"kind 5 channel", 5, 1, 0x0001, 0, 0, u"", false, u"", false},
        {"state 2", 1, 1, 0x0004, 0, 2, u"", false, u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config.channelKind = c.kind;
        config.limitType = c.limitType;
        const _CHANUPDATERECORD update = Update(c.status, c.acknowledge, c.state);
        // The flags start as the opposite of what is expected, so a path that returns without
        // setting its flag fails the test.
        bool lowAlarm = !c.lowAlarm;
        bool highAlarm = !c.highAlarm;
        EXPECT_EQ(std::u16string(ChannelXXXList::FormatLimitText(config, update, true, lowAlarm).View()), c.low);
        EXPECT_EQ(std::u16string(ChannelXXXList::FormatLimitText(config, update, false, highAlarm).View()), c.high);
        EXPECT_EQ(lowAlarm, c.lowAlarm);
        EXPECT_EQ(highAlarm, c.highAlarm);
    }
}

TEST(ChannelXXXListCells, NumbersCarryTheClientsDecimalSeparator)
{
    TestSupport::FakeDrawingApplication application;
    _CHANTEXTRECORD config = Config(7, 1, 3, 0, 6);
    WindowsElementsTests::SetText(config.description, 40, u"Tank");
    WindowsElementsTests::SetText(config.valueFormat, 10, u"%4.1f");
    config.limitType = 1;
    _CHANUPDATERECORD update = Update(0x0020, 0, 5);
    update.value = 12.5;
    update.delay = 2.5;
    // State 5 with its bit set makes the high limit column show this average in place of limit 2,
    // right-aligned in nine places: 11.25 gets four leading blanks. The limit texts themselves are
    // therefore read with the second record, which has no alarm.
    WindowsElementsTests::SetText(update.averageValueText, 10, u"11.25");
    WindowsElementsTests::SetText(config.limitText1, 11, u"80.5");
    WindowsElementsTests::SetText(config.limitText2, 11, u"95.5");
    const _CHANUPDATERECORD normal = Update(0, 0, 0);
    struct Case {
        std::u16string separator;
        std::u16string value;
        std::u16string delay;
        std::u16string average;
        std::u16string low;
        std::u16string high;
    };
    // The delay text ends in a place for the unit, which is blank here because delayUnit is 0.
    const Case cases[] = {
        {u".", u"12.5", u"2.5 ", u"    11.25", u"80.5", u"95.5"},
        {u",", u"12,5", u"2,5 ", u"    11,25", u"80,5", u"95,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.separator.begin(), c.separator.end()));
        // The separator changes on the live application between calls, so the formatters must ask
        // for it each time and not keep the first answer. The average and the limits are already
        // strings with a point in the records, and their point has to be replaced as well.
        application.decimalSeparator = c.separator;
        EXPECT_EQ(std::u16string(ChannelXXXList::FormatValueText(update, config).View()), c.value);
        EXPECT_EQ(std::u16string(ChannelXXXList::FormatDelayText(update, config).View()), c.delay);
        bool alarm = false;
        EXPECT_EQ(std::u16string(ChannelXXXList::FormatLimitText(config, update, false, alarm).View()), c.average);
        EXPECT_EQ(std::u16string(ChannelXXXList::FormatLimitText(config, normal, true, alarm).View()), c.low);
        EXPECT_EQ(std::u16string(ChannelXXXList::FormatLimitText(config, normal, false, alarm).View()), c.high);
    }
}

TEST(ChannelXXXListCells, CaptionsAndStatusTextsAreTheClientsWhereItHasThem)
{
    TestSupport::FakeDrawingApplication application;
    _CHANTEXTRECORD config = Config(7, 1, 3, 0, 6);
    WindowsElementsTests::SetText(config.description, 40, u"Tank");
    const _CHANUPDATERECORD notAvailable = Update(0x0080, 0, 0);
    const _CHANUPDATERECORD rate = Update(0x0010, 0x0010, 4);

    // Without the client's texts: the English ones.
    EXPECT_EQ(std::u16string(ChannelXXXList::CaptionText(2).View()), u"Tag");
    EXPECT_EQ(std::u16string(ChannelXXXList::CaptionText(6).View()), u"Report Type");
    EXPECT_EQ(std::u16string(CatalogueListView::CaptionText(23).View()), u"Pos");
    EXPECT_EQ(std::u16string(ChannelXXXList::FormatStatusText(config, notAvailable).View()), u"UnAvailabl");
    EXPECT_EQ(std::u16string(ChannelXXXList::FormatStatusText(config, rate).View()), u"Rate!");

    // Client texts are cut to the length of their cell: a column caption to 11 characters, so
    // Soort melding becomes Soort meldi, and a status text to 10, so Niet beschikbaar becomes Niet
    // besch. A text the client lacks falls back to English by itself, as Group does while Pos is
    // already replaced.
    application.captions = {{10105, u"Kenmerk"},          {10125, u"Soort melding"}, {10112, u"Plaats"},
                            {10718, u"Niet beschikbaar"}, {10704, u"Snelheid!"},     {10124, u"min"}};
    EXPECT_EQ(std::u16string(ChannelXXXList::CaptionText(2).View()), u"Kenmerk");
    EXPECT_EQ(std::u16string(ChannelXXXList::CaptionText(6).View()), u"Soort meldi");
    EXPECT_EQ(std::u16string(ChannelXXXList::CaptionText(1).View()), u"#");
    EXPECT_EQ(std::u16string(CatalogueListView::CaptionText(23).View()), u"Plaats");
    EXPECT_EQ(std::u16string(CatalogueListView::CaptionText(24).View()), u"Group");
    EXPECT_EQ(std::u16string(ChannelXXXList::FormatStatusText(config, notAvailable).View()), u"Niet besch");
    EXPECT_EQ(std::u16string(ChannelXXXList::FormatStatusText(config, rate).View()), u"Snelheid!");
    // With unit 1 only the first letter of the client's text min follows the number. The delay is
    // 0.0 because Update leaves that field zero.
    config.delayUnit = 1;
    EXPECT_EQ(std::u16string(ChannelXXXList::FormatDelayText(rate, config).View()), u"0.0m");
}

TEST(ChannelXXXListCells, NumbersAndTimes)
{
    TestSupport::FakeDrawingApplication application;
    EXPECT_EQ(std::u16string(ChannelXXXList::FormatIndexText(0).View()), u"0");
    // Channel numbers are padded with zeros to at least five digits; a longer one such as 108031
    // keeps all its digits.
    EXPECT_EQ(std::u16string(ChannelXXXList::FormatChannelText(1001).View()), u"01001");
    EXPECT_EQ(std::u16string(ChannelXXXList::FormatChannelText(108031).View()), u"108031");
    AlarmListEntry entry{};
    // The time is in milliseconds since 1970: 1,700,000,000 seconds is 22:13:20 UTC, and the
    // remaining 987 ms are cut to .9. Rounding them would carry into the next second.
    entry.eventTime = 1'700'000'000'987ull;
    EXPECT_EQ(std::u16string(ChannelXXXList::FormatAlarmTime(entry).View()), u"22:13:20.9");
}

// Alarm dates read as the status bar writes them: in the order and with the
// separator of the user locale's short date, with the four-digit year.
TEST(ChannelXXXListCells, AlarmDatesFollowTheStationsDateFormat)
{
    TestSupport::FakeDrawingApplication application;
    AlarmListEntry entry{};
    entry.eventTime = 1'700'000'000'987ull; // 14 November 2023
    struct Case {
        QLocale locale;
        const char16_t* date;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), u"14.11.2023"},
        {QLocale(QLocale::English, QLocale::UnitedStates), u"11/14/2023"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), u"2023-11-14"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), u"14/11/2023"},
    };
    // A default-constructed QLocale is a copy of the current default. The checks in the loop are
    // EXPECTs, so a mismatch still reaches the line that restores it; an ASSERT would return early
    // and leave the last locale to the tests that follow.
    const QLocale previous;
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(std::u16string(ChannelXXXList::FormatAlarmDate(entry).View()), c.date);
    }
    QLocale::setDefault(previous);
}

TEST(StationDateFormatTest, PatternOfTheShortDate)
{
    // The number of pattern letters does not matter: d and dd both give %d, M, MM and MMM all give
    // %m, and yy widens to the four-digit %Y. Separators are copied as they stand.
    EXPECT_EQ(StationDateFormat::PatternOf(u"dd.MM.yy"), "%d.%m.%Y");
    EXPECT_EQ(StationDateFormat::PatternOf(u"M/d/yy"), "%m/%d/%Y");
    EXPECT_EQ(StationDateFormat::PatternOf(u"yyyy-MM-dd"), "%Y-%m-%d");
    EXPECT_EQ(StationDateFormat::PatternOf(u"d MMM yyyy"), "%d %m %Y");
    // A percent sign cannot be read as a conversion.
    EXPECT_EQ(StationDateFormat::PatternOf(u"d%M%y"), "%d%%%m%%%Y");
}

TEST(StationDateFormatTest, ServerDatesInTheStationsFormat)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char16_t* text;
        const char16_t* shown;
    };
    // Only a valid date of exactly the form yyyy-MM-dd is converted. Month 13, a month of one
    // digit and a trailing character each leave the whole text unchanged, so nothing the server
    // sent is lost.
    const Case cases[] = {
        {u"2026-12-15", u"15.12.2026"},
        {u"2024-01-02", u"02.01.2024"},
        // Anything else is shown as it came.
        {u"", u""},
        {u"15.12.2026", u"15.12.2026"},
        {u"2026-13-01", u"2026-13-01"},
        {u"2026-1-15", u"2026-1-15"},
        {u"2026-12-15x", u"2026-12-15x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StationDateFormat::FromYearMonthDay(c.text), c.shown);
    // The day of the sample is above 12, so it cannot be mistaken for the month in whichever order
    // the locale puts them.
    EXPECT_EQ(StationDateFormat::Sample(), u"28.12.2026");
    QLocale::setDefault(previous);
}

class ChannelXXXListColumnsTest : public ShapeTests::ShownShapeTest<AlarmList> {
protected:
    // The cast is unchecked and holds only while the columns of the list are ChannelXXXListColumn
    // objects. The ids come in display order, which the tests compare directly.
    std::vector<uint32_t> ShownIds()
    {
        std::vector<uint32_t> ids;
        for (const auto& column : shape->GetColumns())
            ids.push_back(static_cast<const ChannelXXXListColumn&>(*column).GetColumnId());
        return ids;
    }
    float WidthSum()
    {
        float sum = 0.0f;
        for (const auto& column : shape->GetColumns())
            sum += column->GetWidth();
        return sum;
    }
    // Width left for the columns: the shape without its border on both sides and without the
    // vertical scroll bar. It is read from the shape at each call, so the expected sum follows a
    // resize or a new bar size.
    float Usable() { return shape->GetWidth() - 2.0f * shape->GetBorderWidth() - shape->GetVertScrollBarSize(); }
    static PropertyDescriptor* Show(uint32_t id) { return AlarmList::ShowPD(id); }
};

TEST_F(ChannelXXXListColumnsTest, ColumnsKeepIdOrderAndWidthsFillTheList)
{
    // Hiding the index column, if it is shown at all, gives the test a known starting set of 1, 6
    // and 12.
    if (shape->IsColumnShown(ChannelXXXList::kIndex))
        shape->SetShowProperty(ChannelXXXList::kIndex, false, Show(ChannelXXXList::kIndex));
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{1, 6, 12}));
    EXPECT_NEAR(WidthSum(), Usable(), 0.01f);
    // Showing a column that is already shown must not add it again. The new column goes between 1
    // and 6 by its id and not to the end.
    shape->SetShowProperty(ChannelXXXList::kChannel, true, Show(ChannelXXXList::kChannel));
    shape->SetShowProperty(ChannelXXXList::kChannel, true, Show(ChannelXXXList::kChannel));
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{1, 2, 6, 12}));
    // Weights 50, 40, 200, 50 of 340.
    EXPECT_NEAR(shape->GetColumns()[1]->GetWidth(), Usable() * 40.0f / 340.0f, 0.01f);
    shape->SetShowProperty(ChannelXXXList::kTag, false, Show(ChannelXXXList::kTag));
    shape->SetShowProperty(ChannelXXXList::kTag, false, Show(ChannelXXXList::kTag));
    EXPECT_EQ(ShownIds(), (std::vector<uint32_t>{2, 6, 12}));
    // Resizing and a narrower scroll bar lay the columns out again.
    shape->SetBounds({0.0f, 0.0f, 400.0f, 128.0f}, true);
    EXPECT_NEAR(WidthSum(), Usable(), 0.01f);
    shape->SetVertScrollBarSize(10.0f);
    EXPECT_NEAR(WidthSum(), Usable(), 0.01f);
}

TEST_F(ChannelXXXListColumnsTest, LimitsPropertyShowsBothLimitColumns)
{
    ShapeTests::PropertyEventLog log(shape.Get());
    // The two limit columns share one property, so naming the low one shows both. This single call
    // logs two pairs of ShowLimits events.
    shape->SetShowProperty(ChannelXXXList::kLowLimit, true, Show(ChannelXXXList::kLowLimit));
    EXPECT_TRUE(shape->IsColumnShown(ChannelXXXList::kLowLimit));
    EXPECT_TRUE(shape->IsColumnShown(ChannelXXXList::kHighLimit));
    EXPECT_TRUE(shape->GetShowProperty(ChannelXXXList::kLowLimit));
    EXPECT_EQ(log.events, (std::vector<std::string>{"+ShowLimits", "ShowLimits", "+ShowLimits", "ShowLimits"}));
    // One of the two hidden: the property reads false.
    shape->RemoveColumn(ChannelXXXList::kHighLimit);
    EXPECT_FALSE(shape->GetShowProperty(ChannelXXXList::kLowLimit));
    EXPECT_NEAR(WidthSum(), Usable(), 0.01f);
}

} // namespace
