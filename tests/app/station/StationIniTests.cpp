/*
 * Checks the station's INI file from its name to its exact bytes: default sections, keys added by
 * reading, value rules, and writes that reach the other screens' files. Each test starts in its
 * own folder, places or creates PC1_ZENTAVIAL.INI there, works on it through StationIni and
 * compares the text left on disk. StationSettings takes part where start-up's two loading phases
 * complete the file. The order is defaults first, then Load, then LoadSecondPhase.
 */
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"

#include "SystemUtilities/CQORLog.h"
#include "TestSupport/FileReplacementWatch.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/LoggedLines.h"
#include "app/AppTestFolder.h"

#include <algorithm>
#include <cstdlib>

namespace {

class StationIniTest : public AppTestFolder {
protected:
    // Every call builds a new object on the same folder, so what two of them have in common is the
    // file on disk.
    StationIni Ini(int screen = 1) { return StationIni(_dir, "PC1", screen); }
    // ZV_UPDATE_GOLDEN=1 rewrites a golden file instead of comparing.
    void ExpectGolden(const std::filesystem::path& file, const std::string& golden)
    {
        // The golden file is rewritten before the comparison reads it, so a run with the variable
        // set refreshes the expected text instead of testing against the old one.
        if (std::getenv("ZV_UPDATE_GOLDEN"))
            WriteText(DataPath(golden), ReadText(file));
        EXPECT_EQ(ReadText(file), ReadText(DataPath(golden))) << golden;
    }
};

TEST_F(StationIniTest, NamesFollowTheScreenInstance)
{
    EXPECT_EQ(StationIni::FileNameFor("PC1", 1), "PC1_ZENTAVIAL.INI");
    EXPECT_EQ(StationIni::FileNameFor("PC1", 2), "PC1_ZENTAVIAL2.INI");
    EXPECT_EQ(StationIni::FileNameFor("PC1", 3), "PC1_ZENTAVIAL3.INI");
    EXPECT_EQ(StationIni::ClientNameFor("PC1", 1), "PC1/SCREEN1");
    EXPECT_EQ(StationIni::ClientNameFor("PC1", 3), "PC1/SCREEN3");
    EXPECT_EQ(Ini(2).FilePath(), _dir / "PC1_ZENTAVIAL2.INI");
}

// A new station gets the header and the seven default sections; start-up's
// reading then adds every key it reads that the blocks lack. Each of these
// steps replaces the file once, however many values it adds.
TEST_F(StationIniTest, FreshStationMatchesGoldenFiles)
{
    StationIni ini = Ini();
    // The watch must exist before the first write. Each Take gives the replacements since the
    // previous Take, which is why three steps in a row each expect 1 and the second start expects
    // 0.
    TestSupport::FileReplacementWatch replacements(ini.FilePath());
    ASSERT_TRUE(replacements.IsWatching());
    ASSERT_TRUE(ini.WriteDefaultIniSections());
    ExpectGolden(ini.FilePath(), "fresh_station.ini");
    EXPECT_EQ(replacements.Take(), 1) << "defaults";

    StationSettings settings;
    settings.Load(ini);
    EXPECT_EQ(replacements.Take(), 1) << "first phase";
    settings.LoadSecondPhase(ini);
    EXPECT_EQ(replacements.Take(), 1) << "second phase";
    ExpectGolden(ini.FilePath(), "fresh_station_after_startup.ini");

    // A second start changes nothing.
    const std::string before = ReadText(ini.FilePath());
    ASSERT_TRUE(ini.WriteDefaultIniSections());
    StationSettings again;
    again.Load(ini);
    again.LoadSecondPhase(ini);
    EXPECT_EQ(ReadText(ini.FilePath()), before);
    EXPECT_EQ(replacements.Take(), 0);
}

TEST_F(StationIniTest, ExistingSectionIsLeftAndCompletedByReading)
{
    // The default writer works by whole sections. [Settings] is present with one key, so it is
    // left as it is and CFGICONAPP is not added, while the missing [Permissions] is written after
    // it.
    WriteText(_dir / "PC1_ZENTAVIAL.INI", "INI File ZENTAVIAL: PC1\r\n\r\n[Settings]\r\nREFRESHTIME=50\r\n\r\n");
    StationIni ini = Ini();
    ASSERT_TRUE(ini.WriteDefaultIniSections());
    const std::string afterDefaults = ReadText(ini.FilePath());
    EXPECT_EQ(afterDefaults.find("CFGICONAPP"), std::string::npos);
    ASSERT_NE(afterDefaults.find("[Settings]\r\nREFRESHTIME=50\r\n\r\n[Permissions]\r\n"), std::string::npos);

    StationSettings settings;
    settings.Load(ini);
    // The file says 50 but the setting becomes 100. The last check still finds 50 on disk, so the
    // raised value lives in memory only.
    EXPECT_EQ(settings.refreshTime, 100);
    const std::string text = ReadText(ini.FilePath());
    // Missing keys join the section in place, before the blank separator line.
    EXPECT_EQ(text.find("[Settings]\r\nREFRESHTIME=50\r\nDEFAULTCOLORSCHEMA=1\r\nCHANGESYSTEMMENUFONT=1\r\n"),
              afterDefaults.find("[Settings]"));
    // The blank line before [Permissions] marks the end of the section, so a smaller position
    // proves the key went inside it. A missing key gives npos, which fails the comparison too.
    const std::size_t settingsEnd = text.find("\r\n\r\n[Permissions]");
    EXPECT_LT(text.find("ENABLEMIMICFOLDERSYNCLOG=0"), settingsEnd);
    EXPECT_EQ(*ini.GetProfileString("Settings", "REFRESHTIME", "", false), "50");
}

TEST_F(StationIniTest, GettersFollowTheProfileRules)
{
    // BIG is 2^32 + 1, of which an integer read keeps the low 32 bits: 1. WORD and EMPTY read as 0
    // and not as the default 7, because the default is for missing keys only.
    WriteText(_dir / "PC1_ZENTAVIAL.INI",
              "[S]\r\nBIG=4294967297\r\nNEG=-5\r\nWORD=abc\r\nEMPTY=\r\nLONG=" + std::string(300, 'x') + "\r\n");
    // The reads are repeated with a new object under each locale the helper sets, since the
    // answers must not depend on it.
    TestSupport::ForEachTextFormLocale([&] {
        StationIni ini = Ini();
        EXPECT_EQ(*ini.GetProfileInt("S", "BIG", 7), 1);
        EXPECT_EQ(*ini.GetProfileInt("S", "NEG", 7), -5);
        EXPECT_EQ(*ini.GetProfileInt("S", "WORD", 7), 0);
        EXPECT_EQ(*ini.GetProfileInt("S", "EMPTY", 7), 0);
        EXPECT_EQ(*ini.GetProfileString("S", "EMPTY", "dflt", true), "");
        EXPECT_EQ(*ini.GetProfileString("S", "LONG", "", false), std::string(254, 'x'));
        // Taken just before the two lookups of a missing key, which give their default without
        // adding the key to the file.
        const std::string before = ReadText(ini.FilePath());
        EXPECT_EQ(*ini.GetProfileIntNoWrite("S", "ABSENT"), 0);
        EXPECT_EQ(*ini.GetProfileString("S", "ABSENT", "d", false), "d");
        EXPECT_EQ(ReadText(ini.FilePath()), before);
    });
    StationIni ini = Ini();
    // A missing key is added with its default. The file gets all digits of the 64-bit number,
    // while the returned value is cut to 32 bits, so 4294967297 is stored and 1 comes back.
    EXPECT_EQ(*ini.GetProfileInt("S", "NEWINT", 4294967297LL), 1);
    EXPECT_EQ(*ini.GetProfileString("S", "NEWINT", "", false), "4294967297");
    EXPECT_EQ(*ini.GetProfileStringDefault("S", "NEWTEXT", "t", true), "t");
    EXPECT_EQ(*ini.GetProfileString("S", "NEWTEXT", "", false), "t");
    // Outside the 32-bit range, so the text read back shows that writing does not cut the number.
    ASSERT_TRUE(ini.WriteProfileInt("S", "W", -9000000000LL));
    EXPECT_EQ(*ini.GetProfileString("S", "W", "", false), "-9000000000");
    ASSERT_TRUE(ini.DeleteProfileKey("S", "W"));
    EXPECT_EQ(*ini.GetProfileString("S", "W", "gone", false), "gone");
}

// The 254-character limit counts UTF-16 units, like the profile functions'
// buffer, and never leaves half a character behind.
TEST_F(StationIniTest, LongValuesAreCutByCharacters)
{
    const std::string e = "\xC3\xA9";
    const std::string smile = "\xF0\x9F\x98\x80";
    // 300 characters of two bytes each, and each is one UTF-16 unit. The cut keeps 254 characters,
    // which are 508 bytes; a limit counted in bytes would keep only 127.
    std::string twoByte;
    for (int i = 0; i < 300; ++i)
        twoByte += e;
    // The last character needs two UTF-16 units, numbers 254 and 255. The limit would split it, so
    // it is dropped whole and 253 characters remain.
    const std::string straddling = std::string(253, 'x') + smile;
    WriteText(_dir / "PC1_ZENTAVIAL.INI", "[S]\r\nTWOBYTE=" + twoByte + "\r\nPAIR=" + straddling + "\r\n");
    StationIni ini = Ini();
    EXPECT_EQ(*ini.GetProfileString("S", "TWOBYTE", "", false), twoByte.substr(0, 254 * e.size()));
    EXPECT_EQ(*ini.GetProfileString("S", "PAIR", "", false), std::string(253, 'x'));
}

TEST_F(StationIniTest, AllScreensWriterReachesTheOtherInstances)
{
    struct Case {
        int screen;
        bool enabled;
        std::vector<std::string> written;
    };
    // The calling screen's own file is in none of the lists: the writer serves the other two
    // screens only, and none when it is not enabled.
    const Case cases[] = {
        {1, false, {}},
        {1, true, {"PC1_ZENTAVIAL2.INI", "PC1_ZENTAVIAL3.INI"}},
        {2, true, {"PC1_ZENTAVIAL.INI", "PC1_ZENTAVIAL3.INI"}},
        {3, true, {"PC1_ZENTAVIAL.INI", "PC1_ZENTAVIAL2.INI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // The folder is emptied for each case, because its listing afterwards is the proof of
        // which files were written.
        for (const auto& entry : std::filesystem::directory_iterator(_dir))
            std::filesystem::remove(entry.path());
        StationIni ini = Ini(c.screen);
        ini.WriteProfileIntAllScreens("Settings", "DIMMING", 3, c.enabled);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(_dir))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.written);
        // A file created this way holds just the section and the key, without the header line of a
        // new station.
        for (const std::string& name : files)
            EXPECT_EQ(ReadText(_dir / name), "[Settings]\r\nDIMMING=3\r\n");
    }
}

// Another screen's INI that cannot be written (a folder in its place) is
// said in the diagnostic log and in the answer; the one that can is written.
TEST_F(StationIniTest, AnotherScreensIniNotWrittenIsLogged)
{
    const std::filesystem::path logs = _dir / "logs";
    std::filesystem::create_directories(logs);
    // The log path is shared by the whole process, so it is remembered here and put back before
    // the results are examined.
    const std::filesystem::path before = CQORLog::LogPath();
    CQORLog::SetLogPath(logs);
    // A folder with this name makes the write fail whatever rights the account has, which file
    // permissions would not do for root.
    std::filesystem::create_directories(_dir / "PC1_ZENTAVIAL3.INI");
    StationIni ini = Ini(1);
    // One failure makes the whole answer false, yet screen 2's file is still written.
    EXPECT_FALSE(ini.WriteProfileIntAllScreens("Settings", "DIMMING", 3, true));
    CQORLog::SetLogPath(before);
    EXPECT_EQ(ReadText(_dir / "PC1_ZENTAVIAL2.INI"), "[Settings]\r\nDIMMING=3\r\n");
    std::string logged;
    for (const std::string& line : TestSupport::LoggedLines(logs))
        logged += line + "\n";
    EXPECT_NE(logged.find("PC1_ZENTAVIAL3.INI"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("PC1_ZENTAVIAL2.INI"), std::string::npos) << logged;
}

// The first usable entry wins. CLIENT05 has the right name but the address NONE, so it is passed
// over; CLIENT09 matches because names are compared without regard to case; the exact match in
// CLIENT12 comes too late.
TEST_F(StationIniTest, ServerAndClientEntries)
{
    WriteText(_dir / "PC1_ZENTAVIAL.INI",
              "[ServerConnection]\r\nCLIENT05_IP=NONE\r\nCLIENT05_NAME=pc1\r\n"
              "CLIENT09_IP=10.0.0.9\r\nCLIENT09_NAME=Pc1\r\nCLIENT12_IP=10.0.0.12\r\nCLIENT12_NAME=PC1\r\n");
    StationIni ini = Ini();
    const StationIni::ClientEntry client = *ini.FindClientEntry();
    EXPECT_TRUE(client.found);
    EXPECT_EQ(client.name, "Pc1");
    EXPECT_EQ(client.address, "10.0.0.9");
    // The search reads every pair, even after a match, and reading adds missing keys: 32 names and
    // 32 addresses make 64 entries.
    EXPECT_EQ(IniFile(ini.FilePath()).ReadSection("ServerConnection")->size(), 64u) << "all 32 pairs are added";

    ini.WriteServerEntry("MAINSERVER", "SRV", "10.0.0.1");
    const StationIni::ServerEntry main = *ini.ReadServerEntry("MAINSERVER");
    EXPECT_EQ(main.name, "SRV");
    EXPECT_EQ(main.address, "10.0.0.1");
    // Empty text and NONE in any case both mean that no address is set, the rule that ruled out
    // CLIENT05 above.
    EXPECT_FALSE(StationIni::IsAddressSet(""));
    EXPECT_FALSE(StationIni::IsAddressSet("None"));
    EXPECT_TRUE(StationIni::IsAddressSet("10.0.0.1"));
}

} // namespace
