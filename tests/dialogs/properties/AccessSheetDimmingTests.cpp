// The Dimming page: colour records read and written as "r,g,b,flag", the
// range check with its previous value, the sliders, the alternate set and
// the restart notice, colour-table dimming switched on and off.

#include "PageControls.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "dialogs/properties/AccessSheetFakes.h"
#include "dialogs/properties/CAccessSheetDimming.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AccessSheetFakes;

// Compared as a whole, line break included. Restarts() also backs the checks that expect no
// notice, so this text has to follow the page's wording exactly.
const std::u16string kRestart = u"The Zentavial needs to be restarted\nto activate the change(s) done in the Dimming!.";

// The page loads from profile and saves to ini, two separate fakes, so a value found in ini was
// put there by Save and is not left over from loading.
class DimmingPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // DUSKRGB is left out on purpose: the first test needs a row without a record.
        profile.values = {{"Settings/DAYRGB", "0,0,0,0"},
                          {"Settings/DAWNRGB", "-60,-60,-60,0"},
                          {"Settings/NIGHTRGB", "-80,-90,-90,1"},
                          {"Settings/EXTDAYRGB", "5,5,5,0"},
                          {"Settings/DEFDAYRGB", "1,2,3,0"}};
        // With 1 the page opens on the primary set; ticking box 1133 saves 0 and brings up the EXT
        // records on the next opening.
        settings.defaultColorSchema = 1;
        settings.dimmingChannel = 2001;
    }
    // A second call stands for opening the sheet again: the page is new, but settings, actions and
    // messageBox keep what the earlier page did to them. Pass false to test a page that was loaded
    // but never shown.
    CAccessSheetDimming& Open(bool show = true)
    {
        page = std::make_unique<CAccessSheetDimming>(levels, settings, profile, actions, choosers, messageBox);
        page->SetUserLevel(1);
        page->Load();
        if (show)
            page->show();
        return *page;
    }
    // Line edits are the default, since most lookups here are of colour fields; other controls
    // name their type.
    template <class T = QLineEdit>
    T* Control(int id) const
    {
        return PageControls::Control<T>(*page, id);
    }
    // Types into the edit and moves the focus on, as leaving it does.
    void Type(int id, const QString& text)
    {
        QLineEdit* edit = Control(id);
        edit->clear();
        QTest::keyClicks(edit, text);
        // The event is sent directly, so the range check that runs on leaving the edit does not
        // depend on the window really having the focus.
        QFocusEvent leaving(QEvent::FocusOut);
        QApplication::sendEvent(edit, &leaving);
    }
    // The notice comes once the INI is written, after Save.
    bool Restarts()
    {
        page->ShowSaveNotices();
        return std::find(messageBox.texts.begin(), messageBox.texts.end(), kRestart) != messageBox.texts.end();
    }

    StationSettings settings;
    RequiredLevelTable levels = Levels(3);
    ProfileWriter profile;
    ProfileWriter ini;
    DimmingActions actions;
    Choosers choosers;
    MessageBox messageBox;
    // Declared last so that it is destroyed first, while the settings and fakes handed to it still
    // exist.
    std::unique_ptr<CAccessSheetDimming> page;
};

TEST_F(DimmingPageTest, RecordsSplitAtCommasAndAMissingOneIsWrittenEmpty)
{
    struct Case {
        const char* value;
        CAccessSheetDimming::ColorRecord record;
    };
    // A short record empties the parts it lacks, so "-10,20" gives an empty third colour and flag
    // 0. A key that is absent changes nothing, and the record keeps its "keep" texts and 7.
    const Case cases[] = {{"-80,-90,-90,1", {"-80", "-90", "-90", 1}},
                          {"-10,20", {"-10", "20", "", 0}},
                          {"1,2,3", {"1", "2", "3", 0}},
                          {"", {"keep", "keep", "keep", 7}}};
    for (const Case& c : cases) {
        ProfileWriter source;
        // An empty value stands for an absent key, so nothing is entered in the source.
        if (*c.value != '\0')
            source.values["Settings/KEY"] = c.value;
        CAccessSheetDimming::ColorRecord record{"keep", "keep", "keep", 7};
        CAccessSheetDimming::ReadRecord(source, record, "KEY");
        EXPECT_EQ(record, c.record) << c.value;
    }
    Open(false);
    page->Save(ini);
    // The row without a record has three empty texts and flag 0, which joined with commas give
    // ",,,0".
    EXPECT_EQ(ini.Value("Settings/DUSKRGB"), ",,,0");
    EXPECT_EQ(ini.Value("Settings/NIGHTRGB"), "-80,-90,-90,1");
    EXPECT_FALSE(Restarts());
}

TEST_F(DimmingPageTest, AValueOutOfRangeIsRefusedAndThePreviousOneComesBack)
{
    Open();
    // Edit 1069 is the first colour of the night record, loaded as -80. Leaving it with -150 must
    // show one box and bring -80 back, so that Save writes the record as it was loaded.
    Type(1069, QStringLiteral("-150"));
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_EQ(messageBox.texts[0], u"Value should be between -100 and 100.");
    EXPECT_EQ(Control(1069)->text(), QStringLiteral("-80"));
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/NIGHTRGB"), "-80,-90,-90,1");
}

TEST_F(DimmingPageTest, ColourEditsTakeOnlyASignAndDigits)
{
    Open();
    QLineEdit* red = Control(1062);
    red->clear();
    // A comma let through would split the saved record in the wrong place; here it is dropped and
    // the digits close up to "12".
    QTest::keyClicks(red, QStringLiteral("1,2"));
    EXPECT_EQ(red->text(), QStringLiteral("12"));
    red->clear();
    // The sign counts as one of the four characters. The -123 that is left is still below -100, so
    // the length limit does not replace the range check.
    QTest::keyClicks(red, QStringLiteral("-1234"));
    EXPECT_EQ(red->text(), QStringLiteral("-123")) << "four characters at most";
}

TEST_F(DimmingPageTest, AChangedOffsetIsWrittenAndAsksForARestart)
{
    Open();
    Type(1063, QStringLiteral("-10"));
    page->Save(ini);
    // Edit 1063 is the second colour of the day row, so "0,0,0,0" becomes "0,-10,0,0" and the flag
    // stays.
    EXPECT_EQ(ini.Value("Settings/DAYRGB"), "0,-10,0,0");
    EXPECT_TRUE(Restarts());
}

TEST_F(DimmingPageTest, ASliderChangesTheSelectedRowAndAsksForARestart)
{
    Open();
    // The sliders serve the row whose radio button is chosen. Choosing dawn loads its -60 into
    // them, and moving one writes back to that row's edit only.
    Control<QRadioButton>(1043)->click();
    auto* green = Control<QSlider>(1076);
    EXPECT_EQ(green->value(), -60);
    green->setValue(-20);
    EXPECT_EQ(Control(1067)->text(), QStringLiteral("-20"));
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/DAWNRGB"), "-60,-20,-60,0");
    EXPECT_TRUE(Restarts());
}

TEST_F(DimmingPageTest, TheAlternateSchemeIsSavedAndShownOnlyOnTheNextOpening)
{
    Open();
    Control<QCheckBox>(1133)->click();
    // The edits must not swap sets under the user's hands: 1062 keeps the 0 of DAYRGB until the
    // page is opened again.
    EXPECT_EQ(Control(1062)->text(), QStringLiteral("0")) << "still the primary set";
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/DEFAULTCOLORSCHEMA"), "0");
    EXPECT_TRUE(Restarts());
    // The new page finds the scheme in settings, where Save put it, since profile was not written.
    // It then shows the 5 of EXTDAYRGB.
    Open();
    EXPECT_TRUE(page->ShowsAlternateSet());
    EXPECT_EQ(Control(1062)->text(), QStringLiteral("5"));
    EXPECT_FALSE(Control<QPushButton>(1132)->isEnabled()) << "defaults exist for the primary set only";
}

TEST_F(DimmingPageTest, TheDimmingChannelAloneNeedsNoRestart)
{
    Open();
    Type(1077, QStringLiteral("3005"));
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/DIMMINGCHANNEL"), "3005");
    EXPECT_EQ(settings.dimmingChannel, 3005);
    EXPECT_FALSE(Restarts());
    // Emptied so that texts[0] below can only be the box for 120000, one above the highest channel
    // allowed.
    messageBox.texts.clear();
    Type(1077, QStringLiteral("120000"));
    ASSERT_FALSE(messageBox.texts.empty());
    EXPECT_EQ(messageBox.texts[0], u"Value should be between 0 and 119999.");
}

TEST_F(DimmingPageTest, ColourTableDimmingLoadsAndEmptiesTheRows)
{
    Open();
    // The first click switches the table on and loads it at Save; after reopening, the second
    // click finds it on and clears it. The counters run across both pages, so each must end at
    // one.
    Control<QCheckBox>(1288)->click();
    page->Save(ini);
    EXPECT_EQ(actions.loads, 1);
    EXPECT_EQ(settings.useMimicColorTableDimming, 1);
    Open();
    Control<QCheckBox>(1288)->click();
    page->Save(ini);
    EXPECT_EQ(actions.clears, 1);
    EXPECT_EQ(ini.Value("Settings/USEMIMICCOLORTABLEDIMMING"), "0");
}

TEST_F(DimmingPageTest, OtherClientsAreOfferedOnlyToAScreenInstance)
{
    Open();
    EXPECT_FALSE(Control<QCheckBox>(1316)->isEnabled());
    // The page is opened again after the change, so the new answer is there when the box is set
    // up.
    actions.screenInstance = true;
    Open();
    EXPECT_TRUE(Control<QCheckBox>(1316)->isEnabled());
}

TEST_F(DimmingPageTest, ResetToDefaultReadsTheDefaultRecords)
{
    Open();
    // The button copies DEFDAYRGB "1,2,3,0" into the day row, which is the selected one after
    // opening, so slider 1075 moves to its third colour, 3. Save then writes the values under
    // DAYRGB.
    Control<QPushButton>(1132)->click();
    EXPECT_EQ(Control(1062)->text(), QStringLiteral("1"));
    EXPECT_EQ(Control<QSlider>(1075)->value(), 3);
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/DAYRGB"), "1,2,3,0");
    EXPECT_TRUE(Restarts());
}

TEST_F(DimmingPageTest, AChosenWaveFileIsStoredWithItsNameShown)
{
    choosers.wave = "/sounds/Backlight Off.wav";
    Open();
    Control<QPushButton>(1297)->click();
    // The edit shows the bare file name, while the INI and the settings must get the full path;
    // saving the shown text would lose the folder.
    EXPECT_EQ(Control(1295)->text(), QStringLiteral("Backlight Off.wav"));
    page->Save(ini);
    EXPECT_EQ(ini.Value("Permissions/WAVEFILEBACKLIGHTOFF"), "/sounds/Backlight Off.wav");
    EXPECT_EQ(settings.waveFileBacklightOff, "/sounds/Backlight Off.wav");
}

TEST_F(DimmingPageTest, WithoutRightsTheLoadedValuesAreWrittenBack)
{
    // User level 1 is above the required 0, so the controls are locked. Unlike the Permissions and
    // Show pages, this page still writes its keys, with the values it loaded.
    levels = Levels(0);
    Open();
    EXPECT_FALSE(Control(1062)->isEnabled());
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/NIGHTRGB"), "-80,-90,-90,1");
    EXPECT_EQ(ini.Value("Settings/DIMMINGCHANNEL"), "2001");
    EXPECT_FALSE(Restarts());
}

} // namespace
