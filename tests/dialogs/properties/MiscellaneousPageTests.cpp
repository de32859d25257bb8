// The Miscellaneous page of the Client Properties sheet.

#include "PageControls.h"
#include "SystemUtilities/ITimeZoneSystem.h"
#include "SystemUtilities/IniFile.h"
#include "TestSupport/FailingIniReads.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "dialogs/properties/CAccessSheetMiscellaneous.h"
#include "dialogs/properties/IAboutBox.h"
#include "dialogs/properties/IIconButtonDialog.h"
#include "dialogs/properties/IMiscellaneousServices.h"
#include "dialogs/properties/ISheetChoosers.h"
#include "dialogs/properties/PageSaveRecorder.h"
#include "dialogs/properties/SheetControls.h"
#include "platform/HeadlessMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using Misc = CAccessSheetMiscellaneous;

// The page only reads and writes TIMEZONE.ini's keys; the machine is never asked.
class UnusedTimeZoneSystem : public ITimeZoneSystem {
public:
    // Returns 0 and leaves the record as the caller passed it. Like the other answers here, it is
    // fixed, so no result depends on the clock or zone of the machine running the tests.
    int32_t GetTimeZoneInformation(TimeZoneRecord&) override { return 0; }
    uint64_t TickCountMs() override { return 0; }
    int64_t UtcNowMs() override { return 0; }
    std::optional<KnownZone> FindZone(const TimeZoneRecord&) override { return std::nullopt; }
    uint32_t SetDynamicTimeZone(const DynamicTimeZoneRecord&, std::string&) override { return 1; }
    bool SetSystemTimeUtcMs(int64_t) override { return false; }
    void BroadcastTimeChange() override {}
    std::string ComputerName() override { return "PC1"; }
};

// Holds the program's side of the page's time options. The fixture owns one per test, so a second
// page built in the same test reads the options the first one saved, and both counters keep adding
// up.
class FakeMiscProgram : public IMiscellaneousServices {
public:
    void GetTimeSyncOptions(int32_t& dateTime, int32_t& timeZone, int32_t& notify) override
    {
        dateTime = options[0];
        timeZone = options[1];
        notify = options[2];
    }
    void SetTimeSyncOptions(bool dateTime, bool timeZone, bool notify) override
    {
        ++optionSets;
        // The flags are stored as 1 or 0 in the order GetTimeSyncOptions hands them out, so a save
        // followed by a new page gives the same three values back.
        options = {dateTime ? 1 : 0, timeZone ? 1 : 0, notify ? 1 : 0};
    }
    void ApplyMenuFont() override { ++menuFonts; }
    // Order is date and time, time zone, notify. Only the time zone starts off, so one click on
    // its check box takes {1, 0, 1} to {1, 1, 1}.
    std::array<int32_t, 3> options{1, 0, 1};
    // Counts calls, not changes: a save that gives the same options again still adds one.
    int optionSets = 0;
    int menuFonts = 0;
};

class FakeWaveChooser : public ISheetChoosers {
public:
    bool ChooseColour(QWidget*, uint32_t, uint32_t&) override { return false; }
    // An empty answer plays the cancelled dialog: the result is false and chosen stays untouched.
    // The path offered at the start is recorded first, so it is known even after a cancel.
    bool ChooseWaveFile(QWidget*, const std::string& current, std::string& chosen) override
    {
        initial = current;
        if (answer.empty())
            return false;
        chosen = answer;
        return true;
    }
    std::string answer;
    // Starts as "-" so that an empty path handed over by the page can be told from a chooser that
    // was never called.
    std::string initial = "-";
};

// The one Run answers for both interfaces. The fixture keeps two objects of this class, so the
// about box and the icon button dialog are still counted apart.
class CountingDialog : public IAboutBox, public IIconButtonDialog {
public:
    void Run(QWidget* parent) override
    {
        ++runs;
        lastParent = parent;
    }
    int runs = 0;
    QWidget* lastParent = nullptr;
};

// GoogleTest builds a new fixture for each test, so settings, fakes and counters start afresh
// there. Within one test they persist over repeated Page() calls, which tests with loops must
// allow for.
class MiscellaneousPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        _timeZoneIo.failing = false;
        // The process id and the test name keep test programs running at the same time out of each
        // other's TIMEZONE.ini.
        _folder = std::filesystem::temp_directory_path()
            / ("misc-page-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that ended before TearDown may have left a folder of
        // the same name.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a page loads it. These values mean an unticked update box and "Standard Time" as
        // the stored choice.
        std::ofstream(_folder / "TIMEZONE.ini") << "[TIMEZONE]\nUPDATE_TIME=0\nSTARTUPTZID=1\n";
        _settings.waveFile = "C:\\Sounds\\Horn.wav";
        _settings.applicationTitle = "Bridge Client";
        _settings.changeSystemMenuFont = 1;
        _settings.zentavialApplicationNumber = 2;
    }
    void TearDown() override
    {
        // The page goes first, so none is left over the folder when it is deleted.
        _page.reset();
        std::filesystem::remove_all(_folder);
    }

    // Builds, sets the user level and loads, in that order, so a test must change settings, fakes
    // or the file before calling it. The page is not shown yet. A second call destroys the page
    // before it, and references and control pointers taken from that one then dangle.
    Misc& Page(int32_t userLevel = kEditingLevel)
    {
        _page = std::make_unique<Misc>(_levels, _settings,
                                       Misc::Services{.program = _program,
                                                      .timeZoneSystem = _timeZones,
                                                      .timeZoneFolder = _folder,
                                                      .messageBox = _box,
                                                      .choosers = _choosers,
                                                      .about = _about,
                                                      .iconButton = _icon,
                                                      .timeZoneIo = _timeZoneIo});
        _page->SetUserLevel(userLevel);
        _page->Load();
        return *_page;
    }
    // Gives null when no child has that id or it is of another type. The tests use the result
    // unchecked, so a wrong id ends in a crash rather than a failed expectation. Call page.show()
    // first, as some controls are made only on the first show.
    template <typename T>
    T* Control(int id) const
    {
        return PageControls::Control<T>(*_page, id);
    }
    // Opens the file anew at each call and without _timeZoneIo, so it reports what is on disk even
    // while the page's own reads are made to fail.
    std::string TimeZoneKey(const char* key) const
    {
        return *IniFile(_folder / "TIMEZONE.ini").GetString("TIMEZONE", key, "-");
    }

    std::filesystem::path _folder;
    RequiredLevelTable _levels = PageLevels();
    StationSettings _settings;
    FakeMiscProgram _program;
    UnusedTimeZoneSystem _timeZones;
    TestSupport::FailingIniReads _timeZoneIo{TestSupport::FailingIniReads::Road::ErrorPartway};
    platform::HeadlessMessageBox _box;
    FakeWaveChooser _choosers;
    CountingDialog _about;
    CountingDialog _icon;
    // Declared last so that it is destroyed before the settings, fakes and message box it was
    // built over.
    std::unique_ptr<Misc> _page;
};

TEST_F(MiscellaneousPageTest, TitleCaseChangeIsWrittenWithTheRestartNoticeAndAnEqualTitleWithout)
{
    struct Case {
        const char* title;
        bool notice;
    };
    for (const Case& c : {Case{"BRIDGE CLIENT", true}, Case{"Bridge Client", false}}) {
        SCOPED_TRACE(c.title);
        // The first round's save left "BRIDGE CLIENT" here. Without the reset, the second title
        // would differ from the stored one and no longer be the unchanged case.
        _settings.applicationTitle = "Bridge Client";
        // The message box keeps its boxes over both rounds, so only the difference counts: 1 - 0
        // for the changed title, then 1 - 1 for the equal one.
        const std::size_t before = _box.ShownBoxes().size();
        Misc& page = Page();
        page.show();
        QLineEdit* title = Control<QLineEdit>(Misc::kTitleEdit);
        title->setText(QString::fromLatin1(c.title));
        ASSERT_TRUE(page.Validate());
        PageSaveRecorder ini;
        page.Save(ini);
        EXPECT_EQ(ini.Value("Startup", "APPLICATIONTITLE"), c.title);
        EXPECT_EQ(_settings.applicationTitle, c.title);
        EXPECT_EQ(_box.ShownBoxes().size(), before) << "nothing is told before the INI is written";
        page.ShowSaveNotices();
        // The second call must add nothing: a notice is told once for a save, and a repeat would
        // make the count 2.
        page.ShowSaveNotices();
        const auto shown = _box.ShownBoxes();
        // Asserted rather than expected, because back() on an empty list is undefined.
        ASSERT_EQ(shown.size() - before, c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(shown.back().text, QString::fromLatin1(Misc::kTitleRestartNotice).toStdU16String());
        }
    }
}

TEST_F(MiscellaneousPageTest, StartTimeZoneGoesToTheTimeZoneFileNotTheStationIni)
{
    Misc& page = Page();
    page.show();
    QCheckBox* update = Control<QCheckBox>(1274);
    QComboBox* combo = Control<QComboBox>(Misc::kTimeZoneCombo);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->currentText(), QStringLiteral("Standard Time"));
    update->click();
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_TRUE(Control<QWidget>(1276)->isEnabled());

    // Typed text that is no entry changes nothing; an entry typed exactly does.
    combo->setEditText(QStringLiteral("Daylight"));
    // "Daylight" is only the beginning of an entry, so the stored 1 stands. The key press below
    // then steps from 1 to 2, not from the typed text.
    EXPECT_EQ(page.StartupTimeZoneChoice(), 1);
    // The arrow keys start again from the stored choice.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Daylight Time"));
    EXPECT_EQ(page.StartupTimeZoneChoice(), 2);
    combo->setEditText(QStringLiteral("none"));
    EXPECT_EQ(page.StartupTimeZoneChoice(), 0);
    combo->setEditText(QStringLiteral("Daylight Time"));
    EXPECT_EQ(page.StartupTimeZoneChoice(), 2);

    ASSERT_TRUE(page.Validate());
    PageSaveRecorder ini;
    page.Save(ini);
    // Save is handed only the recorder, yet the choice must land in the file on disk. The loop
    // below checks the other side, that no key with TZID reached the recorder.
    EXPECT_EQ(TimeZoneKey("STARTUPTZID"), "2");
    EXPECT_EQ(TimeZoneKey("UPDATE_TIME"), "1");
    for (const std::string& key : ini.Keys())
        EXPECT_EQ(key.find("TZID"), std::string::npos) << key;
}

TEST_F(MiscellaneousPageTest, SoundChoiceCancelledOrSameInOtherCaseChangesNothing)
{
    _settings.operateLocalHorn = 1;
    struct Case {
        const char* answer;
        const char* path;
        const char* shown;
    };
    // An empty answer is a cancel, and a path differing only in case keeps the stored spelling.
    // The real change must stay last: it leaves Alarm.wav in the settings, and a further round
    // would fail its opening check for Horn.wav.
    const Case cases[] = {
        {"", "C:\\Sounds\\Horn.wav", "Horn.wav"},
        {"c:\\sounds\\HORN.WAV", "C:\\Sounds\\Horn.wav", "Horn.wav"},
        {"/srv/sounds/Alarm.wav", "/srv/sounds/Alarm.wav", "Alarm.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        _choosers.answer = c.answer;
        Misc& page = Page();
        page.show();
        EXPECT_EQ(Control<QLineEdit>(Misc::kWaveFileEdit)->text(), QStringLiteral("Horn.wav"));
        Control<QPushButton>(Misc::kSoundButton)->click();
        // The chooser is offered no path although Horn.wav is stored. Only the first round also
        // proves that the button called it, since the value is kept afterwards.
        EXPECT_EQ(_choosers.initial, "");
        EXPECT_EQ(Control<QLineEdit>(Misc::kWaveFileEdit)->text(), QString::fromLatin1(c.shown));
        ASSERT_TRUE(page.Validate());
        PageSaveRecorder ini;
        page.Save(ini);
        EXPECT_EQ(ini.Value("Permissions", "WAVEFILE"), c.path);
        EXPECT_EQ(_settings.waveFile, c.path);
    }
}

TEST_F(MiscellaneousPageTest, SavesEveryKeyInOrderGivesTheTimeOptionsAndAppliesTheMenuFontOnChange)
{
    // Each channel gets a number of its own, so two keys written from each other's field would
    // show in the list below.
    _settings.systemShutdownChannel = 11;
    _settings.checkMouseMoveChannel = 12;
    _settings.activateMimicStatusChannel = 13;
    _settings.activateMimicNrChannel = 14;
    _settings.minimumReactivateMimicMs = 15000;
    Misc& page = Page(-1);
    page.show();
    Control<QCheckBox>(1132)->click(); // menu font off
    Control<QCheckBox>(1106)->click(); // time zone sync on
    Control<QLineEdit>(1147)->setText(QStringLiteral("500"));
    ASSERT_TRUE(page.Validate());
    PageSaveRecorder ini;
    page.Save(ini);
    // The whole list is compared, so a key that is added, dropped or moved fails the test. The
    // clicks and the typed 500 account for TIMEZSYNC, CHANGESYSTEMMENUFONT and the last entry; the
    // others repeat what was loaded.
    const std::vector<std::string> expected = {
        "Settings/TIMESYNC=1",
        "Settings/TIMEZSYNC=1",
        "Settings/NOTIFYDATETIMECHANGE=1",
        "Settings/EXITONFKEY=0",
        "Settings/USEEXTRAICONBUTTON=0",
        "Settings/USEPASSWORDEXTRAICON=0",
        "Permissions/WAVEFILE=C:\\Sounds\\Horn.wav",
        "Permissions/OPERATELOCALHORN=0",
        "Settings/USEKEYASSIGNALWAYS=0",
        "Settings/CHANGESYSTEMMENUFONT=0",
        "Startup/APPLICATIONTITLE=Bridge Client",
        "Settings/USERACTIONZENTAVIALONLY=0",
        "Settings/USERACTIONCHECKKEYPRESSZENTAVIALONLY=0",
        "Settings/USERACTIONCHECKMOUSEMOVEZENTAVIALONLY=0",
        "Settings/SYSTEMSHUTDOWNCHANNEL=11",
        "Settings/CHECKMOUSEMOVECHANNEL=12",
        "Settings/ZENTAVIALAPPLICATIONNUMBER=2",
        "Settings/ACTIVATEMIMICSTATUSCHANNEL=13",
        "Settings/ACTIVATEMIMICNRCHANNEL=14",
        "Settings/MINIMUMREACTIVATEMIMCINMS=500",
    };
    EXPECT_EQ(ini.Writes(), expected);
    EXPECT_EQ(_program.optionSets, 1);
    EXPECT_EQ(_program.options, (std::array<int32_t, 3>{1, 1, 1}));
    // The program's own copies follow, for the next hand-over to the client.
    EXPECT_EQ(_settings.timeSync, 1);
    EXPECT_EQ(_settings.timeZoneSync, 1);
    EXPECT_EQ(_settings.notifyDateTimeChange, 1);
    EXPECT_EQ(_program.menuFonts, 1);
    EXPECT_EQ(_settings.changeSystemMenuFont, 0);
    EXPECT_EQ(_settings.minimumReactivateMimicMs, 500);

    // Unchanged, the menu font is left alone.
    Page().Save(ini);
    // The new page loads the 0 that the first save stored, so its own save finds no change and the
    // count stays at 1.
    EXPECT_EQ(_program.menuFonts, 1);
}

TEST_F(MiscellaneousPageTest, EnableRulesFollowTheirCheckBoxesAndTheButtonsRunTheirDialogs)
{
    Misc& page = Page();
    page.show();
    struct Rule {
        int check;
        std::vector<int> controlled;
    };
    const Rule rules[] = {{1130, {1114, 1128}}, {1274, {1275, 1276}}, {1150, {1151, 1152}}, {1115, {1082, 1079}}};
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.check);
        QCheckBox* check = Control<QCheckBox>(rule.check);
        // Two clicks show both states whichever one the box starts in, and leave it as it was for
        // the checks that follow.
        for (int round = 0; round < 2; ++round) {
            check->click();
            for (const int id : rule.controlled)
                EXPECT_EQ(Control<QWidget>(id)->isEnabled(), check->isChecked()) << id;
        }
    }
    EXPECT_FALSE(Control<QWidget>(1149)->isEnabled());
    EXPECT_FALSE(Control<QWidget>(1148)->isEnabled());

    Control<QPushButton>(Misc::kAboutButton)->click();
    // The rounds above left this box in its starting state, so one click flips it before the
    // configure button is pressed. Qt ignores click() on a disabled button.
    Control<QCheckBox>(1130)->click();
    Control<QPushButton>(Misc::kConfigureIconButton)->click();
    EXPECT_EQ(_about.runs, 1);
    EXPECT_EQ(_icon.runs, 1);
    EXPECT_EQ(_icon.lastParent, &page);
}

TEST_F(MiscellaneousPageTest, TooFewRightsDisableEveryControlAndSaveNothingNotEvenTheTimeOptions)
{
    Misc& page = Page(kTooFewRightsLevel);
    page.show();
    // Controls made on the first show appear with the next events.
    QCoreApplication::processEvents();
    for (QWidget* control : page.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        // Passes over children with other names, such as those Qt makes inside a combo box. A name
        // like c1274 is checked; the length test comes first so that name[1] exists.
        if (name.size() > 1 && name[0] == u'c' && name[1].isDigit()) {
            EXPECT_FALSE(control->isEnabled()) << name.toStdString();
        }
    }
    // Too few rights disable the control but do not hide it.
    EXPECT_TRUE(Control<QComboBox>(Misc::kTimeZoneCombo)->isVisible());
    PageSaveRecorder ini;
    page.Save(ini);
    EXPECT_TRUE(ini.Writes().empty());
    EXPECT_EQ(_program.optionSets, 0);
    EXPECT_EQ(TimeZoneKey("STARTUPTZID"), "1");
}

// TIMEZONE.ini unreadable when the page opens: its two settings are not
// offered, and saving the page leaves them as the file has them, however the
// file reads by then; read, they are offered and saved as before.
TEST_F(MiscellaneousPageTest, TimeZoneSettingsNotReadAreNeitherOfferedNorSaved)
{
    // Both values differ from the unticked box and choice 0 of a page that could not read them, so
    // a save that wrote those would show in the file.
    std::ofstream(_folder / "TIMEZONE.ini") << "[TIMEZONE]\nUPDATE_TIME=1\nSTARTUPTZID=2\n";
    for (const bool readable : {false, true}) {
        SCOPED_TRACE(readable ? "readable" : "unreadable");
        _timeZoneIo.failing = !readable;
        Misc& page = Page();
        page.show();
        QCoreApplication::processEvents();
        // Reads work again before the save, so the file can only stay as it is if the page
        // remembers that its load failed.
        _timeZoneIo.failing = false;
        QCheckBox* update = Control<QCheckBox>(1274);
        EXPECT_EQ(update->isEnabled(), readable);
        EXPECT_EQ(update->isChecked(), readable);
        EXPECT_EQ(Control<QComboBox>(Misc::kTimeZoneCombo)->isEnabled(), readable);
        EXPECT_EQ(page.StartupTimeZoneChoice(), readable ? 2 : 0);
        ASSERT_TRUE(page.Validate());
        PageSaveRecorder ini;
        page.Save(ini);
        EXPECT_EQ(TimeZoneKey("UPDATE_TIME"), "1");
        EXPECT_EQ(TimeZoneKey("STARTUPTZID"), "2");
        // The rest of the page is saved either way.
        EXPECT_EQ(_program.optionSets, readable ? 2 : 1);
    }
}

} // namespace
