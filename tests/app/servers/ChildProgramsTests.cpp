/*
 * Runs ChildPrograms against real child processes: small shell scripts take the place of the
 * config tool and the two page editors and write down the arguments they received. The fixture
 * itself answers for the server, the text table and the process list, so a test sets plain fields,
 * builds the object with MakePrograms, launches, and then reads the result code, the message boxes
 * and the argument file. A child's end is noticed while Qt events run, so tests pump the event
 * loop instead of sleeping. The last test looks at process ids to see which children outlive
 * TerminateChildren.
 */
#include "app/servers/ChildPrograms.h"
#include "app/servers/ConfigToolHolder.h"

#include "TestSupport/QtApplication.h"
#include "app/AppTestFolder.h"
#include "app/FakeMainFrame.h"
#include "app/FixedRootRegistry.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/servers/IChildProgramServer.h"
#include "app/station/AppFolders.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/IFolderRegistry.h"
#include "app/station/ITextItems.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "app/system/IRunningPrograms.h"
#include "platform/HeadlessMessageBox.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <thread>

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Waits are bounded far above what a loaded machine needs; they only keep a
// broken run from hanging.
constexpr auto kGenerousWait = std::chrono::seconds(60);

// The condition is tested before the first pump, so one that already holds returns true without
// any event being handled. On timeout the result is false and the caller has to turn that into a
// test failure.
bool ProcessEventsUntil(const std::function<bool()>& done)
{
    // A steady clock keeps the deadline right even if the wall clock is set during the run.
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The 50 ms are an upper limit for one round. The call returns earlier when nothing is
        // pending, and then the condition is tested again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Answers at once from its fields instead of opening a dialog, and records each index it was asked
// for, so a test can also prove that no password was requested.
class ScriptedPasswordPrompt : public IPasswordPrompt {
public:
    PasswordAnswer Ask(int32_t value, PasswordMode mode) override
    {
        askedIndexes.push_back(value);
        EXPECT_EQ(mode, PasswordMode::Action);
        // An accepted answer carries level 1, a refused one kNoLevel. For a refusal userFound
        // decides whether the "No user" box follows, as the test of the refused password shows.
        return PasswordAnswer{accept, userFound, accept ? 1 : PasswordAnswer::kNoLevel};
    }
    // Does nothing, so a wrong password for a known user adds no entry to the recorded message
    // boxes.
    void ShowWrongPassword() override {}
    bool accept = true;
    bool userFound = false;
    std::vector<int32_t> askedIndexes;
};

// A child that writes each argument in brackets, one a line, to a file
// beside itself named after the program, then stays while a "hold" file
// exists there or exits with 3.
void WriteChildScript(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    // The arguments go to a .tmp file that is then renamed, so whoever sees the .args file sees it
    // complete. The brackets make blanks and split arguments visible. With exec, sleep takes over
    // the shell's process id, so ending that id ends the whole child. The temporary stream closes
    // at the end of the statement, before the script can be started.
    std::ofstream(path, std::ios::binary) << ("#!/bin/sh\n"
                                              "dir=$(dirname \"$0\")\n"
                                              "out=\"$dir/$(basename \"$0\").args\"\n"
                                              "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out.tmp\"\n"
                                              "mv \"$out.tmp\" \"$out\"\n"
                                              "if [ -e \"$dir/hold\" ]; then exec sleep 300; fi\n"
                                              "exit 3\n");
    // Adds the owner's rights, execution among them, to those the new file already has; without
    // them the script could not be started.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

// The fixture is the servers, the texts and the process list.
class ChildProgramsTest : public AppTestFolder, public IChildProgramServer, public ITextItems, public IRunningPrograms {
protected:
    // Leaves a station where both launches can succeed: scripts in place, a database file, both
    // permissions granted. Each test then takes away or changes just what it is about. The base
    // has to run first because every path below is built on _dir.
    void SetUp() override
    {
        AppTestFolder::SetUp();
        TestSupport::EnsureQtApplication();
        // Spaces in every folder: nothing may split a path.
        root = _dir / "station root";
        shareRoot = _dir / "share root";
        registry = std::make_unique<FixedRootRegistry>(root.string());
        folders = std::make_unique<AppFolders>(*registry, 1, root, shareRoot);
        // The root is read before the first path is formed from the folders; the loop below
        // already needs the bin folder.
        folders->ReadRootPath();
        for (std::string_view program :
             {ChildPrograms::kConfigToolFile, ChildPrograms::kPageEditorFile, ChildPrograms::kOlderPageEditorFile})
            WriteChildScript(folders->FormatBinPath(program));
        // The content is a mere placeholder. The scripts never open the database, they only report
        // the path they were given.
        WriteText(folders->Setup() / std::string(ConfigDatabase::kFileName), "db");
        settings.allowConfig = 1;
        settings.allowEditor = 1;
        // Tests change the settings after this point, and launches follow the new values although
        // this object is not built again.
        permissions = std::make_unique<StationPermissions>(settings, nullptr);
        texts = {{ChildPrograms::kTextPasswordRefused, u"No user"},
                 {ChildPrograms::kTextPageMissing, u"Page missing"},
                 {ChildPrograms::kTextDatabaseMissing, u"Database missing"},
                 {ChildPrograms::kTextDatabaseAdvice, u"Copy it"},
                 {ChildPrograms::kTextLockedBy, u"Locked by"},
                 {ChildPrograms::kTextLockedAdvice, u"Try later"}};
    }

    ChildPrograms MakePrograms()
    {
        // The fixture is passed three times, once for each interface it implements. The screen
        // number and the share root are handed over here, so a test that wants another screen must
        // set it before calling this.
        return ChildPrograms(*folders, settings, *permissions, mainFrame, *this, *this, *this, &messageBox, &password,
                             ChildPrograms::Station{.shareRoot = shareRoot, .screenNumber = screenNumber});
    }

    bool InverseMode() const override { return inverseMode; }
    // A number without an entry is a failed answer and leaves path untouched. An entry with an
    // empty text is a successful answer with an empty path, which is a different case and has its
    // own test.
    bool ServerPath(int32_t number, std::string& path) const override
    {
        const auto found = serverPaths.find(number);
        if (found == serverPaths.end())
            return false;
        path = found->second;
        return true;
    }
    // The queued answers first, then the holder.
    bool ConfigLock(std::u16string& holder) const override
    {
        // Counts every read, which lets a test prove that Retry really asks for the lock again.
        ++lockReads;
        // An empty holder means the lock is free and gives false. With one queued name and an
        // empty lockHolder, the first read reports the lock as held and the second as released.
        holder = lockAnswers.empty() ? lockHolder : lockAnswers.front();
        if (!lockAnswers.empty())
            lockAnswers.pop_front();
        return !holder.empty();
    }
    std::string OwnServerAddress() const override { return ownAddress; }
    std::u16string TextItem(int32_t id) const override
    {
        const auto found = texts.find(id);
        return found != texts.end() ? found->second : std::u16string();
    }
    bool IsRunning(std::string_view programFile) const override
    {
        // Keeps a copy of the name, as the view need not outlive the call, so the test can check
        // which program was looked up.
        askedProgram = programFile;
        return otherToolRunning;
    }

    std::filesystem::path ArgsFile(std::string_view program) const
    {
        return folders->Bin() / (std::string(program) + ".args");
    }
    // Returns the received arguments in order, one bracketed line for each. The file stays after
    // the child has ended, so a test that starts the same program twice must remove it in between
    // or it reads the first run's arguments.
    std::vector<std::string> WaitForArgs(std::string_view program) const
    {
        const std::filesystem::path file = ArgsFile(program);
        // Existence is enough to wait for, because the script renames the file into place only
        // after writing all of it.
        EXPECT_TRUE(ProcessEventsUntil([&] { return std::filesystem::exists(file); }));
        std::vector<std::string> lines;
        std::istringstream in(ReadText(file));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path root;
    std::filesystem::path shareRoot;
    std::unique_ptr<FixedRootRegistry> registry;
    std::unique_ptr<AppFolders> folders;
    StationSettings settings;
    std::unique_ptr<StationPermissions> permissions;
    FakeMainFrame mainFrame;
    platform::HeadlessMessageBox messageBox;
    ScriptedPasswordPrompt password;
    int32_t screenNumber = 1;
    std::map<int32_t, std::u16string> texts;
    std::map<int32_t, std::string> serverPaths;
    std::u16string lockHolder;
    // Mutable, like the counter and the asked name below, because the interface methods that
    // change them are const.
    mutable std::deque<std::u16string> lockAnswers;
    mutable int lockReads = 0;
    std::string ownAddress;
    bool inverseMode = false;
    bool otherToolRunning = false;
    mutable std::string askedProgram;
};

TEST(ChildProgramsArguments, ChannelGroupAndScreenArgumentsFollowTheToolsConvention)
{
    struct Case {
        int32_t channel;
        int32_t group;
        bool primaryScreen;
        int32_t screen;
        std::vector<std::string> expected;
    };
    // A channel is padded to five digits and a group to three; when both are given, the channel
    // wins and the group with its two switches is dropped. The screen argument depends on
    // primaryScreen alone: screen 1 is named when it is false, and screen 3 is left out when it is
    // true.
    const std::vector<Case> cases{
        {123, 0, true, 1, {"/*Channel00123"}}, {0, 7, true, 1, {"/*Group007", "/NOPAS", "/NOTREE"}},
        {123, 7, true, 1, {"/*Channel00123"}}, {123, 0, false, 2, {"/*Channel00123", "/SCREEN2"}},
        {0, 0, false, 1, {"/SCREEN1"}},        {0, 0, true, 3, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChildPrograms::ConfigToolArguments(c.channel, c.group, c.primaryScreen, c.screen), c.expected)
            << c.channel << " " << c.group << " " << c.screen;
}

TEST(ChildProgramsArguments, UpdateTagOfFileVersions)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"7.2.3.0", "[U03]"}, {"7.2.12.1", "[U12.1]"}, {"7.2.0.0", ""}, {"7, 2, 3, 0", "[U03]"}, {"7", ""},
        {"7.2", ""},          {"7.2.3.5", "[U03.5]"}};
    for (const auto& [version, tag] : cases)
        EXPECT_EQ(ChildPrograms::UpdateTag(version), tag) << version;
    EXPECT_EQ(ChildPrograms::FormatConfigToolTitle("Configuration", "Job 1", "Suite", "7.2.3.0", "7.2.12.1"),
              "Configuration [Job 1] - Suite 7.2.3.0 [U12.1]");
    // Without a tag the title ends right after the version, with no blank left behind.
    EXPECT_EQ(ChildPrograms::FormatConfigToolTitle("Configuration", "Job 1", "Suite", "7.2.0.0", "7.2.0.0"),
              "Configuration [Job 1] - Suite 7.2.0.0");
}

TEST_F(ChildProgramsTest, ConfigToolStartsWithArgumentVectorAndItsExitIsSeen)
{
    screenNumber = 2;
    ChildPrograms programs(MakePrograms());
    ASSERT_EQ(programs.LaunchConfigTool(123, 0), ChildPrograms::Result::Started);
    EXPECT_NE(programs.ConfigToolProcessId(), 0);

    // The setup folder contains a blank ("station root") and still arrives inside one pair of
    // brackets. The tool gets the folder after /DB, not the database file.
    EXPECT_EQ(WaitForArgs(ChildPrograms::kConfigToolFile),
              (std::vector<std::string>{"[/*Channel00123]", "[/SCREEN2]", "[/DB" + folders->Setup().string() + "]"}));
    // The script exits with 3, yet a non-zero exit code is no reason for a message: the id goes
    // back to 0 and no box is shown.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !programs.IsConfigToolRunning(); }));
    EXPECT_EQ(programs.ConfigToolProcessId(), 0);
    EXPECT_TRUE(messageBox.ShownBoxes().empty());
}

// The set-up check's view of the tool, from its own thread: held while the
// station keeps the process; a completed cancel lets it go on the GUI thread.
TEST_F(ChildProgramsTest, TheToolHolderSeesTheStartedToolFromAnotherThread)
{
    ChildPrograms programs(MakePrograms());
    ConfigToolHolder holder(programs);
    const auto holdsFromThread = [&holder] {
        bool held = false;
        // The join makes it valid to write the local variable from the other thread. It also
        // blocks the GUI thread meanwhile, so HoldsTool has to answer without any event being
        // processed, or this would hang.
        std::thread([&] { held = holder.HoldsTool(); }).join();
        return held;
    };
    EXPECT_FALSE(holdsFromThread());
    ASSERT_EQ(programs.LaunchConfigTool(0, 0), ChildPrograms::Result::Started);
    // There is no "hold" file, so the script may already have exited. It still counts as held,
    // since no event has run since the launch.
    EXPECT_TRUE(holdsFromThread());
    std::thread([&holder] { holder.CompleteToolCancel(); }).join();
    EXPECT_NE(programs.ConfigToolProcessId(), 0) << "the cancel waits for the GUI thread";
    EXPECT_TRUE(ProcessEventsUntil([&] { return programs.ConfigToolProcessId() == 0; }));
    EXPECT_FALSE(holdsFromThread());
}

TEST_F(ChildProgramsTest, ChannelPageSelectionWinsUnlessFullConfigIsAllowed)
{
    // With the channel page shown, its selected channel 42 replaces the requested 123. The second
    // half sets the full-config permission, and the requested channel stands again.
    mainFrame.channelPageShown = true;
    mainFrame.selectedChannel = 42;
    settings.usePrimaryScreenForConfig = 1;
    {
        ChildPrograms programs(MakePrograms());
        ASSERT_EQ(programs.LaunchConfigTool(123, 0), ChildPrograms::Result::Started);
        EXPECT_EQ(WaitForArgs(ChildPrograms::kConfigToolFile).front(), "[/*Channel00042]");
        // The tool must be seen to end before this object goes out of scope, so the second half
        // starts with no child left from the first.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !programs.IsConfigToolRunning(); }));
    }
    // Otherwise the next WaitForArgs would find the old file at once and read channel 42 again.
    std::filesystem::remove(ArgsFile(ChildPrograms::kConfigToolFile));
    settings.allowYoqFullConfigFromChannelPage = 1;
    ChildPrograms programs(MakePrograms());
    ASSERT_EQ(programs.LaunchConfigTool(123, 0), ChildPrograms::Result::Started);
    EXPECT_EQ(WaitForArgs(ChildPrograms::kConfigToolFile).front(), "[/*Channel00123]");
}

TEST_F(ChildProgramsTest, RunningToolIsNotStartedTwice)
{
    // The file has to exist before the launch, because the script looks for it just once, right
    // after it has written its arguments.
    WriteText(folders->Bin() / "hold", "");
    ChildPrograms programs(MakePrograms());
    ASSERT_EQ(programs.LaunchConfigTool(1, 0), ChildPrograms::Result::Started);
    WaitForArgs(ChildPrograms::kConfigToolFile);
    const int64_t first = programs.ConfigToolProcessId();
    // Only a new start can create the file again, so the last check cannot be met by the arguments
    // of channel 1.
    std::filesystem::remove(ArgsFile(ChildPrograms::kConfigToolFile));

    // Asking for another channel makes no difference: the running tool keeps its process id and no
    // second one starts.
    EXPECT_EQ(programs.LaunchConfigTool(2, 0), ChildPrograms::Result::AlreadyRunning);
    EXPECT_EQ(programs.ConfigToolProcessId(), first);
    EXPECT_TRUE(programs.IsConfigToolRunning());

    // Shutdown ends it; afterwards a request starts a new one.
    programs.TerminateChildren();
    // No events are pumped in between, so TerminateChildren itself must leave the tool marked as
    // not running.
    EXPECT_FALSE(programs.IsConfigToolRunning());
    // The next script finds no "hold" file and ends by itself.
    std::filesystem::remove(folders->Bin() / "hold");
    ASSERT_EQ(programs.LaunchConfigTool(2, 0), ChildPrograms::Result::Started);
    EXPECT_EQ(WaitForArgs(ChildPrograms::kConfigToolFile).front(), "[/*Channel00002]");
}

TEST_F(ChildProgramsTest, ToolOfAnotherProcessCountsAsRunning)
{
    // This object has started nothing itself; the process list alone is enough to stop the launch,
    // and it is asked for the tool's file name.
    otherToolRunning = true;
    ChildPrograms programs(MakePrograms());
    EXPECT_EQ(programs.LaunchConfigTool(1, 0), ChildPrograms::Result::AlreadyRunning);
    EXPECT_EQ(askedProgram, ChildPrograms::kConfigToolFile);
    EXPECT_FALSE(std::filesystem::exists(ArgsFile(ChildPrograms::kConfigToolFile)));
}

TEST_F(ChildProgramsTest, HeldLockAbortStartsNothingAndIgnoreStartsUnremembered)
{
    lockHolder = u"OTHER/SCREEN1";
    ChildPrograms programs(MakePrograms());

    // Answers are queued before the launch, because the box is shown and answered inside the
    // LaunchConfigTool call.
    messageBox.QueueAnswer(platform::kIdAbort);
    EXPECT_EQ(programs.LaunchConfigTool(5, 0), ChildPrograms::Result::Aborted);
    ASSERT_EQ(messageBox.ShownBoxes().size(), 1U);
    // The two slashes before the holder's name are added by the message; the lock itself reads
    // OTHER/SCREEN1.
    EXPECT_EQ(messageBox.ShownBoxes()[0].text, u"Locked by '//OTHER/SCREEN1'.\r\nTry later");
    EXPECT_EQ(messageBox.ShownBoxes()[0].style, platform::kMbAbortRetryIgnore | platform::kMbIconInformation);
    EXPECT_FALSE(std::filesystem::exists(ArgsFile(ChildPrograms::kConfigToolFile)));

    messageBox.QueueAnswer(platform::kIdIgnore);
    EXPECT_EQ(programs.LaunchConfigTool(5, 0), ChildPrograms::Result::Started);
    WaitForArgs(ChildPrograms::kConfigToolFile);
    // The tool runs, but its id is not kept. That is what later spares such a tool at shutdown.
    EXPECT_EQ(programs.ConfigToolProcessId(), 0);

    // Not remembered: the next request asks again; Retry reads the lock
    // again and a released lock lets the tool start remembered.
    messageBox.QueueAnswer(platform::kIdRetry);
    const int readsBefore = lockReads;
    // One queued answer and an empty holder: the first read finds the lock held and shows the box,
    // Retry reads again and finds it free.
    lockAnswers = {u"OTHER/SCREEN1"};
    lockHolder.clear();
    ChildPrograms second(MakePrograms());
    EXPECT_EQ(second.LaunchConfigTool(5, 0), ChildPrograms::Result::Started);
    // Two reads for this one launch, before and after Retry. The three boxes are those for Abort,
    // Ignore and Retry.
    EXPECT_EQ(lockReads, readsBefore + 2);
    EXPECT_EQ(messageBox.ShownBoxes().size(), 3U);
    EXPECT_NE(second.ConfigToolProcessId(), 0);
}

TEST_F(ChildProgramsTest, MissingDatabaseIsReportedAndNothingStarts)
{
    // The setup folder stays and only the file goes, so the check must look for the database file
    // itself. For the tool just the plain text appears; the editor's message has an advice line
    // too.
    std::filesystem::remove(folders->Setup() / std::string(ConfigDatabase::kFileName));
    ChildPrograms programs(MakePrograms());
    EXPECT_EQ(programs.LaunchConfigTool(5, 0), ChildPrograms::Result::FileMissing);
    ASSERT_EQ(messageBox.ShownBoxes().size(), 1U);
    EXPECT_EQ(messageBox.ShownBoxes()[0].text, u"Database missing");
    EXPECT_EQ(messageBox.ShownBoxes()[0].style, platform::kMbOk | platform::kMbIconExclamation);
}

TEST_F(ChildProgramsTest, NothingStartsWithoutPermissionOrInInverseMode)
{
    settings.allowConfig = 0;
    settings.allowEditor = 0;
    ChildPrograms programs(MakePrograms());
    EXPECT_EQ(programs.LaunchConfigTool(5, 0), ChildPrograms::Result::NotAllowed);
    // P1.vemx does not exist here, yet the answer is NotAllowed and not FileMissing: the
    // permission is checked before the page is looked for.
    EXPECT_EQ(programs.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::NotAllowed);

    settings.allowConfig = 1;
    settings.allowEditor = 1;
    // Both permissions are granted again, so inverse mode alone causes the refusals that follow.
    inverseMode = true;
    ChildPrograms inverse(MakePrograms());
    EXPECT_EQ(inverse.LaunchConfigTool(5, 0), ChildPrograms::Result::NotAllowed);
    EXPECT_EQ(inverse.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::NotAllowed);
    // All four launches were refused before the operator was asked for a password.
    EXPECT_TRUE(password.askedIndexes.empty());
}

TEST_F(ChildProgramsTest, PagePathWithSpacesAndQuotesReachesTheEditorUnchanged)
{
    // Blanks, both kinds of quotes, a variable, a semicolon and a star: a shell anywhere on the
    // way would alter this name.
    const std::string name = "Deck 1 \"main\" 'aft' $HOME; *.vemx";
    WriteText(folders->Mimics() / name, "<page/>");
    ChildPrograms programs(MakePrograms());
    // Only the file name of the requested path is used. The folder /elsewhere is dropped and the
    // page is taken from the station's Mimics folder.
    ASSERT_EQ(programs.LaunchMimicEditor(std::filesystem::path("/elsewhere") / name), ChildPrograms::Result::Started);
    // Before any event is processed: the editor may end as soon as it wrote its arguments.
    EXPECT_NE(programs.EditorProcessId(), 0);
    EXPECT_EQ(password.askedIndexes, std::vector<int32_t>{ChildPrograms::kEditorAccessIndex});
    // The editor gets three separate arguments: the page, the switch, and the full path of the
    // database file, where the config tool gets a folder.
    EXPECT_EQ(
        WaitForArgs(ChildPrograms::kPageEditorFile),
        (std::vector<std::string>{"[" + (folders->Mimics() / name).string() + "]", "[/db]",
                                  "[" + (folders->Setup() / std::string(ConfigDatabase::kFileName)).string() + "]"}));
    EXPECT_TRUE(ProcessEventsUntil([&] { return !programs.IsEditorRunning(); }));
    EXPECT_EQ(programs.EditorProcessId(), 0);
}

TEST_F(ChildProgramsTest, UpperCaseExtensionOpensTheOlderEditorWithOneArgument)
{
    // The case of the extension picks the program: .vemx opens the page editor, .VEMX the older
    // one. The older one takes page, switch and database joined by blanks as a single argument,
    // hence the one pair of brackets.
    WriteText(folders->Mimics() / "P1.VEMX", "<page/>");
    ChildPrograms programs(MakePrograms());
    ASSERT_EQ(programs.LaunchMimicEditor("P1.VEMX"), ChildPrograms::Result::Started);
    EXPECT_EQ(WaitForArgs(ChildPrograms::kOlderPageEditorFile),
              std::vector<std::string>{"[" + (folders->Mimics() / "P1.VEMX").string() + " /db "
                                       + (folders->Setup() / std::string(ConfigDatabase::kFileName)).string() + "]"});
}

TEST_F(ChildProgramsTest, ServerFoldersOutsideTheAllowedOnesAreRefused)
{
    // Page and database really exist at the outside place, so a launch that followed the path
    // would find them. The refusal therefore comes from the location and not from a missing file.
    WriteText(_dir / "outside" / "Mimics" / "P1.vemx", "<page/>");
    WriteText(_dir / "outside" / std::string(ConfigDatabase::kFileName), "db");
    // A share path is mapped below shareRoot, starting with the server's name. In the first case
    // the two ".." climb from "share root/srv" to the test folder and then enter "outside"; the
    // third needs three because it starts one level deeper, in Setup. The second names a drive
    // instead of a share.
    const std::vector<std::pair<int32_t, std::string>> cases{
        {ChildPrograms::kServerMimicsPath, "\\\\srv\\..\\..\\outside\\Mimics\\"},
        {ChildPrograms::kServerMimicsPath, "D:\\outside\\Mimics\\"},
        {ChildPrograms::kServerSetupPath, "\\\\srv\\Setup\\..\\..\\..\\outside\\"},
    };
    for (const auto& [number, text] : cases) {
        serverPaths = {{number, text}};
        ChildPrograms programs(MakePrograms());
        EXPECT_EQ(programs.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::PathRefused) << text;
        // The config tool needs only the setup folder, so a bad Mimics path is no matter for it
        // and is not tried.
        if (number == ChildPrograms::kServerSetupPath) {
            EXPECT_EQ(programs.LaunchConfigTool(1, 0), ChildPrograms::Result::PathRefused) << text;
        }
    }
    EXPECT_TRUE(password.askedIndexes.empty());
    EXPECT_FALSE(std::filesystem::exists(ArgsFile(ChildPrograms::kPageEditorFile)));
    EXPECT_FALSE(std::filesystem::exists(ArgsFile(ChildPrograms::kConfigToolFile)));
}

TEST_F(ChildProgramsTest, ServerPagesComeFromTheShareAndMissingOnesFromTheTemplate)
{
    serverPaths = {{ChildPrograms::kServerMimicsPath, "\\\\srv\\Setup\\Mimics\\"},
                   {ChildPrograms::kServerSetupPath, "\\\\srv\\Setup\\"}};
    // The page exists only in the server's Template folder, not in Setup/Mimics where the server
    // points. The launch finds it there, while the database still comes from the server's Setup
    // folder.
    const std::filesystem::path templatePage = shareRoot / "srv" / "Template" / "Mimics" / "P1.vemx";
    const std::filesystem::path database = shareRoot / "srv" / "Setup" / std::string(ConfigDatabase::kFileName);
    WriteText(templatePage, "<page/>");
    WriteText(database, "db");
    ChildPrograms programs(MakePrograms());
    ASSERT_EQ(programs.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::Started);
    EXPECT_EQ(WaitForArgs(ChildPrograms::kPageEditorFile),
              (std::vector<std::string>{"[" + templatePage.string() + "]", "[/db]", "[" + database.string() + "]"}));
}

TEST_F(ChildProgramsTest, OwnServersShareOrAnEmptyAnswerMeansTheLocalFolders)
{
    // The server's page path names this station's own address, so it stands for the local Mimics
    // folder and not for a folder below shareRoot. The empty setup path likewise falls back to the
    // local one.
    ownAddress = "10.0.0.5";
    serverPaths
        = {{ChildPrograms::kServerMimicsPath, "\\\\10.0.0.5\\Setup\\Mimics\\"}, {ChildPrograms::kServerSetupPath, ""}};
    WriteText(folders->Mimics() / "P1.vemx", "<page/>");
    ChildPrograms programs(MakePrograms());
    ASSERT_EQ(programs.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::Started);
    EXPECT_EQ(WaitForArgs(ChildPrograms::kPageEditorFile).front(),
              "[" + (folders->Mimics() / "P1.vemx").string() + "]");
}

TEST_F(ChildProgramsTest, MissingPageOrRefusedPasswordIsReported)
{
    // One object serves all the steps: files and password answers change between the calls, and
    // each launch looks at them afresh.
    ChildPrograms programs(MakePrograms());
    EXPECT_EQ(programs.LaunchMimicEditor("None.vemx"), ChildPrograms::Result::FileMissing);
    ASSERT_EQ(messageBox.ShownBoxes().size(), 1U);
    EXPECT_EQ(messageBox.ShownBoxes()[0].text, u"Page missing");

    WriteText(folders->Mimics() / "P1.vemx", "<page/>");
    std::filesystem::remove(folders->Setup() / std::string(ConfigDatabase::kFileName));
    EXPECT_EQ(programs.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::FileMissing);
    ASSERT_EQ(messageBox.ShownBoxes().size(), 2U);
    // For the editor the advice is added on a second line of the same box.
    EXPECT_EQ(messageBox.ShownBoxes()[1].text, u"Database missing\nCopy it");

    WriteText(folders->Setup() / std::string(ConfigDatabase::kFileName), "db");
    password.accept = false;
    EXPECT_EQ(programs.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::PasswordRefused);
    ASSERT_EQ(messageBox.ShownBoxes().size(), 3U);
    EXPECT_EQ(messageBox.ShownBoxes()[2].text, u"No user");
    EXPECT_EQ(messageBox.ShownBoxes()[2].style, platform::kMbOk);

    password.userFound = true;
    EXPECT_EQ(programs.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::PasswordRefused);
    // The user is known this time, so the "No user" box is not repeated and the count stays at 3.
    EXPECT_EQ(messageBox.ShownBoxes().size(), 3U);
    EXPECT_FALSE(std::filesystem::exists(ArgsFile(ChildPrograms::kPageEditorFile)));
}

} // namespace

namespace {

bool ProcessRuns(pid_t pid)
{
    // A zombie no longer runs: its state in /proc is Z.
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(status, line))
        return false;
    // The command name stands in parentheses and may itself contain blanks or a parenthesis, so
    // the search is for the last one. In "812 (sleep) S 1" it is at index 10 and the state letter
    // two further on, at 12. A process that is gone has no such file and counts as not running.
    const std::size_t state = line.rfind(')');
    return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z';
}

} // namespace

// Shutdown ends the remembered tool and editor only: a tool started over a
// held lock, one that said it ends and every later editor run on with the
// operator's unsaved work.
TEST_F(ChildProgramsTest, ShutdownEndsTheRememberedChildrenAndLetsTheOthersRunOn)
{
    // Each start notes its process id beside the program and stays.
    for (std::string_view program : {ChildPrograms::kConfigToolFile, ChildPrograms::kPageEditorFile}) {
        const std::filesystem::path path = folders->FormatBinPath(program);
        // Replaces the fixture's script. Ids are appended, so several starts of one program add up
        // in one file, and exec keeps the noted id valid for the sleep that follows.
        std::ofstream(path, std::ios::binary) << "#!/bin/sh\n"
                                                 "echo $$ >> \"$0.pids\"\n"
                                                 "exec sleep 300\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    }
    // Waits until at least count starts have noted themselves and returns the ids in the order
    // they were written. The file is read from the beginning in every round, so the list is
    // cleared first to avoid duplicates.
    const auto pids = [this](std::string_view program, std::size_t count) {
        const std::filesystem::path file = folders->FormatBinPath(program).string() + ".pids";
        std::vector<pid_t> read;
        EXPECT_TRUE(ProcessEventsUntil([&] {
            read.clear();
            std::ifstream in(file);
            for (pid_t pid = 0; in >> pid;)
                read.push_back(pid);
            return read.size() >= count;
        }));
        return read;
    };
    WriteText(folders->Mimics() / "P1.vemx", "<page/>");
    std::vector<pid_t> letGo;
    std::vector<pid_t> remembered;
    {
        ChildPrograms programs(MakePrograms());
        // A tool that said it ends, then one started over a held lock.
        ASSERT_EQ(programs.LaunchConfigTool(1, 0), ChildPrograms::Result::Started);
        letGo.push_back(pids(ChildPrograms::kConfigToolFile, 1).at(0));
        // Without this the next request would answer AlreadyRunning. The process itself goes on
        // running.
        programs.ForgetConfigTool();
        lockHolder = u"OTHER/SCREEN1";
        messageBox.QueueAnswer(platform::kIdIgnore);
        ASSERT_EQ(programs.LaunchConfigTool(1, 0), ChildPrograms::Result::Started);
        // The first tool noted its id before the second was started, so the second entry belongs
        // to the tool started over the lock.
        letGo.push_back(pids(ChildPrograms::kConfigToolFile, 2).at(1));
        // The first editor is remembered, the second is not.
        ASSERT_EQ(programs.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::Started);
        ASSERT_EQ(programs.LaunchMimicEditor("P1.vemx"), ChildPrograms::Result::Started);
        // The two may note themselves in either order.
        const std::vector<pid_t> editors = pids(ChildPrograms::kPageEditorFile, 2);
        ASSERT_EQ(editors.size(), 2u);
        // The id is read before TerminateChildren, while the object still knows its editor. The
        // check below makes sure it is one of the two noted ids, so the other must be the editor
        // let go.
        remembered.push_back(static_cast<pid_t>(programs.EditorProcessId()));
        ASSERT_NE(std::find(editors.begin(), editors.end(), remembered[0]), editors.end());
        letGo.push_back(editors[0] == remembered[0] ? editors[1] : editors[0]);
        // The scope ends right after this, so the checks below cover the object's destruction as
        // well as the explicit shutdown.
        programs.TerminateChildren();
    }
    for (const pid_t pid : remembered)
        EXPECT_FALSE(ProcessRuns(pid)) << pid;
    // These must still be alive. The test then kills them itself, or each would sleep on for up to
    // 300 seconds.
    for (const pid_t pid : letGo) {
        EXPECT_TRUE(ProcessRuns(pid)) << pid;
        ::kill(pid, SIGKILL);
    }
}
