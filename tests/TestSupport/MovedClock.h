#pragma once

// A test case run again in a child process of its own binary under the
// preloaded libfaketime, as the operator runs move the PC's clock: the wall
// clock and the monotonic clock (which the library moves with it) start 400
// days ahead, and the case steps both back while it runs. Not back: a
// monotonic clock moved back past the machine's start reads negative, and
// gRPC takes every deadline on it for past. The kernel's
// own clock, read past the library, measures how long a step of the case
// really took.

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_MOVED_CLOCK_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_MOVED_CLOCK_SANITIZED 1
#endif

namespace movedclock {

constexpr int64_t kStartOffsetSeconds = 400LL * 24 * 3600;
constexpr const char* kStepFileVariable = "ZV_MOVED_CLOCK_FILE";

inline const char* StepFile() { return std::getenv(kStepFileVariable); }

// True in the child that runs under the moved clock.
inline bool InMovedRun() { return StepFile() != nullptr; }

// The kernel's monotonic clock: libfaketime interposes on the C library's
// clock_gettime, not on the system call.
inline std::chrono::milliseconds RealNow()
{
    timespec now{};
    ::syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
    return std::chrono::milliseconds(int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000);
}

inline void WriteOffset(const std::string& file, int64_t offsetSeconds)
{
    std::ofstream(file, std::ios::trunc) << (offsetSeconds >= 0 ? "+" : "") << offsetSeconds << "s\n";
}

// Steps the moved clocks back by the step from where they started; nothing
// outside a moved run.
inline void StepBack(std::chrono::seconds step)
{
    if (InMovedRun())
        WriteOffset(StepFile(), kStartOffsetSeconds - step.count());
}

inline std::string FakeTimeLibrary()
{
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
          "/usr/lib/faketime/libfaketime.so.1", "/usr/local/lib/faketime/libfaketime.so.1"}) {
        if (std::filesystem::exists(path))
            return path;
    }
    return {};
}

// Runs the current case again in a child under the moved clock and fails
// the current case when the child's run fails. The library comes with
// scripts/install-deps.sh; without it the case fails and says so.
inline void RunCurrentCaseMoved()
{
#ifdef ZV_MOVED_CLOCK_SANITIZED
    // A sanitizer's runtime intercepts what the preloaded library does.
    GTEST_SKIP() << "a sanitizer build runs no moved clock";
#endif
    const std::string library = FakeTimeLibrary();
    ASSERT_FALSE(library.empty()) << "libfaketime is missing: run scripts/install-deps.sh";
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    const std::string file
        = (std::filesystem::temp_directory_path()
           / ("zv-moved-clock-" + std::to_string(::getpid()) + "-" + std::to_string(RealNow().count())))
              .string();
    WriteOffset(file, kStartOffsetSeconds);

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        variables.emplace_back(*entry);
    const std::string preload = std::getenv("LD_PRELOAD") != nullptr && *std::getenv("LD_PRELOAD") != '\0'
        ? library + ":" + std::getenv("LD_PRELOAD")
        : library;
    variables.push_back("LD_PRELOAD=" + preload);
    variables.push_back("FAKETIME_TIMESTAMP_FILE=" + file);
    // Read the file at every clock read: a step takes effect at once.
    variables.push_back("FAKETIME_NO_CACHE=1");
    variables.push_back(std::string(kStepFileVariable) + "=" + file);
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string filter = "--gtest_filter=" + name;
    char program[] = "/proc/self/exe";
    std::vector<char*> arguments = {program, filter.data(), nullptr};

    const pid_t child = ::fork();
    if (child == 0) {
        ::execve(program, arguments.data(), environment.data());
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::remove(file);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << name << " failed under the moved clock (its output is above)";
}

} // namespace movedclock
