// The service console over simulated IO servers: the interpreter's words,
// levels and tokenizer, the edit control's keys, history and trimming, the
// reports and their failed reads, and the commands as the servers' call
// logs carry them.

#include "TestSupport/QtApplication.h"
#include "connection/ChannelRecords.h"
#include "connection/IoMethodTable.h"
#include "connection/IoStatus.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/ServerRecords.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "diagnostics/CFieldBusDisplayBase.h"
#include "diagnostics/IDebugConsoleServices.h"
#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Answers the console's questions about its surroundings from plain fields, so a test can change a
// right or a level on an open console and see the next command obey it.
class FakeServices : public IDebugConsoleServices {
public:
    CServerConnection* Connection() override { return connection; }
    bool IsServerConfigured(int32_t slot) const override { return configured.count(slot) != 0; }
    int32_t UseAltLanguage() const override { return 0; }
    bool IsSkipChannelAllowed() const override { return skipAllowed; }
    // An action outside 0 to 25 gets level 0 instead of an index past the array. The entries start
    // at 0 as well, so a test need only write the levels it wants to differ.
    int32_t RequiredLevel(int32_t action) const override
    {
        return action >= 0 && action < 26 ? levels[static_cast<std::size_t>(action)] : 0;
    }
    std::u16string CaptionText(int32_t) const override { return {}; }
    std::filesystem::path BinFolder() const override { return bin; }
    std::string ModuleName() const override { return "zentavial"; }

    // Not owned: SetUp points it at the fixture's connection, which has to outlive the console.
    CServerConnection* connection = nullptr;
    std::set<int32_t> configured{1};
    bool skipAllowed = false;
    std::array<int32_t, 26> levels{};
    std::filesystem::path bin;
};

// Records what the console asks of its main window and carries nothing out. The entries keep call
// order and pile up until Reopen assigns a new frame, so tests compare whole vectors.
class FakeFrame : public IDebugConsoleFrame {
public:
    void RequestGroupPage(int32_t group) override { groups.push_back(group); }
    void RequestMimicPage(int32_t page) override { pages.push_back(page); }
    void PostCommand(int32_t commandId) override { posted.push_back(commandId); }

    std::vector<int32_t> groups;
    std::vector<int32_t> pages;
    std::vector<int32_t> posted;
};

// Widens byte by byte without decoding UTF-8, so it is right for ASCII command lines and nothing
// else.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Drops the carriage returns so that expected replies can be written with "\r\n" and still match
// the edit control, whose plain text separates lines with "\n" alone: "Syntax Error\r\n\r\n"
// becomes "Syntax Error\n\n".
std::string Shown(const std::string& reply)
{
    std::string shown;
    for (char c : reply) {
        if (c != '\r')
            shown.push_back(c);
    }
    return shown;
}

// Ties simulated servers, fake services and one console together. A test calls Open once, drives
// the console through Run or Type, and checks either the text written or the calls a server
// logged.
class DebugConsoleTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        // Qt widgets cannot be constructed before the application object exists, so this precedes
        // everything else.
        TestSupport::EnsureQtApplication();
        RoleMethodsFixture::SetUp();
        std::ifstream file(ZV_TEST_DATA_DIR "/ioserver/channels.txt");
        std::stringstream text;
        // Adds channel 109000 to the shared channel data; the SC test uses it as the channel whose
        // values are entered as durations.
        text << file.rdbuf() << "\n[channel 109000]\ntag = RH109000\nformat = %4.0f\nkind = 1\nprofile = constant 0\n";
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            // A fatal failure here makes gtest skip the test body, so no test runs on half-loaded
            // channels.
            ASSERT_TRUE(Server(slot).LoadChannelText(text.str(), error)) << error;
        }
        services.bin = folder;
        services.connection = connection.get();
    }
    void TearDown() override
    {
        // The pointer is null if the console has already deleted itself, as after Exit, and
        // deleting null does nothing. The console goes before the base fixture's TearDown so that
        // it never outlives the connection it uses.
        delete console.data();
        // No event loop runs in these tests, so objects waiting on deleteLater are destroyed by
        // delivering their events by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RoleMethodsFixture::TearDown();
    }

    // A console at the level over the started slots.
    CDebug& Open(int32_t level, std::initializer_list<int32_t> slots = {1})
    {
        Start(slots);
        // The configured slots follow the started ones, so the console is told of exactly the
        // servers this test brought up.
        services.configured = std::set<int32_t>(slots);
        console = new CDebug(services, frame);
        console->SetRightsLevel(level);
        console->show();
        return *console;
    }

    // Starts over: fresh servers, client and console.
    CDebug& Reopen(int32_t level, std::initializer_list<int32_t> slots = {1})
    {
        // The old console must be gone before the servers and client it talks through are
        // replaced.
        delete console.data();
        frame = FakeFrame{};
        Restart();
        return Open(level, slots);
    }

    // Dereferences the console, so it must not be called once the console has been destroyed.
    std::string Text() const { return console->Edit().toPlainText().toStdString(); }

    // What the command wrote (on an emptied control, as long replies trim
    // what came before).
    std::string Run(const std::string& line)
    {
        console->Edit().clear();
        console->ExecuteCommand(U16(line));
        return Text();
    }

    // Types the line and Enter; what came after the line.
    std::string Type(const std::string& line)
    {
        CDebugEdit& edit = console->Edit();
        QTest::keyClicks(&edit, QString::fromStdString(line));
        const std::string before = Text();
        QTest::keyClick(&edit, Qt::Key_Return);
        const std::string after = Text();
        // Trimming can leave the text shorter than before, and substr throws when it starts past
        // the end; the smaller size gives an empty string instead. The result is the exact reply
        // as long as nothing was trimmed.
        return after.substr(std::min(before.size(), after.size()));
    }

    // The in parameters of the calls of a position on a slot, as 32-bit words.
    std::vector<std::vector<int32_t>> Calls(int32_t slot, int32_t position)
    {
        std::vector<std::vector<int32_t>> calls;
        for (const auto& call : Server(slot).CallLog()) {
            if (call.position != position)
                continue;
            // Whole words count and one to three trailing bytes would be dropped: a 12-byte
            // request gives three words, such as {11, 1, 0}.
            std::vector<int32_t> words(call.request.size() / 4);
            // Copying the bytes avoids reading integers from a buffer that may not be aligned for
            // them.
            std::memcpy(words.data(), call.request.data(), words.size() * 4);
            calls.push_back(words);
        }
        return calls;
    }

    FakeServices services;
    FakeFrame frame;
    // Becomes null by itself when the widget is destroyed, which lets a test observe that Exit
    // really deletes the console.
    QPointer<CDebug> console;
};

using Words = std::vector<std::vector<int32_t>>;

// NextToken cuts each token off the front of the line it is given, so the same variable is passed
// again until the call returns false.
TEST(DebugConsoleTokenizer, ConsumesTheLineTokenByToken)
{
    std::u16string line = u"RX 1, 2,,3";
    std::u16string token;
    ASSERT_TRUE(CDebug::NextToken(line, token, u"", u" "));
    EXPECT_EQ(token, u"RX");
    // A comma followed by a space separates once, while two commas in a row enclose an empty
    // token. After "RX" the rest "1, 2,,3" therefore gives 1, 2, an empty token and 3.
    const std::u16string expected[] = {u"1", u"2", u"", u"3"};
    std::u16string previous = token;
    for (const std::u16string& want : expected) {
        ASSERT_TRUE(CDebug::NextToken(line, token, previous, u" ,"));
        EXPECT_EQ(token, want);
        previous = token;
    }
    EXPECT_FALSE(CDebug::NextToken(line, token, previous, u" ,"));

    // With the space as sole delimiter the comma stays in the token. This is why "GC,1001" is
    // looked up as one unknown word and answered with a syntax error.
    std::u16string comma = u"GC,1001";
    ASSERT_TRUE(CDebug::NextToken(comma, token, u"", u" "));
    EXPECT_EQ(token, u"GC,1001");
}

TEST(DebugConsoleTokenizer, ReadsNumbersAndDurations)
{
    // Reading stops at the first character that does not fit, and text without a leading number
    // gives 0 rather than an error.
    EXPECT_EQ(CDebug::ReadInt(u"12ab"), 12);
    EXPECT_EQ(CDebug::ReadInt(u"this"), 0);
    EXPECT_EQ(CDebug::ReadInt(u"-7"), -7);
    EXPECT_DOUBLE_EQ(CDebug::ReadDouble(u"2.5x"), 2.5);
    EXPECT_DOUBLE_EQ(CDebug::ReadDouble(u"abc"), 0.0);
    // The parts are hours, minutes and seconds: "1:30" is 3600 + 30 * 60 = 5400 and "2" is 7200. A
    // fourth part is ignored and a negative result becomes 0. 999999999 hours would overflow 32
    // bits, so it is capped at 2147483637, ten below the largest int32_t.
    const std::pair<const char16_t*, int32_t> durations[] = {
        {u"1:30", 5400}, {u"2", 7200}, {u"0:0:59", 59}, {u"0:0:59:99", 59}, {u"-5", 0}, {u"999999999", 2147483637},
    };
    for (const auto& [text, seconds] : durations)
        EXPECT_EQ(CDebug::DurationSeconds(text), seconds)
            << std::string(text, text + std::char_traits<char16_t>::length(text));
}

TEST_F(DebugConsoleTest, WordsAnyCaseCommaAfterTheWordIsNoWord)
{
    Open(0);
    // This dump is the reference for the spellings below: short or long word, either case and
    // extra spaces must all give the same text.
    const std::string dump = Run("GC 1001");
    EXPECT_NE(dump.find("Channel:\t\t1001\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TagName:\t"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Alarm status:\t0x"), std::string::npos) << dump;
    for (const char* line : {"gc 1001", "GetChannel 1001", "getchannel   1001"})
        EXPECT_EQ(Run(line), dump) << line;
    EXPECT_EQ(Run("GC,1001"), Shown("Syntax Error\r\n\r\n"));
    EXPECT_EQ(Run("Nonsense"), Shown("Syntax Error\r\n\r\n"));
    EXPECT_EQ(Run("NWD"), Shown("Syntax Error\r\n\r\n"));
}

// A lower number means more rights: a command runs when the console's level does not exceed the
// one it requires. Shutdown runs at 0 and is refused at 1, while SC and UNLOCK need -1.
TEST_F(DebugConsoleTest, LevelsDecideWhichCommandsRunAndWhichHelpLinesShow)
{
    struct Case {
        int32_t level;
        const char* line;
        bool refused;
    };
    const Case cases[] = {
        {0, "SC 1001 Value 5", true},
        {-1, "SC 1001 Value 5", false},
        {1, "Server_L", true},
        {1, "Shutdown", true},
        {0, "Shutdown", false},
        {1, "RX 1", true},
        {0, "UNLOCK", true},
        {-1, "unlock", false},
        {-1, "Unlock Database", false},
        {0, "FBD Reset", false},
        {1, "FBD", true},
        {1000, "GC 1001", false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh console and servers, since a line such as Shutdown or UNLOCK has
        // effects that could reach the next case.
        Reopen(c.level);
        const std::string reply = Run(c.line);
        // A refused command answers exactly like an unknown word, so any other reply, even an
        // error, counts as having run.
        EXPECT_EQ(reply == Shown("Syntax Error\r\n\r\n"), c.refused) << c.line << " at " << c.level << ": " << reply;
    }

    Reopen(1);
    // At level 1 the help leaves out the lines of commands that this level cannot run, such as
    // Shutdown, but still lists the reports.
    std::string help = Run("Help");
    EXPECT_EQ(help.find("Shutdown (Quit"), std::string::npos);
    EXPECT_EQ(help.find("[Server_1]"), std::string::npos);
    EXPECT_EQ(help.find("[SC]"), std::string::npos);
    EXPECT_NE(help.find("[RP S] Report Server"), std::string::npos);
    EXPECT_EQ(help.find("[NWD]"), std::string::npos);
    Reopen(-1);
    help = Run("?");
    EXPECT_NE(help.find("Shutdown (Quit the Zentavial)\n\n"), std::string::npos);
    EXPECT_NE(help.find("[UNLOCK] Unlock the Database\n"), std::string::npos);
    EXPECT_NE(help.find("[FS] Force Server"), std::string::npos);
    // Position 0 means that the help starts with this line, not merely that it contains it.
    EXPECT_EQ(help.find("Close (Close debug window, same as ESC-key)\n"), 0u);
}

TEST_F(DebugConsoleTest, UnlockAndAttendanceAreForcedCommands)
{
    Open(-1);
    // Every one of these lines ends in one ForceCommand call of three words, the action number
    // first. ATT and UNATT share action 17 and differ in the second word, 1 or 0; SDMJYX passes
    // its argument there.
    const std::pair<const char*, std::vector<int32_t>> cases[] = {
        {"unlock", {25, 0, 0}}, {"Unlock Database", {25, 0, 0}}, {"ATT", {17, 1, 0}},
        {"UNATT", {17, 0, 0}},  {"SDMJYX 7", {22, 7, 0}},        {"FBD R", {9, 0, 0}},
    };
    for (const auto& [line, words] : cases) {
        // The log is emptied first so that the comparison also proves that no second call was
        // made.
        ClearCallLogs();
        EXPECT_EQ(Run(line), Shown("Command executed.\r\n\r\n")) << line;
        EXPECT_EQ(Calls(1, IoPosition::ForceCommand), Words{words}) << line;
    }
    Server(1).SetForcedStatus(IoPosition::ForceCommand, kIoStatusFail);
    EXPECT_EQ(Run("UNLOCK"), Shown("Execution failed.\r\n\r\n"));
}

TEST_F(DebugConsoleTest, PageCommandsRequestTheirNumberAndPost)
{
    Open(5);
    // Without a number the command still posts, but requests no group, so the frame keeps showing
    // whichever one it had been asked for.
    EXPECT_EQ(Run("GPG"), Shown("Command executed.\r\n\r\n"));
    EXPECT_TRUE(frame.groups.empty());
    EXPECT_EQ(Run("GPG 5"), Shown("Command executed.\r\n\r\n"));
    EXPECT_EQ(frame.groups, std::vector<int32_t>{5});
    Run("MPG 2");
    // Zero is treated like a missing number: nothing is added to the pages, yet the command is
    // posted a second time.
    Run("MPG 0");
    EXPECT_EQ(frame.pages, std::vector<int32_t>{2});
    Run("APG");
    Run("DPG");
    Run("CPG");
    // Two GPG and two MPG lines give their commands twice, including the lines whose number was
    // absent or 0; then APG, DPG and CPG post one each.
    EXPECT_EQ(frame.posted, (std::vector<int32_t>{32776, 32776, 32785, 32785, 32775, 32791, 32773}));
    // Shutdown is refused at level 5, so the console is reopened at 0. That also empties the
    // frame, leaving the one command posted below.
    Reopen(0);
    EXPECT_EQ(Run("Shutdown"), "");
    EXPECT_EQ(frame.posted, std::vector<int32_t>{32823});
}

TEST_F(DebugConsoleTest, EnterTakesTheLastLineAndKeepsAHistoryOf32)
{
    Open(0);
    CDebugEdit& edit = console->Edit();
    // The reply starts with a line break because Enter first ends the typed line; Run has no such
    // break.
    EXPECT_EQ(Type("APG"), Shown("\r\nCommand executed.\r\n\r\n"));
    // Enter on an empty last line runs nothing and keeps no entry.
    const std::string before = Text();
    EXPECT_EQ(Type(""), "\n");
    EXPECT_EQ(edit.History().size(), 1u);
    EXPECT_EQ(frame.posted.size(), 1u);
    // With the APG above, 33 lines are entered. The history holds 32 with the newest in front, so
    // APG drops out and "MPG 1" becomes the oldest.
    for (int i = 1; i <= 32; ++i)
        Type("MPG " + std::to_string(i));
    ASSERT_EQ(edit.History().size(), 32u);
    EXPECT_EQ(edit.History().front(), u"MPG 32");
    EXPECT_EQ(edit.History().back(), u"MPG 1");
    (void)before;

    // Up walks back, Down forward, on the caret's line.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.textCursor().block().text(), QStringLiteral("MPG 32"));
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.textCursor().block().text(), QStringLiteral("MPG 31"));
    // The first step back down shows the same entry again.
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.textCursor().block().text(), QStringLiteral("MPG 31"));
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.textCursor().block().text(), QStringLiteral("MPG 32"));
}

TEST_F(DebugConsoleTest, BackspaceLeftAndUpDoNothingOnAnEmptyLine)
{
    Open(0);
    CDebugEdit& edit = console->Edit();
    Type("APG");
    const QString text = edit.toPlainText();
    // After a command the caret stands on an empty last line. Backspace there must not eat the
    // line break before it, which would join the caret's line to the reply.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Left})
        QTest::keyClick(&edit, key);
    EXPECT_EQ(edit.toPlainText(), text);

    Reopen(0);
    CDebugEdit& fresh = console->Edit();
    // With no history yet, Up has nothing to recall and must leave the control empty.
    QTest::keyClick(&fresh, Qt::Key_Up);
    EXPECT_TRUE(fresh.toPlainText().isEmpty());
    QTest::mouseClick(fresh.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    // On a line that has text Backspace deletes as usual, so the restriction is limited to the
    // empty line.
    QTest::keyClicks(&fresh, QStringLiteral("AB"));
    QTest::keyClick(&fresh, Qt::Key_Backspace);
    EXPECT_EQ(fresh.toPlainText(), QStringLiteral("A"));
}

TEST_F(DebugConsoleTest, OutputBeyond99LinesLosesItsOldest40)
{
    Open(0);
    CDebugEdit& edit = console->Edit();
    Type("APG");
    const QString first = edit.document()->firstBlock().text();
    EXPECT_EQ(first, QStringLiteral("APG"));
    // Each command adds three lines, the echo with its reply and two breaks, so 41 commands would
    // make 1 + 41 * 3 = 124 lines untrimmed. The limit is therefore crossed within the loop and is
    // checked after every command.
    for (int i = 0; i < 40; ++i) {
        Type("CPG");
        EXPECT_LE(edit.document()->blockCount(), 99) << i;
    }
    EXPECT_NE(edit.document()->firstBlock().text(), first);
    // Trimming must leave the caret at the end, because Enter runs the last line and the next keys
    // have to land there.
    EXPECT_TRUE(edit.textCursor().atEnd());
}

TEST_F(DebugConsoleTest, ChannelDumpFailures)
{
    struct Case {
        int32_t position;
        const char* line;
        const char* reply;
    };
    // GC depends on three server calls. A failure of either of the first two reads as an unknown
    // channel, while a failure of the last has its own message.
    const Case cases[] = {
        {IoPosition::UpdateChannelData, "GC 1001", "Unknown or unavailable channelnumber.\r\n\r\n"},
        {IoPosition::GetChannelDataTest, "GC 1001", "Unknown or unavailable channelnumber.\r\n\r\n"},
        {IoPosition::GetChannelData, "GC 1001", "Error retrieving Channel data.\r\n\r\n"},
    };
    for (const Case& c : cases) {
        Reopen(0);
        Server(1).SetForcedStatus(c.position, kIoStatusFail, IoServerSimulator::ForcedMode::AfterApplying);
        EXPECT_EQ(Run(c.line), Shown(c.reply)) << c.position;
    }
    // GCR reads the channel from more than one server, so two slots are started. A failure on the
    // second is reported with that server's name.
    Reopen(0, {1, 2});
    Server(2).SetForcedStatus(IoPosition::GetChannelData, kIoStatusFail, IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_EQ(Run("GCR 1001"), Shown("Unknown or unavailable channelnumber on Server_2.\r\n\r\n"));
    Server(2).ClearForcedStatus(IoPosition::GetChannelData);
    const std::string both = Run("GCR 1001");
    EXPECT_NE(both.find("Channel:\t\t1001\nTimeMain:\tGMT: "), std::string::npos) << both;
    EXPECT_NE(both.find("Alarm statusMain:\t0x"), std::string::npos) << both;
}

TEST_F(DebugConsoleTest, ReportsAndTheirFailedReads)
{
    struct Case {
        int32_t position;
        const char* line;
        const char* reply;
    };
    // Each report words its failure differently, and RP M writes nothing at all. RP C and RP D
    // share one call and hence one message.
    const Case cases[] = {
        {IoPosition::GetAlarmGroups, "RP A", "Unexpected return.\r\n\r\n"},
        {IoPosition::GetSystemHealthStatus, "RP B", "\r\nServer_1: Retreival failed.\r\n\r\n"},
        {IoPosition::GetJobMessage, "RP C", "Server_1 status: no connection.\r\n\r\n"},
        {IoPosition::GetJobMessage, "RP D", "Server_1 status: no connection.\r\n\r\n"},
        {IoPosition::GetLockingStatus, "RP L",
         "\t\tCheck Server Locking status\r\n\t\t\tOOPs Request not Handled!\r\n\r\n\r\n"},
        {IoPosition::GetMemoryConsumption, "RP M", ""},
        {IoPosition::GetSystemHealthStatus, "RP R", "\r\nServer_1: Retreival failed.\r\n\r\n"},
    };
    for (const Case& c : cases) {
        Reopen(0);
        Server(1).SetForcedStatus(c.position, kIoStatusFail, IoServerSimulator::ForcedMode::AfterApplying);
        EXPECT_EQ(Run(c.line), Shown(c.reply)) << c.line;
    }

    Reopen(0);
    EXPECT_EQ(Run("RP"), Shown("Syntax Error\r\n\r\n"));
    EXPECT_EQ(Run("RP X"), Shown("Syntax Error\r\n\r\n"));
    // The number of groups is written before the index is checked, so an index of 300 against 256
    // groups gives both the count and the error.
    EXPECT_EQ(Run("RP A 300"), Shown("Number of alarmgroups: 256 \r\n\r\nError: Index out of bounds.\r\n\r\n"));
    const std::string seven = Run("RP Alarmgroups 7");
    EXPECT_NE(seven.find(Shown("Grp.\tNack\tAck\r\n\r\n007:\t")), std::string::npos) << seven;
    // Without an index every group is listed, far more lines than the control keeps. A row near
    // the end is looked for because the first ones are trimmed away.
    EXPECT_EQ(Run("rp a").find(Shown("252:\t")) != std::string::npos, true);
    EXPECT_EQ(Run("RP L"), Shown("\t\tCheck Server Locking status\r\n\t\tServer is NOT Locked!\r\n\r\n\r\n"));

    std::string error;
    // The loaded figures return in the replies: 3 timeouts in RP D, and 2 locks with their holder
    // in RP L.
    ASSERT_TRUE(Server(1).LoadConfigurationText(
        "[server]\ndcom timeouts = 3\nservice locks = 2\nservice lock holder = SERVICE\n", error))
        << error;
    EXPECT_EQ(Run("RP D"), Shown("Server_1 Reports: 3 DCOM Timeouts detected.\r\n\r\n"));
    EXPECT_EQ(Run("RP L"),
              Shown("\t\tCheck Server Locking status\r\n\t\tServer is Local Locked: 2 Times By: "
                    "'SERVICE'\r\n\r\n\r\n"));
    const std::string clients = Run("RP C");
    // rfind with start position 0 can match at the very beginning only, which makes it a
    // starts-with test; the later tests use it the same way.
    EXPECT_EQ(clients.rfind("Server_1 Reports: ", 0), 0u) << clients;

    const std::string memory = Run("RP M");
    EXPECT_EQ(memory.rfind("Alarm Server\t\t: ", 0), 0u) << memory;
    EXPECT_NE(memory.find("Total commited\t\t: "), std::string::npos) << memory;
    // A successful reply of 108 zero bytes prints just two line breaks, unlike the failed call
    // above, which prints nothing.
    Server(1).SetScriptedReply(IoPosition::GetMemoryConsumption, std::vector<uint8_t>(108, 0));
    EXPECT_EQ(Run("RP M"), "\n\n");
}

TEST_F(DebugConsoleTest, BoardsRemoteDataAndServerStatus)
{
    Open(0, {1, 2});
    std::string error;
    for (int32_t slot : {1, 2}) {
        ASSERT_TRUE(Server(slot).LoadConfigurationText(
            "[fieldbus]\nkind = 4\nprocessors = 12\nmissing processors = 7\nmissing panels = 4\n"
            "remote missing processors = 11\nunhealthy rd = 5\n",
            error))
            << error;
    }
    const std::string boards = Run("RP B");
    ASSERT_EQ(boards.rfind(
                  "\nServer_1:\nLoc. report: Jyxunits not present: 1 IOBoards not present: 0 LOPs not present: 1\n", 0),
              0u)
        << boards;
    EXPECT_NE(boards.find("\nServer_2:\n"), std::string::npos);
    // The digits form a map with one place per unit, and a 1 marks a missing one: unit 7 gives
    // "000000100". The 24-digit rows work alike, with panel 4 as "0001" followed by zeros.
    EXPECT_NE(boards.find(" JyxunitNr.\n000000100"), std::string::npos) << boards;
    EXPECT_NE(boards.find(std::string("000100000000000000000000") + "\n" + std::string(24, '0') + " not present\n"),
              std::string::npos)
        << boards;

    const std::string remote = Run("RP R");
    EXPECT_NE(remote.find("Loc. report: RD's Not Healthy: 1 Rem. report: RD's Not Healthy: 0\n"), std::string::npos)
        << remote;
    // RD 5 sets the fifth of 64 digits, so 59 zeros follow it.
    EXPECT_NE(remote.find(" RD Nr.\n00001" + std::string(59, '0') + "\n"), std::string::npos) << remote;

    // The state is changed on slot 2 alone, so one report shows both an active server and one with
    // an error.
    Server(2).SetServerState(4);
    const std::string status = Run("RP S");
    EXPECT_EQ(status.rfind("Server_1 status: active.\nServer_2 status: Error Reading Config.mdb\nConnection of this "
                           "Client to Server.\n====================================\nServer_1:\tEthernetlink",
                           0),
              0u)
        << status;
}

TEST_F(DebugConsoleTest, VersionOfAMissingFileAndOfTheServers)
{
    Open(0, {1, 2});
    // A server that cannot give its version must not end the report: its fields are filled with
    // "#####" and the other entries still appear.
    Server(2).SetForcedStatus(IoPosition::GetVersion, kIoStatusFail, IoServerSimulator::ForcedMode::AfterApplying);
    const std::string version = Run("VER");
    const std::string plus(54, '+');
    EXPECT_EQ(version.rfind(plus + "\n+ ", 0), 0u) << version;
    // The bin folder holds no such file yet, so the version falls back to zeros and the date stays
    // empty.
    EXPECT_NE(version.find("+ zentavial\n+ Revision : 0.0.0.0  0.0.0.0\n+ Rev. Date: \n+ \n"), std::string::npos)
        << version;
    EXPECT_NE(version.find("+ ioserver-proxy\n+ Revision : 0.0.0.0  0.0.0.0\n"), std::string::npos) << version;
    EXPECT_NE(version.find("+ Server_1\n+ Revision : ioserver-sim\n"), std::string::npos) << version;
    EXPECT_NE(version.find("+ Server_2\n+ Revision : #####\n+ Rev. Date: #####\n+ Spec.Info: #####\n+ \n"),
              std::string::npos)
        << version;
    const std::string notice = "+ " + platform::ProgramInfo::LegalCopyright() + "\n";
    // Steps back from the end by the notice, the closing rule and its two line breaks, so the
    // comparison covers the complete tail and nothing may follow it.
    EXPECT_EQ(version.substr(version.size() - plus.size() - 2 - notice.size()), notice + plus + "\n\n");

    // A file that is there: the build's version and its date.
    std::ofstream(services.bin / "zentavial") << "x";
    const std::string present = Run("Version");
    EXPECT_EQ(present.find("+ zentavial\n+ Revision : 0.0.0.0"), std::string::npos) << present;
    EXPECT_EQ(present.find("+ zentavial\n+ Rev. Date: \n"), std::string::npos) << present;
}

TEST_F(DebugConsoleTest, AddressListsSendOneCommandPerAddress)
{
    Open(0);
    // A bad address does not stop the list: 1 and 2 are sent, and 200 is reported without a call.
    // The two successes share a single confirmation.
    EXPECT_EQ(Run("RX 1,2,200"), Shown("Command executed.\r\n\r\nIllegal address 200.\r\n\r\n"));
    EXPECT_EQ(Calls(1, IoPosition::ForceCommand), (Words{{11, 1, 0}, {11, 2, 0}}));
    ClearCallLogs();
    EXPECT_EQ(Run("RL All"), Shown("Command executed.\r\n\r\n"));
    // "All" is sent as one call with address 0 instead of one call per address.
    EXPECT_EQ(Calls(1, IoPosition::ForceCommand), (Words{{12, 0, 0}}));
    ClearCallLogs();
    EXPECT_EQ(Run("RL 25"), Shown("Illegal address 25.\r\n\r\n"));
    EXPECT_TRUE(Calls(1, IoPosition::ForceCommand).empty());
    EXPECT_EQ(Run("FD"), Shown("Illegal argument.\r\n\r\n"));
    EXPECT_TRUE(Calls(1, IoPosition::ForceCommand).empty());
    Run("FD 3, 4");
    Run("FL all");
    Run("FLL 24");
    // The log was not cleared between the three lines, so their calls appear in order. FL and FLL
    // reuse the actions 11 and 12 of RX and RL, told apart by 2 in the third word.
    EXPECT_EQ(Calls(1, IoPosition::ForceCommand), (Words{{4, 3, 0}, {4, 4, 0}, {11, 0, 2}, {12, 24, 2}}));
    Server(1).SetForcedStatus(IoPosition::ForceCommand, kIoStatusFail);
    // Failures are reported for each address, whereas success is confirmed once.
    EXPECT_EQ(Run("RX 1 2"), Shown("Execution failed.\r\n\r\nExecution failed.\r\n\r\n"));
}

TEST_F(DebugConsoleTest, SetChannelStatusBitsValuesDurationsAndSkip)
{
    Open(-1);
    EXPECT_EQ(Run("SC 1001 Sensfail 1"), Shown("Command executed.\r\n\r\n"));
    // Sensfail maps to bit 0x40 of the status; the mask keeps the check independent of the
    // channel's other bits.
    EXPECT_EQ(Server(1).ChannelRecord(1001)->status & 0x40, 0x40);
    EXPECT_EQ(Run("SC 1001 sensfail 0"), Shown("Command executed.\r\n\r\n"));
    EXPECT_EQ(Server(1).ChannelRecord(1001)->status & 0x40, 0);
    EXPECT_EQ(Run("SC 1001 Value 42.5"), Shown("Command executed.\r\n\r\n"));
    EXPECT_DOUBLE_EQ(Server(1).ChannelRecord(1001)->value, 42.5);
    EXPECT_EQ(Run("SC 1001 Bogus 1"), Shown("Syntax Error\r\n\r\n"));
    EXPECT_EQ(Run("SC 1001 Value"), Shown("Syntax Error\r\n\r\n"));
    EXPECT_EQ(Run("SC 120000 Value 1"), Shown("Unknown or unavailable channelnumber.\r\n\r\n"));

    ClearCallLogs();
    for (const char* duration : {"1:30", "2", "0:0:59"})
        EXPECT_EQ(Run(std::string("SC 109000 Value ") + duration), Shown("Command executed.\r\n\r\n")) << duration;
    // For this channel the value is read as a duration and sent in seconds by a forced command:
    // "1:30" arrives as 5400. The check below confirms that UpdateChannelData is not called.
    EXPECT_EQ(Calls(1, IoPosition::ForceCommand), (Words{{18, 109000, 5400}, {18, 109000, 7200}, {18, 109000, 59}}));
    EXPECT_TRUE(Calls(1, IoPosition::UpdateChannelData).empty());

    // Even at level -1 Skip needs a separate permission from the services. Without it the command
    // stops before any call is sent.
    EXPECT_EQ(Run("SC 1001 Skip 1"), Shown("No rights to execute.\r\n\r\n"));
    EXPECT_TRUE(Calls(1, IoPosition::SetChannelSkip).empty());
    // Changed while the console is open, which works because the permission is asked for when the
    // command runs.
    services.skipAllowed = true;
    EXPECT_EQ(Run("SC 1001 Skip 1"), Shown("Command executed.\r\n\r\n"));
    EXPECT_EQ(Calls(1, IoPosition::SetChannelSkip), (Words{{1001, 1}}));
}

TEST_F(DebugConsoleTest, ReplayServerAndForcedServerActions)
{
    Open(0);
    EXPECT_EQ(Run("FR Replay Start"), Shown("Command executed.\r\n\r\n"));
    EXPECT_EQ(Calls(1, IoPosition::ForceCommand), (Words{{28, 1, 0}}));
    EXPECT_EQ(Run("FR L E"), Shown("Command executed.\r\n\r\n"));
    EXPECT_EQ(Run("FR Log Interval 1000"), Shown("Command executed.\r\n\r\n"));
    EXPECT_EQ(Calls(1, IoPosition::SetReplayTime), (Words{{4, 1000, 0}}));
    // These cover a missing action, no arguments, an unknown target, an interval without its
    // number and an unknown action.
    for (const char* line : {"FR Replay", "FR", "FR Tape Start", "FR R Interval", "FR R Rewind"})
        EXPECT_EQ(Run(line), Shown("Illegal argument.\r\n\r\n")) << line;

    EXPECT_EQ(Run("FS Server_1"), Shown("Server_1 Command executed.\r\n\r\n"));
    EXPECT_EQ(Calls(1, IoPosition::ForceServerAction), (Words{{1}}));
    ClearCallLogs();
    // A surplus argument makes FS do nothing: no reply and, as checked below, no call.
    EXPECT_EQ(Run("FS Server_1 now"), "");
    EXPECT_EQ(Run("FS"), Shown("Illegal argument.\r\n\r\n"));
    EXPECT_TRUE(Calls(1, IoPosition::ForceServerAction).empty());

    // Beyond the levels actions 22 and 0 require.
    services.levels[22] = -1;
    services.levels[0] = -1;
    EXPECT_EQ(Run("FR Replay Start"), Shown("Syntax Error\r\n\r\n"));
    EXPECT_EQ(Run("FS R"), Shown("Syntax Error\r\n\r\n"));
}

TEST_F(DebugConsoleTest, ServerSwitchingTellsEachSlot)
{
    Open(0, {1, 2});
    EXPECT_EQ(Run("Server_2"), Shown("Command executed.\r\n\r\n"));
    // Switching tells both servers: the chosen slot receives 3 and the other one 1.
    EXPECT_EQ(Calls(2, IoPosition::SetServerActive), (Words{{3}}));
    EXPECT_EQ(Calls(1, IoPosition::SetServerActive), (Words{{1}}));
    // A failure to switch Server_L is reported on its own line, and the command still ends with
    // its usual confirmation.
    EXPECT_EQ(Run("LOCAL"), Shown("Server_L failed to switch active.\r\nCommand executed.\r\n\r\n"));
}

TEST_F(DebugConsoleTest, FieldbusDisplaysAreKeptOnePerKind)
{
    Open(0);
    EXPECT_EQ(Run("FBD N"), "");
    // A guarded pointer, so that the test can see the window being destroyed after close.
    QPointer<CFieldBusDisplayBase> network = console->DisplayOf(CDebug::Display::Network);
    ASSERT_FALSE(network.isNull());
    EXPECT_TRUE(network->isVisible());
    EXPECT_EQ(network->TemplateId(), 144);
    Run("fbd nw");
    // A second request, here with another spelling, must return the existing window rather than
    // create one more.
    EXPECT_EQ(console->DisplayOf(CDebug::Display::Network), network.data());
    network->close();
    // Closing merely schedules the deletion; the window is destroyed once this event is delivered.
    // The next FBD N then has to build a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(network.isNull());
    Run("FBD N");
    ASSERT_NE(console->DisplayOf(CDebug::Display::Network), nullptr);

    const std::pair<const char*, int> kinds[] = {{"FBD", 312},   {"FBD B", 310},  {"FBD CRC", 311},      {"FBD D", 143},
                                                 {"FBD E", 309}, {"FBD WO", 142}, {"FBD Processor", 308}};
    std::set<int> templates;
    for (const auto& [line, id] : kinds) {
        EXPECT_EQ(Run(line), "") << line;
        templates.insert(id);
    }
    EXPECT_EQ(Run("FBD Q"), Shown("Illegal argument.\r\n\r\n"));
    EXPECT_EQ(Run("FBD I"), Shown("Illegal argument.\r\n\r\n"));

    // Closing takes the displays with the console.
    QPointer<CFieldBusDisplayBase> values = console->DisplayOf(CDebug::Display::Values);
    ASSERT_FALSE(values.isNull());
    EXPECT_EQ(Run("Exit"), "");
    // The console can still be queried here because Exit defers its deletion until the events are
    // delivered below.
    EXPECT_TRUE(console->IsClosing());
    EXPECT_FALSE(values->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(console.isNull());
    EXPECT_TRUE(values.isNull());
}

} // namespace
