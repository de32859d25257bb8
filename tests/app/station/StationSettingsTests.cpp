#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"

#include "TestSupport/FailingIniReads.h"
#include "TestSupport/FileOpenCount.h"
#include "app/AppTestFolder.h"

#include <chrono>

#include <set>

namespace {

class StationSettingsTest : public AppTestFolder {
protected:
    // Loads the settings from a station INI holding the given lines.
    StationSettings LoadFrom(const std::string& lines)
    {
        WriteText(_dir / "PC1_ZENTAVIAL.INI", lines);
        StationIni ini(_dir, "PC1", 1);
        StationSettings settings;
        settings.Load(ini);
        return settings;
    }
};

TEST_F(StationSettingsTest, ClampsAndRules)
{
    struct Case {
        const char* ini;
        int StationSettings::*member;
        int expected;
    };
    const Case cases[] = {
        {"[Settings]\nREFRESHTIME=50\n", &StationSettings::refreshTime, 100},
        {"[Settings]\nREFRESHTIME=99999\n", &StationSettings::refreshTime, 30000},
        {"[Settings]\nREFRESHTIME=4294967297\n", &StationSettings::refreshTime, 100},
        {"[Settings]\nREFRESHTIME=abc\n", &StationSettings::refreshTime, 100},
        {"[ServerConnection]\nPING_TIMEOUT=10\n", &StationSettings::pingTimeout, 250},
        {"[ServerConnection]\nDCOM_TIMEOUT=999999\n", &StationSettings::dcomTimeout, 120000},
        {"[Settings]\nMIMICREFRESHTIME=10\n", &StationSettings::mimicRefreshTime, 50},
        {"[Settings]\nMIMICREFRESHTIME=40000\n", &StationSettings::mimicRefreshTime, 30000},
        {"[Settings]\nPINGTRIES=1\n", &StationSettings::pingTries, 2},
        {"[Settings]\nPINGTRIES=500\n", &StationSettings::pingTries, 100},
        {"[Settings]\nREFRESHTIMECAROUSEL=100\n", &StationSettings::refreshTimeCarousel, 100},
        {"[Settings]\nREFRESHTIMECAROUSEL=101\n", &StationSettings::refreshTimeCarousel, 2},
        {"[Settings]\nREFRESHTIMECAROUSEL=2500\n", &StationSettings::refreshTimeCarousel, 3},
        {"[Settings]\nREFRESHTIMECAROUSEL=0\n", &StationSettings::refreshTimeCarousel, 2},
        {"[Settings]\nREFRESHTIMECAROUSEL=1\n", &StationSettings::refreshTimeCarousel, 2},
        // No idle time at all would log each login out at once: the default.
        {"[Settings]\nMAXSESSIONIDLETIMEOUT=0\n", &StationSettings::maxSessionIdleTimeout, 3600},
        {"[Settings]\nMAXSESSIONIDLETIMEOUT=-5\n", &StationSettings::maxSessionIdleTimeout, 3600},
        {"[Settings]\nMAXSESSIONIDLETIMEOUT=5\n", &StationSettings::maxSessionIdleTimeout, 5},
        {"[Permissions]\nREFRESHTIMEPASSWORDACK=999\n", &StationSettings::refreshTimePasswordAck, 999},
        {"[Permissions]\nREFRESHTIMEPASSWORDACK=1000\n", &StationSettings::refreshTimePasswordAck, 2},
        {"[Permissions]\nREFRESHTIMEPASSWORDACK=2600\n", &StationSettings::refreshTimePasswordAck, 3},
        {"[Permissions]\nREFRESHTIMECHANGESETUPCHANNEL=2600\n", &StationSettings::refreshTimeChangeSetupChannel, 3},
        {"[Permissions]\nALLOWCALL=1\nCALLFROM=5\n", &StationSettings::callFrom, 5},
        {"[Permissions]\nALLOWCALL=0\nCALLFROM=5\n", &StationSettings::callFrom, 8},
        {"[Settings]\nUSEMPCEASPANEL=1\n[Permissions]\nALLOWCALL=1\nCALLFROM=5\n", &StationSettings::callFrom, 8},
        {"[Permissions]\nALLOWCALL=1\nCALLFROM=9\n", &StationSettings::callFrom, 0},
        {"[Permissions]\nALLOWCALL=0\nCALLFROM=9\n", &StationSettings::callFrom, 8},
        {"[Settings]\nUSEBOTTOMBARONFSM=1\n", &StationSettings::useBottomBarOnFsm, 0},
        {"[Settings]\nUSEBUTTOMBARSONFSM=1\nUSEBOTTOMBARONFSM=1\n", &StationSettings::useBottomBarOnFsm, 1},
        {"[Settings]\nUSEBUTTOMBARSONFSM=1\nUSEBUTTOMBARSONFSMTIMER=1\nUSETOPDLGBARONFSM=1\n",
         &StationSettings::useTopDlgBarOnFsm, 0},
        {"[ServerConnection]\nINDEPENDENT_SERVERS_SWITCH_CHANNEL=12\n",
         &StationSettings::independentServersSwitchChannel, 0},
        {"[ServerConnection]\nINDEPENDENT_SERVERS_LOGIN=1\nINDEPENDENT_SERVERS_SWITCH_CHANNEL=12\n",
         &StationSettings::independentServersSwitchChannel, 12},
        {"", &StationSettings::splashBackgroundColor, 2631206},
        {"", &StationSettings::minimumReactivateMimicMs, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        EXPECT_EQ(LoadFrom(c.ini).*c.member, c.expected);
    }
}

// The installation's global horns: all four unless the station names them,
// and the key is never written into the file.
TEST_F(StationSettingsTest, TheGlobalHornsOfTheInstallation)
{
    const struct {
        const char* ini;
        int mask;
    } cases[] = {
        {"", 0xF},
        {"[Settings]\nGLOBALHORNMASK=5\n", 0x5},
        {"[Settings]\nGLOBALHORNMASK=0\n", 0},
        {"[Settings]\nGLOBALHORNMASK=19\n", 0x3},
        {"[Settings]\nGLOBALHORNMASK=-1\n", 0xF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        EXPECT_EQ(LoadFrom(c.ini).globalHornMask, c.mask);
    }
    LoadFrom("");
    EXPECT_TRUE(IniFile(_dir / "PC1_ZENTAVIAL.INI").Find("Settings", "GLOBALHORNMASK").IsAbsent());
}

TEST_F(StationSettingsTest, WriteBackOnlyWhereTheRuleSays)
{
    const StationSettings settings
        = LoadFrom("[Settings]\nREFRESHTIME=50\nPINGTRIES=500\nCFGICONICON=\nCOREAFFINITY=  0,1 \n");
    EXPECT_EQ(settings.cfgIconIcon, "Icons\\osk.ico");
    EXPECT_EQ(settings.coreAffinity, "0,1");
    const IniFile ini(_dir / "PC1_ZENTAVIAL.INI");
    EXPECT_EQ(*ini.GetString("Settings", "REFRESHTIME", ""), "50");
    EXPECT_EQ(*ini.GetString("Settings", "PINGTRIES", ""), "100");
    EXPECT_EQ(*ini.GetString("Settings", "CFGICONICON", ""), "Icons\\osk.ico");
    // Colour keys are written back although start-up does not use them.
    EXPECT_EQ(*ini.GetString("Settings", "EXTINVNIGHTRGB", ""), "-80,-90,-90,0");
    EXPECT_EQ(*ini.GetString("Settings", "DIMMING", ""), "1");
    // Read only in independent-servers mode, so never written here.
    EXPECT_TRUE(ini.Find("ServerConnection", "INDEPENDENT_SERVERS_STATUS_CHANNEL").IsAbsent());
    EXPECT_TRUE(ini.Find("Settings", "FORCECURSORONSTART").IsAbsent());
}

// A station INI of a megabyte (a long section of other keys) is read once
// for the whole load with its write-backs, not once per key: start-up took
// seconds before, for a file of 18 MB minutes.
TEST_F(StationSettingsTest, LoadReadsALargeIniOnce)
{
    std::string text = "[Settings]\r\nREFRESHTIME=700\r\n";
    while (text.size() < 1024 * 1024)
        text += "OTHER" + std::to_string(text.size()) + "=a value the program does not read\r\n";
    text += "[ServerConnection]\r\nPING_TIMEOUT=400\r\n";
    const std::filesystem::path path = _dir / "PC1_ZENTAVIAL.INI";
    WriteText(path, text);
    // As a station INI is at start-up: last changed long ago.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(1));
    TestSupport::FileOpenCount opens(path);
    ASSERT_TRUE(opens.IsWatching());
    StationIni ini(_dir, "PC1", 1);
    StationSettings settings;
    settings.Load(ini);
    EXPECT_LE(opens.Take(), 2);
    EXPECT_EQ(settings.refreshTime, 700);
    EXPECT_EQ(settings.pingTimeout, 400);
    const IniFile written(path);
    EXPECT_EQ(*written.GetString("Settings", "PINGTRIES", ""), "20");
    EXPECT_EQ(*written.GetString("Settings", "DIMMING", ""), "1");
}

TEST_F(StationSettingsTest, ListsAndStoredSpellings)
{
    const StationSettings settings
        = LoadFrom("[Permissions]\nRESETGLOBALHORN3=1\nSTOPHORN3CHANNEL=33\nSTOPHORNONECHANNEL=11\n"
                   "[Joystick]\nBUTTON_12=112\nDIAGNOSTIC_CHANNEL=9\n[GeneralPage]\nGENPAGEMENUEXIT=0\n");
    EXPECT_EQ(settings.resetGlobalHorn, (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(settings.stopHornChannel, (std::vector<int>{11, 0, 33, 0}));
    EXPECT_EQ(settings.joystickButtonChannels[11], 112);
    EXPECT_EQ(settings.joystickAxisChannels[8], 9);
    EXPECT_EQ(settings.generalPageMenu.back(), 0);
    EXPECT_EQ(settings.generalPageMenu.front(), 1);
    EXPECT_EQ(settings.dpKeyboardCalibration, (std::vector<int>{62, 148, 65, 152, 37, 173}));
    EXPECT_EQ(settings.startPage, "ALARMPAGE");
}

// Every key appears once per section, and every row stores somewhere except
// the colour texts that are read only for their write-back.
// A key the file could not give is named, its member left as it was; read
// again once the file reads, it takes the file's value, its rule applied,
// and is named no more. Reading again reads nothing else.
TEST_F(StationSettingsTest, WhatTheFileCouldNotGiveIsNamedAndReadAgain)
{
    WriteText(_dir / "PC1_ZENTAVIAL.INI",
              "[Settings]\nDEFAULTCOLORSCHEMA=2\nCLUSTERNAME=CLUSTER_A\nGLOBALHORNMASK=5\n"
              "[Permissions]\nALLOWCALL=1\nCALLFROM=3\n");
    TestSupport::FailingIniReads io;
    StationIni ini(_dir, "PC1", 1, io);
    StationSettings settings;
    settings.defaultColorSchema = 7;
    settings.Load(ini);
    EXPECT_EQ(settings.defaultColorSchema, 7);
    EXPECT_EQ(settings.globalHornMask, StationSettings::kAllGlobalHorns);
    for (const char* key : {"SETTINGS/DEFAULTCOLORSCHEMA", "SETTINGS/CLUSTERNAME", "SETTINGS/GLOBALHORNMASK",
                            "PERMISSIONS/ALLOWCALL", "PERMISSIONS/CALLFROM"})
        EXPECT_TRUE(settings.unreadKeys.contains(key)) << key;

    // Still unreadable: nothing changes.
    settings.ReadAgainWhatWasNotRead(ini);
    EXPECT_EQ(settings.defaultColorSchema, 7);
    EXPECT_TRUE(settings.unreadKeys.contains("SETTINGS/DEFAULTCOLORSCHEMA"));

    io.failing = false;
    settings.refreshTime = 4321; // set while running, read before: stays
    settings.unreadKeys.erase("SETTINGS/REFRESHTIME");
    settings.ReadAgainWhatWasNotRead(ini);
    EXPECT_TRUE(settings.unreadKeys.empty());
    EXPECT_EQ(settings.defaultColorSchema, 2);
    EXPECT_EQ(settings.clusterName, "CLUSTER_A");
    EXPECT_EQ(settings.globalHornMask, 5);
    EXPECT_EQ(settings.allowCall, 1);
    EXPECT_EQ(settings.callFrom, 3);
    EXPECT_EQ(settings.refreshTime, 4321);
}

TEST(StationSettingsCatalogue, RowsAreConsistent)
{
    std::set<std::string> seen;
    for (const StationSettings::Row& row : StationSettings::Catalogue()) {
        EXPECT_TRUE(seen.insert(row.section + "/" + row.key).second) << row.key;
        const bool stores = row.intMember || row.textMember || row.listMember;
        const bool colourText = row.kind == StationSettings::Kind::Text && row.key.ends_with("RGB");
        EXPECT_TRUE(stores != colourText) << row.key;
    }
}

} // namespace
