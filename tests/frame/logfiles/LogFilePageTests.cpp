/*
 * Checks the log-file chooser and page of the main window by running them against a simulated
 * server and real files in a test folder. A fixture builds server, application and frame in that
 * order, and its helpers write generated CSV text into the server's group-log folder and open it
 * through the frame. The tests then drive the chooser or page by direct calls or Qt events and
 * compare titles, rows, scroll positions, warnings and the text of a printed PDF. Settings, locale
 * and warnings are fixture members handed on by reference or pointer, so a test can change or read
 * them while the window is open.
 */
#include "MimicServer/CMimicView.h"
#include "TestSupport/PdfText.h"
#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"
#include "frame/AppOverServer.h"
#include "frame/CMainFrame.h"
#include "frame/FakeFrameServices.h"
#include "frame/PageDisplayFake.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/CLogFileView.h"
#include "frame/logfiles/LogFileWindows.h"
#include "frame/pages/MimicPageWindows.h"
#include "frame/services/ITextPageView.h"
#include "frame/textpages/TextPrinter.h"
#include "main/wiring/AppLogFileServices.h"
#include "platform/QtPlatform/QtStrings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Goes through a filesystem path because that class already converts narrow text to UTF-16. The
// tests pass it only decimal numbers, so the conversion cannot change the text.
std::u16string U16(const std::string& text) { return std::filesystem::path(text).u16string(); }

// The font list of a PDF file as pdffonts prints it.
std::string PdfFonts(const std::filesystem::path& pdf)
{
    // The single quotes keep blanks in the path together as one argument for the shell. Error
    // output is thrown away, so a failing pdffonts leaves an empty text instead of messages in the
    // result.
    const std::string command = "pdffonts '" + pdf.string() + "' 2>/dev/null";
    // The deleter closes the pipe on each way out of the function. A unique_ptr does not call its
    // deleter for null, so a failed popen needs no branch of its own; the loop below tests the
    // pipe before reading.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while (pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        text.append(buffer, got);
    return text;
}

// Replaces any earlier file of that name, so a test can reuse a name with new content. The folder
// must exist already, because ofstream creates none.
void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    // Binary mode writes the line ends exactly as the text has them, which the CR LF test depends
    // on. The stream closes when the function returns, so the content is in the file before a page
    // opens it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A data log: title, a second line, the column names, seven further header
// lines, the units and rows "t<i>" with the values <i>.1, <i>.2 ... of
// `columns` columns, each field followed by a separator.
std::string DataLog(int rows, int columns = 7, bool completeLastLine = true)
{
    std::string text = "1,Cooling group,\nLogged every 60 s,\nTime,";
    for (int k = 1; k <= columns; ++k)
        text += "T" + std::to_string(k) + ",";
    text += "\n";
    for (int line = 4; line <= 10; ++line)
        text += "header " + std::to_string(line) + ",\n";
    // The empty third field shows what becomes of a missing unit: the page's units line runs the
    // fields together as "mindegCbar".
    text += "min,degC,,bar,\n";
    for (int i = 0; i < rows; ++i) {
        text += "t" + std::to_string(i) + ",";
        // The value names its own place, so a test can tell which cell it sees: row 2, column 6
        // holds "2.6".
        for (int k = 1; k <= columns; ++k)
            text += std::to_string(i) + "." + std::to_string(k) + ",";
        // With completeLastLine false only the last row loses its line end, as in a file still
        // being written. For 5 rows, t0 to t3 end in a newline and t4 does not.
        if (completeLastLine || i + 1 < rows)
            text += "\n";
    }
    return text;
}

// An event log whose rows the simulated server turns into events of channel
// 1000 + i, tag "TT<i>".
std::string EventLog(int rows)
{
    std::string text = "2,Events of group 2,\nEventLogHeader,Channel,Tag,Date,Time,\n";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        // The remainder keeps the seconds at two digits: row 31 gets 10:00:01.5. The field before
        // the last is 1 for row 0 and 0 for the others; the print test counts on row 0 being the
        // one new alarm.
        text += std::to_string(1000 + i) + ",TT" + n + ",12.03.2026,10:00:0" + std::to_string(i % 10)
            + ".5,Alarm,Event " + n + ",12.5,bar,LO 1.5,HI 9.5,2,HIGH,m,0," + (i == 0 ? "1" : "0") + ",0\n";
    }
    return text;
}

// Warnings recorded instead of shown.
class RecordingWarnings : public IWarnings {
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive this object. A
    // test can clear it between cases and then read just the new warnings.
    explicit RecordingWarnings(std::vector<std::u16string>& warnings)
        : _warnings(warnings)
    {}
    void ShowWarning(const std::u16string& text) override { _warnings.push_back(text); }
    void LogError(const std::string&) override {}

private:
    std::vector<std::u16string>& _warnings;
};

// The decimal separator and the language as the test sets them.
class TestLocale : public IScreenFormat, public IAltLanguage {
public:
    // Both values are held by reference, so assigning to the fixture's separator or useAltLanguage
    // takes effect at the next question without building the services again. The referenced
    // variables must outlive this object.
    TestLocale(const std::u16string& separator, const int32_t& useAltLanguage)
        : _separator(separator)
        , _useAltLanguage(useAltLanguage)
    {}
    // A fixed resolution, so that whatever asks here gets the same answer on each machine.
    int32_t LogPixels() const override { return 96; }
    std::u16string DecimalSeparator() const override { return _separator; }
    int32_t UseAltLanguage() const override { return _useAltLanguage; }
    std::u16string AltFontFace() const override { return {}; }

private:
    const std::u16string& _separator;
    const int32_t& _useAltLanguage;
};

// The server's folder, and the test's own folder for the station's.
class LocalFolder : public IGroupLogFolders {
public:
    // Forwards the question for the server's folder to the given object and answers the local one
    // itself. The server object is only referenced and must outlive this one; the local path is
    // its own copy.
    LocalFolder(const IGroupLogFolders& server, std::filesystem::path local)
        : _server(server)
        , _local(std::move(local))
    {}
    bool ServerGroupLogFolder(std::filesystem::path& folder) const override
    {
        return _server.ServerGroupLogFolder(folder);
    }
    std::filesystem::path LocalGroupLogFolder() const override { return _local; }

private:
    const IGroupLogFolders& _server;
    std::filesystem::path _local;
};

// The main window over one simulated server (slot 1) whose group-log folder
// (path 0) is a folder of the test.
class LogFilePageTest : public RoleMethodsFixture {
protected:
    // Builds from the bottom up: Qt application, colour schemes, server, application, frame. Each
    // later part is handed earlier ones, so the order must stay. A failed ASSERT here leaves early
    // with some pointers still null; GoogleTest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // Drops a store that an earlier test in the same process may have left, so that each test
        // begins with a newly made one.
        DestroyColorSchemes();
        InitColorSchemeStore();
        RoleMethodsFixture::SetUp();
        groupLog = folder / "GROUPLOG";
        std::filesystem::create_directories(groupLog);
        std::string error;
        // Path 0 must name the test's folder before the server is started and asked for it. The
        // group's name is read back by the test of the alternative language title.
        ASSERT_TRUE(Server(1).LoadConfigurationText(
            "[paths]\n0 = " + groupLog.string() + "\n[group 1]\nname = Kuehlung\n", error))
            << error;
        Start({1});
        settings.printNewAlarmBold = 1;
        application = std::make_unique<AppOverServer>(
            settings, *connection,
            AppOverServer::Options{.shownGroup = std::nullopt, .acknowledge = false, .permissionsOverServer = false});
        CZentavialApp& app = application->StartApp();
        // The frame's fakes and the application now look at the same settings object, so a test
        // that changes a field of settings reaches both.
        fakes.settings.value = &settings;
        appServices = std::make_unique<AppLogFileServices>(app, nullptr);
        frame = std::make_unique<CMainFrame>(fakes.Frame());
        frame->SetLogFileServices(Services());
        frame->resize(1280, 1024);
        frame->show();
        QCoreApplication::processEvents();
        pdf = folder / "printout.pdf";
        // Sends printouts to a file the tests can read instead of a printer. The file does not
        // exist until something is printed, and two tests use its absence as proof that nothing
        // was.
        TextPrinter::SetPdfOutput(pdf);
    }

    // Takes things down in the reverse order of SetUp: the frame uses the services, the services
    // use the application, and the application uses the connection of the base fixture. Resetting
    // a pointer that was never filled does nothing, so this also works after a SetUp that broke
    // off.
    void TearDown() override
    {
        // The PDF output is set through a static call and outlasts the fixture, so it is taken
        // back here; otherwise the next printout in the process would still aim at this test's
        // file.
        TextPrinter::SetPdfOutput({});
        frame.reset();
        appServices.reset();
        application.reset();
        RoleMethodsFixture::TearDown();
        DestroyColorSchemes();
    }

    // The application's services with the warnings, the decimal separator
    // and the language under the test's control; folders replaces the
    // application's group-log folders.
    LogFileServices Services(const IGroupLogFolders* folders = nullptr)
    {
        // The result refers to fixture members and, where given, to the caller's folders object. A
        // caller that passes folders must keep that object alive as long as the window using the
        // services.
        const LogFileServices services = appServices->Services();
        return LogFileServices{.settings = services.settings,
                               .folders = folders != nullptr ? *folders : services.folders,
                               .server = services.server,
                               .texts = services.texts,
                               .language = locale,
                               .screen = locale,
                               .printing = services.printing,
                               .warnings = recordingWarnings};
    }

    // Writes the file and opens it the way the frame does, then returns the page. The next log
    // page replaces this one, so finish with the returned reference before calling Open again.
    CLogFileView& Open(const std::string& name, const std::string& text)
    {
        WriteFile(groupLog / name, text);
        CLogFileView* view = frame->LogFiles().OpenLogFilePage(groupLog / name);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a reference.
        EXPECT_NE(view, nullptr);
        return *view;
    }

    // Deletes the objects marked by deleteLater now. Outside a running event loop processEvents
    // leaves them alive, so a check that a window is gone, or was deliberately kept, needs this
    // call first.
    static void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::filesystem::path groupLog;
    std::filesystem::path pdf;
    StationSettings settings;
    std::unique_ptr<AppOverServer> application;
    FrameFakes::Services fakes;
    std::unique_ptr<AppLogFileServices> appServices;
    std::vector<std::u16string> warnings;
    // This and the next value, like the warnings above, stand before the objects that refer to
    // them. Members are destroyed in reverse order, so the referring objects go first.
    std::u16string separator = u".";
    int32_t useAltLanguage = 0;
    RecordingWarnings recordingWarnings{warnings};
    TestLocale locale{separator, useAltLanguage};
    std::unique_ptr<CMainFrame> frame;
};

// Five candidates, two hits: the upper-case ending counts, while the text file, the folder named
// like a log and the link to a file outside are left out. The names are listed without their
// ending.
TEST_F(LogFilePageTest, ChooserListsOnlyTheCsvFilesLyingInTheServersFolder)
{
    WriteFile(groupLog / "Group 1.csv", DataLog(3));
    WriteFile(groupLog / "Events.CSV", EventLog(2));
    WriteFile(groupLog / "notes.txt", "not a log\n");
    std::filesystem::create_directories(groupLog / "archive.csv");
    WriteFile(folder / "outside.csv", DataLog(1));
    std::filesystem::create_symlink(folder / "outside.csv", groupLog / "link.csv");

    frame->OnSelectLogFile();
    CDialogSelectLogFile* chooser = frame->LogFiles().Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->Folder(), groupLog);
    // Sorted as a copy, so this check is about which names are listed and not about their order,
    // which the next test covers.
    std::vector<std::u16string> names = chooser->Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Events", u"Group 1"}));
    ASSERT_EQ(chooser->ListBox()->count(), 2);
    for (int i = 0; i < 2; ++i) {
        const std::u16string entry = chooser->ListBox()->item(i)->text().toStdU16String();
        // Each entry is the row number in two digits, a dash and the name, so the first row reads
        // "00 - " and its name. It also shows that list rows and Names() run in parallel.
        EXPECT_EQ(entry,
                  u"0" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u" - "
                      + chooser->Names()[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(chooser->OkButton()->text(), QStringLiteral("&1 OK"));
    EXPECT_EQ(chooser->CancelButton()->text(), QStringLiteral("&2 Cancel"));
    EXPECT_TRUE(warnings.empty());

    // The frame's command again refreshes the same chooser.
    WriteFile(groupLog / "Group 2.csv", DataLog(3));
    frame->OnSelectLogFile();
    EXPECT_EQ(frame->LogFiles().Chooser(), chooser);
    EXPECT_EQ(chooser->ListBox()->count(), 3);

    // Choosing opens the page on the file as the folder spells it.
    const auto events = std::find(chooser->Names().begin(), chooser->Names().end(), u"Events");
    // Because rows and names run in parallel, the position of "Events" among the names is also its
    // row in the list.
    chooser->ListBox()->setCurrentRow(static_cast<int>(events - chooser->Names().begin()));
    chooser->OnOK();
    EXPECT_EQ(frame->LogFiles().ChosenLogFile(), groupLog / "Events.CSV");
    CLogFileView* view = frame->LogFiles().LogView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->File(), groupLog / "Events.CSV");
    EXPECT_TRUE(view->IsReady());
    EXPECT_EQ(frame->ActiveTextPage(), static_cast<ITextPageView*>(view));
    EXPECT_EQ(frame->ActiveViewKind(), CZentavialView::ViewKind::TextPage);
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(LogFilePageTest, TheChooserListsTheLogsInNameOrderFromTheTop)
{
    // Made out of order, and more than the list shows at once.
    std::vector<std::string> names{"004_20261214", "001_20261215", "003_20261215", "002_20261217"};
    for (int i = 10; i < 40; ++i)
        names.push_back("0" + std::to_string(i) + "_20261218");
    // Written from the last name to the first, so a list in the order of creation would come out
    // wrong.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        WriteFile(groupLog / (*it + ".csv"), DataLog(1));
    // Writing the first name once more makes 004_20261214 the most recently changed file too, so
    // an order by file time would not pass either.
    WriteFile(groupLog / (names.front() + ".csv"), DataLog(1));

    frame->OnSelectLogFile();
    CDialogSelectLogFile* chooser = frame->LogFiles().Chooser();
    ASSERT_NE(chooser, nullptr);
    // Lets the list lay itself out first, so that the scroll bar's value belongs to the finished
    // list of 34 entries.
    QCoreApplication::processEvents();
    std::vector<std::u16string> sorted;
    // The names are plain ASCII, so widening them character by character gives the correct UTF-16.
    for (const std::string& name : names)
        sorted.push_back(std::u16string(name.begin(), name.end()));
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(chooser->Names(), sorted);
    ASSERT_EQ(chooser->ListBox()->count(), static_cast<int>(sorted.size()));
    EXPECT_EQ(chooser->ListBox()->item(0)->text(), QStringLiteral("00 - 001_20261215"));
    EXPECT_EQ(chooser->ListBox()->item(3)->text(), QStringLiteral("03 - 004_20261214"));
    EXPECT_EQ(chooser->ListBox()->verticalScrollBar()->value(), 0);

    // Listed again, the list still starts at its top.
    WriteFile(groupLog / "000_20261201.csv", DataLog(1));
    // Moves away from the top first; otherwise the bar would stand at 0 anyway and the last check
    // would prove nothing.
    chooser->ListBox()->scrollToBottom();
    frame->OnSelectLogFile();
    QCoreApplication::processEvents();
    EXPECT_EQ(chooser->ListBox()->item(0)->text(), QStringLiteral("00 - 000_20261201"));
    EXPECT_EQ(chooser->ListBox()->verticalScrollBar()->value(), 0);
}

TEST_F(LogFilePageTest, FolderFromTheServerElseTheStationsOwnElseAWarning)
{
    const std::filesystem::path local = folder / "LOCALLOG";
    std::filesystem::create_directories(local);
    WriteFile(local / "Local.csv", DataLog(1));
    std::filesystem::create_directories(folder / "EMPTY");
    struct Case {
        std::string serverPath; // empty: the server names none
        std::filesystem::path folder;
        std::vector<std::u16string> names;
        bool warned;
    };
    WriteFile(groupLog / "Server.csv", DataLog(1));
    // The four outcomes: a server folder with a log is used; without path 0 the local folder steps
    // in; a missing and an empty server folder both bring the warning. In the last two the chooser
    // still names the server's folder and does not fall back to the local one.
    const Case cases[] = {
        {groupLog.string(), groupLog, {u"Server"}, false},
        {"", local, {u"Local"}, false},
        {(folder / "MISSING").string(), folder / "MISSING", {}, true},
        {(folder / "EMPTY").string(), folder / "EMPTY", {}, true},
    };
    for (const Case& c : cases) {
        std::string error;
        // Loads a new configuration into the server already running. For the case without a server
        // folder the text sets only path 7, so path 0 has no entry.
        ASSERT_TRUE(Server(1).LoadConfigurationText(
            c.serverPath.empty() ? "[paths]\n7 = x\n" : "[paths]\n0 = " + c.serverPath + "\n", error))
            << error;
        // Declared before the chooser and therefore destroyed after it, which matters because the
        // chooser's services only refer to it.
        const LocalFolder folders(appServices->Services().folders, local);
        const LogFileServices services = Services(&folders);
        // Has to come before the chooser is made, since the constructor already lists the folder
        // and gives the warning.
        warnings.clear();
        CDialogSelectLogFile chooser(services, {});
        EXPECT_EQ(chooser.Folder(), c.folder) << c.serverPath;
        EXPECT_EQ(chooser.Names(), c.names) << c.serverPath;
        EXPECT_EQ(chooser.ListBox()->count(), static_cast<int>(c.names.size()));
        const std::vector<std::u16string> warned{u"Grouplog directory couldn't be found on the server"};
        EXPECT_EQ(warnings, c.warned ? warned : std::vector<std::u16string>{}) << c.serverPath;
    }
}

TEST_F(LogFilePageTest, OkWithoutSelectionAndCancelCloseTheChooserWithoutAPage)
{
    WriteFile(groupLog / "Group 1.csv", DataLog(3));
    // The first round presses OK with no row selected; the second selects a row and cancels, to
    // show that a selection alone opens nothing.
    for (const bool cancel : {false, true}) {
        frame->OnSelectLogFile();
        QPointer<CDialogSelectLogFile> chooser = frame->LogFiles().Chooser();
        ASSERT_FALSE(chooser.isNull());
        if (cancel) {
            chooser->ListBox()->setCurrentRow(0);
            chooser->OnCancel();
            // Cancelling empties the names and the list at once, while the window itself lives on
            // until the deferred delete further down.
            EXPECT_TRUE(chooser->Names().empty());
            EXPECT_EQ(chooser->ListBox()->count(), 0);
        } else {
            chooser->OnOK();
        }
        RunDeferredDeletes();
        // A QPointer turns null when its object is destroyed, so this proves the chooser was
        // deleted and not just hidden.
        EXPECT_TRUE(chooser.isNull()) << cancel;
        EXPECT_EQ(frame->LogFiles().Chooser(), nullptr) << cancel;
        EXPECT_EQ(frame->LogFiles().LogView(), nullptr) << cancel;
    }
}

TEST_F(LogFilePageTest, ALogPageOverAnOlderPageStopsItAndKeepsItHidden)
{
    const std::filesystem::path older = folder / "older.lxp";
    WriteFile(older,
              R"(<LooxPage format="1"><layer index="0" name="800x600"/><layer index="2" name="Ver5"/>)"
              "</LooxPage>\n");
    PageDisplayFake pageSettings;
    MimicPageWindows pages(frame->MdiArea(), nullptr, Drawing::ProjectServices{}, nullptr, nullptr, pageSettings);
    // The older pages join the frame's own child stack. That link lets a log page opened by the
    // frame stop and hide a page managed by this separate object.
    pages.SetChildStack(&frame->ChildStack());
    ASSERT_TRUE(pages.Open(older, PageOpenSettings{17, true, 100, 0}));
    CMimicView* view = pages.GetActiveOlderView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsUpdating());
    // The guarded pointer follows the window around the view, so the test can tell hidden from
    // deleted without touching freed memory.
    QPointer<QWidget> olderFrame = view->parentWidget();

    CLogFileView& page = Open("Group 1.csv", DataLog(3));
    // Any pending deletion is carried out before the checks; a frame that is still there
    // afterwards was really kept.
    RunDeferredDeletes();
    EXPECT_EQ(pages.GetActiveOlderView(), nullptr);
    EXPECT_FALSE(view->IsUpdating());
    ASSERT_FALSE(olderFrame.isNull()) << "kept for its next showing";
    EXPECT_FALSE(olderFrame->isVisible());
    EXPECT_EQ(frame->ActiveView(), &page);

    // A second log page replaces the first; the older page stays kept.
    Open("Group 2.csv", DataLog(2));
    RunDeferredDeletes();
    EXPECT_FALSE(olderFrame.isNull());
    // Shown again: running without reading the file again.
    ASSERT_TRUE(pages.Open(older, PageOpenSettings{17, true, 100, 0}));
    // The same view object comes back, which shows that the kept window was reused instead of a
    // new one being built.
    EXPECT_EQ(pages.GetActiveOlderView(), view);
    EXPECT_TRUE(view->IsUpdating());
}

// A log page open behind the Client Properties takes the saved tag and
// number choice and how new alarms print, as the alarm line does.
TEST_F(LogFilePageTest, AnOpenLogPageTakesTheSavedLineSettings)
{
    settings.displayTagNameChannelNrMode = 0;
    settings.printNewAlarmBold = 1;
    settings.printNewAlarmColor = 0;
    settings.printAlarmColor = 0x0000FF;
    CLogFileView& page = Open("Group 1.csv", DataLog(3));
    // Refers to the page's live settings, so the loop below sees each change without asking the
    // page again.
    const CChanLines::Settings& lines = page.Lines().GetSettings();
    ASSERT_EQ(lines.tagNumberMode, 0);
    ASSERT_TRUE(lines.printNewAlarmBold);

    // The first two rows change all four values against the state before them, so a field that is
    // not passed on shows up. The last row goes back to mode 0, which proves that zero is taken
    // over too.
    const struct {
        int32_t mode;
        int32_t bold;
        int32_t colored;
        int32_t color;
    } saved[] = {{2, 0, 1, 0x00FF00}, {1, 1, 0, 0x0000FF}, {0, 1, 1, 0xFF0000}};
    for (const auto& c : saved) {
        SCOPED_TRACE(c.mode);
        settings.displayTagNameChannelNrMode = c.mode;
        settings.printNewAlarmBold = c.bold;
        settings.printNewAlarmColor = c.colored;
        settings.printAlarmColor = c.color;
        // Changing the settings object alone is not enough for a page already open; this call
        // passes the values on to it.
        frame->ApplyLineSettings();
        EXPECT_EQ(lines.tagNumberMode, c.mode);
        EXPECT_EQ(lines.printNewAlarmBold, c.bold != 0);
        EXPECT_EQ(lines.printNewAlarmColored, c.colored != 0);
        EXPECT_EQ(lines.printNewAlarmColor, static_cast<uint32_t>(c.color));
    }
}

// The chooser works from the keyboard: the first arrow chooses the first
// entry, the next ones move on, and Enter opens the entry chosen; Enter with
// nothing chosen closes it as OK does, and on the second button it cancels.
TEST_F(LogFilePageTest, EnterOpensTheEntryTheArrowsChoseAndCancelsOnTheSecondButton)
{
    WriteFile(groupLog / "Group 1.csv", DataLog(3));
    WriteFile(groupLog / "Group 2.csv", DataLog(3));
    for (const int downs : {1, 2}) {
        SCOPED_TRACE(downs);
        frame->OnSelectLogFile();
        QPointer<CDialogSelectLogFile> chooser = frame->LogFiles().Chooser();
        ASSERT_FALSE(chooser.isNull());
        chooser->activateWindow();
        // Keyboard focus needs an active window, so the test waits for it before sending keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(chooser->ListBox(), Qt::Key_Down);
        // The first Down selects row 0, so after two presses row 1 is current. The text is read
        // before Enter, which closes the chooser.
        const std::u16string entry = platform::ToU16String(chooser->ListBox()->item(downs - 1)->text());
        // Takes both keys in turn: Key_Return is the main Enter key, Key_Enter the one on the
        // number pad.
        QTest::keyClick(chooser->ListBox(), downs == 1 ? Qt::Key_Return : Qt::Key_Enter);
        ASSERT_NE(frame->LogFiles().LogView(), nullptr);
        // Cuts off the row number: in "00 - Group 1" the dash part starts at 2, so the name starts
        // at 5, and with the ending it must equal the file that was chosen.
        EXPECT_EQ(entry.substr(entry.find(u" - ") + 3) + u".csv",
                  frame->LogFiles().ChosenLogFile().filename().u16string());
        EXPECT_FALSE(chooser->isVisible());
    }
    // Remembered to show that Enter without a selection leaves the earlier choice, here Group
    // 2.csv, as it was.
    const std::filesystem::path opened = frame->LogFiles().ChosenLogFile();
    frame->OnSelectLogFile();
    QPointer<CDialogSelectLogFile> chooser = frame->LogFiles().Chooser();
    ASSERT_FALSE(chooser.isNull());
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
    QTest::keyClick(chooser->ListBox(), Qt::Key_Return);
    RunDeferredDeletes();
    EXPECT_TRUE(chooser.isNull()) << "Enter with nothing chosen closes the chooser";
    EXPECT_EQ(frame->LogFiles().ChosenLogFile(), opened);

    frame->OnSelectLogFile();
    chooser = frame->LogFiles().Chooser();
    ASSERT_FALSE(chooser.isNull());
    QTest::keyClick(chooser->ListBox(), Qt::Key_Tab);
    QTest::keyClick(chooser->ListBox(), Qt::Key_Tab);
    // Two Tabs lead from the list (0) over the first button (1) to the second (2), so Enter must
    // now cancel.
    ASSERT_EQ(chooser->FocusIndex(), 2);
    QTest::keyClick(chooser->CancelButton(), Qt::Key_Return);
    RunDeferredDeletes();
    EXPECT_TRUE(chooser.isNull());
}

TEST_F(LogFilePageTest, TabCyclesListFirstButtonSecondButton)
{
    WriteFile(groupLog / "Group 1.csv", DataLog(3));
    frame->OnSelectLogFile();
    CDialogSelectLogFile* chooser = frame->LogFiles().Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->FocusIndex(), 0);
    // Starting from the list at 0, the third Tab wraps from the second button back to the list,
    // and the fourth shows that the cycle goes on.
    for (const int expected : {1, 2, 0, 1}) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(chooser, &tab);
        EXPECT_EQ(chooser->FocusIndex(), expected);
    }
}

TEST_F(LogFilePageTest, DataLogShowsTitleUnitsColumnTitlesAndRows)
{
    // With 40 rows and 7 value columns the log is larger than the page, which shows 32 rows and 5
    // values at a time; that is why both scroll bars must be visible.
    CLogFileView& view = Open("Group 1.csv", DataLog(40));
    EXPECT_FALSE(view.IsEventLog());
    EXPECT_EQ(view.Title(), u"1 Cooling group ");
    EXPECT_EQ(view.HeaderLine(), u"Time,T1,T2,T3,T4,T5,T6,T7,");
    // The fields are joined without separators, and the empty third one leaves no trace.
    EXPECT_EQ(view.UnitsLine(), u"mindegCbar");
    EXPECT_EQ(view.RowCount(), 40);
    EXPECT_EQ(view.ColumnCount(), 7);
    EXPECT_EQ(view.ColumnTitles(), (std::array<std::u16string, 5>{u"T1", u"T2", u"T3", u"T4", u"T5"}));
    const CLogFileView::ShownRow first = view.GetShownRow(0);
    EXPECT_EQ(first.time, u"t0");
    EXPECT_EQ(first.values, (std::array<std::u16string, 5>{u"0.1", u"0.2", u"0.3", u"0.4", u"0.5"}));
    EXPECT_EQ(view.GetShownRow(31).time, u"t31");
    EXPECT_TRUE(view.VerticalBar()->isVisibleTo(&view));
    EXPECT_TRUE(view.HorizontalBar()->isVisibleTo(&view));
    EXPECT_FALSE(view.grab().isNull());
}

// The units (or tag) line is laid out in the columns, each field over its
// column in a row of its own; every header text fits its box or shows that
// it was shortened, and none lies over another.
TEST_F(LogFilePageTest, DataLogHeaderIsLaidOutInColumnsAndEveryTextFitsItsBox)
{
    std::string text = "5,Engine temperatures of the main engine and its auxiliaries,\nLogged,\nTime,";
    for (int k = 1; k <= 6; ++k)
        text += "TT100" + std::to_string(k) + ",";
    text += "\n";
    for (int line = 4; line <= 10; ++line)
        text += "header " + std::to_string(line) + ",\n";
    text += "Time,TT1001,TT1002,TT1003,TT1004,TT1005,TT1006,\n";
    for (int i = 0; i < 3; ++i)
        text += "2026-12-15 10:2" + std::to_string(i) + ":00,1.5,2.5,3.5,4.5,5.5,6.5,\n";
    CLogFileView& view = Open("Group 5.csv", text);
    // One title for the time and one for each of the five value columns shown; TT1006 is the sixth
    // value and stays out until the page scrolls sideways.
    EXPECT_EQ(view.UnitTitles(),
              (std::array<std::u16string, 6>{u"Time", u"TT1001", u"TT1002", u"TT1003", u"TT1004", u"TT1005"}));
    view.resize(1280, 900);
    // Grabbing the widget makes it paint, and the list of drawn header texts read next describes
    // that painting.
    ASSERT_FALSE(view.grab().isNull());
    const std::vector<CLogFileView::DrawnText>& drawn = view.DrawnHeader();
    std::vector<std::u16string> texts;
    for (const CLogFileView::DrawnText& one : drawn)
        texts.push_back(one.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Time"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"TT1005"), texts.end());
    for (const CLogFileView::DrawnText& one : drawn) {
        // The length is tested first because size() is unsigned: for a text of one or two
        // characters, size() - 3 would wrap around and substr would throw.
        const bool shortened = one.text.size() >= 3 && one.text.substr(one.text.size() - 3) == u"...";
        // One pixel more than the box is allowed for rounding in the text measurement.
        EXPECT_TRUE(one.drawn.width() <= one.box.width() + 1 || shortened)
            << QString::fromStdU16String(one.text).toStdString();
        EXPECT_LE(one.drawn.height(), one.box.height() + 1) << QString::fromStdU16String(one.text).toStdString();
    }
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            // Each text is first cut to its own box, since only that part counts as covering
            // another. An overlap is accepted while one side is at most 2 pixels: 2 by 20 passes,
            // 3 by 3 fails.
            const QRect overlap
                = drawn[i].drawn.intersected(drawn[i].box).intersected(drawn[j].drawn.intersected(drawn[j].box));
            EXPECT_FALSE(overlap.width() > 2 && overlap.height() > 2)
                << QString::fromStdU16String(drawn[i].text).toStdString() << " / "
                << QString::fromStdU16String(drawn[j].text).toStdString();
        }
    }
}

TEST_F(LogFilePageTest, ValuesFollowTheSeparatorAndTheColumnCountCountsFieldsFollowedByASeparator)
{
    struct Case {
        std::u16string separator;
        std::string header;
        std::string row;
        int columns;
        std::array<std::u16string, 5> values;
    };
    // The header line sets the count: "Time,A,B,C," has four separators, one for the time and
    // three for values. Without the last one only two values count, and the 3.5 of the row is not
    // shown. "Time" alone gives 0, not a negative number.
    const Case cases[] = {
        {u".", "Time,A,B,C,", "10:00,1.5,2.5,", 3, {u"1.5", u"2.5", u"", u"", u""}},
        {u",", "Time,A,B,C,", "10:00,1.5,2.5,", 3, {u"1,5", u"2,5", u"", u"", u""}},
        {u".", "Time,A,B,C", "10:00,1.5,2.5,3.5", 2, {u"1.5", u"2.5", u"", u"", u""}},
        {u".", "Time", "10:00", 0, {}},
    };
    for (const Case& c : cases) {
        // Set before the page is opened. The file has a point in each case; only the shown text
        // takes the comma, so 1.5 becomes "1,5".
        separator = c.separator;
        std::string text = "Title,\nsecond,\n" + c.header + "\n";
        for (int line = 4; line <= 11; ++line)
            text += "\n";
        CLogFileView& view = Open("Values.csv", text + c.row + "\n");
        EXPECT_EQ(view.ColumnCount(), c.columns) << c.header;
        EXPECT_EQ(view.RowCount(), 1) << c.header;
        EXPECT_EQ(view.GetShownRow(0).values, c.values) << c.header << " " << c.row;
        EXPECT_EQ(view.GetShownRow(1).time, u"") << c.header;
    }
}

TEST_F(LogFilePageTest, RowsScrollByPagesLinesThumbWheelAndKeysInBothDirections)
{
    // Bar, Wheel and Key call the page or send it an event; the other four go through the text
    // page interface that the frame hands out.
    enum class Op { Bar, Wheel, Key, NextPage, PreviousPage, NextLine, PreviousLine };
    struct Step {
        Op op;
        CLogFileView::Scroll code;
        // Its meaning depends on op: the thumb position, the wheel angle or the key. Steps that
        // need none carry 0, and only Bar steps use code.
        int argument;
        int expected;
    };
    using S = CLogFileView::Scroll;
    // Each step starts where the one before ended. The last first row is 100 - 32 = 68, so paging
    // gives 32, 64, then 68 instead of 96. A wheel notch of 120 moves 3 rows and a started notch
    // counts in full: -120 goes from 20 to 23, -121 on to 29. From 66 a notch stops at 68, and
    // from 2 upwards it stops at 0.
    const Step steps[] = {
        {Op::Bar, S::PageDown, 0, 32},       {Op::Bar, S::PageDown, 0, 64},     {Op::Bar, S::PageDown, 0, 68},
        {Op::Bar, S::LineDown, 0, 68},       {Op::Bar, S::PageUp, 0, 36},       {Op::Bar, S::PageUp, 0, 4},
        {Op::Bar, S::PageUp, 0, 0},          {Op::Bar, S::LineUp, 0, 0},        {Op::Bar, S::LineDown, 0, 1},
        {Op::Bar, S::Bottom, 0, 68},         {Op::Bar, S::Top, 0, 0},           {Op::Bar, S::Thumb, 90, 68},
        {Op::Bar, S::Thumb, 20, 20},         {Op::Wheel, S::Top, -120, 23},     {Op::Wheel, S::Top, -121, 29},
        {Op::Wheel, S::Top, 240, 23},        {Op::Bar, S::Thumb, 66, 66},       {Op::Wheel, S::Top, -120, 68},
        {Op::Bar, S::Thumb, 2, 2},           {Op::Wheel, S::Top, 120, 0},       {Op::Key, S::Top, Qt::Key_PageDown, 32},
        {Op::Key, S::Top, Qt::Key_Down, 33}, {Op::Key, S::Top, Qt::Key_Up, 32}, {Op::Key, S::Top, Qt::Key_PageUp, 0},
        {Op::NextPage, S::Top, 0, 32},       {Op::NextLine, S::Top, 0, 33},     {Op::PreviousLine, S::Top, 0, 32},
        {Op::PreviousPage, S::Top, 0, 0},
    };
    CLogFileView& view = Open("Group 1.csv", DataLog(100));
    ITextPageView* page = frame->ActiveTextPage();
    ASSERT_EQ(page, static_cast<ITextPageView*>(&view));
    int index = 0;
    for (const Step& step : steps) {
        switch (step.op) {
        case Op::Bar:
            view.OnVScroll(step.code, step.argument);
            break;
        case Op::Wheel:
            view.OnMouseWheel(step.argument);
            break;
        case Op::Key: {
            QKeyEvent key(QEvent::KeyPress, step.argument, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &key);
            break;
        }
        case Op::NextPage:
            page->ShowNextPage();
            break;
        case Op::PreviousPage:
            page->ShowPreviousPage();
            break;
        case Op::NextLine:
            page->ShowNextLine();
            break;
        case Op::PreviousLine:
            page->ShowPreviousLine();
            break;
        }
        EXPECT_EQ(view.FirstShownRow(), step.expected) << "step " << index;
        // The scroll bar must follow however the page was moved, by key or wheel as well as by the
        // bar itself.
        EXPECT_EQ(view.VerticalBar()->value(), step.expected) << "step " << index;
        EXPECT_EQ(view.GetShownRow(0).time, u"t" + U16(std::to_string(step.expected))) << "step " << index;
        ++index;
    }
}

TEST_F(LogFilePageTest, ValueColumnsScrollSideways)
{
    using S = CLogFileView::Scroll;
    struct Step {
        S code;
        int position;
        int expected;
    };
    // The last first column is 12 - 5 = 7, so a second page stops at 7 instead of 10, and a page
    // back from 6 gives 1. A thumb position of 20 is also cut to 7.
    const Step steps[] = {
        {S::PageDown, 0, 5}, {S::PageDown, 0, 7}, {S::LineDown, 0, 7}, {S::LineUp, 0, 6},
        {S::PageUp, 0, 1},   {S::PageUp, 0, 0},   {S::LineUp, 0, 0},   {S::Bottom, 0, 7},
        {S::Top, 0, 0},      {S::Thumb, 20, 7},   {S::Thumb, 3, 3},
    };
    CLogFileView& view = Open("Wide.csv", DataLog(3, 12));
    ASSERT_EQ(view.ColumnCount(), 12);
    for (const Step& step : steps) {
        view.OnHScroll(step.code, step.position);
        const int h = step.expected;
        EXPECT_EQ(view.FirstValueColumn(), h);
        // Positions count from 0 and the column names from 1: at position 7 the titles run from T8
        // to T12.
        EXPECT_EQ(view.ColumnTitles()[0], u"T" + U16(std::to_string(h + 1)));
        EXPECT_EQ(view.ColumnTitles()[4], u"T" + U16(std::to_string(h + 5)));
        EXPECT_EQ(view.GetShownRow(2).values[0], u"2." + U16(std::to_string(h + 1)));
    }
}

TEST_F(LogFilePageTest, ShortLogsDoNotScroll)
{
    // Ten rows and three values fit on the page, so the furthest position is 0 in both directions
    // and each scroll request is ignored.
    CLogFileView& view = Open("Short.csv", DataLog(10, 3));
    for (const auto code :
         {CLogFileView::Scroll::PageDown, CLogFileView::Scroll::Bottom, CLogFileView::Scroll::LineDown}) {
        view.OnVScroll(code);
        view.OnHScroll(code);
        EXPECT_EQ(view.FirstShownRow(), 0);
        EXPECT_EQ(view.FirstValueColumn(), 0);
    }
    view.OnMouseWheel(-360);
    EXPECT_EQ(view.FirstShownRow(), 0);
    EXPECT_FALSE(view.VerticalBar()->isVisibleTo(&view));
    EXPECT_FALSE(view.HorizontalBar()->isVisibleTo(&view));
    EXPECT_EQ(view.GetShownRow(9).time, u"t9");
    // Asking for a row past the end of the log is allowed and gives empty text.
    EXPECT_EQ(view.GetShownRow(10).time, u"");
}

TEST_F(LogFilePageTest, AFileBeingWrittenShowsOnlyItsCompleteLines)
{
    // The fifth row has no line end yet, so 4 rows count and t4 stays hidden until its line is
    // finished.
    CLogFileView& partial = Open("Growing.csv", DataLog(5, 3, false));
    EXPECT_EQ(partial.RowCount(), 4);
    EXPECT_EQ(partial.GetShownRow(3).time, u"t3");
    EXPECT_EQ(partial.GetShownRow(4).time, u"");

    // Lines ended by CR LF read the same.
    std::string crlf;
    // Puts a CR before each LF, so the result differs from the plain log only in its line ends.
    for (const char c : DataLog(5, 3)) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    CLogFileView& complete = Open("Windows.csv", crlf);
    EXPECT_EQ(complete.RowCount(), 5);
    EXPECT_EQ(complete.GetShownRow(4).values[2], u"4.3");
    EXPECT_EQ(complete.UnitsLine(), u"mindegCbar");

    // A file that cannot be opened gives an empty page.
    CLogFileView* missing = frame->LogFiles().OpenLogFilePage(groupLog / "gone.csv");
    // A page is still opened for the missing file, so callers get a view without rows instead of
    // null.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->RowCount(), 0);
    EXPECT_TRUE(missing->Title().empty());
}

TEST_F(LogFilePageTest, TheAlternativeLanguageTitleNamesTheGroupFromTheServer)
{
    useAltLanguage = 1;
    // The number 1 comes from the first field of the title line and the name from the server's
    // group 1, not from the "Cooling group" in the file.
    EXPECT_EQ(Open("Alt.csv", DataLog(2)).Title(), u"  1 Kuehlung");
    // Replaces only the first line of the log. Its first field is now empty, so there is no group
    // number to look up and the title stays empty.
    EXPECT_EQ(Open("NoGroup.csv", ",Cooling,\n" + DataLog(2).substr(DataLog(2).find('\n') + 1)).Title(), u"");
}

TEST_F(LogFilePageTest, EventLogShowsTheServersEventsUnderTheColumnHeader)
{
    CLogFileView& view = Open("Events.csv", EventLog(40));
    ASSERT_TRUE(view.IsEventLog());
    EXPECT_EQ(view.HeaderLine(), u"EventLogHeader,Channel,Tag,Date,Time,");
    EXPECT_EQ(view.RowCount(), 40);
    EXPECT_EQ(view.Title(), u"2 Events of group 2 ");
    // The index counts the rows on the page, not in the file; here both agree because the page
    // stands at its top.
    EXPECT_EQ(std::u16string(view.EventRecords()[0].tagName), u"TT0");
    EXPECT_EQ(std::u16string(view.EventRecords()[31].text94), u"Event 31");

    // The painted cells are read only after this grab, because it is the painting that fills them.
    ASSERT_FALSE(view.grab().isNull());
    CChanLines& lines = view.Lines();
    EXPECT_EQ(lines.GetPaintedCell(0, CChanLines::kTag).text, u"TT0");
    EXPECT_EQ(lines.GetPaintedCell(0, CChanLines::kTime).text, u"10:00:00.5");
    EXPECT_EQ(lines.GetPaintedCell(5, CChanLines::kDescription).text, u"Event 5");
    EXPECT_EQ(lines.GetPaintedCell(5, CChanLines::kLimits).text, u"LO 1.5\tHI 9.5");
    EXPECT_EQ(view.EventHeaderTitles(),
              (std::vector<std::u16string>{u"Tag", u"Report Type", u"Description", u"DT", u"Status", u"Date", u"Time",
                                           u"Value", u"Units", u"Limits"}));

    // Scrolling converts the rows shown again.
    view.OnVScroll(CLogFileView::Scroll::PageDown);
    // 40 events less the 32 shown leave 8 as the furthest first row, so the page holds TT8 to
    // TT39.
    EXPECT_EQ(view.FirstShownRow(), 8);
    EXPECT_EQ(std::u16string(view.EventRecords()[0].tagName), u"TT8");
    EXPECT_EQ(std::u16string(view.EventRecords()[31].tagName), u"TT39");
}

TEST_F(LogFilePageTest, ShortEventLogsDrawOnlyTheirEvents)
{
    CLogFileView& view = Open("Few.csv", EventLog(3));
    EXPECT_EQ(std::u16string(view.EventRecords()[2].tagName), u"TT2");
    // Records beyond the last event must be blank, since a page of 32 has 29 left over here.
    EXPECT_EQ(view.EventRecords()[3].text48[0], 0);
    ASSERT_FALSE(view.grab().isNull());
    EXPECT_EQ(view.Lines().GetPaintedCell(2, CChanLines::kTag).text, u"TT2");
    EXPECT_EQ(view.Lines().GetPaintedCell(3, CChanLines::kTag).text, u"");
}

TEST_F(LogFilePageTest, PrintsTheRowsShownBetweenHeaderAndFooter)
{
    // Scrolled to the bottom, 40 rows start at t8, and one column to the right the values start at
    // the second. The printout has to follow both positions.
    CLogFileView& view = Open("Group 1.csv", DataLog(40));
    view.OnVScroll(CLogFileView::Scroll::Bottom);
    view.OnHScroll(CLogFileView::Scroll::LineDown);
    const std::vector<CChanLines::PrintedLine> lines = view.PrintLines();
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0].text,
              u"t8 - 8.2" + std::u16string(8, u' ') + u"8.3" + std::u16string(8, u' ') + u"8.4"
                  + std::u16string(8, u' ') + u"8.5" + std::u16string(8, u' ') + u"8.6");
    view.OnFilePrint();
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("1 Cooling group"), std::string::npos);
    EXPECT_NE(text.find("t8 - 8.2"), std::string::npos);
    EXPECT_NE(text.find("t39 - 39.2"), std::string::npos);
    // t7 lies just above the first row shown, so its absence proves that the page on screen is
    // printed and not the whole log.
    EXPECT_EQ(text.find("t7 - "), std::string::npos);
    EXPECT_NE(text.find("End of 1 Cooling group"), std::string::npos);
    // The footer repeats the title, but find returns the first place, which must be the header
    // above the rows.
    EXPECT_LT(text.find("1 Cooling group"), text.find("t8 - 8.2"));
    EXPECT_LT(text.find("t39 - 39.2"), text.find("End of 1 Cooling group"));
}

TEST_F(LogFilePageTest, PreviewShowsThePrintoutWithoutPrinting)
{
    CLogFileView& view = Open("Group 1.csv", DataLog(40));
    view.OnFilePrintPreview();
    QCoreApplication::processEvents();
    // The dialog is looked up among the view's children, as the preview call returns nothing. It
    // does not block either, so the test goes on while the dialog is open.
    auto* preview = view.findChild<QPrintPreviewDialog*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    const auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_GE(pages->pageCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    preview->close();
    // Closing only marks the dialog for deletion; this carries it out, so that the view must then
    // have no preview child left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.findChild<QPrintPreviewDialog*>(), nullptr);
}

TEST_F(LogFilePageTest, EventLogPrintsItsEventLinesAndNothingPrintsWithoutRows)
{
    CLogFileView& view = Open("Events.csv", EventLog(3));
    const std::vector<CChanLines::PrintedLine> lines = view.PrintLines();
    ASSERT_EQ(lines.size(), 3u);
    // A printed event row must be the same text that the line control makes for that record, so
    // both ways of producing it stay in step.
    EXPECT_EQ(lines[1].text, view.Lines().PrintEventLine(view.EventRecords()[1]).text);
    // Row 0 is a new alarm and PRINTNEWALARMBOLD is set.
    EXPECT_TRUE(lines[0].bold);
    EXPECT_FALSE(lines[1].bold);
    view.OnFilePrint();
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("TT1"), std::string::npos);
    EXPECT_NE(text.find("Event 2"), std::string::npos);
    // The new alarm's line brings the bold face into the document.
    EXPECT_NE(PdfFonts(pdf).find("Bold"), std::string::npos);
    // Changed before the next page is opened, because a page takes over the line settings when it
    // opens. The new printout replaces the earlier PDF, so no bold face is left in it.
    settings.printNewAlarmBold = 0;
    CLogFileView& plain = Open("Plain.csv", EventLog(3));
    EXPECT_FALSE(plain.PrintLines()[0].bold);
    plain.OnFilePrint();
    EXPECT_EQ(PdfFonts(pdf).find("Bold"), std::string::npos);

    // The earlier printout has to go first; only then does a missing file prove that the page
    // without rows printed nothing.
    std::filesystem::remove(pdf);
    CLogFileView& empty = Open("Empty.csv", "Title,\nsecond,\n");
    EXPECT_EQ(empty.RowCount(), 0);
    empty.OnFilePrint();
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

} // namespace
