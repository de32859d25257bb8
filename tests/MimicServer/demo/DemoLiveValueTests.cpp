// The demo station end to end: the simulator with its test controls on a
// free loopback port, the client offscreen on a copy of the demo root, a
// channel value changed through the controls while the page shows it and
// read back from the page.

#include "connection/IoMethodTable.h"
#include "connection/SimulatorProcess.h"
#include "ioserver-sim/SimulatorControlClient.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSkipExitCode = 77;
constexpr int32_t kInletTemperatureChannel = 1001;
// Both far outside the channel's own profile, so only the controls can
// show them: the first before the client starts, the second while the page
// is open.
// The page shows them with the channel's one decimal.
constexpr double kFirstValue = 37.0;
constexpr const char* kFirstText = "37.0";
constexpr double kChangedValue = 41.0;
constexpr const char* kChangedText = "41.0";
// The longest the client runs before it writes the page's texts (it writes
// them as soon as the changed value shows), and how long the test waits
// for the page to read its channels: both far beyond a start on a loaded
// machine.
constexpr int kClientSeconds = 75;
constexpr auto kPageOpenLimit = std::chrono::seconds(65);
constexpr auto kPollInterval = std::chrono::milliseconds(250);

// Whether the simulator was asked for the channel in a block read (the
// page's channel collector at work).
bool BlockReadOf(const std::vector<IoServerSimulator::LoggedCall>& calls, int32_t channel)
{
    for (const auto& call : calls) {
        if (call.position != IoPosition::UpdateBlockChannelData)
            continue;
        for (std::size_t at = 0; at + sizeof(int32_t) <= call.request.size(); at += sizeof(int32_t)) {
            int32_t number = 0;
            std::memcpy(&number, call.request.data() + at, sizeof(number));
            if (number == channel)
                return true;
        }
    }
    return false;
}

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

// One demo run: the simulator with its test controls, the client on a copy
// of the demo root; once the page reads the channel, the channel is set to
// the changed value, and the client ends when the page shows its text.
struct DemoRun {
    const char* name;            // of the screenshot, texts and log in the build folder
    std::string clientArguments; // beyond the server port and the test aids
    int32_t channel;
    double firstValue;
    double changedValue;
    const char* changedText;
};

struct DemoRunResult {
    std::vector<std::string> shown;
    std::string log;
    bool pageReads = false;
    bool changed = false;
};

void RunDemo(const DemoRun& run, DemoRunResult& result)
{
    SimulatorProcess simulator;
    ASSERT_TRUE(simulator.Start(0,
                                {"--test-controls", "--channels", ZV_DEMO_DIR "/channels.txt", "--configuration",
                                 ZV_DEMO_DIR "/configuration.txt"}))
        << simulator.StderrText();
    SimulatorControlClient controls("127.0.0.1", simulator.Port());
    ASSERT_TRUE(controls.SetChannelValue(run.channel, run.firstValue));
    ASSERT_TRUE(controls.ClearCallLog());

    const std::filesystem::path build = ZV_BINARY_DIR;
    const std::filesystem::path screenshot = build / (std::string(run.name) + ".png");
    const std::filesystem::path texts = build / (std::string(run.name) + "-texts.txt");
    const std::filesystem::path log = build / (std::string(run.name) + ".log");
    std::error_code ignored;
    std::filesystem::remove(screenshot, ignored);
    std::filesystem::remove(texts, ignored);
    const std::string command = "BUILD_DIR=" + Quoted(build.string())
        + " QT_QPA_PLATFORM=offscreen DISPLAY= ZV_SKIP_DEPS=1 PGO=0 bash "
        + Quoted(ZV_SOURCE_DIR "/scripts/run-demo.sh") + " --server-port " + std::to_string(simulator.Port())
        + run.clientArguments + " --screenshot " + Quoted(screenshot.string()) + " --after "
        + std::to_string(kClientSeconds) + " --page-texts " + Quoted(texts.string()) + " --until-text "
        + run.changedText + " > " + Quoted(log.string()) + " 2>&1";
    std::atomic<bool> clientEnded{false};
    int status = 0;
    std::thread client([&] {
        status = std::system(command.c_str());
        clientEnded = true;
    });

    // Once the open page reads the channel, the value changes under it.
    const auto limit = std::chrono::steady_clock::now() + kPageOpenLimit;
    while (!result.pageReads && !clientEnded && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(kPollInterval);
        const auto calls = controls.CallLog();
        result.pageReads = calls.has_value() && BlockReadOf(*calls, run.channel);
    }
    result.changed = result.pageReads && controls.SetChannelValue(run.channel, run.changedValue);
    client.join();
    ASSERT_TRUE(WIFEXITED(status)) << command;
    if (WEXITSTATUS(status) == kSkipExitCode)
        GTEST_SKIP() << "no display stack to draw the page on";
    std::ifstream logFile(log);
    std::stringstream logText;
    logText << logFile.rdbuf();
    result.log = logText.str();
    ASSERT_EQ(WEXITSTATUS(status), 0) << result.log;
    EXPECT_GT(std::filesystem::file_size(screenshot, ignored), 0u);
    result.shown = Lines(texts);
    ASSERT_FALSE(result.shown.empty()) << "no page was shown";
    ASSERT_TRUE(result.pageReads) << "the page never read channel " << run.channel << "\n" << result.log;
    ASSERT_TRUE(result.changed);
}

bool Shows(const DemoRunResult& result, const std::string& text)
{
    return std::find(result.shown.begin(), result.shown.end(), text) != result.shown.end();
}

} // namespace

TEST(DemoLiveValueTest, AValueChangedInTheServerShowsInTheStartPage)
{
    DemoRunResult result;
    RunDemo({"demo-live-value", "", kInletTemperatureChannel, kFirstValue, kChangedValue, kChangedText}, result);
    if (HasFatalFailure() || IsSkipped())
        return;
    EXPECT_EQ(result.shown.front(), "Overview");
    EXPECT_TRUE(Shows(result, kChangedText)) << "the value changed while the page was open is not on the page";
    EXPECT_FALSE(Shows(result, kFirstText)) << "the page still shows the first value";
}

namespace {

constexpr int32_t kDayTankLevelChannel = 1009;
// Outside the channel's ramp of 10..95 %, one decimal as its format.
constexpr double kTankFirstValue = 3.0;
constexpr const char* kTankFirstText = "3.0";
constexpr double kTankChangedValue = 99.5;
constexpr const char* kTankChangedText = "99.5";

} // namespace

// The older tank page (page 18, the cycle's 17th entry) opened at start:
// its level text follows a value set through the simulator's controls.
TEST(DemoLiveValueTest, TheOlderTankPagesLevelFollowsTheServer)
{
    DemoRunResult result;
    RunDemo({"demo-older-tank", " --graph-page 17", kDayTankLevelChannel, kTankFirstValue, kTankChangedValue,
             kTankChangedText},
            result);
    if (HasFatalFailure() || IsSkipped())
        return;
    EXPECT_TRUE(Shows(result, "Close")) << "not the tank page";
    EXPECT_TRUE(Shows(result, kTankChangedText)) << "the level set while the page was open is not on the page";
    EXPECT_FALSE(Shows(result, kTankFirstText)) << "the page still shows the first level";
}
