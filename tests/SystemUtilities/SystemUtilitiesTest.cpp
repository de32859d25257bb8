/*
 * Checks the bit lookups on an array of 28 words, and the search for running copies of a program,
 * for which a real child process is started and killed.
 */
#include "SystemUtilities/FlagWords.h"
#include "SystemUtilities/RunningInstances.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(FlagWordsTest, BitNumbering)
{
    // 28 words hold bits 0 to 895; bit 891 is bit 27 of word 27, as 27 * 32 + 27 = 891.
    uint32_t words[28] = {};
    words[0] = 0x1;       // bit 0
    words[27] = 1u << 27; // bit 891
    struct Case {
        const char* name;
        bool actual;
        bool expected;
    };
    // Group n is bit n - 1. The item rows fit (item - 1) * 9 + flag: item 99 with flag 9 gives 98
    // * 9 + 9 = 891, and item 0 gives -9, which has to answer false.
    const Case cases[] = {
        {"bit 0", IsBitSet(0, words), true},
        {"bit 891", IsBitSet(891, words), true},
        {"group 1 is bit 0", IsGroupBitSet(1, words), true},
        {"group 0", IsGroupBitSet(0, words), false},
        {"group 100", IsGroupBitSet(100, words), false},
        {"item 99 flag 9 is bit 891", IsItemFlagSet(99, 9, words), true},
        {"item 99 flag 10 is beyond", IsItemFlagSet(99, 10, words), false},
        {"item 1 flag 0 is bit 0", IsItemFlagSet(1, 0, words), true},
        {"item 0 flag 0 is negative", IsItemFlagSet(0, 0, words), false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.actual, item.expected);
    }
}

TEST(RunningInstancesTest, CountsOtherCopiesWhateverTheirCase)
{
    const fs::path folder = fs::temp_directory_path() / ("zv-instances-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path copy = folder / "ZvSleepCopy";
    // A copy under an unusual name keeps other sleep processes on the machine out of the count.
    fs::copy_file("/bin/sleep", copy, fs::copy_options::overwrite_existing);

    EXPECT_FALSE(CountRunningInstances("zvsleepcopy", 1));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(copy.c_str(), "ZvSleepCopy", "30", static_cast<char*>(nullptr));
        // Reached when exec fails; _exit keeps the child from running the rest of the test
        // program.
        _exit(127);
    }
    // The child shows the copied program once exec has happened.
    bool found = false;
    for (int attempt = 0; attempt < 500 && !found; ++attempt) {
        found = CountRunningInstances("zvsleepcopy", 1);
        if (!found)
            usleep(10000);
    }
    EXPECT_TRUE(found);
    // The number is a minimum: one running copy satisfies 1 but not 2.
    EXPECT_FALSE(CountRunningInstances("zvsleepcopy", 2));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    fs::remove_all(folder);
}

} // namespace
