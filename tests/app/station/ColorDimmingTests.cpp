#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "app/ServerCallFakes.h"
#include "app/desktop/IMainFrame.h"
#include "app/desktop/ISoundPlayer.h"
#include "app/desktop/ISystemColors.h"
#include "app/desktop/QtPaletteSystemColors.h"
#include "app/station/ColorDimming.h"
#include "app/station/IColorSchemeStore.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"

#include "app/AppTestFolder.h"
#include "app/FakeMainFrame.h"

#include <QColor>
#include <QPalette>

#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return red | (green << 8) | (blue << 16); }

class FakeSchemes : public IColorSchemeStore {
public:
    std::vector<Scheme> GetColorSchemes() const override { return schemes; }
    int32_t GetCurrentColorSchemeIndex() const override { return current; }
    bool TintedSchemes() const override { return tinted; }

    std::vector<Scheme> schemes;
    int32_t current = 0;
    bool tinted = false;
};

class RecordingSystemColors : public ISystemColors {
public:
    void SetSysColors(std::span<const int32_t> elements, std::span<const uint32_t> colors) override
    {
        ASSERT_EQ(elements.size(), colors.size());
        std::vector<std::pair<int32_t, uint32_t>> call;
        for (std::size_t i = 0; i < elements.size(); ++i)
            call.emplace_back(elements[i], colors[i]);
        calls.push_back(call);
    }
    bool GetSysColor(int32_t element, uint32_t& color) const override
    {
        const auto found = desktop.find(element);
        if (found == desktop.end())
            return false;
        color = found->second;
        return true;
    }
    // The colour the last call gave the element; -1 when it set none.
    int64_t LastColorOf(int32_t element) const
    {
        if (calls.empty())
            return -1;
        for (const auto& [e, color] : calls.back()) {
            if (e == element)
                return color;
        }
        return -1;
    }

    std::vector<std::vector<std::pair<int32_t, uint32_t>>> calls;
    // The desktop's own colours by element.
    std::map<int32_t, uint32_t> desktop;
};

// Records what was played.
class RecordingSound : public ISoundPlayer {
public:
    void Play(const std::string& file) override { Record("play " + file); }
    void PlayLooping(const std::string& file) override { Record("loop " + file); }
    void PlayToEnd(const std::string& file, std::stop_token) override { Record("to end " + file); }
    std::vector<std::string> Events()
    {
        std::lock_guard lock(mutex);
        return events;
    }

private:
    void Record(std::string event)
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }

    std::mutex mutex;
    std::vector<std::string> events;
};

class FakeColorTable : public IColorTableReader {
public:
    // A table that cannot be read gives the rows before readableRows only.
    bool ReadColorTable(int32_t clientId, int32_t clientIndex, std::vector<Row>& read, std::string& error) override
    {
        asked = {clientId, clientIndex};
        const std::size_t count = readable ? rows.size() : std::min(rows.size(), readableRows);
        read.insert(read.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count));
        error = readable ? std::string() : "database disk image is malformed";
        return readable;
    }

    std::vector<Row> rows;
    bool readable = true;
    std::size_t readableRows = 0;
    std::pair<int32_t, int32_t> asked{0, 0};
};

class ColorDimmingTest : public AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        ini = std::make_unique<StationIni>(_dir, "PC1", 1);
        registryPath = _dir / "registry.ini";
    }

    std::unique_ptr<ColorDimming> Make()
    {
        auto dimming = std::make_unique<ColorDimming>(settings,
                                                      ColorDimming::Services{.ini = *ini,
                                                                             .language = language,
                                                                             .mainFrame = mainFrame,
                                                                             .colorTable = colorTable,
                                                                             .schemes = &schemes,
                                                                             .systemColors = &systemColors,
                                                                             .sound = &sound,
                                                                             .registry = IniRegistry(registryPath)});
        dimming->BuildSchemeFactors();
        return dimming;
    }

    // Schemes whose base colours give the factors; the first is the day
    // scheme with all factors 0.
    void SetSchemes(std::initializer_list<IColorSchemeStore::Scheme> list) { schemes.schemes = list; }

    StationSettings settings;
    FakeSchemes schemes;
    servercalls_test::QuietLanguage quietLanguage;
    LanguageSettings& language = quietLanguage.language;
    FakeMainFrame mainFrame;
    RecordingSystemColors systemColors;
    RecordingSound sound;
    FakeColorTable colorTable;
    std::vector<ColorDimming::ColorTableRow>& tableRows = colorTable.rows;
    bool& tableReadable = colorTable.readable;
    std::pair<int32_t, int32_t>& askedClient = colorTable.asked;
    std::unique_ptr<StationIni> ini;
    std::filesystem::path registryPath;
};

TEST_F(ColorDimmingTest, FactorsComeFromTheBaseColour)
{
    SetSchemes({{Rgb(128, 128, 128), 0}, {Rgb(64, 128, 255), 1}});
    auto dimming = Make();
    ASSERT_EQ(dimming->GetSchemeFactors().size(), 2u);
    EXPECT_EQ(dimming->GetSchemeFactors()[1].red, -0.5);
    EXPECT_EQ(dimming->GetSchemeFactors()[1].green, 0.0);
    EXPECT_EQ(dimming->GetSchemeFactors()[1].blue, 127.0 / 128.0);
    EXPECT_EQ(dimming->GetSchemeFactors()[1].backlightOff, 1);

    schemes.current = 1;
    // Red halves, green stays, blue nearly doubles and stops at 255.
    EXPECT_EQ(dimming->DimColor(100, 100, 200), Rgb(50, 100, 255));
    EXPECT_EQ(dimming->DimColor(100, 100, 100), Rgb(50, 100, 199));
    EXPECT_EQ(dimming->DimColorRef(Rgb(100, 100, 200) | 0xFF000000u), Rgb(50, 100, 255));

    schemes.current = 0;
    EXPECT_EQ(dimming->DimColor(12, 34, 56), Rgb(12, 34, 56));
    // A scheme the factors do not know leaves colours alone.
    schemes.current = 5;
    EXPECT_EQ(dimming->DimColor(12, 34, 56), Rgb(12, 34, 56));
}

TEST_F(ColorDimmingTest, ProductIsRoundedHalfAwayFromZero)
{
    struct Case {
        uint32_t base; // red component of the scheme's base colour
        int32_t red;
        uint32_t expected;
    };
    const Case cases[] = {
        {60, 3, 1},     // -0.53125 * 3 = -1.59 -> -2
        {60, 1, 0},     // -0.53 -> -1
        {64, 3, 1},     // -1.5 -> -2
        {64, 1, 0},     // -0.5 -> -1
        {192, 3, 5},    // 1.5 -> 2
        {192, 1, 2},    // 0.5 -> 1
        {0, 200, 0},    // factor -1 clears
        {255, 250, 255} // limited to 255
    };
    for (const Case& c : cases) {
        SetSchemes({{Rgb(c.base, 128, 128), 0}});
        auto dimming = Make();
        int32_t red = 0;
        int32_t green = 0;
        int32_t blue = 0;
        ColorDimming::SplitColorRef(dimming->DimColor(c.red, 0, 0), red, green, blue);
        EXPECT_EQ(static_cast<uint32_t>(red), c.expected) << "base " << c.base << ", red " << c.red;
    }
}

// The store's form counts, not DEFAULTCOLORSCHEMA: the Dimming page saves the
// setting at once, the store keeps its form until the restart.
TEST_F(ColorDimmingTest, TintedStoreMovesTheFirstSchemeBeyondDefault)
{
    struct Case {
        bool tinted;
        int setting;
        int32_t index;
        bool beyond;
    };
    const Case cases[] = {{false, 0, 0, false}, {false, 0, 1, true}, {false, 0, 2, true}, {true, 1, 0, false},
                          {true, 1, 1, false},  {true, 1, 2, true},  {true, 0, 1, false}, {false, 1, 1, true}};
    auto dimming = Make();
    for (const Case& c : cases) {
        schemes.tinted = c.tinted;
        settings.defaultColorSchema = c.setting;
        schemes.current = c.index;
        EXPECT_EQ(dimming->IsDimmingSchemeBeyondDefault(), c.beyond)
            << "tinted " << c.tinted << ", DEFAULTCOLORSCHEMA " << c.setting << ", index " << c.index;
    }
}

class MimicColorTableTest : public ColorDimmingTest {
protected:
    void SetUp() override
    {
        ColorDimmingTest::SetUp();
        settings.useMimicColorTableDimming = 1;
        // Ten schemes, each dimming red a little more.
        SetSchemes({});
        for (uint32_t i = 0; i < 10; ++i)
            schemes.schemes.push_back({Rgb(128 - 10 * i, 128, 128), 0});
        for (uint32_t i = 1; i <= 8; ++i)
            tableRows.push_back(Row(Rgb(i * 16, 0, 0)));
    }
    // The first column, then the replacements numbered 2..7.
    static ColorDimming::ColorTableRow Row(uint32_t color)
    {
        return {color, color + 2, color + 3, color + 4, color + 5, color + 6, color + 7};
    }
};

TEST_F(MimicColorTableTest, RowsAreReadForTheSharedClientInTheirOrder)
{
    auto dimming = Make();
    ASSERT_TRUE(dimming->LoadConfigTables());
    EXPECT_EQ(askedClient, std::make_pair(int32_t{101}, int32_t{1}));
    EXPECT_EQ(dimming->GetColorTable(), tableRows);

    // A read that breaks off keeps the last whole table, and says why; the
    // next whole read replaces it.
    const std::vector<ColorDimming::ColorTableRow> whole = tableRows;
    tableRows.push_back(Row(Rgb(200, 0, 0)));
    tableReadable = false;
    for (const std::size_t readable : {std::size_t{3}, std::size_t{0}}) {
        colorTable.readableRows = readable;
        EXPECT_FALSE(dimming->LoadConfigTables());
        EXPECT_EQ(dimming->GetColorTable(), whole) << readable;
        EXPECT_EQ(dimming->ColorTableError(), "database disk image is malformed");
    }
    tableReadable = true;
    ASSERT_TRUE(dimming->LoadConfigTables());
    EXPECT_TRUE(dimming->ColorTableError().empty());
    EXPECT_EQ(dimming->GetColorTable(), tableRows);

    // Without the setting nothing is read and all is well.
    settings.useMimicColorTableDimming = 0;
    askedClient = {0, 0};
    EXPECT_TRUE(dimming->LoadConfigTables());
    EXPECT_EQ(askedClient, std::make_pair(int32_t{0}, int32_t{0}));
}

TEST_F(MimicColorTableTest, SchemeIndexChoosesTheColumn)
{
    auto dimming = Make();
    ASSERT_TRUE(dimming->LoadConfigTables());
    const uint32_t color = Rgb(48, 0, 0);
    struct Case {
        bool tinted;
        int setting; // DEFAULTCOLORSCHEMA as saved since
        int32_t index;
        uint32_t expected; // 0: dimmed instead
    };
    const Case cases[] = {
        {false, 0, 1, color + 2}, {false, 0, 2, color + 3}, {false, 0, 6, color + 7}, {false, 0, 9, color + 7},
        {true, 1, 1, 0},          {true, 1, 2, color + 2},  {true, 1, 3, color + 3},  {true, 1, 9, color + 7},
        {false, 0, 0, 0},         {true, 0, 1, 0},          {true, 0, 2, color + 2},  {false, 1, 1, color + 2},
        {false, 1, 2, color + 3},
    };
    for (const Case& c : cases) {
        schemes.tinted = c.tinted;
        settings.defaultColorSchema = c.setting;
        schemes.current = c.index;
        const uint32_t expected = c.expected != 0 ? c.expected : dimming->DimColorRef(color);
        EXPECT_EQ(dimming->GetSchemeColor(color), expected)
            << "tinted " << c.tinted << ", DEFAULTCOLORSCHEMA " << c.setting << ", index " << c.index;
    }
    // The dimmed fall-back differs from the table's colour here.
    schemes.current = 1;
    schemes.tinted = true;
    EXPECT_EQ(dimming->GetSchemeColor(color), Rgb(44, 0, 0));
}

TEST_F(MimicColorTableTest, EveryRowOfAnAscendingTableIsFoundAndOthersAreDimmed)
{
    schemes.current = 1;
    schemes.tinted = false;
    for (std::size_t count = 1; count <= tableRows.size(); ++count) {
        const std::vector<ColorDimming::ColorTableRow> all = tableRows;
        tableRows.resize(count);
        auto dimming = Make();
        ASSERT_TRUE(dimming->LoadConfigTables());
        for (const auto& row : tableRows)
            EXPECT_EQ(dimming->GetSchemeColor(row[0]), row[1]) << count << " rows, colour " << row[0];
        for (const uint32_t missing : {Rgb(1, 0, 0), Rgb(20, 0, 0), Rgb(255, 255, 255)})
            EXPECT_EQ(dimming->GetSchemeColor(missing), dimming->DimColorRef(missing)) << count << " rows";
        tableRows = all;
    }
}

// The halving search needs ascending rows, which the table does not keep.
TEST_F(MimicColorTableTest, RowsAreSortedOnReadingSoEveryColourIsFound)
{
    schemes.current = 1;
    schemes.tinted = false;
    const uint32_t high = Rgb(0x30, 0, 0);
    const uint32_t low = Rgb(0x10, 0, 0);
    const uint32_t middle = Rgb(0x20, 0, 0);

    tableRows = {Row(high), Row(low), Row(middle)};
    auto unsorted = Make();
    ASSERT_TRUE(unsorted->LoadConfigTables());
    for (const uint32_t color : {high, low, middle})
        EXPECT_EQ(unsorted->GetSchemeColor(color), color + 2) << color;
    EXPECT_EQ(unsorted->GetSchemeColor(Rgb(0x40, 0, 0)), unsorted->DimColorRef(Rgb(0x40, 0, 0)));

    // An empty row sorts first and turns the search into a linear one.
    tableRows = {Row(high), Row(low), ColorDimming::ColorTableRow{}, Row(middle)};
    auto withEmptyRow = Make();
    ASSERT_TRUE(withEmptyRow->LoadConfigTables());
    for (const uint32_t color : {high, low, middle})
        EXPECT_EQ(withEmptyRow->GetSchemeColor(color), color + 2) << color;
}

TEST_F(MimicColorTableTest, TableIsNotUsedWithoutTheSetting)
{
    auto dimming = Make();
    ASSERT_TRUE(dimming->LoadConfigTables());
    settings.useMimicColorTableDimming = 0;
    schemes.current = 3;
    const uint32_t color = Rgb(48, 0, 0);
    EXPECT_EQ(dimming->GetSchemeColor(color), dimming->DimColorRef(color));
}

TEST_F(ColorDimmingTest, SystemColorsAreReadByNameAndAppliedDimmed)
{
    WriteText(registryPath,
              "[Control Panel\\Colors]\n"
              "Window=128 64 32\n"
              "NewColorName=1 2 3\n"
              "Button Face=10 20 30\n"
              "HilightText=255 255 255\n"
              "Menu=1 2\n"
              "MenuText=1  2 3\n"
              "[Control Panel\\Desktop]\n"
              "Scrollbar=7 7 7\n");
    settings.changeSysColors = 1;
    SetSchemes({{Rgb(128, 128, 128), 0}, {Rgb(64, 64, 64), 1}});
    auto dimming = Make();
    dimming->ReadSystemColors();

    dimming->ApplyDimmedSystemColors();
    ASSERT_EQ(systemColors.calls.size(), 1u);
    EXPECT_EQ(systemColors.LastColorOf(5), Rgb(128, 64, 32));
    EXPECT_EQ(systemColors.LastColorOf(15), Rgb(10, 20, 30));
    EXPECT_EQ(systemColors.LastColorOf(14), Rgb(255, 255, 255));
    // Malformed values and other keys leave their elements alone.
    EXPECT_EQ(systemColors.calls[0].size(), 3u);
    EXPECT_EQ(systemColors.LastColorOf(4), -1);
    EXPECT_EQ(systemColors.LastColorOf(7), -1);
    EXPECT_EQ(systemColors.LastColorOf(0), -1);

    schemes.current = 1;
    dimming->ApplyDimmedSystemColors();
    EXPECT_EQ(systemColors.LastColorOf(5), Rgb(64, 32, 16));

    // Factors of 0 bring back the colours read at start-up.
    schemes.current = 0;
    dimming->ApplyDimmedSystemColors();
    EXPECT_EQ(systemColors.LastColorOf(5), Rgb(128, 64, 32));
    EXPECT_EQ(systemColors.LastColorOf(15), Rgb(10, 20, 30));
}

TEST_F(ColorDimmingTest, SystemColorsStayAloneWithoutTheSetting)
{
    WriteText(registryPath, "[Control Panel\\Colors]\nWindow=128 64 32\n");
    settings.changeSysColors = 0;
    auto dimming = Make();
    dimming->ReadSystemColors();
    EXPECT_EQ(dimming->GetSystemColor(26), Rgb(128, 64, 32));
    dimming->ApplyDimmedSystemColors();
    EXPECT_TRUE(systemColors.calls.empty());
}

TEST_F(ColorDimmingTest, NoColourSettingsLeaveTheDisplayAlone)
{
    WriteText(registryPath, "[Control Panel\\Desktop]\nWallpaper=none\n");
    settings.changeSysColors = 1;
    auto dimming = Make();
    dimming->ReadSystemColors();
    dimming->ApplyDimmedSystemColors();
    EXPECT_TRUE(systemColors.calls.empty());
}

double ColorRefContrast(uint32_t first, int64_t second)
{
    return Drawing::TextContrast::Ratio(Drawing::TextContrast::LuminanceOfColorRef(first),
                                        Drawing::TextContrast::LuminanceOfColorRef(static_cast<uint32_t>(second)));
}

// A desktop that keeps no colour settings of the user's (any but Windows):
// its own colours are the ones dimmed, so that a night scheme darkens every
// dialog, its texts still reading on their faces; the day brings them back.
TEST_F(ColorDimmingTest, WithoutColourSettingsTheDesktopsOwnColoursAreDimmed)
{
    WriteText(registryPath, "[Control Panel\\Desktop]\nWallpaper=none\n");
    systemColors.desktop = {{5, Rgb(255, 255, 255)}, {15, Rgb(240, 240, 240)}, {8, Rgb(0, 0, 0)},
                            {18, Rgb(0, 0, 0)},      {13, Rgb(0, 120, 215)},   {14, Rgb(255, 255, 255)}};
    settings.changeSysColors = 1;
    SetSchemes({{Rgb(128, 128, 128), 0}, {Rgb(16, 16, 16), 1}});
    auto dimming = Make();
    dimming->ReadSystemColors();
    schemes.current = 1;
    dimming->ApplyDimmedSystemColors();
    ASSERT_EQ(systemColors.calls.size(), 1u);
    for (const int32_t face : {5, 15})
        EXPECT_LT(Drawing::TextContrast::LuminanceOfColorRef(static_cast<uint32_t>(systemColors.LastColorOf(face))),
                  0.05)
            << face;
    struct Pair {
        int32_t text;
        int32_t face;
    };
    for (const Pair pair : {Pair{8, 5}, Pair{8, 15}, Pair{18, 15}, Pair{14, 13}}) {
        ASSERT_NE(systemColors.LastColorOf(pair.text), -1) << pair.text;
        EXPECT_GE(ColorRefContrast(static_cast<uint32_t>(systemColors.LastColorOf(pair.text)),
                                   systemColors.LastColorOf(pair.face)),
                  4.5)
            << pair.text << " on " << pair.face;
    }

    schemes.current = 0;
    dimming->ApplyDimmedSystemColors();
    for (const auto& [element, color] : systemColors.desktop)
        EXPECT_EQ(systemColors.LastColorOf(element), color) << element;
}

// A disabled text (a setting the user may see but not change) reads on the
// faces it is drawn on in every scheme, the day's included, and still reads
// fainter than the enabled texts beside it.
TEST_F(ColorDimmingTest, DisabledTextsReadOnTheirFacesInEveryScheme)
{
    WriteText(registryPath, "[Control Panel\\Desktop]\nWallpaper=none\n");
    systemColors.desktop = {{5, Rgb(255, 255, 255)},
                            {15, Rgb(239, 239, 239)},
                            {8, Rgb(0, 0, 0)},
                            {18, Rgb(0, 0, 0)},
                            {17, Rgb(190, 190, 190)}};
    settings.changeSysColors = 1;
    SetSchemes({{Rgb(128, 128, 128), 0}, {Rgb(70, 70, 70), 0}, {Rgb(32, 16, 16), 1}});
    auto dimming = Make();
    dimming->ReadSystemColors();
    struct Pair {
        int32_t disabled;
        int32_t enabled;
        int32_t face;
    };
    for (const int32_t scheme : {0, 1, 2}) {
        schemes.current = scheme;
        dimming->ApplyDimmedSystemColors();
        for (const Pair pair : {Pair{17, 8, 5}, Pair{17, 18, 15}}) {
            SCOPED_TRACE("scheme " + std::to_string(scheme) + ", face " + std::to_string(pair.face));
            ASSERT_NE(systemColors.LastColorOf(pair.disabled), -1);
            const int64_t face = systemColors.LastColorOf(pair.face);
            const double disabled
                = ColorRefContrast(static_cast<uint32_t>(systemColors.LastColorOf(pair.disabled)), face);
            const double enabled
                = ColorRefContrast(static_cast<uint32_t>(systemColors.LastColorOf(pair.enabled)), face);
            EXPECT_GE(disabled, 4.5);
            EXPECT_LT(disabled, 7.0);
            EXPECT_LT(disabled, enabled);
        }
    }
}

// The desktop's colours as the program reads them: each element from its
// palette role.
TEST(QtPaletteSystemColorsTest, ElementsAreReadFromTheirPaletteRoles)
{
    QPalette palette(QColor(200, 200, 200));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(128, 64, 32));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(1, 2, 3));
    uint32_t color = 0;
    ASSERT_TRUE(QtPaletteSystemColors::ColorOf(palette, 5, color));
    EXPECT_EQ(color, Rgb(128, 64, 32));
    ASSERT_TRUE(QtPaletteSystemColors::ColorOf(palette, 17, color));
    EXPECT_EQ(color, Rgb(1, 2, 3));
    // The desktop background has no role here.
    EXPECT_FALSE(QtPaletteSystemColors::ColorOf(palette, 1, color));
}

TEST_F(ColorDimmingTest, DimmingSettingIsReadWithoutWritingIt)
{
    auto dimming = Make();
    EXPECT_EQ(*dimming->ReadDimmingSetting(), 0);
    EXPECT_FALSE(std::filesystem::exists(ini->FilePath()));
    ASSERT_TRUE(ini->WriteProfileInt("Settings", "DIMMING", 3));
    EXPECT_EQ(*dimming->ReadDimmingSetting(), 3);
}

TEST_F(ColorDimmingTest, JobNameColourIsDimmedWhenAsked)
{
    JobMessageList message{};
    message.colour = static_cast<int32_t>(Rgb(200, 100, 50));
    language.SetJobMessage(message);
    SetSchemes({{Rgb(128, 128, 128), 0}, {Rgb(64, 64, 64), 0}});
    schemes.current = 1;
    auto dimming = Make();
    EXPECT_EQ(dimming->GetDimmedColorOrRaw(false), Rgb(200, 100, 50));
    EXPECT_EQ(dimming->GetDimmedColorOrRaw(true), Rgb(100, 50, 25));
}

class BacklightSoundTest : public ColorDimmingTest {
protected:
    void SetUp() override
    {
        ColorDimmingTest::SetUp();
        settings.waveFile = "horn.wav";
        settings.waveFileBacklightOff = "off.wav";
        settings.waveFileBacklightOn = "on.wav";
        SetSchemes({{Rgb(128, 128, 128), 0}, {Rgb(64, 64, 64), 1}, {Rgb(32, 32, 32), 1}, {Rgb(96, 96, 96), 0}});
    }
};

TEST_F(BacklightSoundTest, OnlyAChangedBacklightFlagPlays)
{
    auto dimming = Make();
    dimming->PlaySchemeChangeSound(); // day: backlight on as before
    for (const int32_t index : {1, 2, 3, 0}) {
        schemes.current = index;
        dimming->PlaySchemeChangeSound();
    }
    EXPECT_EQ(sound.Events(), (std::vector<std::string>{"play off.wav", "play on.wav"}));
}

// Over a sounding local horn the horn's owner plays the backlight sound,
// and the horn's stop ends both; with the horn silent it plays as usual.
TEST_F(BacklightSoundTest, OverASoundingHornTheHornsOwnerPlaysTheSound)
{
    settings.operateLocalHorn = 1;
    for (const bool sounding : {true, false}) {
        SCOPED_TRACE(sounding);
        mainFrame.hornSounding = sounding;
        mainFrame.playedOverHorn.clear();
        schemes.current = 0;
        auto dimming = Make();
        schemes.current = 1;
        dimming->PlaySchemeChangeSound();
        EXPECT_EQ(mainFrame.playedOverHorn,
                  sounding ? std::vector<std::string>{"off.wav"} : std::vector<std::string>{});
    }
    EXPECT_EQ(sound.Events(), (std::vector<std::string>{"play off.wav"}));
}

TEST(QtPaletteSystemColorsTest, ElementsSetTheirPaletteRoles)
{
    const int32_t elements[] = {17, 5, 8, 15, 1};
    const uint32_t colors[] = {Rgb(1, 1, 1), Rgb(128, 64, 32), Rgb(2, 2, 2), Rgb(3, 3, 3), Rgb(4, 4, 4)};
    const QPalette before(QColor(200, 200, 200));
    const QPalette palette = QtPaletteSystemColors::BuildPalette(before, elements, colors);
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base), QColor(128, 64, 32));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Text), QColor(2, 2, 2));
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::WindowText), QColor(2, 2, 2));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), QColor(3, 3, 3));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Button), QColor(3, 3, 3));
    // Grey text is the disabled text, whatever order the elements come in.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), QColor(1, 1, 1));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(1, 1, 1));
    // The desktop has no role here.
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Highlight),
              before.color(QPalette::Active, QPalette::Highlight));
}

} // namespace
