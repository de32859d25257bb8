/*
 * Tests a command channel on a Unix socket and the handling of the messages it delivers. The
 * channel tests open a real socket in a folder of their own, send lines from a helper process, a
 * thread or a forked child, and then run the Qt event loop until the listener has recorded a
 * message or a log text. The handling tests need no socket: they pass messages straight to
 * RegisteredMessages and compare the calls a recorder noted. The last test joins both halves, so
 * that a line sent by a real process ends in a recorded call. Sending comes before event
 * processing throughout, because the waits for child processes do not run the event loop.
 */
#include "frame/start/CommandChannel.h"

#include "TestSupport/QtApplication.h"
#include "frame/services/IShellLog.h"
#include "frame/start/ICommandChannelListener.h"
#include "frame/start/IConfigToolLink.h"
#include "frame/start/IMouseMoveState.h"
#include "frame/start/IPeerCredentialsReader.h"
#include "frame/start/IRegisteredMessageHost.h"
#include "frame/start/RegisteredMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Generous: only a failure waits this long.
constexpr auto kWaitLimit = std::chrono::seconds(30);

// The condition is tested before the clock, so a condition that already holds returns true without
// processing an event. On timeout the result is false, and callers wrap the call in ASSERT_TRUE so
// that they do not go on to read an empty list.
bool ProcessEventsUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Without WaitForMoreEvents the call returns as soon as nothing is pending; 20 ms only
        // bounds one round, so that the deadline is looked at regularly.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The helper program, another process of this user.
int SendFromHelper(const fs::path& socket, const std::string& line, int64_t* pid = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(ZV_COMMAND_CHANNEL_SEND),
                  {QString::fromStdString(socket.string()), QString::fromStdString(line)});
    if (!process.waitForStarted(30000))
        return -1;
    // Read while the QProcess still counts as running: processId() gives 0 once the end of the
    // process has been noticed.
    if (pid != nullptr)
        *pid = process.processId();
    process.waitForFinished(30000);
    // A helper that crashed gives -1, like one that did not start, so neither can be mistaken for
    // exit code 0.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The fixture is itself the listener, so each channel a test builds on it appends to the same two
// lists. Channels are locals of the test body and are therefore destroyed before TearDown removes
// the folder and before the lists go.
class CommandChannelTest : public ::testing::Test, public ICommandChannelListener {
protected:
    void OnChannelMessage(const CommandChannel::Message& message) override { messages.push_back(message); }
    void LogCommandChannel(const std::string& text) override { logs.push_back(text); }

    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // Process id and test name keep parallel runs and tests apart. They also lengthen the
        // socket path, which must fit sun_path, 108 bytes on Linux with the terminating null:
        // under /tmp with a five-digit process id the longest test name here gives 106 characters.
        folder = fs::temp_directory_path()
            / ("command-channel-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left. The folder is not
        // created here, so Listen has to create it.
        fs::remove_all(folder);
        socket = folder / "zentavial-screen1.sock";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::unique_ptr<CommandChannel> Open()
    {
        auto channel = std::make_unique<CommandChannel>(*this);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failure is reported, but the channel is still handed back.
        EXPECT_TRUE(channel->Listen(socket));
        return channel;
    }
    bool LogMentions(const std::string& part) const
    {
        for (const std::string& text : logs) {
            if (text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    fs::path folder;
    fs::path socket;
    std::vector<CommandChannel::Message> messages;
    std::vector<std::string> logs;
};

// Only the first space separates: "COMMAND /SCREEN2 /GROUPPAGE=12" keeps the second space inside
// the argument. A trailing carriage return is dropped, a missing argument becomes empty, and a
// line with no name before the space, or no text at all, gives no message.
TEST(CommandChannelLineTest, LinesSplitIntoNameAndArgument)
{
    const struct {
        const char* line;
        std::optional<std::pair<const char*, const char*>> parsed;
    } cases[] = {
        {"COMMAND /SCREEN2 /GROUPPAGE=12", std::pair{"COMMAND", "/SCREEN2 /GROUPPAGE=12"}},
        {"WM_YOQREADY", std::pair{"WM_YOQREADY", ""}},
        {"WM_SWITCHMOUSEMOVE 1\r", std::pair{"WM_SWITCHMOUSEMOVE", "1"}},
        {"COMMAND ", std::pair{"COMMAND", ""}},
        {"", std::nullopt},
        {" COMMAND", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        const std::optional<CommandChannel::Message> message = CommandChannel::ParseLine(test.line);
        // Once both sides agree on having a value, testing message alone also covers the access to
        // test.parsed below.
        ASSERT_EQ(message.has_value(), test.parsed.has_value());
        if (message) {
            EXPECT_EQ(message->name, test.parsed->first);
            EXPECT_EQ(message->argument, test.parsed->second);
        }
    }
}

TEST_F(CommandChannelTest, TheSocketIsTheOwnersAloneAndEachScreenHasItsOwn)
{
    auto channel = Open();
    struct stat folderInfo {};
    struct stat socketInfo {};
    ASSERT_EQ(::stat(folder.c_str(), &folderInfo), 0);
    ASSERT_EQ(::stat(socket.c_str(), &socketInfo), 0);
    // 077 masks the group and other bits: mode 0700 leaves 0, while 0755 would leave 055 and fail.
    EXPECT_EQ(folderInfo.st_mode & 077, 0u);
    EXPECT_EQ(socketInfo.st_mode & 077, 0u);
    EXPECT_EQ(socketInfo.st_uid, ::geteuid());
    EXPECT_NE(CommandChannel::DefaultSocketPath(1), CommandChannel::DefaultSocketPath(2));
    EXPECT_NE(CommandChannel::DefaultSocketPath(2), CommandChannel::DefaultSocketPath(3));
    // A second instance on the same socket does not take it over.
    CommandChannel second(*this);
    EXPECT_FALSE(second.Listen(socket));
    // The first channel must still receive lines after the second one's failed Listen.
    EXPECT_EQ(SendFromHelper(socket, "COMMAND /ALARMPAGE"), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !messages.empty(); }));
}

TEST_F(CommandChannelTest, AFolderOthersMayWriteIsRefused)
{
    fs::create_directories(folder);
    // Set explicitly because the umask narrows the mode create_directories gives, and the folder
    // must really be writable by others before Listen looks at it.
    fs::permissions(folder, fs::perms::all);
    CommandChannel channel(*this);
    EXPECT_FALSE(channel.Listen(socket));
    EXPECT_TRUE(LogMentions("not a private folder"));
}

TEST_F(CommandChannelTest, ASecondProcessDeliversItsLinesWithItsRealProcessId)
{
    auto channel = Open();
    int64_t pid = 0;
    // The helper has ended before any event is processed, so the channel must be able to name a
    // peer that no longer runs.
    ASSERT_EQ(SendFromHelper(socket, "WM_YOQSTARTED 1", &pid), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].name, "WM_YOQSTARTED");
    EXPECT_EQ(messages[0].peer.pid, pid);
    EXPECT_EQ(messages[0].peer.uid, ::geteuid());
}

TEST_F(CommandChannelTest, TheClientFunctionSendsALine)
{
    EXPECT_FALSE(CommandChannel::Send(socket, "COMMAND /ALARMPAGE", 2000)) << "nobody listens yet";
    auto channel = Open();
    // The client blocks, so the line is sent from another thread.
    bool sent = false;
    std::thread sender([this, &sent] { sent = CommandChannel::Send(socket, "COMMAND /CHANNELPAGE"); });
    ASSERT_TRUE(ProcessEventsUntil([this] { return !messages.empty(); }));
    // Joining first makes the thread's write to sent visible and free of a race with the read
    // below.
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(messages[0].argument, "/CHANNELPAGE");
    // The sender is a thread of this process, so the peer's process id is the test's own.
    EXPECT_EQ(messages[0].peer.pid, ::getpid());
}

TEST_F(CommandChannelTest, APeerOfAnotherUserIsRefusedAndLogged)
{
    // The kernel names another user for the peer.
    struct AnotherUser : IPeerCredentialsReader {
        std::optional<CommandChannel::Peer> Read(intptr_t descriptor) const override
        {
            // Starts from the real credentials and shifts only the user id, so the process id
            // stays true and the user id is the one thing that can cause the refusal.
            std::optional<CommandChannel::Peer> peer = CommandChannel::ReadPeerCredentials(descriptor);
            if (peer)
                peer->uid += 1;
            return peer;
        }
    } anotherUser;
    // Declared after anotherUser, so the channel, which is given the reader's address, is
    // destroyed first.
    auto channel = Open();
    channel->SetCredentialsReader(&anotherUser);
    // Sending succeeds even though the peer is refused: the refusal comes later, when the events
    // are processed.
    EXPECT_EQ(SendFromHelper(socket, "COMMAND /ALARMPAGE"), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return LogMentions("refused"); }));
    // One more round gives a message that slipped through the chance to arrive before the list is
    // checked for being empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(CommandChannel::IsPeerAllowed({1, 1001}, 1000));
    EXPECT_TRUE(CommandChannel::IsPeerAllowed({1, 1000}, 1000));
}

TEST_F(CommandChannelTest, ARealProcessOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child as another user";
    auto channel = Open();
    // Opened up for this test only, so that the peer check alone refuses.
    ::chmod(folder.c_str(), 0755);
    ::chmod(socket.c_str(), 0666);
    const std::string path = socket.string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group has to change first, since after setuid the child no longer has the right to
        // change it. The child leaves through _exit on each path, so it never runs the parent's
        // test teardown or exit handlers; codes 3, 4 and 5 tell which step failed.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy adds no terminating null; the zeroed structure and the one byte held back supply
        // it.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (descriptor < 0 || ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(4);
        constexpr char kLine[] = "COMMAND /ALARMPAGE\n";
        // The size less one leaves out the string's terminating null, so 19 bytes go out, ending
        // with the newline.
        const bool written = ::write(descriptor, kLine, sizeof kLine - 1) == static_cast<ssize_t>(sizeof kLine - 1);
        ::close(descriptor);
        ::_exit(written ? 0 : 5);
    }
    int status = 0;
    // Blocking here is possible because the kernel completes the connection to a listening socket
    // and buffers the short line before the channel has processed anything.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit code 0 proves that the child did connect and write, so the missing message is due to
    // the peer check and not to file permissions.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return LogMentions("refused a connection of user 65534"); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty());
}

TEST_F(CommandChannelTest, AnOverlongLineEndsTheConnection)
{
    auto channel = Open();
    // With the eight characters of "COMMAND " the text is 18 bytes over the limit.
    EXPECT_EQ(SendFromHelper(socket, "COMMAND " + std::string(CommandChannel::kMaxLineBytes + 10, 'x')), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return LogMentions("too long"); }));
    EXPECT_TRUE(messages.empty());
}

// --- what the messages do ---

struct RecordingMessages : IRegisteredMessageHost, IConfigToolLink, IMouseMoveState, IShellLog {
    // One object plays all four interfaces and notes their calls in a single list, so the tests
    // can check the order across interfaces. The three values here are answers set by the test;
    // the recorded calls do not change them, so "forget" leaves toolPid as it was.
    int64_t toolPid = 0;
    int32_t mouseChannel = 0;
    bool mouseMoving = false;
    std::vector<std::string> calls;
    std::vector<std::string> logs;

    // The recorder must outlive the result, which works through it. The tool's process id is asked
    // for when a message is handled, so a test may set toolPid after this call.
    RegisteredMessages Make()
    {
        return RegisteredMessages({.host = *this, .configTool = *this, .mouseMove = *this, .log = *this});
    }

    void RunStartSwitches(const std::string& text) override { calls.push_back("start " + text); }
    void StartEditedPageCountdown() override { calls.emplace_back("countdown"); }
    int32_t MouseMoveChannel() const override { return mouseChannel; }
    int64_t ConfigToolProcessId() const override { return toolPid; }
    void ForgetConfigTool() override { calls.emplace_back("forget"); }
    void LockConfig() override { calls.emplace_back("lock"); }
    void UnlockConfig() override { calls.emplace_back("unlock"); }
    bool MouseMoving() const override { return mouseMoving; }
    void SetMouseMoving(bool moving) override { calls.push_back(moving ? "moving" : "still"); }
    void MarkMouseMoveChange() override { calls.emplace_back("mark"); }
    void Log(const std::string& text) override { logs.push_back(text); }
};

// A channel's messages handled as the start work handles them.
struct HandlingListener : ICommandChannelListener {
    // Keeps references only, so the handling and the log list must outlive the listener.
    HandlingListener(RegisteredMessages& handling, std::vector<std::string>& logs)
        : handling(handling)
        , logs(logs)
    {}
    void OnChannelMessage(const CommandChannel::Message& message) override { handling.OnMessage(message); }
    void LogCommandChannel(const std::string& text) override { logs.push_back(text); }

    RegisteredMessages& handling;
    std::vector<std::string>& logs;
};

// A message counts when the sender's process id equals the remembered one, and READY must forget
// the tool, unlock and start the countdown in that order. Two zeros are equal as well, yet the row
// with toolPid 0 and senderPid 0 expects no call: 0 means no tool and must not match.
TEST(RegisteredMessagesTest, ConfigurationToolMessagesCountOnlyFromTheToolsProcess)
{
    const struct {
        const char* name;
        int64_t toolPid;
        int64_t senderPid;
        std::vector<std::string> calls;
    } cases[] = {
        {"WM_YOQCANCEL", 4242, 4242, {"forget"}},
        {"WM_YOQREADY", 4242, 4242, {"forget", "unlock", "countdown"}},
        {"WM_YOQSTARTED", 4242, 4242, {"lock"}},
        {"WM_YOQCANCEL", 4242, 4243, {}},
        {"WM_YOQREADY", 4242, 1, {}},
        {"WM_YOQSTARTED", 4242, 0, {}},
        {"WM_YOQSTARTED", 0, 0, {}}, // no tool remembered
        {"WM_YOQREADY", 0, 4242, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.name) + " " + std::to_string(test.senderPid));
        RecordingMessages recorder;
        recorder.toolPid = test.toolPid;
        RegisteredMessages messages = recorder.Make();
        messages.OnMessage({test.name, "", {test.senderPid, 0}});
        EXPECT_EQ(recorder.calls, test.calls);
    }
}

// "1" asks for moving and "0" for still. With channel 5 and the mouse already moving, "1" calls
// nothing, while "0" sets the state and then marks the change; channel 0 stands for no channel and
// blocks the switch.
TEST(RegisteredMessagesTest, MouseMoveSwitchesOnlyAChangedStateWithAChannel)
{
    const struct {
        int32_t channel;
        bool moving;
        const char* argument;
        std::vector<std::string> calls;
    } cases[] = {
        {5, false, "1", {"moving", "mark"}},
        {5, true, "0", {"still", "mark"}},
        {5, true, "1", {}},
        {0, false, "1", {}},
        {5, false, "", {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.argument);
        RecordingMessages recorder;
        recorder.mouseChannel = test.channel;
        recorder.mouseMoving = test.moving;
        RegisteredMessages messages = recorder.Make();
        messages.OnMessage({"WM_SWITCHMOUSEMOVE", test.argument, {77, 0}});
        EXPECT_EQ(recorder.calls, test.calls);
    }
}

TEST(RegisteredMessagesTest, StartSwitchesRunUnlessEmpty)
{
    RecordingMessages recorder;
    RegisteredMessages messages = recorder.Make();
    messages.OnMessage({"COMMAND", "", {1, 0}});
    messages.OnMessage({"COMMAND", "/GRAPHPAGE=2", {1, 0}});
    messages.OnMessage({"SOMETHINGELSE", "x", {1, 0}});
    // All three messages went to one recorder, so the single entry shows that the empty command
    // and the unknown name caused no call.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"start /GRAPHPAGE=2"});
}

// The real process id of the sender decides, whatever the sender claims.
TEST_F(CommandChannelTest, TheToolsMessagesAreCheckedAgainstTheSendersRealProcessId)
{
    RecordingMessages recorder;
    RegisteredMessages handling = recorder.Make();
    HandlingListener listener(handling, logs);
    // Recorder, handling, listener and channel each refer to the one before, so this order of
    // declaration destroys them safely in reverse.
    CommandChannel channel(listener);
    ASSERT_TRUE(channel.Listen(socket));

    // Not the remembered tool: this test's own process id is remembered.
    recorder.toolPid = ::getpid();
    ASSERT_EQ(SendFromHelper(socket, "WM_YOQSTARTED"), 0);
    // An ignored message leaves no call to wait for, so the wait is for the recorder's own log
    // entry.
    ASSERT_TRUE(ProcessEventsUntil([&recorder] { return !recorder.logs.empty(); }));
    EXPECT_NE(recorder.logs.front().find("WM_YOQSTARTED ignored"), std::string::npos);
    EXPECT_TRUE(recorder.calls.empty());

    // The tool itself: its process id is remembered while it runs.
    QProcess tool;
    tool.start(QStringLiteral(ZV_COMMAND_CHANNEL_SEND),
               {QString::fromStdString(socket.string()), QStringLiteral("WM_YOQSTARTED")});
    ASSERT_TRUE(tool.waitForStarted(30000));
    // Must happen before the events are processed below, since the comparison is made when the
    // message is handled, and before waitForFinished, after which processId() gives 0.
    recorder.toolPid = tool.processId();
    ASSERT_TRUE(tool.waitForFinished(30000));
    // The failure text may use logs.back() because the ignored message above has already left an
    // entry.
    ASSERT_TRUE(ProcessEventsUntil([&recorder] { return !recorder.calls.empty(); }))
        << "tool " << recorder.toolPid << "; " << recorder.logs.back();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"lock"});
}

} // namespace
