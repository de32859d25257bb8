/*
 * Feeds NMEA sentences through a pseudo terminal to CNMEA_inReplayLogHandler and checks the replay
 * and logging requests it makes. The handler reads on a thread of its own and calls two recorders,
 * one in place of the server commands and one in place of the view, which turn each call into a
 * line of text. A test writes a sentence, waits for the line that ends the expected burst and
 * compares everything recorded since the last take, so an extra or missing call shows as well as a
 * wrong one. The port's open count and error flag tell how the handler copes with overlong
 * sentences, missing devices and hang-ups.
 */
#include "connection/LocalDevices/CNMEA_inReplayLogHandler.h"

#include "SystemUtilities/ThreadActivityRecord.h"
#include "SystemUtilities/ThreadActivityTable.h"
#include "TestSupport/QtApplication.h"
#include "connection/LocalDevices/IReplayCommands.h"
#include "connection/LocalDevices/IReplayServerView.h"
#include "connection/LocalDevices/NmeaSentence.h"
#include "connection/LocalDevices/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using NmeaTest::PseudoTerminal;
using NmeaTest::WithChecksum;

namespace {

constexpr auto kWait = std::chrono::seconds(20);

// Wall-clock time since the epoch, to be compared with the PC time the handler sends; the waits
// use the steady clock, which a clock change does not move.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Waits until condition holds, polling; false after kWait.
bool WaitUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Lines recorded by one thread and taken by the test.
class RecordedLines {
public:
    void Add(std::string line)
    {
        {
            // The lock ends before the notification, so the woken test can take the mutex at once.
            std::lock_guard lock(_mutex);
            _lines.push_back(std::move(line));
        }
        _changed.notify_all();
    }
    // The lines once the last of them is `last` (or after kWait), and clears them.
    std::vector<std::string> TakeThrough(const std::string& last)
    {
        std::unique_lock lock(_mutex);
        // Looks at the last line only, so `last` has to be the one that ends the burst. After
        // kWait the lines are returned as they are, and the caller's comparison then shows what
        // did arrive.
        _changed.wait_for(lock, kWait, [&] { return !_lines.empty() && _lines.back() == last; });
        // Leaves the list empty, so the next expectation starts from nothing.
        return std::exchange(_lines, {});
    }
    std::vector<std::string> Take()
    {
        std::lock_guard lock(_mutex);
        return std::exchange(_lines, {});
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _lines;
};

// The requests as text; the PC time of item 1 becomes "now" when it lies
// within the test's run.
class RecordingReplayCommands : public IReplayCommands, public RecordedLines {
public:
    bool SetReplayTime(int32_t item, int64_t value) override
    {
        std::string text = "time " + std::to_string(item) + " ";
        // The exact PC time cannot be predicted. A value from before the recorder was built or
        // from the future stays a number and fails the comparison with "now".
        if (item == kReplayWallClockItem && value >= _startMs && value <= NowMs())
            text += "now";
        else
            text += std::to_string(value);
        Add(text);
        // Reports success, as ForceCommand does, so no test here covers a refused request.
        return true;
    }
    bool ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument) override
    {
        Add("command " + std::to_string(command) + " " + std::to_string(firstArgument) + " "
            + std::to_string(secondArgument));
        return true;
    }

private:
    // Taken when the fixture is built, before a handler exists, so it bounds every time the
    // handler can send from below.
    const int64_t _startMs = NowMs();
};

class RecordingView : public IReplayServerView, public RecordedLines {
public:
    void ShowReplayTime(int64_t replayTimeMs) override { Add("time " + std::to_string(replayTimeMs)); }
    void ShowReplayState(bool replayActive) override { Add(replayActive ? "active" : "inactive"); }
    // std::to_string writes a double with six decimals, hence "speed 2.000000" in the
    // expectations.
    void ShowReplaySpeed(double speed) override { Add("speed " + std::to_string(speed)); }
    void Refresh() override { Add("refresh"); }
};

// With a first field of 0 the replay is off, command 28 with 0, and the third field switches the
// logging, command 27 with 1. With a first field of 1 the third field is the speed instead.
const std::vector<std::string> kLoggingOnCalls{"command 28 0 0", "command 27 1 0"};
const std::string kLoggingOn = WithChecksum("GPSPR,0,,1");

class CNMEA_inReplayLogHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        folder = std::filesystem::temp_directory_path()
            / ("nmea-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(terminal.IsOpen());
    }

    void TearDown() override
    {
        // Ended before the folder goes, as its device path may lie in there. The recorders and the
        // terminal are declared before it and so outlive it in any case.
        input.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void StartOn(const std::string& devicePath, CNMEA_inReplayLogHandler::Settings settings = {})
    {
        // The number is set as well, but the device path takes precedence over it. The settle time
        // of 0 keeps each stop short.
        settings.comPort = 1;
        settings.devicePath = devicePath;
        settings.stopSettleMs = 0;
        input = std::make_unique<CNMEA_inReplayLogHandler>(commands, settings);
        // Set before the start, so that the reader finds the view from its first sentence on.
        input->SetView(&view);
        ASSERT_TRUE(input->Start());
    }

    void StartOnTerminal()
    {
        StartOn(terminal.SlavePath());
        // The port is opened by the reader's thread, so a successful start alone does not mean
        // that the line is open.
        ASSERT_TRUE(WaitUntil([this] { return input->PortOpenCount() >= 1; }));
        ASSERT_FALSE(input->IsComError());
    }

    std::filesystem::path folder;
    PseudoTerminal terminal;
    RecordingReplayCommands commands;
    RecordingView view;
    std::unique_ptr<CNMEA_inReplayLogHandler> input;
};

} // namespace

TEST(CNMEA_inReplayLogHandlerPathTest, ComPortsMapToSerialDevicesUnlessASettingNamesOne)
{
    // Ports count from 1, the serial devices from 0: port 12 is ttyS11.
    EXPECT_EQ(CNMEA_inReplayLogHandler::DevicePathOfComPort(1), "/dev/ttyS0");
    EXPECT_EQ(CNMEA_inReplayLogHandler::DevicePathOfComPort(12), "/dev/ttyS11");
    RecordingReplayCommands commands;
    CNMEA_inReplayLogHandler::Settings settings;
    settings.comPort = 3;
    CNMEA_inReplayLogHandler byNumber(commands, settings);
    EXPECT_EQ(byNumber.DevicePath(), "/dev/ttyS2");
    settings.devicePath = "/dev/ttyUSB0";
    CNMEA_inReplayLogHandler bySetting(commands, settings);
    EXPECT_EQ(bySetting.DevicePath(), "/dev/ttyUSB0");
}

TEST_F(CNMEA_inReplayLogHandlerTest, SentencesDriveTheReplayAndTheLogging)
{
    StartOnTerminal();

    ASSERT_TRUE(terminal.Write(WithChecksum("GPSPR,1,1700000000,2.5")));
    // The speed 2.5 is held as 2500 thousandths. Item 2 gets half of it, 1250, while the view gets
    // the whole part, 2. The speed is sent before the start time, and the command that starts the
    // replay comes last.
    EXPECT_EQ(commands.TakeThrough("command 28 1 0"),
              (std::vector<std::string>{"time 2 1250", "time 0 1700000000000", "time 1 now", "command 28 1 0"}));
    EXPECT_EQ(view.TakeThrough("refresh"),
              (std::vector<std::string>{"time 1700000000000", "active", "speed 2.000000", "refresh"}));
    // The first and third field are held in thousandths, 1 as 1000 and 2.5 as 2500; the start time
    // stays in seconds.
    EXPECT_EQ(input->CurrentValues(), (NmeaSprValues{1000, 1700000000, 2500}));

    // The same sentence again changes nothing; a new speed alone sends only the speed.
    ASSERT_TRUE(terminal.Write(WithChecksum("GPSPR,1,1700000000,2.5")));
    ASSERT_TRUE(terminal.Write(WithChecksum("GPSPR,1,1700000000,4.001")));
    // Had the repeated sentence caused any request, it would stand before this line. 4.001 is 4001
    // thousandths, and half of it is rounded down to 2000.
    EXPECT_EQ(commands.TakeThrough("time 2 2000"), (std::vector<std::string>{"time 2 2000"}));
    EXPECT_EQ(view.TakeThrough("refresh"),
              (std::vector<std::string>{"time 1700000000000", "active", "speed 4.000000", "refresh"}));

    // Another start time while the replay runs stops it first.
    ASSERT_TRUE(terminal.Write(WithChecksum("IISPR,1,1700000100,4.001")));
    // The sentence starts with II instead of GP and is obeyed all the same. The speed is sent
    // again although it has not changed.
    EXPECT_EQ(commands.TakeThrough("command 28 1 0"),
              (std::vector<std::string>{"time 2 2000", "command 28 0 0", "time 0 1700000100000", "time 1 now",
                                        "command 28 1 0"}));
    EXPECT_EQ(view.TakeThrough("refresh"),
              (std::vector<std::string>{"time 1700000100000", "active", "speed 4.000000", "refresh"}));

    ASSERT_TRUE(terminal.Write(kLoggingOn));
    EXPECT_EQ(commands.TakeThrough("command 27 1 0"), kLoggingOnCalls);
    EXPECT_EQ(view.TakeThrough("refresh"), (std::vector<std::string>{"refresh"}));
    ASSERT_TRUE(terminal.Write(WithChecksum("GPSPR,0,,0")));
    // The replay is already off, yet its stop command goes out again along with the logging
    // command.
    EXPECT_EQ(commands.TakeThrough("command 27 0 0"), (std::vector<std::string>{"command 28 0 0", "command 27 0 0"}));
    EXPECT_EQ(view.TakeThrough("refresh"), (std::vector<std::string>{"refresh"}));

    // A speed of 0 asks the servers for their own (-1).
    ASSERT_TRUE(terminal.Write(WithChecksum("GPSPR,1,5,0.001")));
    // 0.001 is one thousandth, and half of it rounds down to 0, which is replaced by -1. The start
    // time of 5 seconds goes out as 5000 ms.
    EXPECT_EQ(commands.TakeThrough("command 28 1 0"),
              (std::vector<std::string>{"time 2 -1", "time 0 5000", "time 1 now", "command 28 1 0"}));

    EXPECT_EQ(view.TakeThrough("refresh"),
              (std::vector<std::string>{"time 5000", "active", "speed 0.000000", "refresh"}));

    // A start time whose milliseconds do not fit 64 bits is clamped, not wrapped.
    ASSERT_TRUE(terminal.Write(WithChecksum("GPSPR,1,18446744073709551615,0.001")));
    // The field is 2^64 - 1 seconds. Multiplied by 1000 it would overflow, so the largest signed
    // 64-bit value is expected in its place.
    EXPECT_EQ(commands.TakeThrough("command 28 1 0"),
              (std::vector<std::string>{"time 2 -1", "command 28 0 0", "time 0 9223372036854775807", "time 1 now",
                                        "command 28 1 0"}));
    EXPECT_EQ(view.TakeThrough("refresh"),
              (std::vector<std::string>{"time 9223372036854775807", "active", "speed 0.000000", "refresh"}));
    input->Stop();
    EXPECT_FALSE(input->IsRunning());
    // The stop itself switches replay and logging off, puts the values back to their defaults and
    // refreshes the view once.
    EXPECT_EQ(commands.Take(), (std::vector<std::string>{"command 28 0 0", "command 27 0 0"}));
    EXPECT_EQ(input->CurrentValues(), NmeaSprValues{});
    EXPECT_EQ(view.Take(), (std::vector<std::string>{"refresh"}));
}

TEST_F(CNMEA_inReplayLogHandlerTest, BrokenSentencesAreSkipped)
{
    StartOnTerminal();

    std::string wrongSum = WithChecksum("GPSPR,1,1700000000,2.5");
    // The third character from the end is the last checksum digit, in front of carriage return and
    // line feed. It becomes 1 if it was 0 and 0 otherwise, so it is wrong in either case.
    wrongSum[wrongSum.size() - 3] = wrongSum[wrongSum.size() - 3] == '0' ? '1' : '0';
    const std::string noise[] = {
        "$GP\r\n", // address cut short: the line end and the next line become its address and fields
        "hello\r\n",
        wrongSum,
        "$GPSPR,1,1700000008,2.5*7c\r\n", // lower-case checksum digits (7C)
        WithChecksum("GPRMC,1,1700000000,2.5"),
        WithChecksum("GPSPR,x,1.2.3,"), // nothing readable
        "$GPSPR,1,1700000000,2.5\n",    // no carriage return
    };
    for (const std::string& sentence : noise)
        ASSERT_TRUE(terminal.Write(sentence));
    // What stands before the dollar sign is passed over, so a good sentence is found in the middle
    // of a line.
    ASSERT_TRUE(terminal.Write("junk before the dollar " + kLoggingOn));
    // The list holds everything since the start, so two lines alone prove that none of the noise
    // caused a request.
    EXPECT_EQ(commands.TakeThrough("command 27 1 0"), kLoggingOnCalls);
    // The logging switch sits in the third field and is held in thousandths like a speed: 1
    // becomes 1000.
    EXPECT_EQ(input->CurrentValues(), (NmeaSprValues{0, 0, 1000}));
    EXPECT_EQ(input->PortOpenCount(), 1);
}

TEST_F(CNMEA_inReplayLogHandlerTest, OverlongSentenceOpensThePortAgain)
{
    StartOnTerminal();

    // With 200 digits the sentence exceeds kMaxSentenceBytes, which makes the reader give up the
    // line and open it anew.
    ASSERT_TRUE(terminal.Write("$GPSPR," + std::string(200, '1') + "\r\n"));
    // The next sentence is written only after the port is open again, so it cannot get lost with
    // the rest of the long one.
    ASSERT_TRUE(WaitUntil([this] { return input->PortOpenCount() >= 2; }));
    ASSERT_TRUE(terminal.Write(kLoggingOn));
    EXPECT_EQ(commands.TakeThrough("command 27 1 0"), kLoggingOnCalls);
    EXPECT_EQ(input->PortOpenCount(), 2);
}

TEST_F(CNMEA_inReplayLogHandlerTest, SentenceOfTheFullLengthIsRead)
{
    StartOnTerminal();

    // "$", the body, "*hh\r\n": the third field padded with leading blanks.
    const std::size_t padding = CNMEA_inReplayLogHandler::kMaxSentenceBytes - std::string("$GPSPR,0,,1*hh\r\n").size();
    const std::string sentence = WithChecksum("GPSPR,0,," + std::string(padding, ' ') + "1");
    ASSERT_EQ(sentence.size(), static_cast<std::size_t>(CNMEA_inReplayLogHandler::kMaxSentenceBytes));
    ASSERT_TRUE(terminal.Write(sentence));
    EXPECT_EQ(commands.TakeThrough("command 27 1 0"), kLoggingOnCalls);
    // Still the first opening: a sentence of exactly the limit is read, and only a longer one
    // costs the port.
    EXPECT_EQ(input->PortOpenCount(), 1);
}

TEST_F(CNMEA_inReplayLogHandlerTest, LineThatCannotBeOpenedOrGoesAwayIsOpenedAgain)
{
    // A link stands in for the device, so that the line can be missing, appear and change its
    // terminal while the handler keeps one path.
    const std::filesystem::path link = folder / "nmea-line";
    CNMEA_inReplayLogHandler::Settings settings;
    // Two steps of 20 ms between attempts instead of the default 20 of 500 ms, so the line is
    // found soon after it appears.
    settings.reopenWaitSteps = 2;
    settings.reopenWaitStepMs = 20;
    StartOn(link.string(), settings);
    ASSERT_TRUE(WaitUntil([this] { return input->IsComError(); }));
    EXPECT_EQ(input->PortOpenCount(), 0);
    // The reader shows in the activity table what it waits for.
    if (const ThreadActivityTable* table = ThreadActivityTable::ProcessTable(); table && table->IsAvailable()) {
        EXPECT_TRUE(WaitUntil([table] {
            for (std::size_t i = 0; i < kThreadActivityRecordCount; ++i) {
                const ThreadActivityRecord& record = table->Records()[i];
                // The state is checked too, so that texts left in a record no longer in use do not
                // count.
                if (std::string(record.routine) == "NMEAIN_MainLoop" && std::string(record.status) == "COMPort Error"
                    && !IsFreeActivityState(record.state))
                    return true;
            }
            return false;
        }));
    }

    std::filesystem::create_symlink(terminal.SlavePath(), link);
    ASSERT_TRUE(WaitUntil([this] { return input->PortOpenCount() == 1 && !input->IsComError(); }));
    ASSERT_TRUE(terminal.Write(kLoggingOn));
    EXPECT_EQ(commands.TakeThrough("command 27 1 0"), kLoggingOnCalls);

    // The far end hangs up; the line comes back on another terminal.
    terminal.HangUp();
    // The error has to be noticed before the link is moved; otherwise the count of 2 would not
    // show a recovery from the hang-up.
    ASSERT_TRUE(WaitUntil([this] { return input->IsComError(); }));
    PseudoTerminal second;
    ASSERT_TRUE(second.IsOpen());
    // The old link has to go first, since create_symlink fails on a name that exists.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(second.SlavePath(), link);
    ASSERT_TRUE(WaitUntil([this] { return input->PortOpenCount() == 2 && !input->IsComError(); }));
    ASSERT_TRUE(second.Write(WithChecksum("GPSPR,0,,0")));
    EXPECT_EQ(commands.TakeThrough("command 27 0 0"), (std::vector<std::string>{"command 28 0 0", "command 27 0 0"}));
}

TEST_F(CNMEA_inReplayLogHandlerTest, StopEndsAWaitingReaderWithinItsBoundAndStartRunsItAgain)
{
    // Default waits: a read waits 10 s for a byte, a broken line 20 x 500 ms.
    const struct {
        // Names the wait the reader is in when the stop comes; the flag below selects how to bring
        // it there.
        const char* name;
        bool onTerminal;
    } cases[] = {{"reading", true}, {"waiting to open the line again", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onTerminal) {
            StartOnTerminal();
        } else {
            StartOn((folder / "missing").string());
            ASSERT_TRUE(WaitUntil([this] { return input->IsComError(); }));
        }
        const auto before = std::chrono::steady_clock::now();
        input->Stop();
        // Both waits last about ten seconds by default, so staying under kStopWaitMs shows that
        // the stop ends them early.
        EXPECT_LT(std::chrono::steady_clock::now() - before,
                  std::chrono::milliseconds(CNMEA_inReplayLogHandler::kStopWaitMs));
        EXPECT_FALSE(input->IsRunning());
        EXPECT_FALSE(input->IsComError());
        // No sentence was received in either case: the two switch-off commands belong to every
        // stop of a running reader.
        EXPECT_EQ(commands.Take(), (std::vector<std::string>{"command 28 0 0", "command 27 0 0"}));
        input.reset();
    }

    StartOnTerminal();
    input->Stop();
    // Drops the two commands of the stop, so that the comparison at the end sees only the second
    // run.
    commands.Take();
    ASSERT_TRUE(input->Start());
    // The count goes on over a stop and start of the same handler, so the second run's opening is
    // number 2.
    ASSERT_TRUE(WaitUntil([this] { return input->PortOpenCount() == 2; }));
    ASSERT_TRUE(terminal.Write(kLoggingOn));
    EXPECT_EQ(commands.TakeThrough("command 27 1 0"), kLoggingOnCalls);
}
