// The Permissions page: the horn rows of the available horns, the EAS
// panel and call rules behind CALLFROM, the Level and Call From combos.

#include "PageControls.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "dialogs/properties/AccessSheetFakes.h"
#include "dialogs/properties/CAccessSheetPermissions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AccessSheetFakes;

// The tests change settings or levels first and call Open after that, because the page is built
// and loaded there. Save takes ini as an argument, and nothing is read back from it.
class PermissionsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // Horns 1 and 3 start checked and have a channel, 2 and 4 do not, so a mixed-up horn index
        // shows in the saved values.
        settings.resetGlobalHorn = {1, 0, 1, 0};
        settings.stopHornChannel = {2001, 0, 2003, 0};
        settings.allowCall = 1;
        settings.callFrom = 2;
        settings.allowSelection = 0;
        settings.allowContReas = 1;
        settings.levelEas = 1;
        settings.allowAck = 1;
        settings.ackChannel = 1500;
        settings.pickActionSingleClick = 1;
        sources.noneText = u"Geen";
        // The position is the station number that CALLFROM stores. The gaps make the number differ
        // from the row in the combo: Engine is station 2 but stands in row 1.
        sources.stationNames = {u"Bridge", u"", u"Engine", u"Cargo", u"", u"", u"", u""};
    }

    // The mask has one bit for each horn, the lowest for horn 1; the default 0xF offers all four.
    CAccessSheetPermissions& Open(int32_t hornMask = 0xF)
    {
        settings.globalHornMask = hornMask;
        page = std::make_unique<CAccessSheetPermissions>(levels, settings, sources, messageBox);
        page->SetUserLevel(1);
        page->Load();
        page->show();
        return *page;
    }
    // Visibility and enabling need no more than QWidget, so only tests that click or type name a
    // type.
    template <class T = QWidget>
    T* Control(int id) const
    {
        return PageControls::Control<T>(*page, id);
    }

    StationSettings settings;
    RequiredLevelTable levels = Levels(3);
    CAccessSheetPermissions::Sources sources;
    MessageBox messageBox;
    std::unique_ptr<CAccessSheetPermissions> page;
    ProfileWriter ini;
};

TEST_F(PermissionsPageTest, WithoutHornsNoHornRowShowsAndTheHornKeysKeepTheirValues)
{
    Open(0);
    // These twelve controls make up the horn rows, three for each horn.
    for (int id : {1080, 1081, 1118, 1119, 1078, 1079, 1134, 1135, 1288, 1289, 1126, 1127})
        EXPECT_FALSE(Control(id)->isVisible()) << id;
    page->Save(ini);
    // Hidden rows are still saved. The keys must carry the loaded values, or a station without
    // horns would lose its settings on the first save.
    EXPECT_EQ(ini.Value("Permissions/RESETGLOBALHORN1"), "1");
    EXPECT_EQ(ini.Value("Permissions/RESETGLOBALHORN2"), "0");
    EXPECT_EQ(ini.Value("Permissions/STOPHORNONECHANNEL"), "2001");
    EXPECT_EQ(ini.Value("Permissions/STOPHORN3CHANNEL"), "2003");
}

TEST_F(PermissionsPageTest, HornRowsFollowTheirMaskBitAndCheckBox)
{
    // Bits 0 and 2 are set, so horn 1 (1080) and horn 3 (1118) show, while horns 2 and 4 stay
    // hidden.
    Open(0b0101);
    EXPECT_TRUE(Control(1080)->isVisible());
    EXPECT_FALSE(Control(1081)->isVisible());
    EXPECT_TRUE(Control(1118)->isVisible());
    EXPECT_FALSE(Control(1119)->isVisible());
    EXPECT_TRUE(Control(1078)->isEnabled()) << "horn 1 is checked";
    // The click clears the box that settings had checked, and the channel edit next to it has to
    // lock with it.
    Control<QCheckBox>(1080)->click();
    EXPECT_FALSE(Control(1078)->isEnabled());
}

TEST_F(PermissionsPageTest, TheEasPanelDisablesTheEasChoicesAndHornsAndSavesNoCallStation)
{
    Open();
    // The panel is offered only while no EAS choice is made.
    EXPECT_FALSE(Control(1199)->isEnabled());
    // These two choices start ticked from SetUp. Once they are cleared none is left, and the panel
    // box becomes available.
    Control<QCheckBox>(1085)->click();
    Control<QCheckBox>(1108)->click();
    ASSERT_TRUE(Control(1199)->isEnabled());
    Control<QCheckBox>(1199)->click();
    // The lock works both ways: with the panel on, the EAS choices and the four horn boxes cannot
    // be changed.
    for (int id : {1084, 1085, 1108, 1080, 1081, 1118, 1119})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/USEMPCEASPANEL"), "1");
    // Stations are numbered 0 to 7, so 8 names none of them. The loaded station 2 must not
    // survive, neither in the INI nor in settings.
    EXPECT_EQ(ini.Value("Permissions/CALLFROM"), "8");
    EXPECT_EQ(settings.callFrom, 8);
    EXPECT_EQ(settings.useMpcEasPanel, 1);
}

TEST_F(PermissionsPageTest, WithoutAllowCallNoStationIsSaved)
{
    Open();
    // Box 1085 is the one behind ALLOWCALL. Clearing it is enough to save 8 instead of the loaded
    // station 2, without the panel being involved.
    Control<QCheckBox>(1085)->click();
    page->Save(ini);
    EXPECT_EQ(ini.Value("Permissions/ALLOWCALL"), "0");
    EXPECT_EQ(ini.Value("Permissions/CALLFROM"), "8");
}

TEST_F(PermissionsPageTest, TheLevelTakesOnlyItsEntriesAndArrowKeysShowTheStoredLevel)
{
    Open();
    auto* level = Control<QComboBox>(1109);
    EXPECT_EQ(level->currentText(), QStringLiteral("1"));
    level->lineEdit()->clear();
    // A typed text that equals an entry changes the level at once, without leaving the combo.
    QTest::keyClicks(level->lineEdit(), QStringLiteral("2"));
    EXPECT_EQ(page->LevelEas(), 2);
    level->lineEdit()->clear();
    QTest::keyClicks(level->lineEdit(), QStringLiteral("7"));
    // 7 is not in the list: the text stays as typed, but the level keeps the last valid value, 2.
    EXPECT_EQ(page->LevelEas(), 2);
    EXPECT_EQ(level->currentText(), QStringLiteral("7"));
    // A navigation key puts an entry of the list in place of the stray text. The check leaves open
    // which entry, as long as the 7 is gone from the display and from the INI.
    QTest::keyPress(level, Qt::Key_PageUp);
    EXPECT_NE(level->currentText(), QStringLiteral("7"));
    page->Save(ini);
    EXPECT_NE(ini.Value("Permissions/LEVEL_EAS"), "7");
}

TEST_F(PermissionsPageTest, NoLevelShowsTheNoneTextAndTheFunctionItsName)
{
    // 100 is shown as the none text, which comes from the sources and not from the page, hence the
    // Dutch word.
    settings.levelEas = 100;
    settings.allowSelFunctionEas = 1;
    Open();
    EXPECT_EQ(Control<QComboBox>(1109)->currentText(), QStringLiteral("Geen"));
    EXPECT_EQ(Control<QComboBox>(1110)->currentText(), QStringLiteral("UnAttended"));
    settings.allowSelFunctionEas = 5;
    // The function was changed in settings only, so the page has to be opened again to show it.
    Open();
    EXPECT_EQ(Control<QComboBox>(1110)->currentText(), QStringLiteral("Both Attended & UnAttended"));
}

TEST_F(PermissionsPageTest, CallFromOffersTheNamedStationsUnderTheirOwnIndex)
{
    Open();
    auto* callFrom = Control<QComboBox>(1087);
    // Eight slots but three names: the empty ones get no row, and Bridge, Engine and Cargo move up
    // to rows 0, 1 and 2.
    ASSERT_EQ(callFrom->count(), 3);
    EXPECT_EQ(callFrom->itemText(0), QStringLiteral("Bridge"));
    EXPECT_EQ(callFrom->currentText(), QStringLiteral("Engine")) << "CALLFROM 2 is the third name, shown second";
    callFrom->setCurrentIndex(2);
    // setCurrentIndex() does not emit textActivated, which Qt keeps for a choice by the user, so
    // the test emits it. Row 2 is Cargo, and the page has to turn that into station 3.
    Q_EMIT callFrom->textActivated(callFrom->currentText());
    EXPECT_EQ(page->CallFrom(), 3);
    page->Save(ini);
    EXPECT_EQ(ini.Value("Permissions/CALLFROM"), "3");
}

TEST_F(PermissionsPageTest, EditsTakeDigitsOnlyWithinTheirLengthAndEmptySavesZero)
{
    Open();
    EXPECT_FALSE(Control(1111)->isEnabled()) << "the valid time needs the acknowledge password";
    // Ticking the password box unlocks the valid time, which is typed into further down.
    Control<QCheckBox>(1107)->click();
    auto* ack = Control<QLineEdit>(1082);
    ack->clear();
    // The letter is dropped without using up a place, and the sixth digit is the last one taken:
    // "12a34567" becomes 123456.
    QTest::keyClicks(ack, QStringLiteral("12a34567"));
    EXPECT_EQ(ack->text(), QStringLiteral("123456"));
    auto* validTime = Control<QLineEdit>(1111);
    validTime->clear();
    QTest::keyClicks(validTime, QStringLiteral("1234"));
    EXPECT_EQ(validTime->text(), QStringLiteral("123"));
    // An edit left empty is saved as 0, not as an empty value.
    Control<QLineEdit>(1092)->clear();
    page->Save(ini);
    EXPECT_EQ(ini.Value("Permissions/ACKCHANNEL"), "123456");
    EXPECT_EQ(settings.ackChannel, 123456);
    EXPECT_EQ(ini.Value("Permissions/RESETKUBCHANNEL"), "0");
    EXPECT_EQ(ini.Value("Settings/PICKACTIONSINGLECLICK"), "1");
}

TEST_F(PermissionsPageTest, ARefusedPageSavesNothing)
{
    levels = Levels(0);
    Open();
    EXPECT_FALSE(page->IsEditable());
    page->Save(ini);
    // writes lists refused attempts too, so an empty list shows that the page did not even try.
    EXPECT_TRUE(ini.writes.empty());
}

TEST_F(PermissionsPageTest, AnEditOverItsLengthKeepsTheSheetOnThePage)
{
    settings.resetKub = 1;
    settings.resetKubChannel = 1234567; // stored longer than the edit takes
    settings.refreshTimePasswordAck = 30;
    // Both long values have to be in settings before the page opens, because the test is about
    // loaded text and not typed text.
    Open();
    auto* channel = Control<QLineEdit>(1092);
    EXPECT_EQ(channel->text(), QStringLiteral("1234567")) << "the stored text is kept whole";
    // The seven digits came in by loading, past the limit for typing, so Validate() is the place
    // that stops them, with one box.
    EXPECT_FALSE(page->Validate());
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_EQ(messageBox.texts[0], u"Please enter no more than 6 characters.");

    // Typing stops at the limit.
    channel->clear();
    QTest::keyClicks(channel, QStringLiteral("12345678"));
    EXPECT_EQ(channel->text(), QStringLiteral("123456"));
    auto* validTime = Control<QLineEdit>(1111);
    // With a limit of 3, setText() would cut "1000" to "100" and Validate() would have nothing to
    // refuse; the raised limit lets the long text in.
    validTime->setMaxLength(10);
    validTime->setText(QStringLiteral("1000"));
    // Emptied so that the next box counted is the one for the valid time.
    messageBox.texts.clear();
    EXPECT_FALSE(page->Validate());
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_EQ(messageBox.texts[0], u"Please enter no more than 3 characters.");

    validTime->setText(QStringLiteral("120"));
    // Validate() covers the whole page: it passes now because the channel was already brought down
    // to six characters above.
    EXPECT_TRUE(page->Validate());
    page->Save(ini);
    EXPECT_EQ(ini.Value("Permissions/RESETKUBCHANNEL"), "123456");
    EXPECT_EQ(ini.Value("Permissions/REFRESHTIMEPASSWORDACK"), "120");
}

} // namespace
