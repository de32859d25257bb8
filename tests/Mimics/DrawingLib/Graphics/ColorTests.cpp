/*
 * Checks colour names and their numbers, the values a colour table gives for a theme, the contrast
 * arithmetic, and the text form of table entries. Names map to numbers that are shared by the
 * whole process, while ARGB values belong to one table, so tests that make new names use
 * distinctive ones and compare numbers relatively. Most table tests build their own table through
 * MakeTable, change it where it is writable, and read it back by colour and theme or by index. The
 * contrast tests feed table values into TextContrast to hold the predefined palette to minimum
 * ratios.
 */
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Drawing::Color;
using Drawing::ColorTable;
using Drawing::ObjectRef;
using Drawing::SerializedColorInfo;
using Drawing::StringBuffer;
using Drawing::TextContrast;

constexpr int32_t kDay = ColorTable::kThemeDay;
constexpr int32_t kDawn = ColorTable::kThemeDawn;
constexpr int32_t kDusk = ColorTable::kThemeDusk;
constexpr int32_t kNight = ColorTable::kThemeNight;

// Keeps the low byte of each unit, which is enough for the ASCII names shown in failure messages.
std::string Narrow(std::u16string_view text)
{
    std::string result;
    for (char16_t c : text)
        result.push_back(static_cast<char>(c));
    return result;
}

// A writable table only needs an owner to exist; the tests never use it.
Drawing::SharedColorTableFile* OwnerStandIn()
{
    static char storage;
    return reinterpret_cast<Drawing::SharedColorTableFile*>(&storage);
}

// The owner pointer alone decides the kind of table: with an owner SetColor is accepted, with null
// the table is read-only. Both kinds start with the predefined entries.
ObjectRef<ColorTable> MakeTable(bool writable)
{
    return Drawing::MakeObject<ColorTable>(writable ? OwnerStandIn() : nullptr);
}

// Builds an entry both as input for SetColor and as the expected value in comparisons, so the
// themes should be given in the order the table or parser is to keep them.
SerializedColorInfo Info(const char16_t* name, std::vector<std::pair<int32_t, uint32_t>> values)
{
    SerializedColorInfo info;
    info.name = StringBuffer(name);
    info.themeValues = std::move(values);
    return info;
}

// The parser gets a begin and an end pointer, so the length of the view limits what it reads.
bool ParseEntry(std::u16string_view text, SerializedColorInfo& info)
{
    return ColorTable::ParseSerializedColorInfo(text.data(), text.data() + text.size(), info);
}

// One event as the handler received it; index is the entry's position in the table, not the
// colour's number.
struct TableEvent {
    std::string kind;
    int32_t index;
    Color color;
};

// Records a table's insert and change events in the order they arrive. It keeps a raw table
// pointer and unsubscribes in its destructor, so a log has to be declared after the ObjectRef that
// holds the table and is then destroyed before it.
class TableEventLog {
public:
    explicit TableEventLog(ColorTable* table)
        : _table(table)
    {
        Drawing::AddEventHandler<Drawing::ColorInsertedEvent>(table, &OnInserted, this);
        Drawing::AddEventHandler<Drawing::ColorArgbChangedEvent>(table, &OnChanged, this);
    }
    ~TableEventLog()
    {
        // Removal passes the same handler and context as registration did. A handler left behind
        // would write into a destroyed log.
        Drawing::RemoveEventHandler<Drawing::ColorInsertedEvent>(_table, &OnInserted, this);
        Drawing::RemoveEventHandler<Drawing::ColorArgbChangedEvent>(_table, &OnChanged, this);
    }
    std::vector<TableEvent> events;

private:
    // The event bus calls a plain function, so the log instance travels as the context pointer and
    // is cast back here.
    static void OnInserted(void* context, ColorTable*, int32_t index, Color color)
    {
        static_cast<TableEventLog*>(context)->events.push_back({"inserted", index, color});
    }
    static void OnChanged(void* context, ColorTable*, int32_t index, Color color)
    {
        static_cast<TableEventLog*>(context)->events.push_back({"changed", index, color});
    }
    ColorTable* _table;
};

TEST(ColorNameTest, PredefinedNamesHaveTheirNumbers)
{
    EXPECT_EQ(Color::FromName(u"AlarmRed"), Color::AlarmRed);
    EXPECT_EQ(Color::AlarmRed.GetNumber(), 4);
    const Color::PredefinedColor* predefined = Color::GetPredefinedColors();
    // Predefined numbers start at 1 and follow the array, so entry i has number i + 1; AlarmRed,
    // number 4, is entry 3. Name to number and number to name are both checked.
    for (uint16_t i = 0; i < Color::kPredefinedCount; ++i) {
        EXPECT_EQ(predefined[i].number, i + 1);
        EXPECT_EQ(Color::FromName(predefined[i].name).GetNumber(), i + 1);
        EXPECT_EQ(Color::GetName(Color(i + 1)).View(), std::u16string_view(predefined[i].name));
    }
    EXPECT_EQ(Color::ShadowColor.GetNumber(), 50);
    EXPECT_TRUE(Color().IsEmpty());
}

TEST(ColorNameTest, NewNamesNumberFrom1024InOrderOfFirstUse)
{
    const Color first = Color::FromName(u"ColorNameTest first new name");
    const Color second = Color::FromName(u"ColorNameTest second new name");
    // Only a lower bound, since other tests in the same process may have taken runtime numbers
    // already. The next new name must still follow directly.
    EXPECT_GE(first.GetNumber(), Color::kFirstRuntimeNumber);
    EXPECT_EQ(second.GetNumber(), first.GetNumber() + 1);
    EXPECT_EQ(Color::FromName(u"ColorNameTest first new name"), first);
    EXPECT_EQ(Color::GetName(second).View(), u"ColorNameTest second new name");
    // Names compare with case.
    EXPECT_NE(Color::FromName(u"alarmred"), Color::AlarmRed);
}

// Names that differ in one unit only, looked up alternately and repeatedly,
// keep their own numbers; the empty name is a name like any other.
TEST(ColorNameTest, RepeatedLookupsOfSimilarNamesKeepTheirNumbers)
{
    const std::u16string_view names[]
        = {u"ColorNameTest slot A end", u"ColorNameTest slot B end", u"ColorNameTest slotAB end", u"AlarmRed", u""};
    Color first[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        first[i] = Color::FromName(names[i]);
    EXPECT_EQ(first[3], Color::AlarmRed);
    // Compares each pair once; a look-up that mistook one similar name for another would give two
    // of them the same number.
    for (std::size_t i = 0; i < std::size(names); ++i) {
        for (std::size_t j = i + 1; j < std::size(names); ++j)
            EXPECT_NE(first[i], first[j]) << i << " " << j;
    }
    // Going through the names in turn makes each look-up follow one for a different name, so an
    // answer remembered from the previous call would show up as a wrong number.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < std::size(names); ++i) {
            EXPECT_EQ(Color::FromName(names[i]), first[i]) << i;
            EXPECT_EQ(Color::GetName(first[i]).View(), names[i]) << i;
        }
    }
}

TEST(ColorNameTest, LegacyNamesAndHashValuesFromPageFiles)
{
    struct Case {
        const char16_t* text;
        const char16_t* name;
    };
    // A hash value becomes a name made of its digits, and old names are replaced by current ones.
    // The replacement compares with case, so fillbarlow stays as written, and so does a name with
    // no replacement.
    const Case cases[] = {
        {u"#FF336699", u"Color_FF336699"},    {u"Theme Background", u"Background"},
        {u"Theme Foreground", u"Foreground"}, {u"FillBarLow", u"AlarmRed"},
        {u"FillBarHigh", u"AlarmRed"},        {u"FillBarNormal", u"NoAlarmGreen"},
        {u"fillbarlow", u"fillbarlow"},       {u"Pump", u"Pump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        EXPECT_EQ(Color::GetName(Color::FromPageFileText(c.text)).View(), std::u16string_view(c.name));
    }
    // A current name is no legacy name, even though Theme Background maps to it, and the mapping
    // says so by answering nothing.
    EXPECT_FALSE(Color::MapLegacyColorName(u"Background").has_value());
}

TEST(ColorNameTest, TextFormIsTheName)
{
    // The body runs once for each locale of the helper, so the name is new at most in the first
    // round and must be found again in later ones.
    TestSupport::ForEachTextFormLocale([] {
        EXPECT_EQ(Color::Intensity3DEffect.ToText().View(), u"Intensity3DEffect");
        const std::u16string_view text = u"ColorNameTest text form";
        Color read;
        EXPECT_TRUE(Color::TryParse(text.data(), text.data() + text.size(), read));
        EXPECT_EQ(Color::GetName(read).View(), text);
    });
}

TEST(ColorTableTest, PredefinedColoursResolvePerTheme)
{
    auto table = MakeTable(false);
    struct Case {
        Color color;
        int32_t theme;
        uint32_t argb;
    };
    const Case cases[] = {
        {Color::Grid, kDay, 0x20000000},
        {Color::Grid, kNight, 0x20FFFFFF},
        {Color::Background, kDawn, 0xFF606060},
        {Color::Foreground, kDusk, 0xFFC0C0C0},
        {Color::AlarmRed, kNight, 0xFFF00000},
        {Color::Transparent, kDay, 0x00FFFFFF},
        {Color::ColorTrendLine10, kDawn, 0xFF6B3500},
        {Color::ShadowColor, kDusk, 0xFF141414},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table->GetArgb(c.color, c.theme), c.argb) << Narrow(Color::GetName(c.color).View());

    const Color::PredefinedColor* predefined = Color::GetPredefinedColors();
    for (uint16_t i = 0; i < Color::kPredefinedCount; ++i) {
        // Themes count from Day upwards without gaps, starting at 1, whereas the array of values
        // starts at 0; hence theme - 1.
        for (int32_t theme = kDay; theme <= kNight; ++theme)
            EXPECT_EQ(table->GetArgb(Color(i + 1), theme), predefined[i].argb[theme - 1]);
    }
}

// The order of the two colours does not matter to the ratio, as the test below confirms by
// swapping them.
double Contrast(uint32_t first, uint32_t second)
{
    return TextContrast::Ratio(TextContrast::LuminanceOfArgb(first), TextContrast::LuminanceOfArgb(second));
}

TEST(TextContrastTest, RatiosOfKnownPairsInBothByteOrders)
{
    // The expected ratio is (lighter + 0.05) / (darker + 0.05) on luminances from 0 to 1. Black
    // and white give 1.05 / 0.05 = 21, and red on black gives (0.2126 + 0.05) / 0.05, about 5.25.
    struct Case {
        uint32_t argb;
        uint32_t otherArgb;
        double ratio;
    };
    // Black on white, the same colour, the alpha ignored, and pure red on
    // white (luminance 0.2126) and on black.
    for (const Case& c :
         {Case{0xFF000000u, 0xFFFFFFFFu, 21.0}, Case{0xFF808080u, 0x00808080u, 1.0},
          Case{0xFFFF0000u, 0xFFFFFFFFu, 1.05 / 0.2626}, Case{0xFFFF0000u, 0xFF000000u, 0.2626 / 0.05}}) {
        SCOPED_TRACE(c.argb);
        EXPECT_NEAR(Contrast(c.argb, c.otherArgb), c.ratio, 1e-3);
        EXPECT_NEAR(Contrast(c.otherArgb, c.argb), c.ratio, 1e-3);
        // The same colours as COLORREF values, red in the low byte.
        const auto colorRef
            = [](uint32_t argb) { return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16); };
        // The conversion swaps the red and blue bytes and drops the alpha: 0xFFFF0000 becomes
        // 0x000000FF. The ratio must not change with the byte order.
        EXPECT_NEAR(TextContrast::Ratio(TextContrast::LuminanceOfColorRef(colorRef(c.argb)),
                                        TextContrast::LuminanceOfColorRef(colorRef(c.otherArgb))),
                    c.ratio, 1e-3);
    }
}

// The hue of an ARGB colour in degrees; -1 for a grey.
double ContrastTestHue(uint32_t argb)
{
    const double r = static_cast<double>((argb >> 16) & 0xFFu);
    const double g = static_cast<double>((argb >> 8) & 0xFFu);
    const double b = static_cast<double>(argb & 0xFFu);
    const double high = std::max({r, g, b});
    const double spread = high - std::min({r, g, b});
    // A grey has equal channels and no hue; leaving here also avoids dividing by a spread of zero.
    if (spread <= 0.0)
        return -1.0;
    // The hue counts in sixths of the circle, with an offset chosen by the strongest channel. For
    // cyan, green is tested before blue and gives (255 - 0) / 255 + 2 = 3, so 180 degrees. Adding
    // 6 before fmod keeps hues between magenta and red from going negative.
    double sector = high == r ? std::fmod((g - b) / spread + 6.0, 6.0)
        : high == g           ? (b - r) / spread + 2.0
                              : (r - g) / spread + 4.0;
    return sector * 60.0;
}

// A text colour that does not read keeps its hue and moves its lightness
// only until it reads: the alarm colours stay red, yellow, green and cyan on
// a light fill and on a dark one.
TEST(TextContrastTest, ReadableColoursKeepTheirHueAndMoveTheirLightnessUntilTheyRead)
{
    // The last field is the direction in which the lightness has to move: down on the light fills,
    // up on the dark ones.
    struct Case {
        const char* name;
        uint32_t text;
        uint32_t fill;
        bool lighter;
    };
    const Case cases[] = {
        {"yellow on white", 0xFFFFFF00u, 0xFFFFFFFFu, false},     {"green on white", 0xFF00FF00u, 0xFFFFFFFFu, false},
        {"cyan on white", 0xFF00FFFFu, 0xFFFFFFFFu, false},       {"red on white", 0xFFFF0000u, 0xFFFFFFFFu, false},
        {"red on a light grey", 0xFFE60000u, 0xFFE7E7E7u, false}, {"dark red on black", 0xFF800000u, 0xFF000000u, true},
        {"blue on a night fill", 0xFF0000FFu, 0xFF101010u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pair has to be unreadable to begin with, otherwise the colour would come back
        // unchanged and the later checks would prove nothing.
        ASSERT_LT(Contrast(c.text, c.fill), TextContrast::kMinTextRatio);
        const uint32_t mended = TextContrast::ReadableArgb(c.text, c.fill, TextContrast::kMinTextRatio);
        EXPECT_GE(Contrast(mended, c.fill), TextContrast::kMinTextRatio);
        // Channels are whole numbers from 0 to 255, so rounding can turn the hue slightly; two
        // degrees allow for that.
        EXPECT_NEAR(ContrastTestHue(mended), ContrastTestHue(c.text), 2.0);
        // The alpha byte is carried over from the text colour, not computed.
        EXPECT_EQ(mended & 0xFF000000u, c.text & 0xFF000000u);
        const double before = TextContrast::LuminanceOfArgb(c.text);
        const double after = TextContrast::LuminanceOfArgb(mended);
        EXPECT_EQ(after > before, c.lighter);
        // No plain black or white where the hue itself reads.
        EXPECT_NE(mended & 0xFFFFFFu, c.lighter ? 0xFFFFFFu : 0x000000u);
    }
    // What reads already stays, and a grey becomes the nearest grey that reads.
    EXPECT_EQ(TextContrast::ReadableArgb(0xFF0000FFu, 0xFFFFFFFFu, 4.5), 0xFF0000FFu);
    // Black on black has no hue to keep, so the result must be a grey. The upper limit of 5.0
    // shows that the change stops soon after 4.5 is reached instead of running on to white.
    const uint32_t grey = TextContrast::ReadableArgb(0xFF000000u, 0xFF000000u, 4.5);
    EXPECT_EQ(ContrastTestHue(grey), -1.0);
    EXPECT_GE(Contrast(grey, 0xFF000000u), 4.5);
    EXPECT_LT(Contrast(grey, 0xFF000000u), 5.0);
}

// A state square or bar in the alarm colours on a dusk or night page (at
// night on its panels too): an alarm stands out at least as a normal value
// does, 3:1.
TEST(ColorTableTest, AlarmStateColoursStandOutFromTheDarkPages)
{
    auto table = MakeTable(false);
    for (const Color state : {Color::NoAlarmGreen, Color::AlarmRed}) {
        for (const int32_t theme : {kDusk, kNight}) {
            for (const Color on : {Color::Background, Color::PanelFace, Color::InactivePanelFace,
                                   Color::FloatingFrameBackground, Color::ColorTrendBackGround}) {
                SCOPED_TRACE(Narrow(Color::GetName(state).View()) + " on " + Narrow(Color::GetName(on).View())
                             + " in theme " + std::to_string(theme));
                // Each state colour is compared with faces of the same theme, since both values
                // change from one theme to the next.
                EXPECT_GE(Contrast(table->GetArgb(state, theme), table->GetArgb(on, theme)), 3.0);
            }
        }
    }
}

// An operator who tells red from green poorly still sees the alarm: on a
// dusk or night page the alarm red stands out a quarter more than the
// normal green, neither under 3:1.
TEST(ColorTableTest, AnAlarmStandsOutMoreThanANormalValueOnTheDarkPages)
{
    auto table = MakeTable(false);
    for (const int32_t theme : {kDusk, kNight}) {
        SCOPED_TRACE("theme " + std::to_string(theme));
        const uint32_t page = table->GetArgb(Color::Background, theme);
        const double red = Contrast(table->GetArgb(Color::AlarmRed, theme), page);
        const double green = Contrast(table->GetArgb(Color::NoAlarmGreen, theme), page);
        EXPECT_GE(green, 3.0);
        // Relative to green and not a fixed number: with green at exactly 3.0, red would need
        // 3.75. Brightening the green in the palette therefore raises what the red has to reach.
        EXPECT_GE(red, 1.25 * green) << "red " << red << ":1, green " << green << ":1";
    }
}

// The Trends page's buttons at night: the face and its outline dimmed to
// nearly the page's black, and only the captions showed.
TEST(ColorTableTest, AButtonsOutlineStandsOutFromWhatItLiesOn)
{
    auto table = MakeTable(false);
    struct Case {
        int32_t theme;
        Color on;
    };
    // The plain page is covered in all four themes, panels and button faces only in the two dark
    // ones.
    const Case cases[] = {
        {kDay, Color::Background}, {kDawn, Color::Background}, {kDusk, Color::Background}, {kNight, Color::Background},
        {kDusk, Color::PanelFace}, {kNight, Color::PanelFace}, {kDusk, Color::ButtonFill}, {kNight, Color::ButtonFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(Color::GetName(c.on).View()) + " in theme " + std::to_string(c.theme));
        EXPECT_GE(Contrast(table->GetArgb(Color::ButtonOutline, c.theme), table->GetArgb(c.on, c.theme)), 3.0);
    }
}

TEST(ColorTableTest, ForegroundReadsOnEveryPredefinedFaceInEveryTheme)
{
    // The faces that elements draw their Foreground text on by default:
    // pages, panels, button faces and list headers, alternate list rows,
    // running actions, selected text and keyboard input.
    const Color faces[] = {Color::Background,
                           Color::PanelFace,
                           Color::ButtonFill,
                           Color::ButtonFillActionRunning,
                           Color::InactivePanelFace,
                           Color::SelectedTextBackground,
                           Color::KeyboardInputBackground,
                           Color::FloatingFrameBackground};
    auto table = MakeTable(false);
    for (int32_t theme = kDay; theme <= kNight; ++theme) {
        // One Foreground value per theme has to serve all the faces listed above, so changing it
        // or a single face can break any of these pairs.
        const uint32_t text = table->GetArgb(Color::Foreground, theme);
        for (const Color face : faces)
            EXPECT_GE(Contrast(text, table->GetArgb(face, theme)), 4.5)
                << Narrow(Color::GetName(face).View()) << " in theme " << theme;
        // An alarm fill: Foreground by day; in the dimmed themes the fill
        // stands out from the page, a quarter more than the normal green,
        // and the text drawn on it is mended to white or black, whichever
        // reads (the alarm list draws its rows' red darker, for white).
        const uint32_t alarm = table->GetArgb(Color::AlarmRed, theme);
        // The comparison relies on the theme numbers running Day, Dawn, Dusk, Night. For the last
        // two, the better of white and black counts, because that is the choice left to the mended
        // text.
        const double onAlarm = theme <= kDawn ? Contrast(text, alarm)
                                              : std::max(Contrast(0xFFFFFFFFu, alarm), Contrast(0xFF000000u, alarm));
        EXPECT_GE(onAlarm, 4.5) << "AlarmRed in theme " << theme;
        // A lit button face is brightest where the renderer's gloss lays
        // white at 45 % of the theme's 3D intensity over it.
        const double gloss = 0.45 * table->GetLuminance(Color::Intensity3DEffect, theme) / 255.0;
        const uint32_t face = table->GetArgb(Color::ButtonFill, theme);
        uint32_t lit = 0xFF000000u;
        // Moves each channel towards white by the gloss share and puts it back in its byte. By day
        // the intensity is 255, so the share is 0.45 and a channel of 100 becomes 100 + 0.45 * 155
        // = 169.75, rounded to 170. The alpha was set to opaque beforehand.
        for (const int shift : {0, 8, 16}) {
            const double channel = static_cast<double>((face >> shift) & 0xFFu);
            lit |= static_cast<uint32_t>(std::lround(channel + gloss * (255.0 - channel))) << shift;
        }
        EXPECT_GE(Contrast(text, lit), 4.5) << "lit ButtonFill in theme " << theme;
    }
}

// Position in the table and colour number are different things: ShadowColor has number 50 but
// stands at index 18. Code that walks a table must not derive one from the other.
TEST(ColorTableTest, DefaultEntryOrder)
{
    auto table = MakeTable(false);
    ASSERT_EQ(table->GetColorCount(), 50u);
    const Color expectedStart[]
        = {Color::Background, Color::Foreground, Color::Grid, Color::AlarmRed, Color::NoAlarmGreen, Color::PanelFace};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(table->GetColorAt(i), expectedStart[i]);
    EXPECT_EQ(table->GetColorAt(15), Color::InactivePanelFace);
    EXPECT_EQ(table->GetColorAt(16), Color::OldAlarm);
    EXPECT_EQ(table->GetColorAt(17), Color::KeyboardInputBackground);
    EXPECT_EQ(table->GetColorAt(18), Color::ShadowColor);
    EXPECT_EQ(table->GetColorAt(19), Color::Red);
    EXPECT_EQ(table->GetColorAt(49), Color::ColorTrendBorderLine);
}

TEST(ColorTableTest, UnknownColourMissingThemeDimmingAndLuminance)
{
    auto application = MakeTable(false);
    // A colour without an entry in the table gives 0xFF800080. This differs from the 0xFFFF00FF
    // further down, which stands for an entry that lacks the requested theme.
    EXPECT_EQ(application->GetArgb(Color::FromName(u"ColorTableTest only in a file"), kDay), 0xFF800080u);
    // Dimming cuts the alpha to a quarter, rounded down, and leaves red, green and blue alone:
    // 0xFF becomes 0x3F, and Grid's 0x20 becomes 0x08. With the flag false the value is returned
    // as it is.
    EXPECT_EQ(application->GetArgbDimmed(Color::AlarmRed, true, kDay), 0x3FFF0000u);
    EXPECT_EQ(application->GetArgbDimmed(Color::AlarmRed, false, kDay), 0xFFFF0000u);
    EXPECT_EQ(application->GetArgbDimmed(Color::Grid, true, kDay), 0x08000000u);
    // Luminance here runs from 0 to 255, unlike the range of 0 to 1 in TextContrast.
    EXPECT_EQ(application->GetLuminance(Color::Intensity3DEffect, kDay), 255u);
    EXPECT_EQ(application->GetLuminance(Color::Intensity3DEffect, kDusk), 76u);
    EXPECT_EQ(application->GetLuminance(Color::Black, kDay), 0u);

    auto file = MakeTable(true);
    // Only Day is given, and the entry is replaced as a whole, so the predefined Night value of
    // AlarmRed is gone from this table. The other table keeps its own values although both share
    // the colour's number.
    file->SetColor(Info(u"AlarmRed", {{kDay, 0xFF112233}}));
    EXPECT_EQ(file->GetArgb(Color::AlarmRed, kDay), 0xFF112233u);
    EXPECT_EQ(file->GetArgb(Color::AlarmRed, kNight), 0xFFFF00FFu);
    EXPECT_EQ(application->GetArgb(Color::AlarmRed, kDay), 0xFFFF0000u);
}

TEST(ColorTableTest, ReadOnlyTableRefusesSetColor)
{
    auto table = MakeTable(false);
    EXPECT_TRUE(table->IsReadOnly());
    try {
        table->SetColor(Info(u"Pump", {{kDay, 0xFF00FF00}}));
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Table is read-only.");
    }
    // The refusal comes before anything is added, so the count still equals the predefined 50.
    EXPECT_EQ(table->GetColorCount(), 50u);
}

TEST(ColorTableTest, SetColorAppendsOrReplacesWithEvents)
{
    auto table = MakeTable(true);
    TableEventLog log(table.Get());

    // A name the table does not hold is appended. The predefined entries take indexes 0 to 49, so
    // this one lands at 50.
    table->SetColor(Info(u"ColorTableTest Pump", {{kDay, 0xFF00FF00}, {kNight, 0xFF004000}}));
    const Color pump = Color::FromName(u"ColorTableTest Pump");
    ASSERT_EQ(table->GetColorCount(), 51u);
    EXPECT_EQ(table->GetColorAt(50), pump);
    EXPECT_EQ(table->GetArgb(pump, kNight), 0xFF004000u);

    table->SetColor(Info(u"ColorTableTest Pump", {{kDusk, 0xFF008000}}));
    EXPECT_EQ(table->GetColorCount(), 51u);
    EXPECT_EQ(table->GetArgb(pump, kDusk), 0xFF008000u);
    // The second SetColor brought only Dusk. Themes are not merged with the earlier ones, so Day
    // now gives the missing-theme value.
    EXPECT_EQ(table->GetArgb(pump, kDay), 0xFFFF00FFu);

    table->SetColor(Info(u"Grid", {{kDay, 0x10000000}}));
    // FillBarLow is a legacy name for AlarmRed in page files, but here it neither adds an entry
    // nor overwrites AlarmRed, and it raises no event.
    table->SetColor(Info(u"FillBarLow", {{kDay, 0xFF123456}}));
    EXPECT_EQ(table->GetColorCount(), 51u);
    EXPECT_EQ(table->GetArgb(Color::AlarmRed, kDay), 0xFFFF0000u);

    // Four SetColor calls leave three events: one insert and two changes.
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0].kind, "inserted");
    EXPECT_EQ(log.events[0].index, 50);
    EXPECT_EQ(log.events[0].color, pump);
    EXPECT_EQ(log.events[1].kind, "changed");
    EXPECT_EQ(log.events[1].index, 50);
    EXPECT_EQ(log.events[2].kind, "changed");
    // Grid keeps its predefined position, index 2, when its values are replaced.
    EXPECT_EQ(log.events[2].index, 2);
    EXPECT_EQ(log.events[2].color, Color::Grid);

    const SerializedColorInfo info = table->GetColorInfo(50);
    EXPECT_EQ(info, Info(u"ColorTableTest Pump", {{kDusk, 0xFF008000}}));
}

TEST(ColorTableTest, GetColorInfoPastTheEndIsReported)
{
    // Has to exist before the failing call so that it records the report, which the test then
    // counts.
    TestSupport::RecordingFatalReporter assertions;
    auto table = MakeTable(false);
    // Index 50 is one past the last entry of a fresh table. The call makes one report and still
    // returns, with an empty entry.
    const SerializedColorInfo info = table->GetColorInfo(50);
    EXPECT_EQ(assertions.Reports().size(), 1u);
    EXPECT_TRUE(info.name.IsEmpty());
}

TEST(ColorTableTest, GetOrAddArgbColorReusesAndNamesBindingColours)
{
    auto table = MakeTable(false);
    TableEventLog log(table.Get());
    // Works on a read-only table too, unlike SetColor. No entry holds this value by day, so a new
    // colour is made and named with a running number.
    const Color added = table->GetOrAddArgbColor(0xFF123456, kDay);
    EXPECT_EQ(Color::GetName(added).View(), u"BindingColor1");
    EXPECT_EQ(table->GetOrAddArgbColor(0xFF123456, kDay), added);
    EXPECT_EQ(table->GetColorCount(), 51u);
    // The value was asked for by day only, but the new entry holds it in each of the four themes.
    for (int32_t theme = kDay; theme <= kNight; ++theme)
        EXPECT_EQ(table->GetArgb(added, theme), 0xFF123456u);
    EXPECT_EQ(Color::GetName(table->GetOrAddArgbColor(0xFF654321, kNight)).View(), u"BindingColor2");

    // A predefined colour already has this value at dusk, so it is reused; its number below the
    // runtime range shows that no new colour was made.
    const Color existing = table->GetOrAddArgbColor(0xFF0000AA, kDusk);
    EXPECT_EQ(table->GetArgb(existing, kDusk), 0xFF0000AAu);
    EXPECT_LT(existing.GetNumber(), Color::kFirstRuntimeNumber);
    // Colours added this way raise no insert event, so a listener can't learn of them through the
    // event bus.
    EXPECT_TRUE(log.events.empty());
}

// A table file written after an earlier run holds that run's binding
// colours under their names; a new binding colour takes a name of its own.
TEST(ColorTableTest, GetOrAddArgbColorKeepsTheFilesBindingColours)
{
    auto table = MakeTable(true);
    const SerializedColorInfo first = Info(u"BindingColor1", {{kDay, 0xFF1A1B1Cu}, {kNight, 0xFF2A2B2Cu}});
    const SerializedColorInfo second = Info(u"BindingColor2", {{kDay, 0xFF3A3B3Cu}});
    table->SetColor(first);
    table->SetColor(second);
    // The two file colours are now the last entries, at count - 2 and count - 1, and the new one
    // will follow at index count.
    const uint32_t count = table->GetColorCount();

    const Color added = table->GetOrAddArgbColor(0xFF445566u, kDay);
    // The names with 1 and 2 are taken, so the running number moves on to 3. Reusing a taken name
    // would have overwritten the file's values, which the next checks rule out.
    EXPECT_EQ(Color::GetName(added).View(), u"BindingColor3");
    EXPECT_EQ(table->GetColorCount(), count + 1);
    EXPECT_EQ(table->GetColorInfo(count - 2), first);
    EXPECT_EQ(table->GetColorInfo(count - 1), second);
    EXPECT_EQ(table->GetArgb(added, kNight), 0xFF445566u);
    // The file's values are still found as themselves.
    EXPECT_EQ(table->GetOrAddArgbColor(0xFF2A2B2Cu, kNight), Color::FromName(u"BindingColor1"));
}

// The look-up answers as a walk in table order would: the first colour
// holding the value, also after a file colour changed its values.
TEST(ColorTableTest, GetOrAddArgbColorFindsTheFirstColourInTableOrder)
{
    // Three entries matter here: LookupPump at index 50, then the bound colour behind it, and at
    // the end a colour made for the pump's old value.
    auto table = MakeTable(true);
    SerializedColorInfo pump;
    pump.name = StringBuffer(u"LookupPump");
    pump.themeValues = {{kDay, 0xFF102030u}};
    table->SetColor(pump);
    const Color pumpColor = Color::FromName(u"LookupPump");
    EXPECT_EQ(table->GetOrAddArgbColor(0xFF102030u, kDay), pumpColor);
    const Color bound = table->GetOrAddArgbColor(0xFF405060u, kDay);
    EXPECT_NE(bound, pumpColor);

    // The file colour takes the bound value: being earlier, it is found.
    pump.themeValues = {{kDay, 0xFF405060u}};
    table->SetColor(pump);
    // Both entries hold 0xFF405060 by day now. An index from values to colours has to be corrected
    // when SetColor changes an entry, or it would still answer with the later one.
    EXPECT_EQ(table->GetOrAddArgbColor(0xFF405060u, kDay), pumpColor);
    // Its old value is no longer its: a new colour holds it.
    const Color again = table->GetOrAddArgbColor(0xFF102030u, kDay);
    EXPECT_NE(again, pumpColor);
    EXPECT_EQ(table->GetArgb(again, kNight), 0xFF102030u);
    // The bound colour keeps its value even though a search by that value no longer leads to it.
    EXPECT_EQ(table->GetArgb(bound, kDay), 0xFF405060u);
}

TEST(ColorTableEntryTest, TextFormRoundTrips)
{
    // Themes may be missing or stand in another order, as with Night before Day, and the entry
    // keeps that order when written. A bare name is a complete entry with no values.
    const char16_t* const texts[] = {
        u"Pump;Day=#FF00FF00;Dusk=#80000000",
        u"Pump;Day=#FF00FF00;Dawn=#FF00C000;Dusk=#FF008000;Night=#FF004000",
        u"Pump;Night=#00000000;Day=#FFFFFFFF",
        u"Pump",
    };
    // Reading and writing the hexadecimal values must not depend on the current locale.
    TestSupport::ForEachTextFormLocale([&] {
        for (const char16_t* text : texts) {
            SerializedColorInfo info;
            ASSERT_TRUE(ParseEntry(text, info));
            EXPECT_EQ(ColorTable::FormatSerializedColorInfo(info).View(), std::u16string_view(text));
        }
    });
}

TEST(ColorTableEntryTest, ParsesNamesValuesAndRejectsMalformedEntries)
{
    SerializedColorInfo info;
    ASSERT_TRUE(ParseEntry(u"Pump", info));
    EXPECT_EQ(info.name.View(), u"Pump");
    EXPECT_TRUE(info.themeValues.empty());

    // Small hex digits and short values are accepted. The second Day replaces the first, leaving
    // 0x12, and nine digits exceed 32 bits, so Night ends at 0xFFFFFFFF. Writing pads to eight
    // capital digits: #00000012.
    ASSERT_TRUE(ParseEntry(u"Valve;Day=#ff00ff00;Day=#12;Night=#123456789", info));
    EXPECT_EQ(info, Info(u"Valve", {{kDay, 0x12}, {kNight, 0xFFFFFFFF}}));
    EXPECT_EQ(ColorTable::FormatSerializedColorInfo(info).View(), u"Valve;Day=#00000012;Night=#FFFFFFFF");

    // In turn: no hash sign, an unknown theme, a theme in the wrong case, no equals sign, and no
    // value.
    const char16_t* const malformed[] = {
        u"Pump;Day=FF00FF00", u"Pump;Noon=#FF00FF00", u"Pump;day=#FF00FF00", u"Pump;Day", u"Pump;Day=",
    };
    for (const char16_t* text : malformed) {
        // The output starts with known contents to show that a failed parse leaves it untouched,
        // even when the name before the bad part was readable.
        SerializedColorInfo kept = Info(u"Kept", {{kDay, 1}});
        EXPECT_FALSE(ParseEntry(text, kept)) << Narrow(text);
        EXPECT_EQ(kept, Info(u"Kept", {{kDay, 1}}));
    }
}

TEST(ColorTableEntryTest, PredefinedThemes)
{
    // The map is keyed by theme number, and its names are the ones the entry text uses before the
    // equals sign.
    const auto& themes = ColorTable::GetPredefinedThemes();
    ASSERT_EQ(themes.size(), 4u);
    EXPECT_EQ(themes.at(1).View(), u"Day");
    EXPECT_EQ(themes.at(2).View(), u"Dawn");
    EXPECT_EQ(themes.at(3).View(), u"Dusk");
    EXPECT_EQ(themes.at(4).View(), u"Night");
}

} // namespace
