#include "SystemUtilities/FileInfo.h"
#include "SystemUtilities/FlagWords.h"
#include "SystemUtilities/RunningInstances.h"
#include "SystemUtilities/TextBuffers.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(FlagWordsTest, BitNumbering)
{
    uint32_t words[28] = {};
    words[0] = 0x1;       // bit 0
    words[27] = 1u << 27; // bit 891
    struct Case {
        const char* name;
        bool actual;
        bool expected;
    };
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

TEST(TextBuffersTest, SplitFirstCsvField)
{
    std::u16string text = u"a,b,c";
    EXPECT_EQ(SplitFirstCsvField(text), u"a");
    EXPECT_EQ(text, u"b,c");
    text = u"abc";
    EXPECT_EQ(SplitFirstCsvField(text), u"abc");
    EXPECT_EQ(text, u"");
}

TEST(TextBuffersTest, BoundedCopies)
{
    char narrow[16];
    std::memset(narrow, 'x', sizeof(narrow));
    CopyStringToNarrowUnterminated(u"ABCDEFGHIJKLMNOPQRST", narrow, sizeof(narrow));
    EXPECT_EQ(std::string(narrow, sizeof(narrow)), "ABCDEFGHIJKLMNOP");
    CopyStringToNarrowUnterminated(u"AB", narrow, sizeof(narrow));
    EXPECT_STREQ(narrow, "AB");

    char small[4];
    CopyStringToNarrow(u"\u0141BCDE", small, sizeof(small));
    EXPECT_STREQ(small, "ABC"); // U+0141 keeps its low byte 0x41
    CopyNarrowBounded("hello", small, sizeof(small));
    EXPECT_STREQ(small, "hel");
    WideToNarrowBounded(u"wide", small, sizeof(small));
    EXPECT_STREQ(small, "wid");
    CopyNarrowBounded("", small, sizeof(small));
    EXPECT_STREQ(small, "");

    char16_t wide[4];
    CopyStringToWide(u"string", wide, 4);
    EXPECT_EQ(std::u16string(wide), u"str");
    CopyWideBounded(u"ab", wide, 4);
    EXPECT_EQ(std::u16string(wide), u"ab");

    EXPECT_EQ(NarrowToString("\xE9t\xE9 long", 5), u"\u00E9t\u00E9 ");
    EXPECT_EQ(NarrowToString16("0123456789ABCDEFGHIJ"), u"0123456789ABCDEF");
    EXPECT_EQ(NarrowToString16("short"), u"short");

    EXPECT_TRUE(EqualNarrowWide("abcdef", u"abc", 10));
    EXPECT_TRUE(EqualNarrowWide("abX", u"abc", 3)); // size 3 compares two characters
    EXPECT_FALSE(EqualNarrowWide("abX", u"abc", 4));
    EXPECT_TRUE(EqualNarrowWide("anything", u"", 10));
    EXPECT_FALSE(EqualNarrowWide("ab", u"abc", 10));
}

TEST(FileInfoTest, VersionAndModificationTime)
{
    EXPECT_EQ(FormatVersionQuad(0x0001000200030004ull), "1.2.3.4");
    EXPECT_EQ(FormatVersionQuad(0xFFFF000000000000ull), "65535.0.0.0");

    TestSupport::TimeZoneGuard zone("UTC");
    const fs::path file = fs::temp_directory_path() / ("zv-modified-" + std::to_string(getpid()));
    std::ofstream(file) << "x";
    fs::last_write_time(
        file, fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1700000000))));
    std::string text;
    EXPECT_TRUE(GetFileModifiedText(file, text));
    EXPECT_EQ(text, "2023-11-14 22:13");
    fs::remove(file);
    EXPECT_FALSE(GetFileModifiedText(file, text));
}

TEST(RunningInstancesTest, CountsOtherCopiesWhateverTheirCase)
{
    const fs::path folder = fs::temp_directory_path() / ("zv-instances-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path copy = folder / "ZvSleepCopy";
    fs::copy_file("/bin/sleep", copy, fs::copy_options::overwrite_existing);

    EXPECT_FALSE(CountRunningInstances("zvsleepcopy", 1));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(copy.c_str(), "ZvSleepCopy", "30", static_cast<char*>(nullptr));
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
    EXPECT_FALSE(CountRunningInstances("zvsleepcopy", 2));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    fs::remove_all(folder);
}

} // namespace
