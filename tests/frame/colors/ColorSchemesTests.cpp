/*
 * Checks the global colour store: parsing the tint settings, tinting single colours, loading the
 * tinted or built-in schemes, and selecting one. A loader reads its settings through a reader
 * function and fills the scheme list, and selecting a scheme copies its colours into the live
 * items. Code that uses a colour holds a pointer to a live item, which the store counts per lookup
 * and recolours in place. The store outlives a single test, so the fixture destroys it before and
 * after each one.
 */
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/colors/ColorContrast.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

class ColorSchemesTest : public ::testing::Test {
protected:
    void SetUp() override { DestroyColorSchemes(); }
    void TearDown() override { DestroyColorSchemes(); }

    // Serves the settings from a map instead of a station. A key that is not in the map reads as
    // an empty string, which the parser handles like any text it cannot scan.
    static SchemeSettingReader Reader(std::map<std::string, std::string> values)
    {
        // The map is moved into the lambda, so the reader stays usable after this function
        // returns.
        return [values = std::move(values)](std::string_view key) {
            const auto found = values.find(std::string(key));
            return found != values.end() ? found->second : std::string();
        };
    }

    // Casting each character keeps only its low byte, which is enough for the plain ASCII item
    // names.
    static std::string Narrow(const char16_t* text)
    {
        std::string narrow;
        for (; *text != u'\0'; ++text)
            narrow += static_cast<char>(*text);
        return narrow;
    }

    // Looks up the live item, so the answer depends on the scheme selected at that moment. The
    // item is released again, which leaves the use counts as they were.
    static uint32_t ColorOf(std::u16string_view name)
    {
        CZentavialColorSchemes& store = GetColorSchemes();
        CColorItem* item = store.GetColorItem(name);
        const uint32_t color = item->GetColor();
        store.ReleaseColorItem(item);
        return color;
    }
};

// The first percentage goes to the lowest byte, which is red. The rows fit 128 plus the percentage
// times 1.27 plus 0.5, with the sum of the last two cut toward zero: 10 gives 13.2, so 141 or
// 0x8D, and -60 gives -75.7, so 53 or 0x35. A missing fourth number leaves the backlight at 0, but
// fewer than three numbers give the fixed tint 0x008080.
TEST(SchemeRgbSetting, ParsesPercentagesAndBacklight)
{
    struct Case {
        const char* text;
        uint32_t tint;
        int32_t backlight;
    };
    const Case cases[] = {
        {"0,0,0,0", 0x808080, 0},       {"100,100,100,1", 0xFFFFFF, 1}, {"-60,-60,-60,0", 0x353535, 0},
        {"-80,-90,-90,0", 0x0F0F1B, 0}, {"-40,-40,-40,0", 0x4E4E4E, 0}, {"-100,0,100", 0xFF8002, 0},
        {"10,20,30,7", 0xA6998D, 7},    {"no numbers", 0x008080, 0},    {"", 0x008080, 0},
        {"5,5", 0x008080, 0},
    };
    for (const Case& c : cases) {
        const auto [tint, backlight] = ParseSchemeRgbSetting(c.text);
        EXPECT_EQ(tint, c.tint) << c.text;
        EXPECT_EQ(backlight, c.backlight) << c.text;
    }
}

TEST(SchemeRgbSetting, PercentagesBeyondTheRangeWrapInTheByte)
{
    // 200 % gives 382, whose low byte is 0x7E.
    EXPECT_EQ(ParseSchemeRgbSetting("200,0,0").first, 0x80807Eu);
}

// The rows fit a rule worked byte by byte. Below 0x80 the colour is scaled by tint / 128: 255 * 53
// / 128 = 105.6, rounded to 0x6A. Above it, the gap to 255 closes by (tint - 128) / 128: black
// with 0xC0 gives 255 * 64 / 128 = 127.5, rounded to 0x80. The strongest tint, 0xFF, therefore
// takes black only to 0xFD.
TEST(TintColor, DarkensBelowAndLightensAboveTheNeutralTint)
{
    struct Case {
        uint32_t color;
        uint32_t tint;
        uint32_t result;
    };
    const Case cases[] = {
        {0x123456, 0x808080, 0x123456}, {0xFFFFFF, 0x353535, 0x6A6A6A}, {0x000000, 0xFFFFFF, 0xFDFDFD},
        {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0xFF0000, 0x800000, 0xFF0000}, {0x0000FF, 0x000040, 0x000080},
        {0x000000, 0x00C000, 0x008000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TintColor(c.color, c.tint), c.result) << std::hex << c.color << " " << c.tint;
}

TEST_F(ColorSchemesTest, DefaultSchemeListsTheEightyItemsFromSystemAndFixedColours)
{
    const CColorScheme& scheme = GetDefaultColorScheme();
    EXPECT_EQ(scheme.GetName(false), u"Day");
    EXPECT_EQ(scheme.GetName(true), u"Dag");
    EXPECT_EQ(scheme.GetTint(), 0x808080u);
    ASSERT_EQ(scheme.Items().size(), 80u);
    EXPECT_EQ(scheme.Items().front().GetName(), u"Windows.3dDrkShadow");
    EXPECT_EQ(scheme.Items().back().GetName(), u"Overview.highlightcolor");
    EXPECT_EQ(scheme.Items()[6].GetName(), u"Windows.BtnFace");
    // System colours depend on the machine, so the expected value is asked from the same function
    // instead of being written as a number.
    EXPECT_EQ(scheme.Items()[6].GetColor(), GetSysColor(15));
    EXPECT_EQ(scheme.Items()[37].GetName(), u"Button.alarm.facecolor");
    EXPECT_EQ(scheme.Items()[37].GetColor(), 0x0000E6u);
    EXPECT_EQ(scheme.Items()[30].GetColor(), 0xB5B5B5u);
    // A second call must return the same object, not an equal copy, so references to it stay good.
    EXPECT_EQ(&GetDefaultColorScheme(), &scheme);
}

TEST_F(ColorSchemesTest, FirstUseGivesAnEmptyStore)
{
    CZentavialColorSchemes& store = GetColorSchemes();
    EXPECT_TRUE(store.Schemes().empty());
    EXPECT_EQ(store.LiveItemCount(), 0u);
    // Index 0 is reported even with no schemes loaded, so it does not prove that a scheme exists.
    // Selecting that index fails.
    EXPECT_EQ(GetCurrentColorSchemeIndex(), 0);
    EXPECT_FALSE(SelectColorScheme(0));
}

TEST_F(ColorSchemesTest, LookupIgnoresCaseAndUnknownNamesGetTheFallbackItem)
{
    InitColorSchemeStore();
    CZentavialColorSchemes& store = GetColorSchemes();
    EXPECT_EQ(store.LiveItemCount(), 80u);
    // The count of failed lookups starts at -1, not 0.
    EXPECT_EQ(store.GetMissCount(), -1);

    CColorItem* exact = store.GetColorItem(u"Page.InfoLine.textcolor");
    CColorItem* lower = store.GetColorItem(u"page.infoline.textcolor");
    EXPECT_EQ(exact, lower);
    EXPECT_EQ(lower->GetName(), u"Page.InfoLine.textcolor");
    // Both spellings found the same item, and each lookup counts as a use that has to be released.
    EXPECT_EQ(store.GetUseCount(exact), 2);
    store.ReleaseColorItem(exact);
    EXPECT_EQ(store.GetUseCount(exact), 1);

    CColorItem* unknown = store.GetColorItem(u"No.such.item");
    CColorItem* again = store.GetColorItem(u"Page.InfoLine");
    ASSERT_NE(unknown, nullptr);
    // Unknown names share one fallback item, so its name and colour say nothing about the name
    // asked for.
    EXPECT_EQ(unknown, again);
    EXPECT_EQ(unknown->GetName(), u"Failed");
    EXPECT_EQ(unknown->GetColor(), 0x80C0FFu);
    // Two misses from -1 give 1; the successful lookups did not count.
    EXPECT_EQ(store.GetMissCount(), 1);
    // Handing back the fallback item changes no live item.
    store.ReleaseColorItem(unknown);
    EXPECT_EQ(store.GetUseCount(exact), 1);
}

TEST_F(ColorSchemesTest, TintedLoaderBuildsSevenSchemesFromTheStationKeys)
{
    // Six keys give seven schemes, because the list opens with two schemes called Day. The Night
    // entry carries a backlight value of 3, and the NightInv entry does not scan.
    LoadTintedColorSchemes(Reader({{"DAYRGB", "0,0,0,0"},
                                   {"DAWNRGB", "-60,-60,-60,0"},
                                   {"DUSKRGB", "-40,-40,-40,0"},
                                   {"NIGHTRGB", "-80,-90,-90,3"},
                                   {"DUSKINVRGB", "-60,-60,-60,0"},
                                   {"NIGHTINVRGB", "bad"}}));
    std::vector<std::u16string> names;
    GetColorSchemeNames(names, false);
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"Day", u"Day", u"Dawn", u"Dusk", u"Night", u"DuskInv", u"NightInv"}));
    // The vector still holds the English names. It has to be replaced rather than appended to, or
    // index 2 would still be Dawn.
    GetColorSchemeNames(names, true);
    EXPECT_EQ(names[2], u"Ochtendgloren");
    EXPECT_EQ(names[6], u"InverseNacht");
    EXPECT_EQ(GetCurrentColorSchemeIndex(), 0);

    const CZentavialColorSchemes& store = GetColorSchemes();
    const std::vector<IColorSchemeStore::Scheme> factors = store.GetColorSchemes();
    ASSERT_EQ(factors.size(), 7u);
    EXPECT_TRUE(store.TintedSchemes());
    EXPECT_EQ(factors[2].baseColor, 0x353535u);
    EXPECT_EQ(factors[4].baseColor, 0x0F0F1Bu);
    EXPECT_EQ(factors[4].backlightOff, 3);
    // The text that did not scan leaves the parser's fixed tint; the scheme is still made.
    EXPECT_EQ(factors[6].baseColor, 0x008080u);

    // Day keeps the default colours; the others are tinted copies of them.
    const uint32_t white = 0xFFFFFF;
    const std::vector<CColorScheme>& schemes = store.Schemes();
    const std::size_t jobText = 45;
    // The colours below are read by position. Checking the name first stops the test here if the
    // list of items has shifted.
    ASSERT_EQ(schemes[1].Items()[jobText].GetName(), u"Status.jobmessage.textcolor");
    const std::size_t statusBackground = 47;
    ASSERT_EQ(schemes[1].Items()[statusBackground].GetName(), u"Status.background");
    EXPECT_EQ(schemes[1].Items()[jobText].GetColor(), white);
    EXPECT_EQ(schemes[2].Items()[statusBackground].GetColor(), TintColor(0x804000, 0x353535));
    EXPECT_EQ(schemes[4].Items()[statusBackground].GetColor(), TintColor(0x804000, 0x0F0F1B));
    // A tinted text that is no longer legible on its tinted background is
    // made lighter until it is.
    EXPECT_EQ(schemes[2].Items()[jobText].GetColor(),
              ColorContrast::MendedOn(TintColor(white, 0x353535), TintColor(0x804000, 0x353535)));
    EXPECT_EQ(schemes[4].Items()[jobText].GetColor(),
              ColorContrast::MendedOn(TintColor(white, 0x0F0F1B), TintColor(0x804000, 0x0F0F1B)));
    // Shows that the mending really changed the colour; the comparison above would also hold if
    // MendedOn had returned its input.
    EXPECT_NE(schemes[4].Items()[jobText].GetColor(), TintColor(white, 0x0F0F1B));
}

TEST_F(ColorSchemesTest, SelectingByNameDayPicksTheFirstOfTheTwoDaySchemes)
{
    LoadTintedColorSchemes(Reader({{"DAWNRGB", "-60,-60,-60,0"}}));
    // Start from Dawn, so that the move to index 0 can be seen.
    ASSERT_TRUE(SelectColorScheme(2));
    EXPECT_EQ(GetCurrentColorSchemeIndex(), 2);
    // The scheme at index 1 selects by its name, not its position, and the search stops at the
    // first Day, index 0.
    GetColorSchemes().Schemes()[1].SelectByName(GetColorSchemes());
    EXPECT_EQ(GetCurrentColorSchemeIndex(), 0);
    // No scheme of that name: index 0.
    CColorScheme(u"Nowhere", u"").SelectByName(GetColorSchemes());
    EXPECT_EQ(GetCurrentColorSchemeIndex(), 0);
}

TEST_F(ColorSchemesTest, SelectingASchemeRecoloursItemsHoldersAlreadyHave)
{
    LoadTintedColorSchemes(Reader({{"DAWNRGB", "-60,-60,-60,0"}}));
    CZentavialColorSchemes& store = GetColorSchemes();
    // This one pointer is kept through the selections below. Holders do not look their item up
    // again, so the store must change the colour inside the item.
    CColorItem* item = store.GetColorItem(u"Status.background");
    EXPECT_EQ(item->GetColor(), 0x804000u);
    ASSERT_TRUE(SelectColorScheme(2));
    // Each byte is scaled by 0x35 / 0x80: 128 * 53 / 128 = 53 or 0x35, and 64 * 53 / 128 = 26.5,
    // rounded to 27 or 0x1B.
    EXPECT_EQ(item->GetColor(), 0x351B00u);
    EXPECT_EQ(item->GetName(), u"Status.background");
    ASSERT_TRUE(SelectColorScheme(0));
    EXPECT_EQ(item->GetColor(), 0x804000u);

    // Seven schemes are loaded, so 6 is the last index. A refused index leaves the current scheme
    // as it was.
    EXPECT_FALSE(SelectColorScheme(7));
    EXPECT_FALSE(SelectColorScheme(-1));
    EXPECT_EQ(GetCurrentColorSchemeIndex(), 0);
    store.ReleaseColorItem(item);
}

TEST_F(ColorSchemesTest, ShorterSchemesKeepTheRestLongerOnesAppendLiveItems)
{
    InitColorSchemeStore();
    CZentavialColorSchemes& store = GetColorSchemes();
    CColorItem* last = store.GetColorItem(u"Overview.highlightcolor");
    const uint32_t lastColor = last->GetColor();

    CColorScheme shorter(u"Short", u"Kort");
    shorter.AddItem(u"Windows.3dDrkShadow", 0x010203);
    CColorScheme longer = GetDefaultColorScheme();
    longer.SetNames(u"Long", u"Lang");
    longer.AddItem(u"Extra.item", 0x0A0B0C);
    // The new schemes go behind the one InitColorSchemeStore made, so the short one becomes index
    // 1 and the long one index 2.
    std::vector<CColorScheme> schemes = store.Schemes();
    schemes.push_back(shorter);
    schemes.push_back(longer);
    store.ReplaceSchemes(schemes);

    ASSERT_TRUE(SelectColorScheme(1));
    EXPECT_EQ(store.GetColorItem(u"windows.3ddrkshadow")->GetColor(), 0x010203u);
    // The short scheme has a single item, so the live items it does not mention keep their
    // colours.
    EXPECT_EQ(last->GetColor(), lastColor);
    // Being in a loaded scheme is not enough: the extra item becomes live only when its scheme is
    // selected.
    EXPECT_EQ(store.GetColorItem(u"Extra.item")->GetName(), u"Failed");

    ASSERT_TRUE(SelectColorScheme(2));
    // The default 80 items and the extra one.
    EXPECT_EQ(store.LiveItemCount(), 81u);
    EXPECT_EQ(store.GetColorItem(u"Extra.item")->GetColor(), 0x0A0B0Cu);
    // The earlier pointer still names its item after the list grew.
    EXPECT_EQ(last->GetName(), u"Overview.highlightcolor");
}

TEST_F(ColorSchemesTest, BuiltInLoaderGivesSixDarkSchemesWithUntintedColours)
{
    // Only two of the keys are given, yet six schemes are made: a missing setting affects a
    // scheme's tint, not whether it exists.
    LoadBuiltInColorSchemes(Reader({{"EXTTWILIGHTRGB", "-40,-40,-40,0"}, {"EXTINVNIGHTRGB", "-80,-90,-90,2"}}));
    std::vector<std::u16string> names;
    GetColorSchemeNames(names, false);
    EXPECT_EQ(
        names,
        (std::vector<std::u16string>{u"Day", u"Twilight", u"Dusk", u"Night", u"Dusk Inverted", u"Night inverted"}));
    GetColorSchemeNames(names, true);
    for (const std::u16string& name : names)
        EXPECT_FALSE(name.empty());
    const std::vector<IColorSchemeStore::Scheme> factors = GetColorSchemes().GetColorSchemes();
    // The tint is still read from the key and reported, though these schemes are not made by
    // tinting: -40 gives 128 - 50 = 78, or 0x4E.
    EXPECT_EQ(factors[1].baseColor, 0x4E4E4Eu);
    EXPECT_EQ(factors[5].backlightOff, 2);
    // A key that is not there does not scan.
    EXPECT_EQ(factors[0].baseColor, 0x008080u);
    EXPECT_FALSE(GetColorSchemes().TintedSchemes());
}

TEST_F(ColorSchemesTest, BuiltInSchemesCarryTheirFixedColours)
{
    // No settings at all, so the expected colours cannot come from a key.
    LoadBuiltInColorSchemes(Reader({}));
    // Items with the same colours share a row. The position in colors is the scheme index, from
    // Day at 0 to Night inverted at 5.
    struct Row {
        std::vector<const char16_t*> items;
        std::array<uint32_t, 6> colors;
    };
    const Row rows[] = {
        {{u"Windows.BtnFace", u"Button.normal.facecolor", u"Page.InfoLine.background"},
         {0x646464, 0x282828, 0x434343, 0x212121, 0x212121, 0x212121}},
        {{u"Windows.BtnText", u"Application.background", u"Page.InfoLine.textcolor"},
         {0xBBEEFF, 0x4B5F66, 0x7D9FAB, 0x3E4F55, 0x7D9FAB, 0x4B5F66}},
        {{u"Page.InfoLineShaded.background"}, {0x282828, 0x101010, 0x1B1B1B, 0x0A0A0A, 0x0A0A0A, 0x0A0A0A}},
        {{u"Page.InfoLine.highlightcolor"}, {0xFFFFFF, 0x004040, 0x006060, 0x003838, 0x003E3E, 0x003E3E}},
        {{u"Status.background", u"LastAlarmLine.background", u"Application.emptyspace"},
         {0x632D00, 0x2E1700, 0x3A1C00, 0x211000, 0x1D0E00, 0x211000}},
        {{u"Button.alarm.facecolor"}, {0x0000E6, 0x000028, 0x000043, 0x000021, 0x000042, 0x000042}},
        {{u"Button.eas.facecolor"}, {0x00FFFF, 0x009999, 0x006666, 0x002121, 0x005050, 0x003232}},
        {{u"Status.activeserver.textcolor"}, {0x00EE00, 0x005F00, 0x009000, 0x006600, 0x006600, 0x006600}},
        {{u"Status.noserver.textcolor"}, {0x0000FF, 0x00005F, 0x000090, 0x000066, 0x000066, 0x000066}},
        {{u"Windows.Window"}, {0x195A82, 0x0C2838, 0x14435E, 0x0A212F, 0x0A212F, 0x0A212F}},
        {{u"Windows.MenuText"}, {0x000000, 0x000000, 0x000000, 0x000000, 0x008C00, 0x006400}},
        {{u"DisplayLogPage.InfoLine.textcolor"}, {0x8C0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},
        {{u"AlarmSumaryPage.InfoLineShaded.background"}, {0, 0, 0, 0, 0, 0}},
        {{u"Windows.3dDrkShadow", u"Windows.HighLightText", u"Windows.InfoText", u"Windows.WindowFrame",
          u"Windows.MenuhighLight", u"Windows.MenuBar", u"Overview.textcolor"},
         {0, 0, 0, 0, 0, 0}},
        {{u"Windows.HotLight"}, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},
        {{u"Windows.GradientActiveCaption"}, {0xF0CAA6, 0xF0CAA6, 0xF0CAA6, 0xF0CAA6, 0xF0CAA6, 0xF0CAA6}},
        {{u"Windows.GradientInActiveCaption"}, {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0}},
        {{u"Windows.BtAltFace"}, {0xB5B5B5, 0xB5B5B5, 0xB5B5B5, 0xB5B5B5, 0xB5B5B5, 0xB5B5B5}},
    };
    // A text colour of the table that is not legible on its background in a
    // scheme is made so, keeping its hue.
    const auto backgroundOf = [](std::u16string_view item) -> const char16_t* {
        // Finds the background a text item is paired with. Null means the item is not listed as a
        // text, and its table colour is then expected without mending.
        for (const ColorContrast::TextPair& pair : ColorContrast::SchemeTextPairs()) {
            if (pair.text == item)
                return pair.background.data();
        }
        return nullptr;
    };
    for (int scheme = 0; scheme < 6; ++scheme) {
        // Select first: ColorOf reads the live items, and both the actual colour and the
        // backgrounds used below must belong to this scheme.
        ASSERT_TRUE(SelectColorScheme(scheme));
        for (const Row& row : rows) {
            for (const char16_t* item : row.items) {
                // The table gives the colour before any correction for contrast. The steps below
                // apply the same corrections to it before the comparison.
                uint32_t expected = row.colors[static_cast<std::size_t>(scheme)];
                // The alarm face is kept 3:1 from the face it flashes from.
                if (std::u16string_view(item) == u"Button.alarm.facecolor")
                    expected = ColorContrast::LegibleOn(expected, ColorOf(u"Button.normal.facecolor"), 3.0);
                // The background is taken from the live store and not from the table, so a caption
                // on the alarm face is mended against the face as already adjusted.
                if (const char16_t* background = backgroundOf(item))
                    expected = ColorContrast::MendedOn(expected, ColorOf(background));
                EXPECT_EQ(ColorOf(item), expected) << "scheme " << scheme << " item " << Narrow(item);
            }
        }
    }
    // Selecting the six schemes in turn added no live item, so they bring no names beyond the
    // default 80.
    EXPECT_EQ(GetColorSchemes().LiveItemCount(), 80u);
}

} // namespace
