/*
 * Feeds configuration texts to the simulator's parser and checks the structure that comes out. A
 * text is made of bracketed sections with key = value lines, and each section fills its own part
 * of SimulatedConfiguration. Parse returns false on a bad line and names it in the error string.
 * One test loads the demo configuration from disk through Load instead.
 */
#include "ioserver-sim/ConfigurationFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

TEST(ConfigurationFileTest, SectionsOfTextsButtonsPanelsAndTheFieldbus)
{
    // The raw string begins with a line break, so its first line is empty and the parser has to
    // pass over it.
    const char* text = R"(
[texts]
10403 = Password | Passwoord
10401 = OK
[font]
Face = Liberation Serif
weight = 400
[bottom buttons 1]
8 = 2 Service
[job message]
cabin 24 = Cadet
altlanguage = 1
[pick template 5]
name = VALVES
further = 6
item = 1
item = 2 7
[eas]
station 8 = 128 2
flags = 1 0 0 1
[eas panel 21]
mask = 7 0 0 0 0 0 0 4294967295
page = 4 Alarm summary
[fieldbus]
kind = 4
remote missing boards = 3/2 99/8
panels = 6
downloading = 4
crc alarm = 5 6
no link = 2
[server]
build = 2.1
[replay]
active = 1
start = 1704067200000
)";
    SimulatedConfiguration configuration;
    std::string error;
    ASSERT_TRUE(ConfigurationFile::Parse(text, configuration, error)) << error;
    ASSERT_EQ(configuration.texts.size(), 2u);
    EXPECT_EQ(configuration.texts[0].id, 10403);
    // A bar splits the value into primary and alternative text; without one, the alternative stays
    // empty.
    EXPECT_EQ(configuration.texts[0].alternative, u"Passwoord");
    EXPECT_EQ(configuration.texts[1].alternative, u"");
    EXPECT_EQ(configuration.font.face, u"Liberation Serif");
    EXPECT_EQ(configuration.font.values[0], 400);
    // The section number is used as the index as it stands, but the keys count from 1: key 8 of
    // [bottom buttons 1] lands in [1][7]. The first number is the state and the rest is the text.
    EXPECT_EQ(configuration.bottomButtons[1][7].state, 2);
    EXPECT_EQ(configuration.bottomButtons[1][7].text, u"Service");
    // Cabins also count from 1 in the text, so cabin 24 is index 23.
    EXPECT_EQ(configuration.jobMessage.cabinTexts[23], u"Cadet");
    EXPECT_TRUE(configuration.jobMessage.alternativeLanguage);
    const auto& pick = configuration.pickTemplates.at(5);
    EXPECT_EQ(pick.further, 6);
    // Each item line starts a new item. Its second number, if given, is the further value: "2 7"
    // gives control 2 and further 7.
    ASSERT_EQ(pick.items.size(), 2u);
    EXPECT_EQ(pick.items[1].control, 2);
    EXPECT_EQ(pick.items[1].further, 7);
    EXPECT_EQ(configuration.eas.callingStations[7].first, 128u);
    EXPECT_EQ(configuration.eas.flags[3], 1);
    // 4294967295 is 2^32 - 1, so the mask words must be read as unsigned; a signed 32-bit number
    // could not hold it.
    EXPECT_EQ(configuration.easPanels.at(21).mask[7], 0xFFFFFFFFu);
    EXPECT_EQ(configuration.easPanels.at(21).pages.at(0).second, u"Alarm summary");
    EXPECT_EQ(configuration.fieldbus.kind, 4);
    // The word remote in the key sends the boards to side 1. Each a/b becomes a pair, so 99/8 is
    // (99, 8).
    ASSERT_EQ(configuration.fieldbus.sides[1].missingBoards.size(), 2u);
    EXPECT_EQ(configuration.fieldbus.sides[1].missingBoards[1], std::make_pair(99, 8));
    EXPECT_EQ(configuration.fieldbus.panels, 6);
    // These keys take a list of numbers, so a single number gives a vector of one.
    EXPECT_EQ(configuration.fieldbus.downloading, std::vector<int32_t>{4});
    EXPECT_EQ(configuration.fieldbus.crcAlarms, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(configuration.fieldbus.unlinkedPorts, std::vector<int32_t>{2});
    EXPECT_EQ(configuration.versions[1], u"2.1");
    EXPECT_TRUE(configuration.replay.active);
    EXPECT_EQ(configuration.replay.startMs, 1704067200000);
}

TEST(ConfigurationFileTest, SymbolsAndVariablesKeepTheirNamesTypesAndValueTexts)
{
    const char* text = R"(
[symbols]
ShipSpeed = 1 12.5 kn
[variables]
03.Pump Mode = string 1 0 Auto start
123.Level = Float 0 1
)";
    SimulatedConfiguration configuration;
    std::string error;
    ASSERT_TRUE(ConfigurationFile::Parse(text, configuration, error)) << error;
    ASSERT_EQ(configuration.symbols.size(), 1u);
    EXPECT_EQ(configuration.symbols[0].name, u"ShipSpeed");
    EXPECT_EQ(configuration.symbols[0].type, 1);
    // Only the first word after the equals sign is the type; the rest, with its spaces, stays the
    // value as text.
    EXPECT_EQ(configuration.symbols[0].value, u"12.5 kn");
    ASSERT_EQ(configuration.variables.size(), 2u);
    // The key keeps its prefix, dot and spaces as written.
    EXPECT_EQ(configuration.variables[0].key, u"03.Pump Mode");
    // The value reads as type name, local flag, retain flag and initial text. "string 1 0 Auto
    // start" gives type 2, local, not retained and "Auto start". "Float 0 1" gives type 1,
    // retained, and an empty value, because the text may be left out but the flags may not.
    EXPECT_EQ(configuration.variables[0].type, 2);
    EXPECT_TRUE(configuration.variables[0].local);
    EXPECT_FALSE(configuration.variables[0].retain);
    EXPECT_EQ(configuration.variables[0].value, u"Auto start");
    EXPECT_EQ(configuration.variables[1].key, u"123.Level");
    EXPECT_EQ(configuration.variables[1].type, 1);
    EXPECT_TRUE(configuration.variables[1].retain);
    EXPECT_EQ(configuration.variables[1].value, u"");
}

TEST(ConfigurationFileTest, BadLinesAreReportedWithTheirNumber)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[texts]\nten = Ten\n", "line 2: not a text id: ten"},
        {"[bottom buttons 0]\n9 = 1 Ninth\n", "line 2: expected <1..8> = <state> <text>"},
        {"[eas]\nflags = 1 2 3 4 5 6 7 8 9\n", "line 2: bad line: flags = 1 2 3 4 5 6 7 8 9"},
        {"[fieldbus]\nmissing boards = 3-2\n", "line 2: bad line: missing boards = 3-2"},
        {"[pick template x]\n", "line 1: not a number: x"},
        {"[eas panel 1]\npage = one\n", "line 2: bad line: page = one"},
        {"[symbols]\nSpeed = fast 12\n", "line 2: bad symbol line: Speed = fast 12"},
        {"[variables]\nSpeed = Float 0 0 1\n", "line 2: bad variable line: Speed = Float 0 0 1"},
        {"[variables]\n01.Speed = Double 0 0 1\n", "line 2: bad variable line: 01.Speed = Double 0 0 1"},
        {"[variables]\n01.Speed = Float 0\n", "line 2: bad variable line: 01.Speed = Float 0"},
        {"[replay file GMT_A.QOR]\nchannel 7 = 1\n", "line 2: bad replay file line: channel 7 = 1"},
        {"[replay file GMT_A.QOR]\nspeed = 1\n", "line 2: bad replay file line: speed = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh configuration for each case keeps what an earlier case had parsed out of the
        // next.
        SimulatedConfiguration configuration;
        std::string error;
        EXPECT_FALSE(ConfigurationFile::Parse(c.text, configuration, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(ConfigurationFileTest, ReplayFilesKeepTheirNamesTimesAndChannelLines)
{
    const std::string text = "[replay file GMT_20240101_0000.QOR]\n"
                             "start = 1704067200000\nend = 1704071130000\nbias = -120\nloginterval = 250\n"
                             "channel 1001 = 60 85.5\n"
                             "[Replay File gmt_second.qor]\nstart = 1\nend = 2\n";
    SimulatedConfiguration configuration;
    std::string error;
    ASSERT_TRUE(ConfigurationFile::Parse(text, configuration, error)) << error;
    ASSERT_EQ(configuration.replayFiles.size(), 2u);
    const auto& first = configuration.replayFiles[0];
    EXPECT_EQ(first.name, u"GMT_20240101_0000.QOR");
    // Milliseconds since 1970 do not fit in 32 bits, so these fields need 64.
    EXPECT_EQ(first.startMs, 1704067200000);
    EXPECT_EQ(first.endMs, 1704071130000);
    EXPECT_EQ(first.bias, -120);
    EXPECT_EQ(first.logIntervalMs, 250);
    // A channel line holds two numbers, kept as a pair under the channel's id.
    EXPECT_EQ(first.channels.at(1001), std::make_pair(60.0, 85.5));
    // The section title is matched without regard to case, but the file name after it keeps its
    // own spelling.
    EXPECT_EQ(configuration.replayFiles[1].name, u"gmt_second.qor");
    // The second section gives no loginterval, so this is the default.
    EXPECT_EQ(configuration.replayFiles[1].logIntervalMs, 1000);
    EXPECT_FALSE(configuration.replayFiles[1].bias) << "without a bias the file is the simulator's own";
}

TEST(ConfigurationFileTest, TheDemoConfigurationHoldsThreeReplayFiles)
{
    SimulatedConfiguration configuration;
    std::string error;
    // The configuration is looked for in the folder of the demo channel file, so the two must stay
    // side by side.
    ASSERT_TRUE(ConfigurationFile::Load(std::filesystem::path(ZV_DEMO_CHANNEL_FILE).parent_path() / "configuration.txt",
                                        configuration, error))
        << error;
    EXPECT_EQ(configuration.replayFiles.size(), 3u);
}

} // namespace

TEST(ConfigurationFileTest, PickTemplateItemsCarryEveryFieldTheDialogReads)
{
    // Lines after an item line, such as kind or place, belong to that item until the next one
    // starts. The settings before the first item belong to the template.
    const std::string text = "[pick template 9]\nname = SETPOINT\ntype = 5\nsize = 300 200\ntitle = Set-point\n"
                             "alttitle = Instelwaarde\nfont = 10 700\nfontface = Arial\n"
                             "item = 1 4\nkind = 13\naction = 9\noption = 2\ntab = 3\nplace = 1 2 3 4\n"
                             "colours = 1 255 0 65280 16777215 1\ncaption = Up\naltcaption = Op\nvalue = 2.5\n"
                             "key = STEP\nitem = 2\nname = last\n";
    SimulatedConfiguration configuration;
    std::string error;
    ASSERT_TRUE(ConfigurationFile::Parse(text, configuration, error)) << error;
    const auto& pick = configuration.pickTemplates.at(9);
    EXPECT_EQ(pick.type, 5);
    EXPECT_EQ(pick.width, 300);
    EXPECT_EQ(pick.height, 200);
    EXPECT_EQ(pick.altTitle, u"Instelwaarde");
    EXPECT_EQ(pick.fontSize, 10);
    EXPECT_EQ(pick.fontWeight, 700);
    EXPECT_EQ(pick.fontFace, u"Arial");
    ASSERT_EQ(pick.items.size(), 2u);
    const auto& item = pick.items[0];
    EXPECT_EQ(item.further, 4);
    EXPECT_EQ(item.kind, 13);
    EXPECT_EQ(item.action, 9);
    EXPECT_EQ(item.option, 2);
    EXPECT_EQ(item.tab, 3);
    EXPECT_EQ(item.place, (std::array<int32_t, 4>{1, 2, 3, 4}));
    // Colours keep the order of the line: in "1 255 0 65280 16777215 1" index 3 is the fourth
    // number.
    EXPECT_EQ(item.colours[3], 65280);
    EXPECT_EQ(item.caption, u"Up");
    EXPECT_EQ(item.altCaption, u"Op");
    // The value is kept as text, not turned into a number.
    EXPECT_EQ(item.value, u"2.5");
    EXPECT_EQ(item.key, u"STEP");
    // Before any item a name is the template's; after one there is no item
    // name key, so it still names the template.
    EXPECT_EQ(pick.name, u"last");
    // An option or tab that is not given is -1, which keeps it distinct from a given 0.
    EXPECT_EQ(pick.items[1].option, -1);
    EXPECT_EQ(pick.items[1].tab, -1);

    // The number of values is fixed: place needs four and size needs two. The middle text has a
    // kind line before any item, and its value is not a number either.
    for (const char* bad : {"[pick template 1]\nitem = 1\nplace = 1 2 3\n", "[pick template 1]\nkind = x\n",
                            "[pick template 1]\nsize = 300\n"}) {
        SCOPED_TRACE(bad);
        SimulatedConfiguration rejected;
        EXPECT_FALSE(ConfigurationFile::Parse(bad, rejected, error));
    }
}
