/*
 * Pins down how an argument vector becomes one UTF-16 command line, and where the facts about the
 * running program come from. Those facts are static and shared by the whole process: they start
 * from the process itself, give way to the setters, and return on a reset. The second test
 * therefore resets before it reads and again at the end.
 */
#include "platform/ProgramInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using platform::ProgramInfo;

TEST(ProgramInfo, JoinsArgumentsQuotingThoseWithBlanks)
{
    struct Case {
        std::vector<const char*> argv;
        std::u16string line;
    };
    // A blank, a tab or no characters at all puts an argument in quotes, and a quote inside one
    // gains a backslash. In the last case the UTF-8 bytes C3 9F become the single unit U+00DF.
    const Case cases[] = {
        {{"/opt/zv/zentavial"}, u"/opt/zv/zentavial"},
        {{"/opt/zv/zentavial", "-screen", "2"}, u"/opt/zv/zentavial -screen 2"},
        {{"/opt/my apps/zentavial", "a\tb", ""}, u"\"/opt/my apps/zentavial\" \"a\tb\" \"\""},
        {{"prog", "say \"hi\" now"}, u"prog \"say \\\"hi\\\" now\""},
        {{"prog",
          "Stra\xC3\x9F"
          "e"},
         u"prog Stra\u00DFe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramInfo::JoinArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.line);
}

TEST(ProgramInfo, DefaultsComeFromTheProcessAndSettersOverrideThem)
{
    ProgramInfo::ResetToDefaults();
    const std::filesystem::path path = ProgramInfo::ProgramPath();
    EXPECT_TRUE(path.is_absolute());
    // Compares the files rather than the spelling of their paths.
    EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
    // The command line starts with the program as it was started.
    const std::u16string line = ProgramInfo::CommandLine();
    const std::string name = path.filename().string();
    EXPECT_NE(line.find(std::u16string(name.begin(), name.end())), std::u16string::npos);

    const platform::VersionNumber build = ProgramInfo::FileVersion();
    EXPECT_EQ(ProgramInfo::ProductVersion(), build);
    const bool traced = ProgramInfo::IsDebuggerPresent();

    ProgramInfo::SetProgramPath("/opt/zv/zentavial");
    ProgramInfo::SetCommandLine(u"zentavial -x");
    ProgramInfo::SetVersions({1, 2, 3, 4}, {5, 6, 7, 8});
    // Setting the opposite of what was found shows the override working whether or not the run is
    // being debugged.
    ProgramInfo::SetDebuggerPresent(!traced);
    EXPECT_EQ(ProgramInfo::IsDebuggerPresent(), !traced);
    EXPECT_EQ(ProgramInfo::ProgramPath(), "/opt/zv/zentavial");
    EXPECT_EQ(ProgramInfo::CommandLine(), u"zentavial -x");
    EXPECT_EQ(ProgramInfo::FileVersion(), (platform::VersionNumber{1, 2, 3, 4}));
    EXPECT_EQ(ProgramInfo::ProductVersion(), (platform::VersionNumber{5, 6, 7, 8}));

    ProgramInfo::ResetToDefaults();
    EXPECT_EQ(ProgramInfo::ProgramPath(), path);
    EXPECT_EQ(ProgramInfo::CommandLine(), line);
    EXPECT_EQ(ProgramInfo::FileVersion(), build);
    EXPECT_EQ(ProgramInfo::IsDebuggerPresent(), traced);
}

} // namespace
