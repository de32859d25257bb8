// The demo station end to end: the simulator with its test controls on a
// free loopback port, the client offscreen on a copy of the demo root, a
// channel value changed through the controls and read back from the page.

#include "connection/SimulatorProcess.h"
#include "ioserver-sim/SimulatorControlClient.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSkipExitCode = 77;
constexpr int32_t kInletTemperatureChannel = 1001;
// Far outside the channel's own profile, so only the control can show it.
constexpr double kWrittenValue = 37.0;
constexpr const char* kWrittenText = "37";

std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

TEST(DemoLiveValueTest, AValueChangedInTheServerShowsInTheStartPage)
{
    SimulatorProcess simulator;
    ASSERT_TRUE(simulator.Start(0, {"--test-controls", "--channels", ZV_DEMO_DIR "/channels.txt", "--configuration",
                                    ZV_DEMO_DIR "/configuration.txt"}))
        << simulator.StderrText();
    SimulatorControlClient controls("127.0.0.1", simulator.Port());
    ASSERT_TRUE(controls.SetChannelValue(kInletTemperatureChannel, kWrittenValue));

    const std::filesystem::path build = ZV_BINARY_DIR;
    const std::filesystem::path screenshot = build / "demo-live-value.png";
    const std::filesystem::path texts = build / "demo-live-value-texts.txt";
    const std::filesystem::path log = build / "demo-live-value.log";
    std::error_code ignored;
    std::filesystem::remove(screenshot, ignored);
    std::filesystem::remove(texts, ignored);
    const std::string command = "BUILD_DIR=" + Quoted(build.string()) + " QT_QPA_PLATFORM=offscreen DISPLAY= ZV_SKIP_DEPS=1 bash "
        + Quoted(ZV_SOURCE_DIR "/scripts/run-demo.sh") + " --server-port " + std::to_string(simulator.Port())
        + " --screenshot " + Quoted(screenshot.string()) + " --after 25 --page-texts " + Quoted(texts.string())
        + " > " + Quoted(log.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    if (WEXITSTATUS(status) == kSkipExitCode)
        GTEST_SKIP() << "no display stack to draw the page on";
    std::ifstream logFile(log);
    std::stringstream logText;
    logText << logFile.rdbuf();
    ASSERT_EQ(WEXITSTATUS(status), 0) << logText.str();
    EXPECT_GT(std::filesystem::file_size(screenshot, ignored), 0u);

    const std::vector<std::string> shown = Lines(texts);
    ASSERT_FALSE(shown.empty()) << "no page was shown";
    EXPECT_EQ(shown.front(), "Overview");
    EXPECT_NE(std::find(shown.begin(), shown.end(), kWrittenText), shown.end())
        << "the written value is not on the page";
}
