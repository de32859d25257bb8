#include "main/wiring/AppShellState.h"

#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

std::string ReadShellStateLogFolder(const std::filesystem::path& folder)
{
    std::string content;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        content += text.str();
    }
    return content;
}

TEST(AppShellStateTest, ARefusedCommandIsLoggedAsAnErrorOfTheTimer)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("shell-state-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CZentavialApp app;
    AppShellState shell(app);
    CQORLog::SetLogPath(folder);
    shell.LogRefusedCommand(27, 1);
    CQORLog::SetLogPath({});

    const std::string content = ReadShellStateLogFolder(folder);
    std::filesystem::remove_all(folder);
    EXPECT_NE(content.find("\t0\tCMainFrame::HandleTimerPart3\tThe server refused the command\t27\t1\t0\t0\t\n"),
              std::string::npos)
        << content;
}

} // namespace
