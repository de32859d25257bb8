#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/colors/ColorContrast.h"

#include <gtest/gtest.h>

#include <QColor>

#include <algorithm>
#include <map>
#include <string>

namespace {

QColor Q(uint32_t color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

TEST(ColorContrastTest, RatioRunsFromOneToTwentyOne)
{
    EXPECT_NEAR(ColorContrast::Ratio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ColorContrast::Ratio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(ColorContrast::Ratio(0x804000, 0x804000), 1.0, 1e-9);
    // Mid grey on white: the usual 3.95.
    EXPECT_NEAR(ColorContrast::Ratio(0x808080, 0xFFFFFF), 3.95, 0.01);
}

TEST(ColorContrastTest, ALegibleColourIsKept)
{
    EXPECT_EQ(ColorContrast::LegibleOn(0xFFFFFF, 0x804000), 0xFFFFFFu);
    EXPECT_EQ(ColorContrast::LegibleOn(0x000000, 0xF0F0F0), 0x000000u);
}

TEST(ColorContrastTest, IllegibleColoursAreMovedInLightnessKeepingTheirHue)
{
    struct Case {
        uint32_t text;
        uint32_t background;
    };
    const Case cases[] = {
        {0x000000, 0x1C1C32}, // black captions on dark maroon
        {0x4E4E4E, 0x000000}, // dark grey date on black
        {0x000000, 0x804000}, // black status on dark blue
        {0x0000FF, 0x804000}, // red on dark blue
        {0x3E4F55, 0x212121}, // the night palette's text on its face
        {0xC0C0C0, 0xFFFFFF}, // light grey on white goes darker
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.text << " on " << c.background);
        ASSERT_LT(ColorContrast::Ratio(c.text, c.background), ColorContrast::kMinTextRatio);
        const uint32_t mended = ColorContrast::LegibleOn(c.text, c.background);
        EXPECT_GE(ColorContrast::Ratio(mended, c.background), ColorContrast::kMinTextRatio);
        const QColor before = Q(c.text).toHsl();
        const QColor after = Q(mended).toHsl();
        if (before.hslSaturation() > 0 && after.hslSaturation() > 0) {
            EXPECT_NEAR(before.hslHue(), after.hslHue(), 3);
        }
    }
    // Just enough: not white where a grey will do.
    EXPECT_NE(ColorContrast::LegibleOn(0x000000, 0x1C1C32), 0xFFFFFFu);
}

class SchemeContrastTest : public testing::Test {
protected:
    void SetUp() override { DestroyColorSchemes(); }
    void TearDown() override { DestroyColorSchemes(); }

    static void ExpectEveryPairLegible()
    {
        const CZentavialColorSchemes& store = GetColorSchemes();
        for (const CColorScheme& scheme : store.Schemes()) {
            for (const ColorContrast::TextPair& pair : ColorContrast::SchemeTextPairs()) {
                const CColorItem* text = scheme.FindItem(pair.text);
                const CColorItem* background = scheme.FindItem(pair.background);
                ASSERT_NE(text, nullptr) << Narrow(pair.text);
                ASSERT_NE(background, nullptr) << Narrow(pair.background);
                EXPECT_GE(ColorContrast::Ratio(text->GetColor(), background->GetColor()), ColorContrast::kMinTextRatio)
                    << Narrow(scheme.GetName(false)) << ": " << Narrow(pair.text) << " on " << Narrow(pair.background);
            }
        }
    }
};

// The station's defaults for the scheme settings.
const std::map<std::string, std::string> kStationDefaults{
    {"DAYRGB", "0,0,0,0"},
    {"DAWNRGB", "-60,-60,-60,0"},
    {"DUSKRGB", "-40,-40,-40,0"},
    {"NIGHTRGB", "-80,-90,-90,0"},
    {"DUSKINVRGB", "-60,-60,-60,0"},
    {"NIGHTINVRGB", "-80,-90,-90,0"},
    {"EXTDAYRGB", "0,0,0,0"},
    {"EXTTWILIGHTRGB", "-40,-40,-40,0"},
    {"EXTDUSKRGB", "-60,-60,-60,0"},
    {"EXTNIGHTRGB", "-80,-90,-90,0"},
    {"EXTINVDUSKRGB", "-60,-60,-60,0"},
    {"EXTINVNIGHTRGB", "-80,-90,-90,0"},
};

std::string ReadDefault(std::string_view key)
{
    const auto found = kStationDefaults.find(std::string(key));
    return found != kStationDefaults.end() ? found->second : std::string();
}

TEST_F(SchemeContrastTest, EveryTintedSchemeKeepsItsTextsLegible)
{
    LoadTintedColorSchemes(ReadDefault);
    ASSERT_EQ(GetColorSchemes().Schemes().size(), 7u);
    ExpectEveryPairLegible();
}

TEST_F(SchemeContrastTest, EveryBuiltInSchemeKeepsItsTextsLegible)
{
    LoadBuiltInColorSchemes(ReadDefault);
    ASSERT_EQ(GetColorSchemes().Schemes().size(), 6u);
    ExpectEveryPairLegible();
}

// Night darkens the top bar's faces, the alarm face to a deep red; their
// captions, mended only to the least ratio, were a grey that hardly read.
TEST_F(SchemeContrastTest, TheBarsCaptionsReadInTheNightSchemesWithRoomToSpare)
{
    for (const bool tinted : {true, false}) {
        SCOPED_TRACE(tinted ? "tinted" : "built in");
        if (tinted)
            LoadTintedColorSchemes(ReadDefault);
        else
            LoadBuiltInColorSchemes(ReadDefault);
        bool night = false;
        for (const CColorScheme& scheme : GetColorSchemes().Schemes()) {
            if (Narrow(scheme.GetName(false)).find("Night") == std::string::npos)
                continue;
            night = true;
            for (const auto& [text, face] : {std::pair{u"Button.normal.textcolor", u"Button.normal.facecolor"},
                                             std::pair{u"Button.alarm.textcolor", u"Button.alarm.facecolor"}}) {
                // The alarm face, kept 3:1 from the button's face, may leave
                // no colour that room: the caption takes the most it leaves.
                const uint32_t shown = scheme.FindItem(face)->GetColor();
                const double most = std::max(ColorContrast::Ratio(0xFFFFFF, shown), ColorContrast::Ratio(0, shown));
                EXPECT_GE(ColorContrast::Ratio(scheme.FindItem(text)->GetColor(), shown),
                          std::min(ColorContrast::kMendedTextRatio, most) - 0.01)
                    << Narrow(scheme.GetName(false)) << ": " << Narrow(text);
            }
        }
        EXPECT_TRUE(night);
        DestroyColorSchemes();
    }
}

// The Alarms button flashes between its face and the alarm face: in every
// scheme the alarm face stands out 3:1 from the face it flashes from, a red
// still, so that the flash shows an alarm not acknowledged.
TEST_F(SchemeContrastTest, TheAlarmFaceStandsOutFromTheButtonsFaceInEveryScheme)
{
    for (const bool tinted : {true, false}) {
        SCOPED_TRACE(tinted ? "tinted" : "built in");
        if (tinted)
            LoadTintedColorSchemes(ReadDefault);
        else
            LoadBuiltInColorSchemes(ReadDefault);
        for (const CColorScheme& scheme : GetColorSchemes().Schemes()) {
            SCOPED_TRACE(Narrow(scheme.GetName(false)));
            const uint32_t alarm = scheme.FindItem(u"Button.alarm.facecolor")->GetColor();
            EXPECT_GE(ColorContrast::Ratio(alarm, scheme.FindItem(u"Button.normal.facecolor")->GetColor()), 3.0);
            EXPECT_GT(alarm & 0xFF, (alarm >> 8) & 0xFF);
            EXPECT_GT(alarm & 0xFF, (alarm >> 16) & 0xFF);
            // Its caption still reads on it.
            EXPECT_GE(ColorContrast::Ratio(scheme.FindItem(u"Button.alarm.textcolor")->GetColor(), alarm),
                      ColorContrast::kMinTextRatio);
        }
        DestroyColorSchemes();
    }
}

TEST_F(SchemeContrastTest, TheDefaultSchemeItselfKeepsTheSystemColours)
{
    const CColorScheme& scheme = GetDefaultColorScheme();
    EXPECT_EQ(scheme.FindItem(u"Button.normal.textcolor")->GetColor(), GetSysColor(18));
    EXPECT_EQ(scheme.FindItem(u"Status.time.textcolor")->GetColor(), 0xFFFFFFu);
}

} // namespace
