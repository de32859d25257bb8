/*
 * Checks CMimicViewNewArea from the outside: who gets past a password check and for how long,
 * where page requests go, and how snapshots are named, stored and reported on failure. Each test
 * gets a new area wired to a fake host, login session, prompt and navigation, so a test sets state
 * on the fakes, calls the area and reads back what they recorded. Time for password grants comes
 * from a manual scheduler. Snapshot tests load a small page first, call TakeScreenshot, then run
 * Qt's event loop until the result shows.
 */
#include "MimicServer/CMimicViewNewArea.h"

#include "MimicServer/IPageNavigation.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "SystemUtilities/CQORLog.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/LoggedLines.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/TimeZoneGuard.h"
#include "app/desktop/IPasswordPrompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <ctime>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace MimicServerTests {
namespace {

using namespace Drawing;

// Gives the answer set by the test and records each question, so a test can tell a grant given
// silently from one given by password. With `answer` left at false, a question ends in refusal.
class AnsweringPrompt final : public IPasswordPrompt {
public:
    bool answer = false;
    std::vector<int32_t> asked;
    std::vector<PasswordMode> modes;
    PasswordAnswer Ask(int32_t value, PasswordMode mode) override
    {
        asked.push_back(value);
        modes.push_back(mode);
        return PasswordAnswer{answer, true, answer ? 1 : PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override { ++wrongPasswordShown; }
    int wrongPasswordShown = 0;
};

// Writes the three kinds of request into one list, so a comparison checks their order as well as
// their content. The start flag adds a suffix: an expected "page 4" also proves that `start` was
// false.
class RecordingNavigation final : public IPageNavigation {
public:
    std::vector<std::string> calls;
    bool DisplayPage(int32_t page, bool start) override
    {
        calls.push_back("page " + std::to_string(page) + (start ? " start" : ""));
        return true;
    }
    void ShowAlarmPage() override { calls.push_back("alarm"); }
    void ShowStartPage() override { calls.push_back("start"); }
};

class ViewAreaTest : public ::testing::Test {
protected:
    // The host gets its scheduler and login session before the project and the area are created,
    // since both are handed the host. Qt must be up before the first QWidget.
    ViewAreaTest()
    {
        TestSupport::EnsureQtApplication();
        host.scheduler = &scheduler;
        host.loginSession = &login;
        project = Project::Create(&host, ProjectServices{});
        parent = std::make_unique<QWidget>();
        area = new CMimicViewNewArea(parent.get(), PixelRect{0, 0, 200, 100}, &host, project.Get(), &navigation,
                                     &prompt);
        element = MakeObject<Rectangle>();
    }
    // The area goes first, while the parent widget, the project and the fakes it was given still
    // exist. It is held by raw pointer and given up through Release, not delete.
    ~ViewAreaTest() override
    {
        area->Release();
        parent.reset();
        project.Reset();
    }

    // Members are destroyed in reverse order, so the fakes, declared first, outlive the project
    // and widget that are declared after them.
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession login;
    TestSupport::FakeDrawingApplication host;
    AnsweringPrompt prompt;
    RecordingNavigation navigation;
    ObjectRef<Project> project;
    std::unique_ptr<QWidget> parent;
    CMimicViewNewArea* area = nullptr;
    ObjectRef<Rectangle> element;
};

TEST_F(ViewAreaTest, PasswordCheckFollowsLevelGrantAndPrompt)
{
    constexpr uint32_t kGrantSeconds = 30;
    // A lower level has more rights; a logged-out session grants nothing.
    const struct {
        const char* name;
        // 100 is the value used for an element without protection.
        int32_t required;
        bool loggedIn;
        int32_t loginLevel;
        int32_t grantLeft; // 0: none running
        bool promptAnswer;
        // 0 follows a refused prompt, 1 an unprotected element, 2 a pass without asking, 3 an
        // accepted password.
        int32_t result;
        bool prompted;
        // 0 means the count is not checked in that row, not that it must be zero.
        int32_t grantAfter;
    } cases[] = {
        {"not protected", 100, false, 0, 0, false, 1, false, 0},
        {"auto-login level", 3, true, -1, 0, false, 2, false, 0},
        {"auto-login level below every other", -5, true, -1, 0, false, 2, false, 0},
        {"login level equals the required one", 5, true, 5, 0, false, 2, false, 0},
        {"login level has more rights", 10, true, 5, 0, false, 2, false, 0},
        {"login level has fewer rights", 3, true, 5, 0, true, 3, true, 30},
        {"fewer rights and the password cancelled", 3, true, 5, 0, false, 0, true, 0},
        {"logged out asks", 10, false, 0, 0, true, 3, true, 30},
        {"logged out asks whatever level is left", 10, false, -1, 0, false, 0, true, 0},
        {"running grant restarts", 2, false, 0, 5, false, 2, false, 30},
        {"grant at the full duration still counts", 2, false, 0, 30, false, 2, false, 30},
        {"grant above the duration asks again", 2, false, 0, 31, true, 3, true, 30},
        {"password accepted starts the grant", 2, true, 4, 0, true, 3, true, 30},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        login.loggedIn = test.loggedIn;
        // Set even for a logged-out row: level -1 passes without a prompt when logged in, but must
        // not count once loggedIn is false.
        login.loginState = test.loginLevel;
        prompt.answer = test.promptAnswer;
        prompt.asked.clear();
        prompt.modes.clear();
        // A new element for each row, since the countdown is kept on the element and would carry
        // over into the next row.
        auto target = MakeObject<Rectangle>();
        if (test.grantLeft != 0)
            target->StartPasswordCountdown(test.grantLeft);
        // With 5 seconds left of 30, the check returns 2 without asking and the count goes back to
        // 30. With 31 left it is above the duration, so the prompt appears and the result is 3.
        EXPECT_EQ(area->CheckPassword(test.required, kGrantSeconds, target.Get()), test.result);
        EXPECT_EQ(!prompt.asked.empty(), test.prompted);
        if (test.prompted) {
            // The dialog asks for the element's level, not for a protected action.
            EXPECT_EQ(prompt.asked, std::vector<int32_t>{test.required});
            EXPECT_EQ(prompt.modes, std::vector<PasswordMode>{PasswordMode::Level});
        }
        if (test.grantAfter != 0) {
            EXPECT_EQ(target->GetPasswordSecondsLeft(), test.grantAfter);
        }
    }
    // The page view has no word of its own for a refusal.
    EXPECT_EQ(prompt.wrongPasswordShown, 0);
}

TEST_F(ViewAreaTest, AGrantLivesWhileItsCountIsAboveZero)
{
    // After one accepted password, each row waits whole seconds and acts again.
    const struct {
        uint32_t timeout;
        uint64_t secondsLater;
        bool asksAgain;
    } cases[] = {
        {0, 0, true}, {0, 1, true},  {0, 2, true},  {0, 30, true}, {1, 0, false}, {1, 1, true},
        {1, 2, true}, {5, 0, false}, {5, 4, false}, {5, 5, true},  {5, 6, true},  {5, 60, true},
    };
    // Logged out, so the login level cannot let the second check through; what remains is the
    // grant from the first.
    login.loggedIn = false;
    login.loginState = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << "timeout " << test.timeout << ", " << test.secondsLater << " s later");
        auto target = MakeObject<Rectangle>();
        prompt.answer = true;
        prompt.asked.clear();
        ASSERT_EQ(area->CheckPassword(2, test.timeout, target.Get()), CMimicViewNewArea::kGrantedByPassword);
        // The scheduler counts in milliseconds. For timeout 5, advancing 4000 leaves one second
        // and the grant holds; 5000 brings it to zero and the next check asks again.
        scheduler.AdvanceBy(test.secondsLater * 1000);
        // The prompt now refuses, so a second question gives kRefused, while a live grant gives
        // kGranted without asking.
        prompt.answer = false;
        prompt.asked.clear();
        const int32_t result = area->CheckPassword(2, test.timeout, target.Get());
        EXPECT_EQ(!prompt.asked.empty(), test.asksAgain);
        EXPECT_EQ(result, test.asksAgain ? CMimicViewNewArea::kRefused : CMimicViewNewArea::kGranted);
        // The countdown must stop at zero, even when 60 seconds pass on a grant of 5.
        EXPECT_GE(target->GetPasswordSecondsLeft(), 0);
    }
}

TEST_F(ViewAreaTest, WithoutAPromptAProtectedActionIsRefused)
{
    auto bare = new CMimicViewNewArea(parent.get(), PixelRect{0, 0, 200, 100}, &host, project.Get(), nullptr, nullptr);
    login.loggedIn = false;
    login.loginState = 0;
    // Neither a session nor a running grant exists here, and there is nobody to ask, so the answer
    // must be a refusal.
    EXPECT_EQ(bare->CheckPassword(2, 30, element.Get()), CMimicViewNewArea::kRefused);
    bare->DisplayPage(3); // no navigation: nothing happens
    bare->Release();
}

TEST_F(ViewAreaTest, PageOperationsGoToTheShell)
{
    area->DisplayPage(4);
    area->ShowAlarmPage();
    area->ShowStartPage();
    EXPECT_EQ(navigation.calls, (std::vector<std::string>{"page 4", "alarm", "start"}));
}

TEST_F(ViewAreaTest, PagesAskedThroughThePlayWindowInterfaceReachTheShell)
{
    // Going up to IPlayWindow first leaves the second interface to be found at run time, as for a
    // caller that holds just an IPlayWindow. The negative page number must arrive unchanged.
    auto* pages = dynamic_cast<IEditorZentavialPlayWindow*>(static_cast<IPlayWindow*>(area));
    ASSERT_NE(pages, nullptr);
    pages->DisplayPage(-10);
    pages->ShowAlarmPage();
    EXPECT_EQ(navigation.calls, (std::vector<std::string>{"page -10", "alarm"}));
}

// The page "Pump" shown in the area; snapshots are taken on it.
class SnapshotTest : public ViewAreaTest {
protected:
    static constexpr char16_t kPage[] = u"/pages/Pump.vemx";

    // `colors` is destroyed before the base destructor releases the area and the project. Clearing
    // the pointer keeps the host from offering a table that is gone during that teardown.
    ~SnapshotTest() override { host.colorTable = nullptr; }

    // Puts the page into the fake host's file map, so nothing is read from disk. The file name
    // matters: its "Pump" becomes the start of the snapshot name.
    void LoadPage()
    {
        host.colorTable = colors.Get();
        const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"200\" "
                                 "Height=\"100\"><Children/></ProjectRootElement>";
        host.files[kPage] = std::vector<uint8_t>(page.begin(), page.end());
        ASSERT_TRUE(project->Load(StringBuffer(kPage), false));
    }

    // Paints until a file shows in the folder; wide slack, no clock.
    QStringList PaintUntilWritten(const QString& folder)
    {
        parent->show();
        area->InvalidateDipsRect(nullptr);
        QStringList files;
        // The limit counts passes, not time. If no file appears the list comes back empty, and the
        // caller's check for exactly one file fails.
        for (int i = 0; i < 2000 && files.isEmpty(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            files = QDir(folder).entryList(QDir::Files);
        }
        return files;
    }

    // "Pump-YYYY-MM-DD-hh-mm-ss.png" in UTC for a time.
    static QString NameAt(std::time_t seconds)
    {
        // gmtime_r ignores the time zone set for the test, so the expected name stays in UTC. Time
        // 0 gives "Pump-1970-01-01-00-00-00.png".
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char text[64] = {};
        std::strftime(text, sizeof text, "Pump-%F-%H-%M-%S.png", &utc);
        return QString::fromLatin1(text);
    }

    ObjectRef<ColorTable> colors = MakeObject<ColorTable>();
};

TEST_F(SnapshotTest, ThePictureIsNamedAfterThePageAndTheUtcTimeInEveryZone)
{
    LoadPage();
    // Tokyo is nine hours ahead of UTC, so a name built from local time would match neither
    // expected name.
    for (const char* zone : {"UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        const TestSupport::TimeZoneGuard guard(zone);
        QTemporaryDir snapshots;
        ASSERT_TRUE(snapshots.isValid());
        host.dataFolders[4] = StringBuffer(snapshots.path().toStdU16String().c_str());
        // The clock may tick over during the call, so both the second before and the second after
        // are accepted. The times enclose TakeScreenshot alone: the name must carry the time of
        // the request, not of the later painting.
        const std::time_t before = std::time(nullptr);
        area->TakeScreenshot(StringBuffer());
        const std::time_t after = std::time(nullptr);
        const QStringList files = PaintUntilWritten(snapshots.path());
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.front() == NameAt(before) || files.front() == NameAt(after)) << files.front().toStdString();
        // QImage is null when the file cannot be decoded, so this proves a readable picture rather
        // than just a file with the right name.
        EXPECT_FALSE(QImage(snapshots.filePath(files.front())).isNull());
    }
}

TEST_F(SnapshotTest, AFolderFromAPageIsMappedOntoThisSystem)
{
    LoadPage();
    QTemporaryDir custom;
    ASSERT_TRUE(custom.isValid());
    // As a page authored on Windows holds it: drive letter and backslashes.
    const QString windowsPath
        = QStringLiteral("D:") + QString(custom.path()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    area->TakeScreenshot(StringBuffer((windowsPath + QLatin1Char('\\')).toStdU16String().c_str()));
    const QStringList files = PaintUntilWritten(custom.path());
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().startsWith(QStringLiteral("Pump-")));
    EXPECT_TRUE(files.front().endsWith(QStringLiteral(".png")));
}

TEST_F(SnapshotTest, WithoutAPageFileTheOperatorIsToldAndNothingIsWritten)
{
    // LoadPage is left out on purpose. A try block is used because the message text is checked,
    // not just the exception type; FAIL returns from the test and does not land in the catch.
    try {
        area->TakeScreenshot(StringBuffer(u"/tmp"));
        FAIL() << "no exception";
    } catch (const Drawing::Exception& error) {
        EXPECT_EQ(std::u16string(error.GetMessage().View()), u"No current mimic filename.");
    }
}

// Closes each message box as soon as it shows and keeps its text.
class MessageBoxCloser {
public:
    MessageBoxCloser()
    {
        // A box with its own event loop holds up the loop that opened it, but the timer still
        // fires inside it. The cast gives null when no modal widget is up, so such ticks do
        // nothing.
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->done(QMessageBox::Ok);
            }
        });
        _timer.start(5);
    }
    std::vector<std::string> texts;

private:
    // Declared after `texts`, so the timer and its connection are gone before the list the lambda
    // writes to.
    QTimer _timer;
};

TEST_F(SnapshotTest, AFolderThatCannotBeWrittenIsLoggedAndShownAndThePageGoesOn)
{
    LoadPage();
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString log = base.filePath(QStringLiteral("log"));
    ASSERT_TRUE(QDir().mkpath(log));
    const QString file = base.filePath(QStringLiteral("plain-file"));
    {
        // The inner block closes the file before the snapshot is tried against it.
        QFile plain(file);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    CQORLog::SetLogPath(log.toStdString());
    struct Case {
        const char* name;
        QString folder;
    };
    const Case cases[] = {
        {"missing folder", base.filePath(QStringLiteral("missing"))},
        {"a file in the folder's place", file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One closer for each row, so its list holds that row's boxes alone.
        MessageBoxCloser closer;
        area->TakeScreenshot(StringBuffer(c.folder.toStdU16String().c_str()));
        parent->show();
        area->InvalidateDipsRect(nullptr);
        for (int i = 0; i < 2000 && closer.texts.empty(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        ASSERT_EQ(closer.texts.size(), 1u);
        const std::string& shown = closer.texts.front();
        // rfind with position 0 tests for a prefix. The time in the file name is not known here,
        // so the text before it and the text after it are checked separately.
        EXPECT_EQ(shown.rfind("Snapshot " + (c.folder + QStringLiteral("/Pump-")).toStdString(), 0), 0u) << shown;
        EXPECT_NE(shown.find(".png not written: "), std::string::npos) << shown;
        const std::vector<std::string> logged = TestSupport::LoggedLines(log.toStdString());
        // The log line must carry exactly the text shown to the operator, after two tab-separated
        // fields.
        EXPECT_NE(std::find(logged.begin(), logged.end(), "0\tCMimicViewNewArea::TakeScreenshot\t" + shown),
                  logged.end());
        // The missing folder must not have been created, nor a stray file left beside it; hidden
        // entries are listed too.
        EXPECT_EQ(QDir(base.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                  (QStringList{QStringLiteral("log"), QStringLiteral("plain-file")}));
    }
    // The path was set through a static call and would outlast this test, while `base` and the log
    // folder in it are deleted at its end.
    CQORLog::SetLogPath({});
}

// The page lists find the main window through the play window they are
// clicked in; a play window that is not the client's ended the program.
TEST_F(ViewAreaTest, PageListsReachTheShellThroughThePlayWindow)
{
    IPlayWindow* window = area;
    auto* clientWindow = dynamic_cast<IEditorZentavialPlayWindow*>(window);
    ASSERT_NE(clientWindow, nullptr);
    clientWindow->DisplayPage(7);
    EXPECT_EQ(navigation.calls, (std::vector<std::string>{"page 7"}));
}

} // namespace
} // namespace MimicServerTests
