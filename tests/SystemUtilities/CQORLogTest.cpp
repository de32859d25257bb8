#include "SystemUtilities/CQORLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

TEST(CQORLogTest, EntriesGoToTheDayFileOfTheFolderOnOneLineEach)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("qorlog-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    CQORLog::AddLog("dropped", CQORLog::kReportError, "Test::Before");
    CQORLog::SetLogPath(folder);
    CQORLog::AddLog("Client: Lost Ping\r\nConnection", CQORLog::kReportError, "Test::Run");
    CQORLog::SetLogPath({});

    std::string content;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        content += text.str();
    }
    EXPECT_EQ(content.find("dropped"), std::string::npos);
    EXPECT_NE(content.find("\t0\tTest::Run\tClient: Lost Ping  Connection\n"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// A fresh station root has no Data folder when start-up names the log
// folder; the log is kept all the same.
TEST(CQORLogTest, SettingTheFolderMakesItAndItsParents)
{
    const std::filesystem::path root
        = std::filesystem::temp_directory_path() / ("qorlog-folder-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const std::filesystem::path folder = root / "Data" / "DIAGNOSTICLOG";
    CQORLog::SetLogPath(folder);
    CQORLog::AddLog("first", CQORLog::kReportInformation, "Test::Run");
    CQORLog::SetLogPath({});

    std::string content;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        content += text.str();
    }
    EXPECT_NE(content.find("\t2\tTest::Run\tfirst\n"), std::string::npos);
    std::filesystem::remove_all(root);
}

} // namespace
