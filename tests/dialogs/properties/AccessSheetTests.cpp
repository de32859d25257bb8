// The Client Properties sheet: rights over all its pages, OK and Cancel,
// the validation that keeps a page shown, and the station INI writer's
// notice of keys it could not write.

#include "TestSupport/QtApplication.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"
#include "dialogs/properties/AccessSheetFakes.h"
#include "dialogs/properties/CAccessSheet.h"
#include "dialogs/properties/CAccessSheetDimming.h"
#include "dialogs/properties/CAccessSheetPermissions.h"
#include "dialogs/properties/CAccessSheetPrinting.h"
#include "dialogs/properties/CAccessSheetShow.h"
#include "dialogs/properties/StationProfileWriter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace AccessSheetFakes;

// Drives the property sheet from user level to written keys against fakes. The fixture seeds the
// settings and a profile with recognisable values, MakeSheet builds four pages over them, and the
// tests either run the sheet with its button pressed from a timer or load and show it by hand.
// What reaches the recording writer then tells which pages saved and from where. Two tests without
// the fixture use a real station INI in a temporary folder, where the order of holding writes,
// finishing the save and showing notices matters.
class AccessSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is constructed, so this precedes every
        // MakeSheet.
        TestSupport::EnsureQtApplication();
        settings.allowAck = 1;
        // Numbers such as 1204, 7 and 2001 differ from each other, so a value that turns up under
        // the wrong key is noticed.
        settings.ackChannel = 1204;
        settings.callFrom = 3;
        settings.allowCall = 1;
        settings.remindPageSec = 10;
        settings.refreshTimeCarousel = 30;
        settings.maxLinesLastAlarm = 2;
        settings.linePagesPrinterNr = 7;
        settings.dimmingChannel = 2001;
        // The Dimming page takes its colour factors from this profile and not from the settings.
        // Both strings must come back unchanged when the page saves without an edit.
        profile.values["Settings/DAYRGB"] = "0,0,0,0";
        profile.values["Settings/NIGHTRGB"] = "-80,-90,-90,1";
    }

    // The sheet with the four pages of this build, for the required level
    // of every action.
    std::unique_ptr<CAccessSheet> MakeSheet(int32_t required)
    {
        // Kept in the fixture and not in a local, so the table outlives this call for as long as
        // the sheet's pages may look at it.
        levels = Levels(required);
        CAccessSheet::Pages pages;
        CAccessSheetPermissions::Sources sources;
        pages[CAccessSheet::kPermissions]
            = std::make_unique<CAccessSheetPermissions>(levels, settings, sources, messageBox);
        pages[CAccessSheet::kShow]
            = std::make_unique<CAccessSheetShow>(levels, settings, showActions, choosers, messageBox);
        pages[CAccessSheet::kPrinting] = std::make_unique<CAccessSheetPrinting>(levels, settings, printers, choosers);
        pages[CAccessSheet::kDimming]
            = std::make_unique<CAccessSheetDimming>(levels, settings, profile, dimmingActions, choosers, messageBox);
        // The sheet takes over the pages, so the tests reach them through Page() from here on.
        return std::make_unique<CAccessSheet>(std::move(pages));
    }

    // Shows every tab once, then presses the button.
    static void VisitAllAndPress(CAccessSheet& sheet, QDialogButtonBox::StandardButton which)
    {
        // The zero-delay timer fires only once an event loop runs, which is inside Run. Pressing
        // the button directly would come before Run has loaded the pages. With the sheet as
        // context object, the call is dropped if the sheet is destroyed first.
        QTimer::singleShot(0, &sheet, [&sheet, which] {
            // Going 3, 2, 1, 0 makes each page current once and ends on the first tab, so pages
            // that build their controls when first shown have them before the button is pressed.
            for (int i = sheet.Tabs()->count() - 1; i >= 0; --i)
                sheet.Tabs()->setCurrentIndex(i);
            sheet.findChild<QDialogButtonBox*>()->button(which)->click();
        });
    }

    StationSettings settings;
    RequiredLevelTable levels{};
    ProfileWriter profile;
    // Receives what the pages save. It is separate from the profile the Dimming page loads from,
    // so a value found here was written by the save and not merely seeded.
    ProfileWriter ini;
    MessageBox messageBox;
    Choosers choosers;
    ShowActions showActions;
    DimmingActions dimmingActions;
    PrinterList printers;
};

TEST_F(AccessSheetTest, CaptionTabsInOrderAndNoApplyButton)
{
    auto sheet = MakeSheet(5);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Client Properties"));
    ASSERT_EQ(sheet->Tabs()->count(), 4);
    const QStringList captions = {QStringLiteral("Permissions"), QStringLiteral("Show"), QStringLiteral("Printing"),
                                  QStringLiteral("Dimming")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sheet->Tabs()->tabText(i), captions[i]);
    // QDialogButtonBox::button returns null for a standard button the box does not have.
    EXPECT_EQ(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply), nullptr);
}

TEST_F(AccessSheetTest, TooFewRightsDisableEveryPageAndOkKeepsEveryValue)
{
    // A lower number means more rights: the pages require level 2 and the user below runs with 5,
    // so nothing may be edited. The tests that require 5 and run with 2 are the opposite case.
    auto sheet = MakeSheet(2);
    const StationSettings before = settings;
    VisitAllAndPress(*sheet, QDialogButtonBox::Ok);
    // OK still closes the sheet with success although no page is editable. The empty callback
    // shows that the step before saving is optional.
    ASSERT_TRUE(sheet->Run(5, ini, {}));
    for (int tab : {CAccessSheet::kPermissions, CAccessSheet::kShow, CAccessSheet::kPrinting, CAccessSheet::kDimming}) {
        CAccessSheetPage* page = sheet->Page(static_cast<CAccessSheet::Tab>(tab));
        EXPECT_FALSE(page->IsEditable());
        // The search goes through all nested children, so a single control left enabled fails the
        // test. It finds controls only because every tab was visited beforehand.
        for (QWidget* child : page->findChildren<QWidget*>())
            EXPECT_FALSE(child->isEnabled())
                << page->Caption().toStdString() << " " << child->objectName().toStdString();
    }
    // The fake answers with this marker for a key that got no write, which tells a skipped page
    // from one that wrote its old value back.
    EXPECT_EQ(ini.Value("Permissions/ACKCHANNEL"), "<unwritten>");
    EXPECT_EQ(ini.Value("Settings/LINEPAGESPRINTERNR"), "<unwritten>");
    EXPECT_EQ(ini.Value("Settings/REMINDPAGESEC"), "<unwritten>");
    // The Dimming page always saves: its loaded values go back.
    EXPECT_EQ(ini.Value("Settings/NIGHTRGB"), "-80,-90,-90,1");
    EXPECT_EQ(ini.Value("Settings/DIMMINGCHANNEL"), "2001");
    EXPECT_EQ(settings.ackChannel, before.ackChannel);
    EXPECT_EQ(settings.linePagesPrinterNr, before.linePagesPrinterNr);
    EXPECT_TRUE(messageBox.texts.empty());
}

TEST_F(AccessSheetTest, AutomaticLoginLevelEditsEveryPage)
{
    auto sheet = MakeSheet(0);
    // Level 0 is the strictest requirement used here, and -1 still passes it because it is lower.
    // The answer is available without loading or showing the sheet.
    sheet->SetUserLevel(-1);
    for (int tab : {CAccessSheet::kPermissions, CAccessSheet::kShow, CAccessSheet::kPrinting, CAccessSheet::kDimming})
        EXPECT_TRUE(sheet->Page(static_cast<CAccessSheet::Tab>(tab))->IsEditable());
}

TEST_F(AccessSheetTest, OkOnTheFirstTabSavesEveryEditablePageWithItsLoadedValues)
{
    auto sheet = MakeSheet(5);
    bool beforeSaveRan = false;
    // OK is pressed without opening another tab, so the remaining pages have to save without their
    // controls.
    QTimer::singleShot(0, sheet.get(),
                       [&] { sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
    // The callback looks at the writer while it runs: a page that saved earlier would already have
    // left an entry in the writes.
    ASSERT_TRUE(sheet->Run(2, ini, [&] {
        beforeSaveRan = true;
        EXPECT_TRUE(ini.writes.empty()) << "the scheme factors come before the pages save";
    }));
    EXPECT_TRUE(beforeSaveRan);
    // The Show page never made its controls, so the 10 expected for REMINDPAGESEC can only come
    // from the values it loaded.
    EXPECT_FALSE(sheet->Page(CAccessSheet::kShow)->IsBuilt());
    EXPECT_EQ(ini.Value("Permissions/ACKCHANNEL"), "1204");
    EXPECT_EQ(ini.Value("Settings/REMINDPAGESEC"), "10");
    EXPECT_EQ(ini.Value("Settings/LINEPAGESPRINTERNR"), "7");
    EXPECT_EQ(ini.Value("Settings/DAYRGB"), "0,0,0,0");
}

TEST_F(AccessSheetTest, CancelWritesNothing)
{
    auto sheet = MakeSheet(5);
    // The user has the rights to edit here, so the empty writer is due to Cancel and not to
    // read-only pages.
    VisitAllAndPress(*sheet, QDialogButtonBox::Cancel);
    bool beforeSaveRan = false;
    EXPECT_FALSE(sheet->Run(2, ini, [&] { beforeSaveRan = true; }));
    EXPECT_FALSE(beforeSaveRan);
    EXPECT_TRUE(ini.writes.empty());
    EXPECT_EQ(settings.ackChannel, 1204);
}

TEST_F(AccessSheetTest, AnOutOfRangeNumberKeepsTheSheetOnItsPage)
{
    auto sheet = MakeSheet(5);
    // Without Run, the test does its preparation by hand: rights first, then loading, then
    // showing.
    sheet->SetUserLevel(2);
    sheet->LoadPages();
    sheet->show();
    sheet->Tabs()->setCurrentIndex(CAccessSheet::kShow);
    // The edit is looked up after its tab was opened, because a page that was never shown has no
    // controls yet.
    auto* remind = sheet->findChild<QLineEdit*>(QStringLiteral("c1083"));
    ASSERT_NE(remind, nullptr);
    remind->setText(QStringLiteral("500"));
    // 500 is above the limit of 300, so leaving the page fails its validation. The tab switches
    // back to Show and exactly one message appears.
    sheet->Tabs()->setCurrentIndex(CAccessSheet::kPermissions);
    EXPECT_EQ(sheet->Tabs()->currentIndex(), CAccessSheet::kShow);
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_EQ(messageBox.texts[0], u"Please enter an integer between 0 and 300.");
    sheet->accept();
    // A QDialog's result is Rejected until it is accepted, so this value shows that accept() did
    // not go through while the number was wrong.
    EXPECT_EQ(sheet->result(), QDialog::Rejected) << "OK is refused as well";
    // The upper bound belongs to the range: 300 passes and the tab change that was refused before
    // now succeeds.
    remind->setText(QStringLiteral("300"));
    sheet->Tabs()->setCurrentIndex(CAccessSheet::kPermissions);
    EXPECT_EQ(sheet->Tabs()->currentIndex(), CAccessSheet::kPermissions);
}

// The Dimming page's restart notice tells of a change the station INI
// already holds: the writer replaces the file first.
TEST(AccessSheetNotices, TheRestartNoticeComesAfterTheStationIniIsWritten)
{
    TestSupport::EnsureQtApplication();
    // The process id keeps test runs at the same time out of each other's folder. Leftovers under
    // the same name are removed before use.
    const fs::path folder = fs::temp_directory_path() / ("zv-notice-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        StationIni stationIni(folder, "PC", 1);
        // The file starts with 1 and the settings below agree with it, so one click on the check
        // box has to turn the stored value into 0.
        stationIni.WriteProfileInt("Settings", "DEFAULTCOLORSCHEMA", 1);
        StationProfileWriter writer(stationIni);
        StationSettings settings;
        settings.defaultColorSchema = 1;
        const RequiredLevelTable levels = Levels(3);
        ProfileWriter profile;
        DimmingActions actions;
        Choosers choosers;
        std::vector<int> schemaWhenTold;
        // Reads the INI at the moment a notice is shown. Recording only that a box appeared would
        // not tell whether the new value was already stored by then.
        class ReadingBox final : public platform::IMessageBox {
        public:
            ReadingBox(StationIni& ini, std::vector<int>& seen)
                : _ini(ini)
                , _seen(seen)
            {}
            int Show(std::u16string_view, unsigned) override
            {
                _seen.push_back(*_ini.GetProfileIntNoWrite("Settings", "DEFAULTCOLORSCHEMA"));
                return platform::kIdOk;
            }

        private:
            StationIni& _ini;
            std::vector<int>& _seen;
        } box(stationIni, schemaWhenTold);

        CAccessSheet::Pages pages;
        // Only the Dimming slot is filled. The sheet works with the other pages left empty, and
        // Page() still finds this one by its enumerator.
        pages[CAccessSheet::kDimming]
            = std::make_unique<CAccessSheetDimming>(levels, settings, profile, actions, choosers, box);
        CAccessSheet sheet(std::move(pages));
        sheet.SetUserLevel(1);
        sheet.LoadPages();
        sheet.show();
        auto* alternate = sheet.Page(CAccessSheet::kDimming)->findChild<QCheckBox*>(QStringLiteral("c1133"));
        ASSERT_NE(alternate, nullptr);
        alternate->click();

        // From BeginSave to Finish the writer holds the values back. The notices must wait for
        // Finish, or the box would still read the old 1.
        writer.BeginSave();
        sheet.SavePages(writer);
        EXPECT_TRUE(schemaWhenTold.empty()) << "nothing told while the writes are held";
        writer.Finish();
        sheet.ShowSaveNotices();
        // One element means one notice, and its 0 is the value after the click. A notice shown too
        // early would have recorded 1.
        EXPECT_EQ(schemaWhenTold, std::vector<int>{0});
    }
    fs::remove_all(folder);
}

// The writer over the station INI: a save replaces the file once; when it
// cannot, every key of the save is named in the one notice.
TEST(StationProfileWriter, WritesOnceAndNamesTheKeysItCouldNotWrite)
{
    const fs::path folder = fs::temp_directory_path() / ("zv-writer-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        StationIni ini(folder, "PC", 1);
        StationProfileWriter writer(ini);
        writer.BeginSave();
        // True means the value was accepted for this save; it reaches the file at Finish.
        EXPECT_TRUE(writer.WriteProfileInt("Settings", "REMINDPAGESEC", 12));
        EXPECT_TRUE(writer.WriteProfileStringValue("Settings", "EASMIMICFILENAME", "Eas.vemx"));
        writer.Finish();
        EXPECT_TRUE(writer.FailedKeys().empty());
        EXPECT_TRUE(writer.FailureNotice().empty());
        EXPECT_EQ(*ini.GetProfileIntNoWrite("Settings", "REMINDPAGESEC"), 12);
    }
    {
        // A folder where the file should be: the INI cannot be replaced.
        const fs::path blocked = folder / "blocked";
        // A directory with the INI's own file name occupies its place, so replacing the file fails
        // whatever rights the test process has.
        fs::create_directories(blocked / StationIni::FileNameFor("PC", 1));
        StationIni ini(blocked, "PC", 1);
        StationProfileWriter writer(ini);
        writer.BeginSave();
        // The outcome is not checked here because the failure only comes to light at Finish, which
        // then names both keys in the order they were written.
        writer.WriteProfileInt("Permissions", "ALLOWACK", 1);
        writer.WriteProfileInt("Settings", "TOUCHSCREEN", 0);
        writer.Finish();
        EXPECT_EQ(writer.FailedKeys(), (std::vector<std::string>{"Permissions/ALLOWACK", "Settings/TOUCHSCREEN"}));
        EXPECT_EQ(
            writer.FailureNotice(),
            u"These settings could not be written to the station INI:\nPermissions/ALLOWACK\nSettings/TOUCHSCREEN");
    }
    {
        // Keys the settings could not read are left out and named; the rest
        // is written.
        StationIni ini(folder, "PC", 1);
        // The key is given in mixed case and written below in capitals, yet it is recognised: the
        // match does not depend on the spelling's case.
        StationProfileWriter writer(ini, {StationSettings::KeyName("Settings", "RemindPageSec")});
        writer.BeginSave();
        EXPECT_FALSE(writer.WriteProfileInt("Settings", "REMINDPAGESEC", 30));
        EXPECT_TRUE(writer.WriteProfileInt("Settings", "TOUCHSCREEN", 1));
        writer.Finish();
        // The 12 was stored by the first block in the same folder. It must survive, since the 30
        // was refused while TOUCHSCREEN in the same save went through.
        EXPECT_EQ(*ini.GetProfileIntNoWrite("Settings", "REMINDPAGESEC"), 12);
        EXPECT_EQ(*ini.GetProfileIntNoWrite("Settings", "TOUCHSCREEN"), 1);
        // Keys left out on purpose do not count as failed writes; they appear only in the notice,
        // under a different sentence.
        EXPECT_TRUE(writer.FailedKeys().empty());
        EXPECT_EQ(
            writer.FailureNotice(),
            u"These settings were not saved: the station INI could not be read for them:\nSettings/REMINDPAGESEC");
    }
    fs::remove_all(folder);
}

} // namespace
