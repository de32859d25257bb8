/*
 * Starts the built program as a child process with given switches and checks its exit code, its
 * two output streams and the files it leaves. The fixture makes a fresh folder for each test, and
 * RunProgram points the child's registry, config, state, runtime and home paths into it. Output
 * goes to files in the same folder and is read back once the child is gone.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ended is true only after a normal exit. A failed spawn, a death by signal or a kill at the
// deadline leaves it false with exitCode -1, so a test asserts ended before it looks at the rest.
struct ProgramRun {
    bool ended = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built program with the arguments in a registry, state and
// runtime folder of its own, output to files. A program still running after
// a minute is killed and counts as not ended: an answer to a switch comes
// at once, a started client would wait for its station.
ProgramRun RunProgram(const fs::path& folder, const std::vector<std::string>& arguments)
{
    // This list is the child's whole environment; nothing is inherited from the test process. The
    // offscreen platform lets Qt run without a display.
    std::vector<std::string> variables = {"HALVEX_REGISTRY=" + (folder / "registry.ini").string(),
                                          "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                          "XDG_STATE_HOME=" + (folder / "state").string(),
                                          "XDG_RUNTIME_DIR=" + (folder / "run").string(),
                                          "HOME=" + (folder / "home").string(),
                                          "QT_QPA_PLATFORM=offscreen",
                                          "PATH=/usr/bin:/bin"};
    // posix_spawn wants arrays of mutable char pointers closed by a null. The pointers lead into
    // the strings above, so those must stay unchanged until the spawn is done.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = ZENTAVIAL_PATH;
    // A copy, because data() of the const arguments would give pointers that argv cannot hold.
    std::vector<std::string> argumentTexts = arguments;
    std::vector<char*> argv = {program.data()};
    for (std::string& argument : argumentTexts)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const fs::path out = folder / "stdout.txt";
    const fs::path err = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC empties what an earlier run in the same folder wrote, as some tests run the program
    // three times.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    // posix_spawn returns the error number itself, 0 for success.
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    if (spawned != 0)
        return run;

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    pid_t done = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, so the loop can watch the
    // deadline too.
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The second waitpid blocks until the killed child is reaped, so no zombie stays behind.
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    } else {
        // WEXITSTATUS has a meaning only when WIFEXITED holds.
        run.ended = WIFEXITED(status);
        run.exitCode = run.ended ? WEXITSTATUS(status) : -1;
    }
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

class ProgramCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep tests that run at the same time in separate
        // folders.
        _dir = fs::temp_directory_path() / ("program-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir / "run");
        fs::permissions(_dir / "run", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path _dir;
};

// The answer comes and the program ends without starting the client: it
// has read no registry and taken no instance slot.
TEST_F(ProgramCommandLineTest, HelpPrintsTheSwitchesAndEnds)
{
    // The last one puts another switch first: help must win there too.
    const std::vector<std::vector<std::string>> commandLines = {{"--help"}, {"-h"}, {"/SCREEN2", "--help"}};
    for (const std::vector<std::string>& arguments : commandLines) {
        const ProgramRun run = RunProgram(_dir, arguments);
        ASSERT_TRUE(run.ended) << arguments.back();
        EXPECT_EQ(run.exitCode, 0) << arguments.back();
        EXPECT_TRUE(run.out.starts_with("Usage: zentavial [switches]\n")) << run.out;
        for (const char* name : {"/SCREEN1", "/SCREEN2", "/SCREEN3", "/AUTOREPLAY", "/ALARMPAGE", "/GROUPPAGE",
                                 "/GRAPHPAGE", "/CHANNELPAGE", "/DIAGNOSTICPAGE", "--screenshot", "--after",
                                 "--page-texts", "--until-text", "--version", "--help"})
            EXPECT_NE(run.out.find(name), std::string::npos) << name;
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(fs::exists(_dir / "registry.ini"));
        EXPECT_TRUE(fs::is_empty(_dir / "run"));
    }
}

TEST_F(ProgramCommandLineTest, VersionPrintsTheProgramsVersionAndEnds)
{
    const ProgramRun run = RunProgram(_dir, {"--version"});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "zentavial " ZV_TEST_OWN_VERSION "\n");
    EXPECT_FALSE(fs::exists(_dir / "registry.ini"));
}

TEST_F(ProgramCommandLineTest, MalformedTestAidIsRefusedWithTheHelp)
{
    // The first two lack --screenshot, the third gives an empty text to wait for. The usage goes
    // to standard error here, with exit code 2, while --help prints it to standard output with 0.
    const std::vector<std::vector<std::string>> commandLines
        = {{"--after", "5"}, {"--until-text", "41.0"}, {"--screenshot", "x.png", "--until-text", ""}};
    for (const std::vector<std::string>& arguments : commandLines) {
        const ProgramRun run = RunProgram(_dir, arguments);
        ASSERT_TRUE(run.ended) << arguments.front();
        EXPECT_EQ(run.exitCode, 2) << arguments.front();
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("Usage: zentavial [switches]\n")) << run.err;
    }
}

} // namespace
