// The Clustering/Panel-PC and General Page Permissions pages of the Client
// Properties sheet.

#include "PageControls.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"
#include "connection/LocalDevices/IPanelPcDevice.h"
#include "dialogs/properties/CAccessSheetClustering.h"
#include "dialogs/properties/CAccessSheetGeneralPage.h"
#include "dialogs/properties/PageSaveRecorder.h"
#include "dialogs/properties/SheetControls.h"
#include "dialogs/properties/StationProfileWriter.h"
#include "platform/HeadlessMessageBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class CountingPanelPc : public IPanelPcDevice {
public:
    void SetHornOutput(int32_t) override {}
    void SetDimming(int32_t) override {}
    int32_t GetHornOutput() const override { return 0; }
    int32_t GetDimming() const override { return 0; }
    int32_t GetDigitalInput1() const override { return 0; }
    int32_t GetDigitalInput2() const override { return 0; }
    void Start() override { ++starts; }
    // Reports success, so the page sees a link that stopped as asked.
    bool Stop() override
    {
        ++stops;
        return true;
    }
    int starts = 0;
    int stops = 0;
};

using PageControls::Control;
using PageControls::Retype;

TEST(CAccessSheetClustering, ClusterNameSetsTheFlagAndIsWrittenAsTyped)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* typed;
        int flag;
    };
    // The flag is 0 for an empty name and for the whole word NONE in either case. "nonesuch" only
    // begins with it and therefore counts as a cluster name.
    const Case cases[] = {{"NONE", 0}, {"none", 0}, {"", 0}, {"Bridge", 1}, {"nonesuch", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const RequiredLevelTable levels = PageLevels();
        StationSettings settings;
        settings.clusterName = "Engine";
        // Starting from 1 makes the three cases that expect 0 depend on the save really changing
        // the flag.
        settings.clusterFlag = 1;
        platform::HeadlessMessageBox box;
        // The page accepts a null device. No channel changes in this test, so there is no link to
        // start or stop.
        CAccessSheetClustering page(levels, settings, nullptr, box);
        page.SetUserLevel(kEditingLevel);
        page.Load();
        page.show();
        Retype(Control<QLineEdit>(page, CAccessSheetClustering::kNameEdit), QString::fromLatin1(c.typed));
        ASSERT_TRUE(page.Validate());
        PageSaveRecorder ini;
        page.Save(ini);
        // The case of the typed text is kept: "none" is written as "none" and not turned into
        // NONE, although both clear the flag.
        EXPECT_EQ(ini.Value("Settings", "CLUSTERNAME"), c.typed);
        EXPECT_EQ(settings.clusterName, c.typed);
        EXPECT_EQ(settings.clusterFlag, c.flag);
    }
}

TEST(CAccessSheetClustering, PanelPcLinkStartsAndStopsOnlyWhenItsChannelsGoBetweenNoneAndSome)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* name;
        // The six Panel-PC channels in the order they are saved. The edits with ids 1477 to 1482
        // belong to them in turn, so 1479 edits the third and 1482 the sixth.
        std::vector<int> before;
        int edit;
        const char* typed;
        int starts;
        int stops;
    };
    // What counts is whether any of the six channels is set before and after. From all zero to 12
    // gives a start, and from a lone 7 to empty gives a stop. With 3 still set, clearing the 7
    // changes nothing. The server IP channels do not take part.
    const Case cases[] = {
        {"a get-dimming channel on a station without one", {0, 0, 0, 0, 0, 0}, 1479, "12", 1, 0},
        {"the last channel cleared", {0, 0, 0, 0, 0, 7}, 1482, "", 0, 1},
        {"one of two channels cleared", {0, 3, 0, 0, 0, 7}, 1482, "0", 0, 0},
        {"a server IP channel only", {0, 0, 0, 0, 0, 0}, 1485, "500", 0, 0},
        {"a server IP channel beside Panel-PC channels", {1, 0, 0, 0, 0, 0}, 1486, "501", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RequiredLevelTable levels = PageLevels();
        StationSettings settings;
        settings.ppcChannels = c.before;
        CountingPanelPc panelPc;
        // Everything is made anew for each case, so the counters start at zero and no channel
        // carries over.
        platform::HeadlessMessageBox box;
        CAccessSheetClustering page(levels, settings, &panelPc, box);
        page.SetUserLevel(kEditingLevel);
        page.Load();
        page.show();
        // An emptied edit and a typed 0 both mean no channel, which is why the cases use one of
        // each.
        Retype(Control<QLineEdit>(page, c.edit), QString::fromLatin1(c.typed));
        ASSERT_TRUE(page.Validate());
        PageSaveRecorder ini;
        // The link is switched by the save, so its counters are read only afterwards.
        page.Save(ini);
        EXPECT_EQ(panelPc.starts, c.starts);
        EXPECT_EQ(panelPc.stops, c.stops);
    }
}

TEST(CAccessSheetClustering, UnopenedPageWritesItsLoadedValuesInOrder)
{
    TestSupport::EnsureQtApplication();
    const RequiredLevelTable levels = PageLevels();
    StationSettings settings;
    settings.clusterName = "Deck";
    // The values 1 to 8 follow the order of the keys, so two swapped channels would show up in the
    // list below. The negative sign of the last one must pass through unchanged.
    settings.ppcChannels = {1, 2, 3, 4, 5, 6};
    settings.serverIpCfgChannelOne = 7;
    settings.serverIpCfgChannelTwo = -8;
    CountingPanelPc panelPc;
    platform::HeadlessMessageBox box;
    CAccessSheetClustering page(levels, settings, &panelPc, box);
    // The page is loaded but never shown, so the save has no controls to read and must use the
    // loaded values.
    page.SetUserLevel(-1);
    page.Load();
    PageSaveRecorder ini;
    page.Save(ini);
    const std::vector<std::string> expected = {
        "Settings/CLUSTERNAME=Deck",
        "Settings/PPC_SET_DIMMING_CHANNEL=1",
        "Settings/PPC_SET_HORN_OUTPUT_CHANNEL=2",
        "Settings/PPC_GET_DIMMING_CHANNEL=3",
        "Settings/PPC_GET_HORN_OUTPUT_CHANNEL=4",
        "Settings/PPC_GET_DIGITAL_INPUT_ONE_CHANNEL=5",
        "Settings/PPC_GET_DIGITAL_INPUT_TWO_CHANNEL=6",
        "Settings/SERVER_IP_CFG_CHANNEL_ONE=7",
        "Settings/SERVER_IP_CFG_CHANNEL_TWO=-8",
    };
    // Compares the sequence as well as the values; a key written twice or in another place also
    // fails.
    EXPECT_EQ(ini.Writes(), expected);
    // Channels are set both before and after the save, so the link stays as it is.
    EXPECT_EQ(panelPc.starts + panelPc.stops, 0);
}

TEST(CAccessSheetClustering, OverlongTextsAreRefusedAndTooFewRightsSaveNothing)
{
    TestSupport::EnsureQtApplication();
    const RequiredLevelTable levels = PageLevels();
    StationSettings settings;
    // Longer than the edit takes: a hand-edited INI.
    settings.clusterName = std::string(31, 'C');
    // Seven digits, one more than a channel edit takes. Together with the 31-character name this
    // gives the page two things to refuse, one after the other.
    settings.ppcChannels = {1234567, 0, 0, 0, 0, 0};
    platform::HeadlessMessageBox box;
    {
        CAccessSheetClustering page(levels, settings, nullptr, box);
        page.SetUserLevel(kEditingLevel);
        page.Load();
        page.show();
        // Validation stops at the first text that is too long. The name comes first, so only its
        // message appears although the channel is wrong too.
        EXPECT_FALSE(page.Validate());
        ASSERT_EQ(box.ShownBoxes().size(), 1u);
        EXPECT_EQ(box.ShownBoxes()[0].text, u"Please enter no more than 30 characters.");
        Retype(Control<QLineEdit>(page, CAccessSheetClustering::kNameEdit), QStringLiteral("Bridge"));
        // With the name corrected, the same check now reaches the channel and names its own limit
        // of 6.
        EXPECT_FALSE(page.Validate());
        EXPECT_EQ(box.ShownBoxes().back().text, u"Please enter no more than 6 characters.");
        Retype(Control<QLineEdit>(page, 1477), QStringLiteral("42"));
        // Typing stops at the limit and takes digits only.
        Retype(Control<QLineEdit>(page, 1478), QStringLiteral("12a34567"));
        // The letter is dropped and the digits 1 to 6 fill the edit, so the final 7 finds no room.
        EXPECT_EQ(Control<QLineEdit>(page, 1478)->text(), QStringLiteral("123456"));
        EXPECT_TRUE(page.Validate());
    }
    {
        CountingPanelPc panelPc;
        // The same settings serve again: the first page was never saved, so the overlong name is
        // still in them.
        CAccessSheetClustering page(levels, settings, &panelPc, box);
        page.SetUserLevel(kTooFewRightsLevel);
        page.Load();
        page.show();
        EXPECT_FALSE(Control<QLineEdit>(page, CAccessSheetClustering::kNameEdit)->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(page, 1486)->isEnabled());
        PageSaveRecorder ini;
        page.Save(ini);
        // Too few rights make Save return without a write, even though the loaded texts would not
        // pass validation.
        EXPECT_TRUE(ini.Writes().empty());
        EXPECT_EQ(settings.clusterName, std::string(31, 'C'));
    }
}

TEST(CAccessSheetGeneralPage, UncheckedFirstEntryDisablesItsSubEntriesButKeepsAndSavesTheirMarks)
{
    TestSupport::EnsureQtApplication();
    const RequiredLevelTable levels = PageLevels();
    StationSettings settings;
    // Sixteen flags in the order of the keys further down. The first is the entry that governs the
    // eight sub-entries after it.
    settings.generalPageMenu = {1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1};
    CAccessSheetGeneralPage page(levels, settings);
    page.SetUserLevel(kEditingLevel);
    page.Load();
    page.show();
    QCheckBox* first = Control<QCheckBox>(page, 1000);
    // The entry was loaded as checked, so this click clears it.
    first->click();
    // The control ids do not run in the order of the entries: 1011 to 1015 belong to the
    // sub-entries, while 1004 to 1010 stand on their own and stay enabled.
    for (const int id : {1001, 1002, 1003, 1012, 1011, 1013, 1014, 1015})
        EXPECT_FALSE(Control<QCheckBox>(page, id)->isEnabled()) << id;
    for (const int id : {1004, 1005, 1006, 1007, 1008, 1009, 1010})
        EXPECT_TRUE(Control<QCheckBox>(page, id)->isEnabled()) << id;
    // Disabling leaves the marks as loaded: the second flag was 1 and the third 0.
    EXPECT_TRUE(Control<QCheckBox>(page, 1001)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(page, 1002)->isChecked());
    // Shown again (another tab and back), the rule still holds.
    page.hide();
    // Showing the page again must not enable the sub-entries while the first entry is still clear.
    page.show();
    EXPECT_FALSE(Control<QCheckBox>(page, 1001)->isEnabled());

    ASSERT_TRUE(page.Validate());
    PageSaveRecorder ini;
    page.Save(ini);
    // Only the first value differs from what was loaded. The sub-entries are saved with their
    // marks even though they are disabled.
    const std::vector<int> expected = {0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1};
    EXPECT_EQ(settings.generalPageMenu, expected);
    const std::vector<std::string> keys = {"GeneralPage/GENPAGEMENUSKIPORINHIBBITPAGE",
                                           "GeneralPage/GENSUBPAGEMENUSKIPPAGE",
                                           "GeneralPage/GENSUBPAGEMENUINHIBBITPAGE",
                                           "GeneralPage/GENSUBPAGEMENUACTIVEINHIBBITPAGE",
                                           "GeneralPage/GENSUBPAGEMENUUNAVAILABLEPAGE",
                                           "GeneralPage/GENSUBPAGEMENULASTALARMPAGE",
                                           "GeneralPage/GENSUBPAGEMENULASTSENSORFAILPAGE",
                                           "GeneralPage/GENSUBPAGEMENUREPORTNOALARMPAGE",
                                           "GeneralPage/GENSUBPAGEMENUREPORTNOSENSORFAILPAGE",
                                           "GeneralPage/GENPAGEMENUCAROUSELON",
                                           "GeneralPage/GENPAGEMENUDIMMING",
                                           "GeneralPage/GENPAGEMENUWRS",
                                           "GeneralPage/GENPAGEMENUDISPLAYCONTENTSLOGFILE",
                                           "GeneralPage/GENPAGEMENUDISPLAYTIME",
                                           "GeneralPage/GENPAGEMENUUSEALTLANGUAGE",
                                           "GeneralPage/GENPAGEMENUEXIT"};
    EXPECT_EQ(ini.Keys(), keys);
    EXPECT_EQ(ini.Value("GeneralPage", "GENSUBPAGEMENUSKIPPAGE"), "1");
}

TEST(CAccessSheetGeneralPage, SavedFlagsAreWhatTheNextStartReadsAndTooFewRightsSaveNothing)
{
    TestSupport::EnsureQtApplication();
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("general-page-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const RequiredLevelTable levels = PageLevels();
    // The first flag is 0 while some sub-entries are 1, so the round trip also covers marks under
    // a cleared first entry.
    const std::vector<int> chosen = {0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0};
    {
        StationIni ini(folder, "PC1", 1);
        StationSettings settings;
        settings.Load(ini);
        CAccessSheetGeneralPage page(levels, settings);
        page.SetUserLevel(kEditingLevel);
        page.Load();
        page.show();
        // setChecked works on disabled boxes too, which matters because clearing the first entry
        // disables the next eight before the loop gets to them.
        for (std::size_t i = 0; i < chosen.size(); ++i)
            Control<QCheckBox>(page, CAccessSheetGeneralPage::kEntryIds[i])->setChecked(chosen[i] != 0);
        ASSERT_TRUE(page.Validate());
        StationProfileWriter writer(ini);
        // The page only hands over its values; the file is replaced at Finish, so the reload below
        // depends on both calls.
        writer.BeginSave();
        page.Save(writer);
        writer.Finish();
        EXPECT_TRUE(writer.FailedKeys().empty());
    }
    {
        // A new INI object and new settings stand for the next start, so nothing remembered from
        // the first block can make the comparison pass.
        StationIni ini(folder, "PC1", 1);
        StationSettings settings;
        settings.Load(ini);
        EXPECT_EQ(settings.generalPageMenu, chosen);

        CAccessSheetGeneralPage page(levels, settings);
        page.SetUserLevel(kTooFewRightsLevel);
        page.Load();
        page.show();
        EXPECT_FALSE(Control<QCheckBox>(page, 1000)->isEnabled());
        EXPECT_FALSE(Control<QCheckBox>(page, 1010)->isEnabled());
        EXPECT_TRUE(page.IsReadOnly());
        // A recorder takes the place of the real writer here, since it shows directly that no key
        // was offered.
        PageSaveRecorder recorder;
        page.Save(recorder);
        EXPECT_TRUE(recorder.Writes().empty());
    }
    std::filesystem::remove_all(folder);
}

} // namespace
