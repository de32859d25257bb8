#include "app/FatalErrorReporting.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/ThreadActivityOptions.h"
#include "SystemUtilities/ThreadActivityScope.h"
#include "SystemUtilities/ThreadActivityTable.h"
#include "TestSupport/QtApplication.h"
#include "app/AppTestFolder.h"
#include "app/FixedRootRegistry.h"
#include "app/station/AppFolders.h"
#include "platform/FatalErrorReporter.h"
#include "platform/FatalErrorServices.h"
#include "platform/ProgramInfo.h"
#include "platform/QtPlatform/TaskDialogWindow.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCommandLinkButton>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kFatalChildDirVariable = "ZV_FATAL_CHILD_DIR";

// Every day file of a log folder, one after the other.
std::string DiagnosticLogText(const fs::path& folder)
{
    std::string text;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        text += out.str();
    }
    return text;
}

// The reporter's error log is UTF-16 little-endian.
std::string ErrorLogText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    const std::string bytes = out.str();
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])
                                             | static_cast<unsigned char>(bytes[i + 1]) << 8));
    return platform::ToUtf8(text);
}

// The child's thread activity table and program registry, under names of
// their own, with the crash file in the test's folder.
ThreadActivityOptions FatalChildActivityOptions(const fs::path& folder, const std::string& programName)
{
    ThreadActivityOptions options;
    options.namePrefix = "zvfatal-" + folder.filename().string() + "-";
    options.lockFolder = folder / "activity";
    options.crashFolder = folder / "crash";
    options.programName = programName;
    fs::create_directories(options.lockFolder);
    return options;
}

class FatalErrorReportingTest : public AppTestFolder {};

TEST_F(FatalErrorReportingTest, LogTextNamesTheCheckAndTheErrorCodeOnOneLine)
{
    struct Case {
        int32_t kind;
        uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {kFatalErrorAssertion, 0, "Assertion Failed. File: RunUserActions.cpp Line: 42 Expression: check"},
        {kFatalErrorSystemCode, 5,
         "Assertion Failed. File: RunUserActions.cpp Line: 42 Expression: check GetLastError() = 5 - Access is "
         "denied."},
        {kFatalErrorHResult, 0x800706BAu,
         "Assertion Failed. File: RunUserActions.cpp Line: 42 Expression: check HRESULT = 0x800706ba - The RPC server "
         "is "
         "unavailable."},
    };
    for (const Case& c : cases) {
        const FatalErrorReport report{u"check", u"RunUserActions.cpp", 42, c.kind, c.code};
        EXPECT_EQ(FatalErrorReporting::LogText(report), c.text) << c.kind;
    }
}

// With a display: the dialog is shown, and the report is in the diagnostic
// log whatever the operator answers. Afterwards the reporter is as it was.
TEST_F(FatalErrorReportingTest, ReportWithADialogIsShownAndLogged)
{
    TestSupport::EnsureQtApplication();
    EXPECT_FALSE(FatalErrorReporting::HasDisplay());
    FatalErrorReporterConfig base;
    base.programPath = _dir / "zentavial";
    FatalErrorReporterConfig previous = SetFatalErrorReporterConfig(base);
    CQORLog::SetLogPath(_dir / "log");

    bool shown = false;
    {
        FatalErrorReporting reporting(true);
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<platform::TaskDialogWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            shown = true;
            window->Buttons().at(1)->click();
        });
        ReportAssertionFailure(u"loginSession != nullptr", u"RunUserActions.cpp", 7);
    }
    const FatalErrorReporterConfig after = GetFatalErrorReporterConfig();
    SetFatalErrorReporterConfig(std::move(previous));
    CQORLog::SetLogPath({});

    EXPECT_TRUE(shown);
    EXPECT_EQ(after.taskDialog, nullptr);
    EXPECT_EQ(after.clipboard, nullptr);
    EXPECT_FALSE(after.observer);
    EXPECT_NE(DiagnosticLogText(_dir / "log")
                  .find("\t0\tReportFatalError\tAssertion Failed. File: RunUserActions.cpp "
                        "Line: 7 Expression: loginSession != nullptr\n"),
              std::string::npos);
    EXPECT_NE(ErrorLogText(_dir / "zentavial.error.log").find("Expression: loginSession != nullptr"),
              std::string::npos);
}

// A program set up as zentavial sets itself up, on a fresh station root,
// fails a check without a display: it ends with the assertion's exit code
// and leaves the error log beside the program, the line in the diagnostic
// log and, once the next program registers, its activity in the crash file.
TEST_F(FatalErrorReportingTest, FailedCheckInTheProgramLeavesTheErrorLogTheLogLineAndTheCrashFile)
{
    fs::create_directories(_dir / "root");
    fs::create_directories(_dir / "BIN");
    std::vector<std::string> variables
        = {std::string(kFatalChildDirVariable) + "=" + _dir.string(), "QT_QPA_PLATFORM=offscreen"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("QT_QPA_PLATFORM=") && !text.starts_with(kFatalChildDirVariable))
            variables.emplace_back(text);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=FatalErrorReportingChild.DISABLED_FailsACheck";
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {program.data(), filter.data(), alsoDisabled.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 668, as the process exit status keeps it.
    EXPECT_EQ(WEXITSTATUS(status), 668 & 0xFF);

    const std::string errorLog = ErrorLogText(_dir / "BIN" / "zentavial.error.log");
    EXPECT_NE(errorLog.find("Assertion Failed.\r\nCommand Line: "), std::string::npos) << errorLog;
    EXPECT_NE(errorLog.find("\r\nExpression: loginSession != nullptr\r\n"), std::string::npos) << errorLog;

    const std::string diagnosticLog = DiagnosticLogText(_dir / "root" / "Data" / "DIAGNOSTICLOG");
    EXPECT_NE(diagnosticLog.find("\t0\tReportFatalError\tAssertion Failed. File: "), std::string::npos)
        << diagnosticLog;
    EXPECT_NE(diagnosticLog.find(" Expression: loginSession != nullptr\n"), std::string::npos) << diagnosticLog;

    {
        ThreadActivityTable survivor(FatalChildActivityOptions(_dir, "survivor"));
        EXPECT_TRUE(survivor.IsAvailable());
    }
    const std::string crash = ReadText(_dir / "crash" / "crash.txt");
    EXPECT_NE(crash.find("\"zentavial " + std::to_string(child) + "\";"), std::string::npos) << crash;
    EXPECT_NE(crash.find("\"CheckedWork\";\"checking\""), std::string::npos) << crash;
}

// The child of the test above. Its set-up follows the program's: the
// activity table (here under the test's names), the application, the
// reporting, the station folders and the diagnostic log's folder, as
// start-up hands it over.
TEST(FatalErrorReportingChild, DISABLED_FailsACheck)
{
    const char* dir = std::getenv(kFatalChildDirVariable);
    ASSERT_NE(dir, nullptr);
    const fs::path folder(dir);
    ThreadActivityTable::ConfigureProcess(FatalChildActivityOptions(folder, "zentavial"));
    platform::ProgramInfo::SetProgramPath(folder / "BIN" / "zentavial");
    TestSupport::EnsureQtApplication();
    FatalErrorReporting reporting(FatalErrorReporting::HasDisplay());

    FixedRootRegistry registry((folder / "root").string());
    AppFolders folders(registry, 1, folder / "default-root", folder / "share");
    folders.ReadRootPath();
    folders.ReadPathsIniLocation();
    folders.ReadPathsIni();
    CQORLog::SetLogPath(folders.DiagnosticLog());

    ThreadActivityScope work("CheckedWork");
    work.SetActive("checking");
    const void* loginSession = nullptr;
    DRAWING_ASSERT(loginSession != nullptr);
    ADD_FAILURE() << "the failed check came back";
}

} // namespace
