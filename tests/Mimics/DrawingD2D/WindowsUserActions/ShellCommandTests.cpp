// The shell command action: its command-line splitter, the expansion of
// File and WorkingDir, and a real start of a small test program.

#include "Mimics/DrawingD2D/WindowsUserActions/ExecuteShellCommandCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ShellCommandLine.h"
#include "TestSupport/QtApplication.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ShellCommandTests {

using Drawing::StringBuffer;
using namespace Drawing::Windows;

// A bound for the started program, not a timing.
constexpr auto kProgramWait = std::chrono::seconds(60);

// Returns the splitter's arguments as UTF-8, so the cases can be written as plain literals and
// gtest prints readable differences.
std::vector<std::string> Split(std::u16string_view parameters)
{
    std::vector<std::string> arguments;
    for (const std::u16string& argument : ShellCommandLine::SplitArguments(parameters))
        arguments.push_back(platform::ToUtf8(argument));
    return arguments;
}

TEST(ShellCommandLineTest, ParametersSplitAsAWindowsCommandLine)
{
    struct Case {
        const char16_t* parameters;
        std::vector<std::string> arguments;
    };
    // A backslash is special only in front of a quote. In the file path case the backslashes stay
    // as they are, while the two before the closing quote become one and the quote still ends the
    // argument. With three before a quote, two give one backslash and the third makes the quote
    // literal. Blank text gives no argument at all, but an empty pair of quotes gives one empty
    // argument. Separators and wildcards of a Unix shell are ordinary characters.
    const Case cases[] = {
        {u"", {}},
        {u"   \t ", {}},
        {u"one two\tthree", {"one", "two", "three"}},
        {u"\"two words\" plain", {"two words", "plain"}},
        {u"a;b c&d |e", {"a;b", "c&d", "|e"}},
        {u"say\\\"hi\\\"", {"say\"hi\""}},
        {u"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {u"C:\\dir\\file.txt \"C:\\dir with space\\\\\"", {"C:\\dir\\file.txt", "C:\\dir with space\\"}},
        {u"a\\\\\\\"b", {"a\\\"b"}},
        {u"\"\"", {""}},
        {u"pre\"quoted part\"post", {"prequoted partpost"}},
        {u"$HOME `ls` *", {"$HOME", "`ls`", "*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.parameters));
        EXPECT_EQ(Split(c.parameters), c.arguments);
    }
}

TEST(ShellCommandLineTest, NamesBetweenPercentSignsAreExpanded)
{
    // The variables live in the process environment, so one is overwritten and the other removed
    // to keep inherited values from changing the results.
    ASSERT_EQ(setenv("ZV_SHELL_TEST_ROOT", "/opt/station", 1), 0);
    unsetenv("ZV_SHELL_TEST_UNSET");
    struct Case {
        const char16_t* text;
        const char* expanded;
    };
    // An unset name keeps its percent signs, and so does a sign that closes no known name. In
    // "100% %ZV_SHELL_TEST_ROOT%" the first sign stays as text and the second still opens the
    // name, giving "100% /opt/station".
    const Case cases[] = {
        {u"%ZV_SHELL_TEST_ROOT%\\bin\\tool", "/opt/station\\bin\\tool"},
        {u"%ZV_SHELL_TEST_UNSET%\\x", "%ZV_SHELL_TEST_UNSET%\\x"},
        {u"100% %ZV_SHELL_TEST_ROOT%", "100% /opt/station"},
        {u"%%ZV_SHELL_TEST_ROOT%", "%/opt/station"},
        {u"50%", "50%"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.text));
        EXPECT_EQ(platform::ToUtf8(ShellCommandLine::ExpandEnvironment(c.text)), c.expanded);
    }
    // Turning backslashes into slashes is a separate step: the first case above shows that
    // expansion leaves them alone.
    EXPECT_EQ(platform::ToUtf8(ShellCommandLine::NativePath(u"C:\\a\\b")), "C:/a/b");
}

TEST(ShellCommandTest, AProgramGetsItsArgumentsUnchangedAndItsWorkingFolder)
{
    TestSupport::EnsureQtApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path root(folder.path().toStdString());
    std::filesystem::create_directory(root / "work");
    const std::filesystem::path program = root / "show-args";
    {
        // The inner scope closes the stream before the program starts, so the script is flushed
        // and no longer open for writing when it is executed.
        std::ofstream script(program);
        // The script writes to a temporary name and renames it when done, so args.txt never exists
        // half written and the wait below can go by its existence alone. Both names are relative,
        // which puts the file into the folder the program was started in.
        script << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > args.tmp && mv args.tmp "
                  "args.txt\n";
    }
    // A file created through a stream has no execute permission.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_EQ(setenv("ZV_SHELL_TEST_FOLDER", root.c_str(), 1), 0);

    const auto action = Drawing::MakeObject<ExecuteShellCommandUserAction>();
    action->SetFile(StringBuffer(u"%ZV_SHELL_TEST_FOLDER%\\show-args"));
    action->SetWorkingDir(StringBuffer(u"%ZV_SHELL_TEST_FOLDER%\\work"));
    // The variable name and the command substitution must reach the program literally: expansion
    // applies to File and WorkingDir, not to the parameters, and no shell evaluates them.
    action->SetParameters(StringBuffer(u"\"two words\" say\\\"hi\\\" a;b %ZV_SHELL_TEST_FOLDER% $(id)"));
    action->Execute(nullptr, nullptr, nullptr);

    const std::filesystem::path output = root / "work" / "args.txt";
    const auto deadline = std::chrono::steady_clock::now() + kProgramWait;
    while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    ASSERT_TRUE(std::filesystem::exists(output));
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    // Symbolic links are resolved here, since the temporary folder may be reached through one and
    // differ from the path the script prints.
    const std::string work = std::filesystem::canonical(root / "work").string();
    EXPECT_EQ(text.str(), work + "\n[two words]\n[say\"hi\"]\n[a;b]\n[%ZV_SHELL_TEST_FOLDER%]\n[$(id)]\n");

    StringBuffer description;
    action->GetDescription(description);
    // The description joins the working folder and file with a slash and shows the texts as they
    // were set, before expansion.
    EXPECT_EQ(platform::ToUtf8(description.View()),
              "Execute Command: %ZV_SHELL_TEST_FOLDER%\\work/%ZV_SHELL_TEST_FOLDER%\\show-args \"two words\" "
              "say\\\"hi\\\" a;b %ZV_SHELL_TEST_FOLDER% $(id)");
}

} // namespace ShellCommandTests
