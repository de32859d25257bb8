#include "platform/FatalErrorReporter.h"
#include "platform/FatalErrorServices.h"
#include "platform/HeadlessClipboard.h"
#include "platform/HeadlessTaskDialog.h"
#include "platform/ProgramInfo.h"
#include "platform/Utf.h"
#include "platform/Win32Constants.h"

#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;
using platform::HeadlessTaskDialog;
using platform::ProgramInfo;

// The clipboard and the dialog; the rest of the configuration stays.
void InstallServices(platform::IClipboard* clipboard, platform::ITaskDialog* taskDialog)
{
    FatalErrorReporterConfig config = GetFatalErrorReporterConfig();
    config.clipboard = clipboard;
    config.taskDialog = taskDialog;
    SetFatalErrorReporterConfig(std::move(config));
}

constexpr char16_t kCommandLine[] = u"/opt/zv/zentavial --screen 2";
constexpr char16_t kSourceFile[] = u"src/Mimics/DrawingD2D/Scheduler.cpp";

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::u16string DecodeUtf16Le(const std::string& bytes)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(
            static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return text;
}

std::string UtcNow(const char* format)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, format, &utc);
    return text;
}

// Splits a log into its entries: each is "\r\n\r\n", a time stamp line and a report.
std::vector<std::string> LogEntries(const fs::path& log)
{
    const std::string text = platform::ToUtf8(DecodeUtf16Le(ReadBytes(log)));
    static const std::regex heading(R"(\r\n\r\n(\d\d/\d\d/\d{4})  (\d\d:\d\d:\d\d)\r\n)");
    std::vector<std::string> reports;
    auto it = std::sregex_iterator(text.begin(), text.end(), heading);
    std::vector<std::smatch> matches(it, std::sregex_iterator());
    for (size_t i = 0; i < matches.size(); ++i) {
        const size_t start = static_cast<size_t>(matches[i].position(0) + matches[i].length(0));
        const size_t end = i + 1 < matches.size() ? static_cast<size_t>(matches[i + 1].position(0)) : text.size();
        reports.push_back(text.substr(start, end - start));
    }
    return reports;
}

class FatalErrorReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Beside the test binary (not in a shared temporary folder), named after the test.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::path(ProgramInfo::ProgramPath()).parent_path() / "fatal-error-tests" / info->name();
        fs::remove_all(_dir);
        fs::create_directories(_dir);

        ProgramInfo::SetCommandLine(kCommandLine);
        ProgramInfo::SetVersions({1, 2, 3, 4}, {5, 6, 7, 8});
        FatalErrorReporterConfig config;
        config.clipboard = &_clipboard;
        config.taskDialog = &_dialog;
        config.programPath = ProgramPath();
        _previous = SetFatalErrorReporterConfig(std::move(config));
    }

    void TearDown() override
    {
        SetFatalErrorReporterConfig(std::move(_previous));
        ProgramInfo::ResetToDefaults();
        // The shared parent stays: removing it races with another test
        // process creating its own folder inside it.
        fs::remove_all(_dir);
    }

    fs::path ProgramPath() const { return _dir / "zentavial.bin"; }
    fs::path LogPath() const { return _dir / "zentavial.error.log"; }

    void UseProgramPath(const fs::path& path)
    {
        FatalErrorReporterConfig config = GetFatalErrorReporterConfig();
        config.programPath = path;
        SetFatalErrorReporterConfig(std::move(config));
    }

    fs::path _dir;
    platform::HeadlessClipboard _clipboard;
    HeadlessTaskDialog _dialog{kFatalErrorIgnoreButtonId};
    FatalErrorReporterConfig _previous;
};

TEST_F(FatalErrorReporterTest, ReportGoesToClipboardLogAndDialog)
{
    const std::u16string expected = u"Assertion Failed.\r\n"
                                    u"Command Line: /opt/zv/zentavial --screen 2\r\n"
                                    u"File Version: 1.2.3.4\r\n"
                                    u"Product Version: 5.6.7.8\r\n"
                                    u"File: src/Mimics/DrawingD2D/Scheduler.cpp\r\n"
                                    u"Line: 42\r\n"
                                    u"Expression: timerId != 0\r\n";
    TestSupport::ForEachTextFormLocale([&] {
        EXPECT_EQ(BuildFatalErrorReport(u"timerId != 0", kSourceFile, 42, kFatalErrorAssertion, 0), expected);
        EXPECT_EQ(BuildFatalErrorReport(u"x", u"f", 123456, kFatalErrorAssertion, 0).find(u"123,456"),
                  std::u16string::npos);
    });

    const std::string before = UtcNow("%m/%d/%Y");
    ReportAssertionFailure(u"timerId != 0", kSourceFile, 42);
    const std::string after = UtcNow("%m/%d/%Y");
    EXPECT_FALSE(FatalReportActive);

    EXPECT_EQ(_clipboard.Texts(), std::vector<std::u16string>{expected});

    const std::vector<platform::TaskDialogConfig> shown = _dialog.Shown();
    ASSERT_EQ(shown.size(), 1u);
    const platform::TaskDialogConfig& dialog = shown[0];
    EXPECT_EQ(dialog.content, kFatalErrorPreface + expected);
    EXPECT_EQ(dialog.mainInstruction, u"Application Error");
    EXPECT_TRUE(dialog.windowTitle.empty());
    EXPECT_EQ(dialog.icon, platform::TaskDialogIcon::Error);
    EXPECT_TRUE(dialog.commandLinks);
    EXPECT_EQ(dialog.defaultButtonId, kFatalErrorCloseButtonId);
    ASSERT_EQ(dialog.buttons.size(), 3u);
    EXPECT_EQ(dialog.buttons[0].id, 10);
    EXPECT_EQ(dialog.buttons[0].text, u"Close Application\nYou will lose unsaved work.");
    EXPECT_EQ(dialog.buttons[1].id, 11);
    EXPECT_EQ(dialog.buttons[1].text, u"Ignore Error\nApplication might eventually crash.");
    EXPECT_EQ(dialog.buttons[2].id, 12);
    EXPECT_EQ(dialog.buttons[2].text, u"Debug Application");

    // UTF-16LE without byte-order mark, time stamp in UTC.
    const std::string bytes = ReadBytes(LogPath());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\r\0\n\0", 4));
    const std::string text = platform::ToUtf8(DecodeUtf16Le(bytes));
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, std::regex(R"(\r\n\r\n(\d\d/\d\d/\d{4})  \d\d:\d\d:\d\d\r\n([\s\S]*))")))
        << text;
    EXPECT_TRUE(match[1] == before || match[1] == after) << match[1];
    EXPECT_EQ(match[2], platform::ToUtf8(expected));
}

TEST_F(FatalErrorReporterTest, VersionsWithoutVersionBlockShowZeros)
{
    ProgramInfo::SetVersions({0, 0, 0, 0}, {0, 0, 0, 0});
    const std::u16string report = BuildFatalErrorReport(u"bRes", kSourceFile, -1, kFatalErrorAssertion, 0);
    EXPECT_NE(report.find(u"\r\nFile Version: 0.0.0.0\r\nProduct Version: 0.0.0.0\r\n"), std::u16string::npos);
    EXPECT_NE(report.find(u"\r\nLine: -1\r\n"), std::u16string::npos);
}

TEST(FatalErrorDetail, FollowsKindAndCode)
{
    struct Case {
        int32_t kind;
        uint32_t code;
        const char16_t* detail;
    };
    const Case cases[] = {
        {kFatalErrorAssertion, 0, u""},
        {kFatalErrorAssertion, 5, u""},
        {kFatalErrorSystemCode, 0, u"GetLastError() = 0 - An assertion failure has occurred.\r\n"},
        {kFatalErrorSystemCode, 5, u"GetLastError() = 5 - Access is denied.\r\n"},
        {kFatalErrorSystemCode, 123456, u"GetLastError() = 123456\r\n"},
        {kFatalErrorSystemCode, 0x80004005u, u"GetLastError() = -2147467259\r\n"},
        {kFatalErrorHResult, 0, u"HRESULT = 0x00000000 - An assertion failure has occurred.\r\n"},
        {kFatalErrorHResult, 0x80004005u, u"HRESULT = 0x80004005 - Unspecified error\r\n"},
        {kFatalErrorHResult, 0x8007000Eu, u"HRESULT = 0x8007000e - Not enough memory to complete this operation.\r\n"},
        {kFatalErrorHResult, 0x887A0005u, u"HRESULT = 0x887a0005 - Unknown error 0x887A0005\r\n"},
        {7, 3, u""},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " code " << c.code);
            EXPECT_EQ(BuildFatalErrorDetail(c.kind, c.code), c.detail);
        }
    });
}

TEST(FatalErrorExitCode, FollowsKindAndCode)
{
    struct Case {
        int32_t kind;
        uint32_t code;
        uint32_t exitCode;
    };
    const Case cases[] = {
        {kFatalErrorAssertion, 0, 668},
        {kFatalErrorAssertion, 5, 668},
        {kFatalErrorSystemCode, 0, 668},
        {kFatalErrorSystemCode, 5, 5},
        {kFatalErrorHResult, 0, 0x8007029Cu},
        {kFatalErrorHResult, 0x80004005u, 0x80004005u},
        {7, 0, 0},
        {-1, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " code " << c.code);
        EXPECT_EQ(FatalErrorExitCode(c.kind, c.code), c.exitCode);
    }
}

TEST(FatalErrorLogPath, CutsTheExtensionOfTheFileName)
{
    struct Case {
        const char* program;
        const char* log;
    };
    const Case cases[] = {
        {"/opt/zv/zentavial.exe", "/opt/zv/zentavial.error.log"},
        {"/opt/zv/zentavial", "/opt/zv/zentavial.error.log"},
        {"/opt/zv.d/zentavial", "/opt/zv.d/zentavial.error.log"},
        {"/opt/zv/a.b.c", "/opt/zv/a.b.error.log"},
        {"/opt/zv/.hidden", "/opt/zv/.error.log"},
        {".hidden", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(FatalErrorLogPath(c.program), fs::path(c.log));
    }
}

TEST_F(FatalErrorReporterTest, ProgramWithoutExtensionLogsBesideIt)
{
    UseProgramPath(_dir / "zentavial");
    ReportAssertionFailure(u"bRes", kSourceFile, 1);
    EXPECT_EQ(LogEntries(_dir / "zentavial.error.log").size(), 1u);
}

TEST_F(FatalErrorReporterTest, ExistingLogIsAppendedTo)
{
    const std::string existing("o\0l\0d\0", 6);
    std::ofstream(LogPath(), std::ios::binary) << existing;

    ReportFatalError(u"bRes", kSourceFile, 1, kFatalErrorSystemCode, 5);
    ReportFatalError(u"SUCCEEDED(hr)", kSourceFile, 2, kFatalErrorHResult, 0x80004005u);

    const std::string bytes = ReadBytes(LogPath());
    EXPECT_EQ(bytes.substr(0, existing.size()), existing);
    const std::vector<std::string> entries = LogEntries(LogPath());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].find("Expression: bRes\r\nGetLastError() = 5 - Access is denied.\r\n"), std::string::npos);
    EXPECT_NE(entries[1].find("Expression: SUCCEEDED(hr)\r\nHRESULT = 0x80004005 - Unspecified error\r\n"),
              std::string::npos);
}

TEST_F(FatalErrorReporterTest, UnwritableFolderWritesNoLogButStillShowsTheDialog)
{
    const fs::path missing = _dir / "missing";
    UseProgramPath(missing / "zentavial");
    ReportAssertionFailure(u"bRes", kSourceFile, 1);
    EXPECT_FALSE(fs::exists(missing));
    ASSERT_EQ(_dialog.Shown().size(), 1u);
    EXPECT_EQ(_dialog.Shown()[0].content.rfind(kFatalErrorPreface, 0), 0u);
    EXPECT_EQ(_clipboard.Texts().size(), 1u);
}

TEST_F(FatalErrorReporterTest, ClipboardFailureStillLogsAndShows)
{
    _clipboard.SetAvailable(false);
    ReportAssertionFailure(u"bRes", kSourceFile, 1);
    EXPECT_EQ(LogEntries(LogPath()).size(), 1u);
    EXPECT_EQ(_dialog.Shown().size(), 1u);
}

TEST_F(FatalErrorReporterTest, ReportWhileOneIsOpenIsDropped)
{
    struct Case {
        const char* name;
        bool fromOtherThread;
    };
    for (const Case c : {Case{"same thread", false}, Case{"other thread", true}}) {
        SCOPED_TRACE(c.name);
        fs::remove(LogPath());
        std::vector<FatalErrorReport> observed;
        FatalErrorReporterConfig config = GetFatalErrorReporterConfig();
        config.observer = [&](const FatalErrorReport& report) { observed.push_back(report); };
        SetFatalErrorReporterConfig(config);

        HeadlessTaskDialog dialog;
        bool activeWhileOpen = false;
        dialog.SetHandler([&](const platform::TaskDialogConfig&) {
            activeWhileOpen = FatalReportActive;
            if (c.fromOtherThread)
                std::thread([] { ReportAssertionFailure(u"nested", kSourceFile, 2); }).join();
            else
                ReportAssertionFailure(u"nested", kSourceFile, 2);
            return kFatalErrorIgnoreButtonId;
        });
        InstallServices(&_clipboard, &dialog);

        ReportFatalError(u"outer", kSourceFile, 1, kFatalErrorHResult, 0x80004005u);

        EXPECT_TRUE(activeWhileOpen);
        EXPECT_FALSE(FatalReportActive);
        EXPECT_EQ(dialog.Shown().size(), 1u);
        ASSERT_EQ(observed.size(), 1u);
        EXPECT_EQ(observed[0].expression, u"outer");
        EXPECT_EQ(observed[0].sourceFile, kSourceFile);
        EXPECT_EQ(observed[0].line, 1);
        EXPECT_EQ(observed[0].kind, kFatalErrorHResult);
        EXPECT_EQ(observed[0].code, 0x80004005u);
        const std::vector<std::string> entries = LogEntries(LogPath());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_NE(entries[0].find("Expression: outer\r\n"), std::string::npos);
    }
}

TEST_F(FatalErrorReporterTest, ReportsFromSeveralThreadsAtOnceShowOneAtATime)
{
    constexpr int kThreads = 8;
    std::mutex mutex;
    std::vector<std::u16string> observed;
    FatalErrorReporterConfig config = GetFatalErrorReporterConfig();
    config.observer = [&](const FatalErrorReport& report) {
        std::lock_guard lock(mutex);
        observed.push_back(report.expression);
    };
    SetFatalErrorReporterConfig(config);

    // Each dialog checks that it is the only one open; reports that find
    // one open are dropped, the others each get their whole turn.
    std::atomic<int> open{0};
    std::atomic<bool> overlapped{false};
    HeadlessTaskDialog dialog;
    dialog.SetHandler([&](const platform::TaskDialogConfig&) {
        if (open.fetch_add(1) != 0)
            overlapped = true;
        std::this_thread::yield();
        open.fetch_sub(1);
        return kFatalErrorIgnoreButtonId;
    });
    InstallServices(&_clipboard, &dialog);

    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([] { ReportAssertionFailure(u"worker", kSourceFile, 3); });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(FatalReportActive);
    const size_t shown = dialog.Shown().size();
    EXPECT_GE(shown, 1u);
    EXPECT_LE(shown, static_cast<size_t>(kThreads));
    EXPECT_EQ(observed.size(), shown);
    EXPECT_EQ(_clipboard.Texts().size(), shown);
    EXPECT_EQ(LogEntries(LogPath()).size(), shown);
}

TEST_F(FatalErrorReporterTest, ChoicesThatReturnGoOnAfterTheCheck)
{
    // Nobody traces the test process, so "Debug Application" and cancel
    // return without a break.
    for (int choice : {kFatalErrorIgnoreButtonId, kFatalErrorDebugButtonId, IDCANCEL}) {
        SCOPED_TRACE(choice);
        _dialog.SetChoice(choice);
        ReportAssertionFailure(u"bRes", kSourceFile, 1);
        EXPECT_FALSE(FatalReportActive);
    }
    EXPECT_EQ(_dialog.Shown().size(), 3u);
}

// A process exit status keeps 8 bits of the exit code.
constexpr int ExitStatus(uint32_t exitCode) { return static_cast<int>(exitCode & 0xFF); }

TEST_F(FatalErrorReporterTest, CloseEndsTheProcessWithTheExitCode)
{
    struct Case {
        int32_t kind;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {kFatalErrorSystemCode, 0, "GetLastError() = 0 - An assertion failure has occurred.\r\n"},
        {kFatalErrorHResult, 0, "HRESULT = 0x00000000 - An assertion failure has occurred.\r\n"},
        {kFatalErrorHResult, 0x80004005u, "HRESULT = 0x80004005 - Unspecified error\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        fs::remove(LogPath());
        const uint32_t exitCode = FatalErrorExitCode(c.kind, c.code);
        EXPECT_EXIT(
            {
                _dialog.SetChoice(kFatalErrorCloseButtonId);
                ReportFatalError(u"bRes", kSourceFile, 7, c.kind, c.code);
            },
            ::testing::ExitedWithCode(ExitStatus(exitCode)), "");
        const std::vector<std::string> entries = LogEntries(LogPath());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_NE(entries[0].find(std::string("Expression: bRes\r\n") + c.detail), std::string::npos);
    }
    EXPECT_EQ(FatalErrorExitCode(kFatalErrorSystemCode, 0), 668u);
    EXPECT_EQ(ExitStatus(668), 156);
}

TEST_F(FatalErrorReporterTest, WithoutADialogTheProcessEnds)
{
    struct Case {
        const char* name;
        bool installDialog;
        int answer;
    };
    const Case cases[] = {
        {"no dialog", false, 0},
        {"dialog cannot be shown", true, platform::ITaskDialog::kCannotShow},
        {"unexpected answer", true, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(LogPath());
        EXPECT_EXIT(
            {
                _dialog.SetChoice(c.answer);
                InstallServices(&_clipboard, c.installDialog ? &_dialog : nullptr);
                ReportAssertionFailure(u"_handle != nullptr", kSourceFile, 3);
            },
            ::testing::ExitedWithCode(ExitStatus(668)), c.answer == 99 ? "" : "Expression: _handle != nullptr");
        EXPECT_EQ(LogEntries(LogPath()).size(), 1u);
    }
}

} // namespace
