/*
 * Runs the functions behind the operator keys against a host that notes what they ask of the
 * program. The fixture installs that host for the length of a test, and many tests take the way of
 * a key press: a function code and a stored text such as Name=3;Value=1; go through KeyAssignment,
 * then the result and the host's lists are compared. The listed functions are shared objects that
 * live longer than a test, and some keep values from earlier runs, so the order of runs matters.
 * The later tests start real programs and use small desktops of their own to see which windows are
 * switched or placed.
 */
#include "app/functions/CEASEngineerDlg.h"
#include "app/functions/CFunctionChangeValue.h"
#include "app/functions/CFunctionEAS.h"
#include "app/functions/CFunctionShowMimic.h"
#include "app/functions/CFunctionSwitchApplication.h"
#include "app/functions/CFunctionSystemInformation.h"
#include "app/functions/ClientFunctionCodes.h"
#include "app/functions/ClientFunctions.h"
#include "app/functions/IClientFunctionHost.h"
#include "app/station/KeyAssignment.h"

#include "TestSupport/QtApplication.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Questions are answered from public fields that a test sets beforehand, and actions are added to
// lists. General calls, messages, channel writes and commands have separate lists, so order is
// known only within one list.
class RecordingHost : public IClientFunctionHost {
public:
    bool ExecuteKeyFunction(int32_t action) override
    {
        calls.push_back("action " + std::to_string(action));
        return true;
    }
    void ShowOrReloadMimic(int32_t number) override { calls.push_back("mimic " + std::to_string(number)); }
    void DisplayPage(int32_t page, bool) override { calls.push_back("page " + std::to_string(page)); }
    void ShowSystemInformationDialog() override { calls.push_back("system information"); }
    void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
    bool UseKeyAssignAlways() const override { return always; }
    // The flag separates the two uses of this call: asking with messages is noted as a check,
    // asking without them as done. The change-value test relies on these two texts.
    bool CheckViewAccess(bool showMessages) override
    {
        calls.push_back(showMessages ? "access check" : "access done");
        return access;
    }
    // Channel zero means nothing is selected, so a test selects one by setting the field.
    bool SelectedChannel(int32_t& channel) const override
    {
        channel = selected;
        return selected != 0;
    }
    // The attempt is noted even when it is refused, and the text is filled in either way because
    // the refusal message quotes it. Only the last digit is used, so channel 3 reads "channel 3"
    // and channel 12 would read "channel 2".
    bool ChangeChannelValue(int32_t channel, double value, int32_t operation, std::u16string& text) override
    {
        writes.emplace_back(channel, value, operation);
        text = u"channel " + std::u16string(1, static_cast<char16_t>(u'0' + channel % 10));
        return writeTaken;
    }
    EasPermissions Permissions() const override { return permissions; }
    void ForceCommand(int32_t command, int32_t first, int32_t second) override
    {
        commands.emplace_back(command, first, second);
    }
    void RecalcLayout() override { calls.push_back("layout"); }
    IDesktopWindows* DesktopWindows() override { return desktop; }
    IDesktopWindows::Rect WorkingArea() const override { return workingArea; }

    // Not owned. It stays null unless a test points it at its own desktop, and null is also a case
    // the functions must handle.
    IDesktopWindows* desktop = nullptr;
    // Unlike the rectangles used in the tests, so a fallback to the working area can be told from
    // a parsed one.
    IDesktopWindows::Rect workingArea{0, 40, 1280, 980};
    bool always = true;
    bool access = true;
    int32_t selected = 0;
    bool writeTaken = true;
    // Enough rights for the actions tested here. The 7 in callFrom comes back as the last number
    // of each call command, and a test takes all rights away by assigning an empty value.
    EasPermissions permissions{.allowSelection = 1,
                               .allowCall = 1,
                               .callFrom = 7,
                               .allowSetAttended = 1,
                               .acceptUnattended = 1,
                               .allowSelectFunctionEas = 2,
                               .easState = 0};
    std::vector<std::string> calls;
    std::vector<std::u16string> messages;
    std::vector<std::tuple<int32_t, double, int32_t>> writes;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> commands;
};

class ClientFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ClientFunctions::SetHost(&host);
    }
    // The functions outlive the fixture, so they must let go of this host before it is destroyed.
    void TearDown() override { ClientFunctions::SetHost(nullptr); }

    // Runs a listed function by its code with stored parameters, as a key does.
    static int32_t RunStored(int32_t code, std::u16string_view parameters)
    {
        return KeyAssignment::RunLibraryFunction(code, parameters);
    }

    RecordingHost host;
};

TEST_F(ClientFunctionsTest, EveryClientFunctionIsListedUnderItsCode)
{
    // The addresses are compared, not the names: a key must reach the very object the accessors
    // return, since handlers and remembered values belong to that object.
    CQORFunctionList& list = CQORFunctionListGetGlobal();
    EXPECT_EQ(list.GetFunction(ClientFunctionCodes::kShowMimic), &ClientFunctions::ShowMimic());
    EXPECT_EQ(list.GetFunction(ClientFunctionCodes::kChangeValue), &ClientFunctions::ChangeValue());
    EXPECT_EQ(list.GetFunction(ClientFunctionCodes::kEasOperatorActions), &ClientFunctions::Eas());
    EXPECT_EQ(list.GetFunction(ClientFunctionCodes::kSwitchApplication), &ClientFunctions::SwitchApplication());
    EXPECT_EQ(list.GetFunction(ClientFunctionCodes::kOperatorAction), &GlobalOperatorActionFunction());
    EXPECT_EQ(list.GetFunction(ClientFunctionCodes::kSystemInformation), &ClientFunctions::SystemInformation());
    EXPECT_EQ(RunStored(ClientFunctionCodes::kSystemInformation, u""), CQORFunction::kDone);
    EXPECT_EQ(host.calls, std::vector<std::string>{"system information"});
    EXPECT_EQ(ClientFunctions::Eas().GetName(), u"EAS Operator Actions");
    EXPECT_EQ(ClientFunctions::Eas().GetClass(), u"System");
}

TEST_F(ClientFunctionsTest, ShowMimicShowsItsPageOrTheFirstPage)
{
    EXPECT_EQ(RunStored(ClientFunctionCodes::kShowMimic, u"MimicNumber=3;"), CQORFunction::kDone);
    EXPECT_EQ(RunStored(ClientFunctionCodes::kShowMimic, u"MimicNumber=;"), CQORFunction::kDone);
    EXPECT_EQ(RunStored(ClientFunctionCodes::kShowMimic, u""), CQORFunction::kDone);
    // Without a number the function asks for page 0 and does not ask for a mimic. An empty value
    // and an absent parameter are treated alike.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"mimic 3", "page 0", "page 0"}));
    ClientFunctions::SetHost(nullptr);
    // Without a host the function reports that it cannot run, even though its parameters are
    // valid.
    EXPECT_EQ(RunStored(ClientFunctionCodes::kShowMimic, u"MimicNumber=3;"), CQORFunction::kNotPossible);
}

TEST_F(ClientFunctionsTest, OperatorActionRunsActionThirtyTwoUntilOneIsGiven)
{
    CFunctionOperatorAction function; // a fresh one: the listed one keeps what the last key gave it
    std::vector<int32_t> actions;
    CQORParameterList empty;
    // No handler has been set yet, so there is nobody to pass the action to.
    EXPECT_EQ(function.Run(empty), CQORFunction::kNotPossible) << "no main frame";
    function.SetHandler([&actions](int32_t action) { actions.push_back(action); });
    EXPECT_EQ(function.Run(empty), CQORFunction::kDone);
    std::unique_ptr<CQORParameterList> list = function.CreateParameterList();
    list->Define(u"Action=7;");
    EXPECT_EQ(function.Run(*list), CQORFunction::kDone);
    // The empty list gave 32 before but gives 7 now: the function remembers the last action it was
    // given.
    EXPECT_EQ(function.Run(empty), CQORFunction::kDone);
    EXPECT_EQ(actions, (std::vector<int32_t>{32, 7, 7}));
}

TEST_F(ClientFunctionsTest, ChangeValueOptionTextsNameTheirOperation)
{
    // The percent forms need the word, the comma and the capitals, and may be followed by more
    // text. Without the comma, "Percentage Dec" is still taken as a plain decrease, while
    // lower-case letters match nothing and mean set, as does an empty text.
    const std::tuple<std::u16string_view, int32_t> cases[] = {
        {u"Percentage, Inc by 5", CFunctionChangeValue::kPercentIncrease},
        {u"Percentage, Dec", CFunctionChangeValue::kPercentDecrease},
        {u"Inc", CFunctionChangeValue::kIncrease},
        {u"Decrease", CFunctionChangeValue::kDecrease},
        {u"Percentage Dec", CFunctionChangeValue::kDecrease},
        {u"percentage, inc", CFunctionChangeValue::kSet},
        {u"", CFunctionChangeValue::kSet},
    };
    for (const auto& [text, operation] : cases)
        EXPECT_EQ(CFunctionChangeValue::ParseOperation(text), operation) << std::string(text.begin(), text.end());
}

TEST_F(ClientFunctionsTest, ChangeValueWritesTheNamedOrTheSelectedChannel)
{
    const int32_t code = ClientFunctionCodes::kChangeValue;
    EXPECT_EQ(RunStored(code, u"Name=12;Value=2.5;Option=Inc;"), CQORFunction::kDone);
    host.selected = 44;
    // A name of 0 counts as no channel, so the selected channel 44 is written instead.
    EXPECT_EQ(RunStored(code, u"Name=0;Value=1;Option=Percentage, Dec;"), CQORFunction::kDone);
    ASSERT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.writes[0], std::make_tuple(12, 2.5, CFunctionChangeValue::kIncrease));
    EXPECT_EQ(host.writes[1], std::make_tuple(44, 1.0, CFunctionChangeValue::kPercentDecrease));

    // With neither a name nor a selection nothing is written and the operator gets a message. It
    // lists all three parameters, and the empty ones show that nothing from the run before is
    // carried over.
    host.selected = 0;
    RunStored(code, u"Value=1;");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              u"No Channel number input to change. \n\nPlease set select another part, or use another key.\n\n"
              u"Name=;Value=1;Option=;");

    // The write is attempted this time and refused by the host, whose text for the channel appears
    // in the message.
    host.writeTaken = false;
    RunStored(code, u"Name=3;Value=1;");
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1], u"Cannot set value of:\n\nchannel 3\n\nMaybe a wrong selection was made.");

    // Without USEKEYASSIGNALWAYS the older view's access check decides.
    host.always = false;
    host.access = false;
    // Emptied so that only the two runs below are counted.
    host.writes.clear();
    host.calls.clear();
    RunStored(code, u"Name=3;Value=1;");
    EXPECT_TRUE(host.writes.empty());
    host.access = true;
    host.writeTaken = true;
    RunStored(code, u"Name=3;Value=1;");
    EXPECT_EQ(host.writes.size(), 1u);
    // The refused run leaves one check and no write. The permitted run leaves a check and a
    // closing call, which makes three entries.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"access check", "access check", "access done"}));
}

TEST_F(ClientFunctionsTest, EasActionsAndOptionsParse)
{
    struct Case {
        std::u16string_view stored;
        bool parses;
        int32_t action;
        int32_t option;
    };
    // Names match in any letter case. A number is a valid option within its range, so 5 passes
    // while 40 becomes no option. CallAll drops its option, and an unknown action still parses but
    // is marked as unknown. Only a list that lacks the Option parameter fails.
    const Case cases[] = {
        {u"Action=Select;Option=Chief;", true, CFunctionEAS::kSelect, CFunctionEAS::kChief},
        {u"Action=select;Option=engineer;", true, CFunctionEAS::kSelect, CFunctionEAS::kEngineer},
        {u"Action=Call;Option=All;", true, CFunctionEAS::kCall, CFunctionEAS::kAll},
        {u"Action=Call;Option=5;", true, CFunctionEAS::kCall, 5},
        {u"Action=Call;Option=40;", true, CFunctionEAS::kCall, CFunctionEAS::kNoOption},
        {u"Action=CallAll;Option=Chief;", true, CFunctionEAS::kCallAll, CFunctionEAS::kNoOption},
        {u"Action=Sailing;Option=;", true, CFunctionEAS::kSailing, CFunctionEAS::kNoOption},
        {u"Action=Dance;Option=1;", true, CFunctionEAS::kUnknown, CFunctionEAS::kNoOption},
        {u"Action=Call;", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored.begin(), c.stored.end()));
        CQORParameterList list;
        // Put together by hand so that the last row can go without an Option parameter altogether,
        // which is different from an empty one.
        list.Add(CQORParameter(u"Action", u"", CQORParameter::kText));
        if (c.stored.find(u"Option") != std::u16string_view::npos)
            list.Add(CQORParameter(u"Option", u"", CQORParameter::kText));
        list.Define(c.stored);
        // Starting from -1 shows whether Parse really wrote both results, since 0 could be a valid
        // value.
        int32_t action = -1;
        int32_t option = -1;
        ASSERT_EQ(CFunctionEAS::Parse(list, action, option), c.parses);
        if (!c.parses)
            continue;
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(option, c.option);
        int32_t outputs[4] = {};
        ASSERT_TRUE(ClientFunctions::Eas().GetParameters(list, outputs[0], outputs[1], outputs[2], outputs[3]));
        EXPECT_EQ(outputs[0], c.action);
        // The third output stays -1 in each row that parses; the action is in the first.
        EXPECT_EQ(outputs[2], -1);
    }
}

// The parameter list made from the last parse says the same when stored and
// read back.
TEST_F(ClientFunctionsTest, EasParameterListsRoundTrip)
{
    CFunctionEAS& eas = ClientFunctions::Eas();
    // Sailing takes no option, and the list made from it carries LAST! in that place, so the
    // stored text must have it too for the comparison to hold.
    for (std::u16string_view stored :
         {u"Action=Call;Option=All;", u"Action=Select;Option=Engineer;", u"Action=Sailing;Option=LAST!;"}) {
        SCOPED_TRACE(std::string(stored.begin(), stored.end()));
        std::unique_ptr<CQORParameterList> first = eas.CreateParameterList();
        ASSERT_NE(first, nullptr);
        first->Define(stored);
        int32_t outputs[4] = {};
        // This call is needed for what it leaves behind: the function keeps the parsed action and
        // option, and the next list is made from them. Parsing something else in between would
        // change that list.
        ASSERT_TRUE(eas.GetParameters(*first, outputs[0], outputs[1], outputs[2], outputs[3]));
        std::unique_ptr<CQORParameterList> made = eas.CreateParameterList();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Convert(), std::u16string(stored));
        ASSERT_NE(made->Get(u"Action"), nullptr);
        // The choices offered are as many as the seven action names and three option names used in
        // these tests. Engineers' numbers are accepted as an option but are not among the choices.
        EXPECT_EQ(made->Get(u"Action")->GetValueOptions().size(), 7u);
        EXPECT_EQ(made->Get(u"Option")->GetValueOptions().size(), 3u);
    }
}

TEST_F(ClientFunctionsTest, EasRunsSendTheirCommands)
{
    const int32_t code = ClientFunctionCodes::kEasOperatorActions;
    using Command = std::tuple<int32_t, int32_t, int32_t>;
    struct Case {
        std::u16string_view stored;
        int32_t result;
        std::vector<Command> sent;
    };
    // Each command holds its number and two values. Call sends 1 with the person called and the
    // caller's 7: the chief is 0 and everybody is 24, so CallAll ignores the Chief in its option.
    // Attended and UnAttended share 17, AlongSide and Sailing share 16, each with 1 or 0. Option
    // 30 and the unknown action send nothing and return 3.
    const Case cases[] = {
        {u"Action=CallAll;Option=Chief;", 0, {{1, 24, 7}}}, {u"Action=Call;Option=All;", 0, {{1, 24, 7}}},
        {u"Action=Call;Option=Chief;", 0, {{1, 0, 7}}},     {u"Action=Call;Option=30;", 3, {}},
        {u"Action=Select;Option=5;", 0, {{13, 5, 0}}},      {u"Action=Attended;Option=;", 0, {{17, 1, 0}}},
        {u"Action=UnAttended;Option=;", 0, {{17, 0, 0}}},   {u"Action=AlongSide;Option=;", 0, {{16, 1, 0}}},
        {u"Action=Sailing;Option=;", 0, {{16, 0, 0}}},      {u"Action=Dance;Option=;", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored.begin(), c.stored.end()));
        host.commands.clear();
        EXPECT_EQ(RunStored(code, c.stored), c.result);
        EXPECT_EQ(host.commands, c.sent);
    }
    // Refused permissions end silently.
    host.permissions = {};
    host.commands.clear();
    for (const Case& c : cases)
        RunStored(code, c.stored);
    EXPECT_TRUE(host.commands.empty());
}

TEST_F(ClientFunctionsTest, TheEngineerDialogOpensOnceAndSendsOnlyAnEngineersNumber)
{
    CFunctionEAS& eas = ClientFunctions::Eas();
    const int32_t code = ClientFunctionCodes::kEasOperatorActions;
    struct Case {
        const char* typed;
        std::vector<std::tuple<int32_t, int32_t, int32_t>> sent;
    };
    // The number 0 belongs to the chief and 24 to everybody, as the commands in the test before
    // show, so the dialog must not send either as an engineer.
    const Case cases[] = {{"5", {{13, 5, 0}}}, {"0", {}}, {"24", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host.commands.clear();
        EXPECT_EQ(RunStored(code, u"Action=Select;Option=Engineer;"), CQORFunction::kDone);
        // The run has already returned while the dialog is still open, so it does not wait for the
        // operator. The command is sent later, from the OK button.
        ASSERT_TRUE(eas.IsEngineerDialogOpen());
        CEASEngineerDlg* dialog = eas.EngineerDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Engineer"));
        RunStored(code, u"Action=Select;Option=Engineer;");
        EXPECT_EQ(eas.EngineerDialog(), dialog) << "a second run while it is open does nothing";
        // The fields are found by their object names, so renaming them in the dialog would break
        // this test although the program looked the same.
        dialog->findChild<QLineEdit*>(QStringLiteral("number"))->setText(QString::fromLatin1(c.typed));
        dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        // The function must count the dialog as closed right after the click, before the object
        // itself is deleted.
        EXPECT_FALSE(eas.IsEngineerDialogOpen());
        // No event loop runs here, so deletions that Qt has put off are carried out by hand.
        // Otherwise old dialogs would pile up from round to round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(host.commands, c.sent);
    }
    // Calling uses the same dialog as selecting, and only the title is compared here.
    RunStored(code, u"Action=Call;Option=Engineer;");
    ASSERT_NE(eas.EngineerDialog(), nullptr);
    EXPECT_EQ(eas.EngineerDialog()->windowTitle(), QStringLiteral("Call Engineer"));
    eas.EngineerDialog()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_FALSE(eas.IsEngineerDialogOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ClientFunctionsTest, SwitchApplicationCommandLinesAndRectangles)
{
    // The separator is added only if the folder does not already end in one, so both calls give
    // the same line.
    EXPECT_EQ(CFunctionSwitchApplication::CommandLine(u"C:\\Tools", u"view.exe", u"a b"), u"C:\\Tools\\view.exe a b");
    EXPECT_EQ(CFunctionSwitchApplication::CommandLine(u"C:\\Tools\\", u"view.exe", u"a b"), u"C:\\Tools\\view.exe a b");
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // The text holds top, left, height and width, while the results are edges. So 10,20,300,400
    // becomes left 20, top 10, right 20 + 400 = 420 and bottom 10 + 300 = 310.
    ASSERT_TRUE(CFunctionSwitchApplication::ParseRectangle(u"10,20,300,400", left, top, right, bottom));
    EXPECT_EQ(std::make_tuple(left, top, right, bottom), std::make_tuple(20, 10, 420, 310));
    // Refused although it holds four numbers; the later tests use the same text to reach the
    // fallback.
    EXPECT_FALSE(CFunctionSwitchApplication::ParseRectangle(u"1,2,3,4", left, top, right, bottom));
    EXPECT_FALSE(CFunctionSwitchApplication::ParseRectangle(u"10,20,300,x00", left, top, right, bottom));
}

// The arguments reach the program as the Windows command line splits them,
// with no shell between: blanks inside quotes, escaped quotes and shell
// characters arrive unchanged.
TEST_F(ClientFunctionsTest, SwitchApplicationStartsTheProgramWithItsArguments)
{
    // The process id keeps parallel runs apart, and the blank in the folder name shows that the
    // folder is not split like the arguments.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("switch-application-" + std::to_string(::getpid())) / "tool folder";
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "echo-args";
    const std::filesystem::path out = folder / "args.txt";
    {
        // The inner block closes the file before the script is started. Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream file(script);
        // Prints one argument per line. The output is written under another name and then renamed,
        // so the waiting loop below cannot find a half-written file. The relative names also
        // require that the program is started with its folder as the working directory.
        file << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.part\nmv args.part args.txt\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::u16string folderText = std::filesystem::path(folder).u16string();
    std::unique_ptr<CQORParameterList> list = ClientFunctions::SwitchApplication().CreateParameterList();
    // Four arguments, two of them in quotes. The inner quotes are escaped twice, once for C++ and
    // once for the command line, so the program should get say "hi" as one argument.
    list->Define(u"Program=echo-args;Folder=" + folderText
                 + u";Arguments=one \"two words\" \"say \\\"hi\\\"\" $HOME|x");
    EXPECT_EQ(ClientFunctions::SwitchApplication().Run(*list), CQORFunction::kDone);
    // Run returns without waiting for the program, so its output file is looked for every 20 ms
    // for up to a minute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::stringstream read;
    read << in.rdbuf();
    // A shell would have replaced $HOME and treated the bar as a pipe.
    EXPECT_EQ(read.str(), "one\ntwo words\nsay \"hi\"\n$HOME|x\n");
    EXPECT_TRUE(host.messages.empty());

    // Define changes only the parameters it names. Folder and arguments stay from the first run,
    // which is why the message below still has the old folder and the word "one".
    list->Define(u"Program=no-such-program;");
    ClientFunctions::SwitchApplication().Run(*list);
    ASSERT_EQ(host.messages.size(), 1u);
    // Searching backwards from position 0 is a test for the beginning of the text, so whatever
    // follows the command line is left open.
    EXPECT_EQ(host.messages[0].rfind(u"Failed to start: " + folderText + u"\\no-such-program one", 0), 0u);
    // The parent goes too, because two levels of folders were created above.
    std::filesystem::remove_all(folder.parent_path());
}

// The program already runs (this test's own process): its first window is
// raised and placed instead of a second start.
TEST_F(ClientFunctionsTest, SwitchApplicationRaisesTheRunningProgramsFirstWindow)
{
    // Notes the switches and can be made unavailable. It does not note placing, because this test
    // is about windows that already exist.
    class FakeDesktop final : public IDesktopWindows {
    public:
        bool Available() override { return available; }
        std::vector<Window> TopWindows() override { return windows; }
        void SwitchTo(uint64_t window, int32_t placement, const Rect& area) override
        {
            switched.push_back({window, placement, area});
        }
        void PlaceFirstWindow(int64_t, const Rect&) override {}
        struct Switch {
            uint64_t window;
            int32_t placement;
            Rect area;
        };
        bool available = true;
        std::vector<Window> windows;
        std::vector<Switch> switched;
    } desktop;
    const int32_t self = static_cast<int32_t>(::getpid());
    // The first window belongs to another process and is passed over. Of the two that match, 9
    // comes first and must win over 11.
    desktop.windows = {{7, self + 1}, {9, self}, {11, self}};
    host.desktop = &desktop;
    std::string comm;
    // The kernel's own name for this process, cut to 15 characters on Linux. Giving it as the
    // program makes the function find this test among the running programs.
    std::getline(std::ifstream("/proc/self/comm"), comm);
    const std::u16string program(comm.begin(), comm.end());
    std::unique_ptr<CQORParameterList> list = ClientFunctions::SwitchApplication().CreateParameterList();

    // Switch=1 asks for a running program to be brought forward. The rectangle is again top, left,
    // height and width.
    list->Define(u"Program=" + program + u";Switch=1;Placement=Rectangle;Rectangle=10,20,300,400;");
    ClientFunctions::SwitchApplication().Run(*list);
    ASSERT_EQ(desktop.switched.size(), 1u);
    EXPECT_EQ(desktop.switched[0].window, 9u);
    EXPECT_EQ(desktop.switched[0].placement, IDesktopWindows::kRectangle);
    EXPECT_EQ(desktop.switched[0].area, (IDesktopWindows::Rect{20, 10, 420, 310}));

    // A short rectangle text: the working area.
    list->Define(u"Program=" + program + u";Switch=1;Placement=Rectangle;Rectangle=1,2,3,4;");
    ClientFunctions::SwitchApplication().Run(*list);
    ASSERT_EQ(desktop.switched.size(), 2u);
    EXPECT_EQ(desktop.switched[1].area, host.workingArea);

    // Only windows of other programs, or no desktop to ask: nothing happens.
    desktop.windows = {{7, self + 1}};
    ClientFunctions::SwitchApplication().Run(*list);
    desktop.available = false;
    ClientFunctions::SwitchApplication().Run(*list);
    host.desktop = nullptr;
    ClientFunctions::SwitchApplication().Run(*list);
    // Three more runs have added nothing: one without a matching window, one with the desktop
    // unavailable and one without any desktop.
    EXPECT_EQ(desktop.switched.size(), 2u);
    EXPECT_TRUE(host.messages.empty());
}

// A program started for the working-area or rectangle placement has its
// first window placed there; the other placements leave it to the desktop.
TEST_F(ClientFunctionsTest, SwitchApplicationPlacesAStartedProgramsFirstWindow)
{
    // Lists no windows, so there is nothing to switch to and the program is started. Only the
    // requests for a first window are kept.
    class PlacingDesktop final : public IDesktopWindows {
    public:
        bool Available() override { return true; }
        std::vector<Window> TopWindows() override { return {}; }
        void SwitchTo(uint64_t, int32_t, const Rect&) override {}
        void PlaceFirstWindow(int64_t processId, const Rect& area) override { placed.emplace_back(processId, area); }
        std::vector<std::pair<int64_t, Rect>> placed;
    } desktop;
    host.desktop = &desktop;
    std::unique_ptr<CQORParameterList> list = ClientFunctions::SwitchApplication().CreateParameterList();
    struct Case {
        const char16_t* placement;
        bool placed;
        IDesktopWindows::Rect area;
    };
    // Placement 4 uses the rectangle and falls back to the working area if the text does not
    // parse. Placement 0 takes the working area even with a valid rectangle beside it. For 1, 2
    // and 3 no placing may be requested.
    const Case cases[] = {
        {u"4;Rectangle=10,20,300,400", true, {20, 10, 420, 310}},
        {u"4;Rectangle=1,2,3,4", true, host.workingArea},
        {u"0;Rectangle=10,20,300,400", true, host.workingArea},
        {u"1", false, {}},
        {u"2", false, {}},
        {u"3", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.placement).toStdString());
        desktop.placed.clear();
        // The case text goes in directly after Placement=, so a row can bring its own Rectangle
        // along.
        list->Define(u"Program=true;Folder=/bin;Arguments=;Placement=" + std::u16string(c.placement) + u";");
        ClientFunctions::SwitchApplication().Run(*list);
        EXPECT_TRUE(host.messages.empty());
        // Stops the test before the first entry is read from a list that may be empty.
        ASSERT_EQ(desktop.placed.size(), c.placed ? 1u : 0u);
        if (c.placed) {
            // The process id cannot be known in advance, so only its sign is checked. The program
            // may have ended by now, which does not matter here.
            EXPECT_GT(desktop.placed[0].first, 0) << "the started process";
            EXPECT_EQ(desktop.placed[0].second, c.area);
        }
    }
}

} // namespace
