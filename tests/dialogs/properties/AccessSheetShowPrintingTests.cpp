// The Show page's alarm-page and number rules and the Printing page's
// printer lists.

#include "PageControls.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "dialogs/properties/AccessSheetFakes.h"
#include "dialogs/properties/CAccessSheetPrinting.h"
#include "dialogs/properties/CAccessSheetShow.h"
#include "dialogs/properties/SheetSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AccessSheetFakes;

// The page gets settings by reference and is built anew by each Open, so a test prepares settings
// first and then looks at the controls, at settings and at ini.
class ShowPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // Both alarm pages are on and the sorted one is the default; the alarm page tests start
        // from this state.
        settings.enableAlarmPage = 1;
        settings.enableAlarmPageSort = 1;
        settings.defaultAlarmPageSort = 1;
        settings.useButtomBarsOnFsm = 1;
        settings.usePickActionTimer = 1;
        settings.pickActionTimerSec = 30;
        settings.remindPageSec = 10;
        settings.refreshTimeCarousel = 30;
        settings.maxLinesLastAlarm = 1;
        settings.enhanceMimicView = 1;
        // Differs from the colour the chooser fake returns, so a stored choice can be told from
        // the loaded value.
        settings.splashBackgroundColor = 0x282626;
    }
    // Level 1 has the rights under Levels(3). A test that wants the page locked passes a higher
    // number, such as 5.
    CAccessSheetShow& Open(int32_t userLevel = 1)
    {
        page = std::make_unique<CAccessSheetShow>(levels, settings, actions, choosers, messageBox);
        page->SetUserLevel(userLevel);
        page->Load();
        page->show();
        return *page;
    }
    template <class T = QWidget>
    T* Control(int id) const
    {
        return PageControls::Control<T>(*page, id);
    }

    StationSettings settings;
    RequiredLevelTable levels = Levels(3);
    ShowActions actions;
    Choosers choosers;
    MessageBox messageBox;
    ProfileWriter ini;
    // Last in the class, so it is destroyed before the settings and fakes it works with.
    std::unique_ptr<CAccessSheetShow> page;
};

TEST_F(ShowPageTest, OneAlarmPageStaysEnabledAndIsTheDefault)
{
    Open();
    EXPECT_TRUE(Control(1172)->isEnabled());
    // With the plain page switched off it can no longer be the default, so its radio button 1172
    // locks and the sorted page's button 1173 is left as the choice.
    Control<QCheckBox>(1170)->click();
    EXPECT_FALSE(Control(1172)->isEnabled());
    // This click tries to switch off the last alarm page. The page ticks the box again, because
    // one alarm page has to remain.
    Control<QCheckBox>(1171)->click();
    EXPECT_TRUE(Control<QCheckBox>(1171)->isChecked()) << "the sorted page is enabled again";
    EXPECT_TRUE(Control<QRadioButton>(1173)->isChecked());
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/ENABLEALARMPAGE"), "0");
    EXPECT_EQ(ini.Value("Settings/ENABLEALARMPAGESORT"), "1");
    // The default is stored in two keys that must disagree: here 0 for the plain page and 1 for
    // the sorted one.
    EXPECT_EQ(ini.Value("Settings/DEFAULTALARMPAGE"), "0");
    EXPECT_EQ(ini.Value("Settings/DEFAULTALARMPAGESORT"), "1");
}

TEST_F(ShowPageTest, WithBothAlarmPagesTheChosenDefaultIsSaved)
{
    Open();
    // The two radio buttons exclude each other, and Save turns the choice into the same pair of
    // keys, this time 1 and 0.
    Control<QRadioButton>(1172)->click();
    EXPECT_TRUE(Control<QRadioButton>(1172)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(1173)->isChecked());
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/DEFAULTALARMPAGE"), "1");
    EXPECT_EQ(ini.Value("Settings/DEFAULTALARMPAGESORT"), "0");
    EXPECT_EQ(settings.defaultAlarmPage, 1);
}

TEST_F(ShowPageTest, TimeOutsAreClampedWhileTyped)
{
    Open();
    auto* bars = Control<QLineEdit>(1508);
    bars->clear();
    // The limit acts on each key: "5", "50" and "500" pass, and the last 0 makes 5000, which is
    // replaced by 3000.
    QTest::keyClicks(bars, QStringLiteral("5000"));
    EXPECT_EQ(bars->text(), QStringLiteral("3000"));
    auto* pick = Control<QLineEdit>(1505);
    pick->clear();
    // In the same way 99 is still allowed, and the third 9 gives 300.
    QTest::keyClicks(pick, QStringLiteral("999"));
    EXPECT_EQ(pick->text(), QStringLiteral("300"));
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/USEBUTTOMBARSONFSMTIMER"), "3000");
    EXPECT_EQ(settings.pickActionTimerSec, 300);
}

TEST_F(ShowPageTest, CheckedNumbersRefuseOutOfRangeValues)
{
    // These edits accept any number while it is typed and are judged by Validate(), unlike the
    // time-outs that are clamped.
    struct Case {
        int id;
        const char* text;
        const char16_t* message;
    };
    // The first three rows lie just outside their range: 301 above 300, 1 below 2, 5 above 4. The
    // empty text gets its own message, without a range.
    const Case cases[] = {{1083, "301", u"Please enter an integer between 0 and 300."},
                          {1084, "1", u"Please enter an integer between 2 and 100."},
                          {1339, "5", u"Please enter an integer between 1 and 4."},
                          {1339, "", u"Please enter an integer."}};
    for (const Case& c : cases) {
        // A new page for each row drops the bad value of the row before, which would otherwise
        // fail Validate() too. The message box outlives the page and has to be emptied separately.
        Open();
        messageBox.texts.clear();
        Control<QLineEdit>(c.id)->setText(QString::fromUtf8(c.text));
        EXPECT_FALSE(page->Validate()) << c.id;
        ASSERT_EQ(messageBox.texts.size(), 1u);
        EXPECT_EQ(messageBox.texts[0], c.message);
    }
}

TEST_F(ShowPageTest, SpinButtonsStepTheirEditWithinTheRange)
{
    Open();
    struct Case {
        int edit;
        int spin;
        int low;
        int high;
    };
    // Each row gives the edit, its spin button and the range. Ranges differ between rows, so a
    // spin button tied to the wrong edit is found.
    const Case cases[]
        = {{1083, 1116, 0, 300}, {1505, 1506, 0, 300}, {1508, 1509, 0, 3000}, {1336, 1337, 0, 300}, {1339, 1340, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spin);
        // Control() returns a plain QWidget here; the cast gives null for any other kind of
        // control, and the test stops before using it.
        auto* spin = dynamic_cast<SheetSpinButton*>(Control(c.spin));
        ASSERT_NE(spin, nullptr) << "an up-down control, not a scroll bar";
        EXPECT_EQ(spin->Low(), c.low);
        EXPECT_EQ(spin->High(), c.high);
        auto* edit = Control<QLineEdit>(c.edit);
        // Starts one step below the top, so the first click still moves and the second must not:
        // 299, 300, 300 for the first row.
        edit->setText(QString::number(c.high - 1));
        spin->UpButton()->click();
        EXPECT_EQ(edit->text(), QString::number(c.high));
        spin->UpButton()->click();
        EXPECT_EQ(edit->text(), QString::number(c.high)) << "no step beyond the top";
        edit->setText(QString::number(c.low));
        spin->DownButton()->click();
        EXPECT_EQ(edit->text(), QString::number(c.low)) << "no step below the bottom";
        // One step up from the bottom shows that the button works again after it was held there.
        spin->UpButton()->click();
        EXPECT_EQ(edit->text(), QString::number(c.low + 1));
    }
}

TEST_F(ShowPageTest, AnEasMimicFileNameOverItsLengthIsRefused)
{
    // Five characters over the limit of 255. The name has to load uncut, so that the user is told
    // about it instead of losing its end.
    const std::string longName(260, 'a');
    settings.easMimicFileName = longName;
    Open();
    auto* name = Control<QLineEdit>(1085);
    EXPECT_EQ(name->text().size(), 260) << "the stored name is kept whole";
    EXPECT_FALSE(page->Validate());
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_EQ(messageBox.texts[0], u"Please enter no more than 255 characters.");
    // A short name clears the fault without the page being opened again.
    name->setText(QStringLiteral("eas.vemx"));
    messageBox.texts.clear();
    EXPECT_TRUE(page->Validate());
    EXPECT_TRUE(messageBox.texts.empty());
}

TEST_F(ShowPageTest, TheLastAlarmLinesChangeAtOnceAndStayAfterCancel)
{
    Open();
    auto* lines = Control<QLineEdit>(1339);
    // The change of text alone passes the count on, once, and stores it in settings. As Save is
    // not called, leaving the sheet with Cancel cannot take it back.
    lines->setText(QStringLiteral("3"));
    EXPECT_EQ(actions.alarmLines, std::vector<int32_t>{3});
    EXPECT_EQ(settings.maxLinesLastAlarm, 3) << "no save needed";
}

TEST_F(ShowPageTest, SwitchingEnhancementOffResetsItAndTheScreenSaverIsRestored)
{
    Open();
    Control<QCheckBox>(1335)->click();
    Control<QCheckBox>(1111)->click();
    page->Save(ini);
    // The counters are read after Save, and each action must have run exactly once for the two
    // clicks and the save together.
    EXPECT_EQ(actions.enhancementResets, 1);
    EXPECT_EQ(actions.screenSaverRestores, 1);
    EXPECT_EQ(settings.enhanceMimicView, 0);
}

TEST_F(ShowPageTest, TheColourButtonStoresTheChosenSplashColour)
{
    Open();
    Control<QPushButton>(1126)->click();
    page->Save(ini);
    // The INI holds the colour as a decimal number: 0x123456 is written as 1193046.
    EXPECT_EQ(ini.Value("Settings/SPLASHBACKGRCOLOR"), std::to_string(0x123456));
    EXPECT_EQ(settings.splashBackgroundColor, 0x123456);
}

TEST_F(ShowPageTest, WithoutRightsEveryControlIsDisabledAndNothingIsSaved)
{
    Open(5);
    EXPECT_TRUE(page->IsReadOnly());
    // findChildren() goes through all levels, so controls inside group boxes are checked too. The
    // object name in the message tells which one stayed enabled.
    for (QWidget* child : page->findChildren<QWidget*>())
        EXPECT_FALSE(child->isEnabled()) << child->objectName().toStdString();
    page->Save(ini);
    // An empty list of attempts: the locked page does not write back even its loaded values.
    EXPECT_TRUE(ini.writes.empty());
}

// The page stores printers by number, while the combos show rows, so the tests compare the saved
// numbers with the chosen rows.
class PrintingPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        settings.allowPrint = 1;
        settings.allowDemandLog = 1;
        settings.allowPrintBufferClear = 1;
        // Three different numbers, so that a printer saved under the wrong key is noticed.
        settings.linePagesPrinterNr = 3;
        settings.dlogPrinterNr = 1;
        settings.clearBufferPrinterNr = 2;
    }
    CAccessSheetPrinting& Open()
    {
        page = std::make_unique<CAccessSheetPrinting>(levels, settings, printers, choosers);
        page->SetUserLevel(1);
        page->Load();
        page->show();
        return *page;
    }
    // The combos are 1129 for the line pages, 1118 for the demand log and 1124 for clearing the
    // buffer.
    QComboBox* Combo(int id) const { return PageControls::Control<QComboBox>(*page, id); }

    StationSettings settings;
    RequiredLevelTable levels = Levels(3);
    PrinterList printers;
    Choosers choosers;
    ProfileWriter ini;
    std::unique_ptr<CAccessSheetPrinting> page;
};

TEST_F(PrintingPageTest, AnUnnamedPrinterTakesItsNumberedName)
{
    // The flag is set so that the printer appears in all three lists.
    printers.printers = {{u"", 3, 1}};
    Open();
    for (int id : {1129, 1118, 1124}) {
        ASSERT_EQ(Combo(id)->count(), 1) << id;
        // The number is padded to two digits: 3 becomes 03.
        EXPECT_EQ(Combo(id)->itemText(0), QStringLiteral("PRINTER:03 on Server"));
    }
    // Row 0 is selected because its printer number equals the stored 3; the row itself is not what
    // is stored.
    EXPECT_EQ(Combo(1129)->currentIndex(), 0);
}

TEST_F(PrintingPageTest, OnlyFlaggedPrintersServePagesAndBufferClearing)
{
    // Office has no flag and is left out of the list for clearing the buffer, but the demand log
    // offers both printers.
    printers.printers = {{u"Office", 1, 0}, {u"Alarm", 2, 1}};
    Open();
    ASSERT_EQ(Combo(1124)->count(), 1);
    // Alarm is number 2, which settings hold for clearing the buffer, so it is selected in row 0
    // of that list.
    EXPECT_EQ(Combo(1124)->currentText(), QStringLiteral("Alarm"));
    EXPECT_EQ(Combo(1118)->count(), 2);
    EXPECT_EQ(Combo(1118)->currentText(), QStringLiteral("Office"));
    EXPECT_EQ(Combo(1129)->currentIndex(), -1) << "printer 3 is not listed";
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/CLEARBUFFERPRINTERNR"), "2");
}

TEST_F(PrintingPageTest, AnUncheckedPermissionSavesNoPrinter)
{
    printers.printers = {{u"Office", 1, 0}, {u"Alarm", 2, 1}};
    Open();
    page->findChild<QCheckBox*>(QStringLiteral("c1121"))->click();
    EXPECT_FALSE(Combo(1118)->isEnabled());
    page->Save(ini);
    EXPECT_EQ(ini.Value("Permissions/ALLOWDEMANDLOG"), "0");
    // Office was selected for the log, yet clearing the permission stores -1, meaning no printer,
    // in the INI and in settings alike.
    EXPECT_EQ(ini.Value("Settings/DLOGPRINTERNR"), "-1");
    EXPECT_EQ(settings.dlogPrinterNr, -1);
}

// A printer the list does not show (the list not read, or the printer
// missing from it for a while) stays set, and the page says why.
TEST_F(PrintingPageTest, APrinterTheListDoesNotShowIsKept)
{
    struct Road {
        const char* name;
        bool answers;
        std::vector<Printer> printers;
        const char* note;
    };
    // The second list holds only printer 4, so none of the stored 3, 1 and 2 can be found in it.
    const Road roads[] = {
        {"list not read", false, {}, "could not be read"},
        {"printers missing", true, {{u"Office", 4, 1}}, "not in the IO server's printer list"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        printers.answers = road.answers;
        printers.printers = road.printers;
        // Starts each round with an empty INI, so that values saved in the first round cannot pass
        // the second.
        ini = ProfileWriter();
        Open();
        EXPECT_EQ(Combo(1129)->currentIndex(), -1);
        page->Save(ini);
        // The combo shows no row, yet the stored number has to be written and not -1. Only a
        // cleared permission may remove a printer.
        EXPECT_EQ(ini.Value("Settings/LINEPAGESPRINTERNR"), "3");
        EXPECT_EQ(ini.Value("Settings/DLOGPRINTERNR"), "1");
        EXPECT_EQ(ini.Value("Settings/CLEARBUFFERPRINTERNR"), "2");
        EXPECT_EQ(settings.linePagesPrinterNr, 3);
        const auto* note = page->findChild<QLabel*>(QStringLiteral("printerNote"));
        ASSERT_NE(note, nullptr);
        // isHidden() asks about the note itself, whereas isVisible() would also depend on the
        // windows around it.
        EXPECT_FALSE(note->isHidden());
        EXPECT_TRUE(note->text().contains(QString::fromUtf8(road.note))) << note->text().toStdString();
    }
    printers.answers = true;
    // Now all three stored numbers are in the list, and Lines has its flag, so there is nothing
    // left to explain.
    printers.printers = {{u"Office", 1, 0}, {u"Alarm", 2, 1}, {u"Lines", 3, 1}};
    Open();
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("printerNote"))->isHidden());
}

TEST_F(PrintingPageTest, ANeverShownPageSavesTheLoadedPrinters)
{
    // Built by hand because Open() would show the page. The printer list is empty as well, so the
    // saved numbers can only come from the loaded settings.
    page = std::make_unique<CAccessSheetPrinting>(levels, settings, printers, choosers);
    page->SetUserLevel(1);
    page->Load();
    page->Save(ini);
    EXPECT_EQ(ini.Value("Settings/LINEPAGESPRINTERNR"), "3");
    EXPECT_EQ(ini.Value("Settings/DLOGPRINTERNR"), "1");
}

TEST_F(PrintingPageTest, TheColourButtonFollowsPrintingAndTheColourLine)
{
    // Printing is allowed in SetUp, so only the colour line keeps the button locked here; ticking
    // c1126 frees it.
    settings.printNewAlarmColor = 0;
    Open();
    auto* colour = page->findChild<QPushButton*>(QStringLiteral("c1232"));
    EXPECT_FALSE(colour->isEnabled());
    page->findChild<QCheckBox*>(QStringLiteral("c1126"))->click();
    EXPECT_TRUE(colour->isEnabled());
    colour->click();
    page->Save(ini);
    // The chooser's colour is stored as a decimal number, as on the Show page.
    EXPECT_EQ(ini.Value("Settings/PRINTLALARMCOLOR"), std::to_string(0x123456));
}

} // namespace
