/*
 * Runs IniFile against real files in a fresh folder per test and mostly compares the bytes left on
 * disk. The tests go from lookups and single writes, through Batch, which holds writes until a
 * commit or the end of its scope, to failures such as an unreadable file, a file-size limit or a
 * missing folder. Batch results are checked by making the same calls on an unbatched twin and
 * comparing both files. The counting helpers start after any starting file is written, so that
 * preparation is not counted.
 */
#include "SystemUtilities/IniFile.h"
#include "TestSupport/FailingIniReads.h"

#include "TestSupport/FileOpenCount.h"
#include "TestSupport/FileReplacementWatch.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The value, or nothing for an absent key; these files are all readable.
std::optional<std::string> Found(const IniRead& read)
{
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_FALSE(read.IsUnreadable());
    return read.IsValue() ? std::optional<std::string>(read.Text()) : std::nullopt;
}

namespace fs = std::filesystem;

// Gives each test a folder of its own, named after the process and the test, so that test
// processes running side by side do not touch each other's files.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = fs::temp_directory_path()
            / ("inifile-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process killed before TearDown may have left a folder of the same name, as process ids
        // are reused.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Replaces a file that is already there. The temporary stream is closed at the end of its
    // statement, so the content is on disk before the path is returned. Binary mode keeps "\r\n"
    // as written.
    fs::path Write(const std::string& name, const std::string& content)
    {
        const fs::path path = _dir / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Returns the raw bytes, line ends included. A file that cannot be opened gives an empty
    // string, not a failure.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    fs::path _dir;
};

// One file with the odd cases together: a byte order mark, a title line before the first section,
// a comment, blanks around a key and its value, a quoted value with a trailing blank, an empty
// value and a line without '='. Tests compare against it byte for byte, so a change here also
// changes their expected texts and counts.
const std::string kWindowsFile = "\xEF\xBB\xBF"
                                 "INI File ZENTAVIAL: PC1\r\n"
                                 "\r\n"
                                 "; kept as it is\r\n"
                                 "[Settings]\r\n"
                                 "REFRESHTIME=500\r\n"
                                 "  CfgIconIcon = Icons\\osk.ico  \r\n"
                                 "QUOTED=\"with blanks \"\r\n"
                                 "EMPTY=\r\n"
                                 "not a key line\r\n"
                                 "\r\n"
                                 "[startup]\r\n"
                                 "PAGE=ALARMPAGE\r\n";

TEST_F(IniFileTest, ReadsWindowsFileWithoutRegardToCase)
{
    const IniFile ini(Write("a.ini", kWindowsFile));
    EXPECT_EQ(*ini.GetString("SETTINGS", "cfgiconicon", "x"), "Icons\\osk.ico");
    EXPECT_EQ(*ini.GetString("Settings", "REFRESHTIME", "x"), "500");
    EXPECT_EQ(*ini.GetString("Settings", "QUOTED", "x"), "with blanks ");
    // A key with an empty value is found and gives "", while an absent key gives nullopt;
    // GetString with a default of "" could not tell the two apart.
    EXPECT_EQ(Found(ini.Find("Settings", "EMPTY")), "");
    EXPECT_EQ(*ini.GetString("Settings", "MISSING", "dflt"), "dflt");
    EXPECT_EQ(*ini.GetString("Missing", "PAGE", "dflt"), "dflt");
    EXPECT_EQ(*ini.GetString("Startup", "page", "x"), "ALARMPAGE");
    // Lines of other sections and lines outside sections are not keys.
    EXPECT_FALSE(Found(ini.Find("Startup", "REFRESHTIME")));
    EXPECT_FALSE(Found(ini.Find("Settings", "not a key line")));
    // Section names come in file order and in the file's own spelling, whatever case the lookups
    // used.
    EXPECT_EQ(*ini.SectionNames(), (std::vector<std::string>{"Settings", "startup"}));
    // The four are REFRESHTIME, CfgIconIcon, QUOTED and EMPTY; the line without '=' and the blank
    // line are not entries.
    EXPECT_EQ(ini.ReadSection("settings")->size(), 4u);
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    const IniFile ini(_dir / "none.ini");
    EXPECT_FALSE(ini.Exists());
    EXPECT_EQ(*ini.GetString("A", "B", "dflt"), "dflt");
    EXPECT_EQ(*ini.GetInt64("A", "B", -7), -7);
    EXPECT_TRUE(ini.SectionNames()->empty());
}

TEST_F(IniFileTest, WindowsFileRoundTripsByteForByte)
{
    const fs::path path = Write("a.ini", kWindowsFile);
    IniFile ini(path);
    // The first write really changes the value and the second puts it back, so any side effect on
    // the byte order mark, blanks, quotes or other lines would show in the comparison.
    ASSERT_TRUE(ini.WriteString("Settings", "REFRESHTIME", "250"));
    ASSERT_TRUE(ini.WriteString("Settings", "REFRESHTIME", "500"));
    EXPECT_EQ(Read(path), kWindowsFile);
}

TEST_F(IniFileTest, WritesChangeOnlyTheirLine)
{
    const fs::path path = Write("a.ini", kWindowsFile);
    IniFile ini(path);
    // The rewritten line keeps the key's spelling from the file, not the caller's, but loses the
    // blanks around it: "  CfgIconIcon = Icons\osk.ico  " becomes "CfgIconIcon=other.ico".
    ASSERT_TRUE(ini.WriteString("settings", "cfgiconicon", "other.ico"));
    // A new key goes after the last line of its section that is not blank, so NEWKEY lands above
    // the blank line that separates [Settings] from [startup].
    ASSERT_TRUE(ini.WriteString("SETTINGS", "NEWKEY", "1"));
    ASSERT_TRUE(ini.WriteString("Startup", "ITEM", "0"));
    // A section that does not exist yet is added at the end of the file together with its header.
    ASSERT_TRUE(ini.WriteString("Joystick", "USEJOYSTICK", "0"));
    ASSERT_TRUE(ini.DeleteKey("Settings", "EMPTY"));
    // Deleting a key that is not there counts as success and leaves the file alone.
    ASSERT_TRUE(ini.DeleteKey("Settings", "ABSENT"));
    EXPECT_EQ(Read(path),
              "\xEF\xBB\xBF"
              "INI File ZENTAVIAL: PC1\r\n"
              "\r\n"
              "; kept as it is\r\n"
              "[Settings]\r\n"
              "REFRESHTIME=500\r\n"
              "CfgIconIcon=other.ico\r\n"
              "QUOTED=\"with blanks \"\r\n"
              "not a key line\r\n"
              "NEWKEY=1\r\n"
              "\r\n"
              "[startup]\r\n"
              "PAGE=ALARMPAGE\r\n"
              "ITEM=0\r\n"
              "[Joystick]\r\n"
              "USEJOYSTICK=0\r\n");
}

TEST_F(IniFileTest, KeepsUnixLineEndsAndAddsMissingFinalBreak)
{
    // The last line has no line end, so the write must first finish "X=1"; without that the result
    // would be "X=1Y=2". Both added breaks are "\n", following the file's existing style.
    const fs::path path = Write("a.ini", "[A]\nX=1");
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("A", "Y", "2"));
    EXPECT_EQ(Read(path), "[A]\nX=1\nY=2\n");
}

TEST_F(IniFileTest, NewFileUsesWindowsLineEnds)
{
    IniFile ini(_dir / "new.ini");
    ASSERT_TRUE(ini.WriteString("A", "X", "1"));
    EXPECT_EQ(Read(ini.Path()), "[A]\r\nX=1\r\n");
    // The write above has already made the file, and CreateNew refuses to replace an existing one.
    EXPECT_FALSE(ini.CreateNew({"header"}));
    IniFile other(_dir / "other.ini");
    // Each string becomes one line, so the empty string gives a blank line.
    ASSERT_TRUE(other.CreateNew({"header", ""}));
    EXPECT_EQ(Read(other.Path()), "header\r\n\r\n");
}

TEST_F(IniFileTest, WriteSectionReplacesTheSectionBody)
{
    const fs::path path = Write("a.ini", "[A]\r\nX=1\r\n; note\r\n[B]\r\nY=2\r\n");
    IniFile ini(path);
    // The old body goes as a whole, including the comment "; note", while the header keeps the
    // file's spelling "[A]" although "a" was passed. "Q=" stays as an empty value and "" becomes a
    // blank line before [B].
    ASSERT_TRUE(ini.WriteSection("a", {"P=1", "Q=", ""}));
    ASSERT_TRUE(ini.WriteSection("C", {"R=3", ""}));
    EXPECT_EQ(Read(path), "[A]\r\nP=1\r\nQ=\r\n\r\n[B]\r\nY=2\r\n[C]\r\nR=3\r\n\r\n");
    // Removes the header and the body of B only; the blank line before it belongs to A and stays.
    ASSERT_TRUE(ini.DeleteSection("B"));
    EXPECT_EQ(Read(path), "[A]\r\nP=1\r\nQ=\r\n\r\n[C]\r\nR=3\r\n\r\n");
}

// The writes of one step, each through the object: a batch gives the same
// file as writing them one by one, replaced once, and reads in between see
// the writes held so far.
TEST_F(IniFileTest, BatchWritesTheSameContentOnce)
{
    using Step = std::function<void(IniFile&)>;
    // The same steps run on an unbatched and on a batched object, so the reads among them check
    // both that direct writes are visible and that held writes are. Their order matters: Joystick
    // must exist before its names are listed and before it is deleted.
    const std::vector<Step> steps = {
        [](IniFile& ini) { EXPECT_TRUE(ini.WriteString("settings", "cfgiconicon", "other.ico")); },
        [](IniFile& ini) { EXPECT_TRUE(ini.WriteString("SETTINGS", "NEWKEY", "1")); },
        [](IniFile& ini) { EXPECT_EQ(*ini.GetString("Settings", "NEWKEY", ""), "1"); },
        [](IniFile& ini) { EXPECT_TRUE(ini.WriteInt64("Startup", "ITEM", -5)); },
        [](IniFile& ini) { EXPECT_TRUE(ini.WriteString("Joystick", "USEJOYSTICK", "0")); },
        [](IniFile& ini) {
            EXPECT_EQ(*ini.SectionNames(), (std::vector<std::string>{"Settings", "startup", "Joystick"}));
        },
        [](IniFile& ini) { EXPECT_TRUE(ini.DeleteKey("Settings", "EMPTY")); },
        [](IniFile& ini) { EXPECT_FALSE(Found(ini.Find("Settings", "EMPTY"))); },
        [](IniFile& ini) { EXPECT_TRUE(ini.DeleteKey("Settings", "ABSENT")); },
        [](IniFile& ini) {
            // The trailing "" writes a blank line, which is not an entry, so the later ReadSection
            // of this section counts 1.
            EXPECT_TRUE(ini.WriteSection("DPKeyboard", {"USEDPKEYBOARD=0", ""}));
        },
        [](IniFile& ini) { EXPECT_EQ(ini.ReadSection("dpkeyboard")->size(), 1u); },
        [](IniFile& ini) { EXPECT_TRUE(ini.DeleteSection("Joystick")); },
        [](IniFile& ini) { EXPECT_TRUE(ini.WriteString("Startup", "PAGE", "GRAPHPAGE")); },
    };
    const fs::path single = Write("single.ini", kWindowsFile);
    IniFile one(single);
    for (const Step& step : steps)
        step(one);

    const fs::path batched = Write("batched.ini", kWindowsFile);
    // Created after the starting file is written, so that only the batch's own replacement is
    // counted.
    TestSupport::FileReplacementWatch replacements(batched);
    ASSERT_TRUE(replacements.IsWatching());
    {
        IniFile ini(batched);
        // Declared after ini and therefore destroyed before it, so the commit at the end of the
        // scope still has a living object to write through.
        IniFile::Batch batch(ini);
        for (const Step& step : steps)
            step(ini);
        EXPECT_EQ(Read(batched), kWindowsFile) << "held until the batch ends";
    }
    EXPECT_EQ(Read(batched), Read(single));
    EXPECT_EQ(replacements.Take(), 1);
}

// A new file made and filled in one step is written once, as it would have
// been written value by value; a batch that changes nothing writes nothing.
TEST_F(IniFileTest, BatchCreatesANewFileOnce)
{
    // Run once directly and once in a batch. In the batch no file exists on disk yet, so Exists
    // and the second CreateNew have to answer from the held content.
    const auto fill = [](IniFile& ini) {
        EXPECT_FALSE(ini.Exists());
        EXPECT_TRUE(ini.CreateNew({"TimeZoneINI File: PC1"}));
        EXPECT_TRUE(ini.Exists());
        EXPECT_FALSE(ini.CreateNew({"again"}));
        EXPECT_TRUE(ini.WriteInt64("TimeZone", "UPDATE_TIME", 0));
        EXPECT_TRUE(ini.WriteString("TimeZone", "STANDARDNAME", "W. Europe"));
    };
    IniFile one(_dir / "single.ini");
    fill(one);

    const fs::path path = _dir / "batched.ini";
    TestSupport::FileReplacementWatch replacements(path);
    ASSERT_TRUE(replacements.IsWatching());
    IniFile ini(path);
    {
        IniFile::Batch batch(ini);
        fill(ini);
        EXPECT_FALSE(fs::exists(path));
        // Commit writes at once although the batch is still in scope; writes made after it are
        // held again by the same batch.
        EXPECT_TRUE(batch.Commit());
        EXPECT_EQ(Read(path), Read(one.Path()));
        EXPECT_EQ(replacements.Take(), 1);
        // Neither of these two calls alters the content, as ABSENT does not exist and STANDARDNAME
        // already has that value, so the end of the batch must not replace the file.
        EXPECT_TRUE(ini.DeleteKey("TimeZone", "ABSENT"));
        EXPECT_TRUE(ini.WriteString("TimeZone", "STANDARDNAME", "W. Europe"));
    }
    EXPECT_EQ(Read(path), Read(one.Path()));
    {
        IniFile::Batch outer(ini);
        IniFile::Batch inner(ini);
        EXPECT_TRUE(ini.DeleteKey("TimeZone", "STANDARDNAME"));
        // Committing the inner batch answers true but leaves the file as it was, because an outer
        // batch is still open on the same object.
        EXPECT_TRUE(inner.Commit());
        EXPECT_EQ(Read(path), Read(one.Path())) << "the outer batch writes";
    }
    EXPECT_EQ(Found(ini.Find("TimeZone", "STANDARDNAME")), std::nullopt);
    // The previous Take came right after the explicit commit, so the single replacement counted
    // here is the outer batch's.
    EXPECT_EQ(replacements.Take(), 1) << "the batch that left the file as it was wrote nothing";
}

// Another writer (another screen instance) changing the file while a step's
// writes are held loses nothing: the held writes are made over its change.
TEST_F(IniFileTest, BatchKeepsAChangeMadeMeanwhile)
{
    const fs::path path = Write("a.ini", "[A]\r\nX=1\r\n");
    IniFile ini(path);
    {
        IniFile::Batch batch(ini);
        ASSERT_TRUE(ini.WriteString("A", "Y", "2"));
        // A batch belongs to its IniFile object, not to the path, so this second object writes
        // straight to disk.
        ASSERT_TRUE(IniFile(path).WriteString("B", "Z", "3"));
        // Reads inside the batch show the other writer's Z together with the held Y.
        EXPECT_EQ(*ini.GetString("B", "Z", ""), "3");
        EXPECT_EQ(*ini.GetString("A", "Y", ""), "2");
        ASSERT_TRUE(ini.WriteString("A", "X", "4"));
        // Made after the last read and write through ini, so only the commit itself can pick this
        // change up.
        ASSERT_TRUE(IniFile(path).WriteString("B", "W", "5"));
    }
    // X is changed in place and Y follows it as held, while Z and W come from the other writer;
    // writing back the content first read would have lost both.
    EXPECT_EQ(Read(path), "[A]\r\nX=4\r\nY=2\r\n[B]\r\nZ=3\r\nW=5\r\n");
}

// A step of many lookups and write-backs of missing keys in a large file
// reads the file once (and once more to commit), not once per lookup or per
// held write.
TEST_F(IniFileTest, BatchReadsTheFileOnceForManyLookupsAndWrites)
{
    std::string content = "[Settings]\r\n";
    std::size_t fillers = 0;
    // Lines of at most 37 bytes fill 1 MiB with more than 28,000 keys, so the highest one looked
    // up below, FILLER2093 (299 * 7), is well inside the file.
    for (; content.size() < 1024 * 1024; ++fillers)
        content += "FILLER" + std::to_string(fillers) + "=some value of a station\r\n";
    content += "[Last]\r\nKEY=last\r\n";
    const fs::path path = Write("large.ini", content);
    // As a station INI is at start-up: last changed long ago.
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    // Starts counting only now, after the file has been written and its time set.
    TestSupport::FileOpenCount opens(path);
    ASSERT_TRUE(opens.IsWatching());
    {
        IniFile ini(path);
        IniFile::Batch batch(ini);
        for (int i = 0; i < 300; ++i) {
            const std::string key = "MISSING" + std::to_string(i);
            ASSERT_EQ(Found(ini.Find("Settings", "FILLER" + std::to_string(i * 7))), "some value of a station");
            // Looked up before and after the write, so an index of the parsed file that remembered
            // the key as missing would be caught.
            ASSERT_EQ(Found(ini.Find("Settings", key)), std::nullopt);
            ASSERT_TRUE(ini.WriteString("Settings", key, std::to_string(i)));
            ASSERT_EQ(Found(ini.Find("settings", key)), std::to_string(i));
            ASSERT_EQ(Found(ini.Find("Last", "KEY")), "last");
        }
    }
    // Taken before the next object is built, since that one has to open the file again.
    EXPECT_LE(opens.Take(), 2);
    IniFile after(path);
    EXPECT_EQ(Found(after.Find("Settings", "MISSING299")), "299");
    // Each MISSING key was written once, so the total is exactly the fillers plus 300; a held
    // write applied twice would make it larger.
    EXPECT_EQ(after.ReadSection("Settings")->size(), fillers + 300);
    EXPECT_EQ(after.ReadSection("Last")->size(), 1u);
}

// Reads in a batch follow each held write exactly as they would read the
// file written value by value, also for values and names the file changes
// on the way (quotes, blanks, a key that reads as a comment, a new section).
TEST_F(IniFileTest, BatchReadsSeeEachHeldWriteAsTheFileWouldHoldIt)
{
    // The arguments of one WriteString call, made on both files.
    struct Write3 {
        const char* section;
        const char* key;
        const char* value;
    };
    // The rows build on each other: "new section" meets the section that "New Section" has just
    // made, and PAGE already has a value when it is emptied.
    const Write3 writes[] = {
        {"Settings", "NEW", "1"},
        {"settings", "refreshtime", "  \"quoted value\"  "},
        {"Settings", "QUOTED", "'single'"},
        {"Settings", ";COMMENT", "x"},
        {"Settings", "#HASH", "y"},
        {"Settings", "[BRACKET", "z"},
        {" Spaced ", "KEY", "v"},
        {"Settings", " PADDED ", "w"},
        {"New Section", "FIRST", "a"},
        {"new section", "FIRST", "b"},
        {"startup", "PAGE", ""},
        {"startup", "SECOND", "=="},
        {"[Odd", "KEY", "c"},
    };
    // The added "\r" leaves the file ending in a lone carriage return without "\n", so appending
    // has to deal with an unfinished last line in both files alike.
    const fs::path single = Write("single.ini", kWindowsFile + "\r");
    const fs::path batched = Write("batched.ini", kWindowsFile + "\r");
    IniFile one(single);
    IniFile ini(batched);
    IniFile::Batch batch(ini);
    for (const Write3& write : writes) {
        SCOPED_TRACE(std::string(write.section) + "/" + write.key);
        // The answers are compared with each other instead of with true, so the two ways must
        // agree whether a write is accepted or refused.
        ASSERT_EQ(one.WriteString(write.section, write.key, write.value),
                  ini.WriteString(write.section, write.key, write.value));
        // The unbatched object is the reference. Everything is read again after each write, so a
        // difference is reported at the write that caused it and not only in the final file.
        const std::vector<std::string> names = *one.SectionNames();
        ASSERT_EQ(*ini.SectionNames(), names);
        for (const std::string& name : names) {
            const std::vector<IniFile::Entry> entries = *one.ReadSection(name);
            ASSERT_EQ(*ini.ReadSection(name), entries) << name;
            for (const IniFile::Entry& entry : entries)
                ASSERT_EQ(Found(ini.Find(name, entry.first)), Found(one.Find(name, entry.first)))
                    << name << "/" << entry.first;
        }
        // The loop above asks for names as they read back; this asks for them as they were passed,
        // with their own case and blanks, such as " PADDED " or ";COMMENT".
        ASSERT_EQ(Found(ini.Find(write.section, write.key)), Found(one.Find(write.section, write.key)));
    }
    // Committed explicitly because the batch is still in scope when the files are compared.
    ASSERT_TRUE(batch.Commit());
    EXPECT_EQ(Read(batched), Read(single));
}

TEST_F(IniFileTest, RefusesLineBreaksThatWouldAddLines)
{
    const fs::path path = Write("a.ini", "[A]\r\nX=1\r\n");
    IniFile ini(path);
    // Written as it stands, this value would end the line and start a section [B] with a key of
    // its own.
    EXPECT_FALSE(ini.WriteString("A", "X", "1\r\n[B]\r\nY=2"));
    EXPECT_FALSE(ini.WriteString("A]\n[B", "X", "1"));
    // An '=' in a key is refused too: the line "X=Y=1" would read back as the key X, not as "X=Y".
    EXPECT_FALSE(ini.WriteString("A", "X=Y", "1"));
    // One bad line is enough to refuse the whole section, and the old body stays.
    EXPECT_FALSE(ini.WriteSection("A", {"X=1\nY=2"}));
    EXPECT_EQ(Read(path), "[A]\r\nX=1\r\n");
}

TEST_F(IniFileTest, IntegersAreLocaleIndependentDecimalText)
{
    struct Case {
        const char* text;
        std::int64_t value;
    };
    // Leading blanks and one sign are accepted and reading stops at the first character that is
    // not a digit, so "  +12abc" gives 12 and "1.000" gives 1. Text without a number gives 0, and
    // values out of range stop at the nearest limit: one above INT64_MAX gives INT64_MAX.
    const Case cases[] = {
        {"4294967297", 4294967297LL},
        {"-5", -5},
        {"  +12abc", 12},
        {"abc", 0},
        {"", 0},
        {"1.000", 1},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-99999999999999999999", INT64_MIN},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases)
            EXPECT_EQ(IniFile::ParseInt64(c.text), c.value) << c.text;
        // Seven digits are enough for a locale's thousands separators to show up if formatting
        // used them.
        EXPECT_EQ(IniFile::FormatInt64(-1234567), "-1234567");
        // INT64_MIN has no positive counterpart in 64 bits, so code that negates first and then
        // prints would overflow here.
        EXPECT_EQ(IniFile::FormatInt64(INT64_MIN), "-9223372036854775808");
        IniFile ini(_dir / "n.ini");
        // Too large for 32 bits, so a narrowing step in the write or in the read would change it.
        ASSERT_TRUE(ini.WriteInt64("N", "V", 1234567890123LL));
        EXPECT_EQ(*ini.GetString("N", "V", ""), "1234567890123");
        EXPECT_EQ(*ini.GetInt64("N", "V", 0), 1234567890123LL);
    });
}

// A process that dies while the new content is being written (here: killed
// by its file-size limit half-way through) leaves the old file whole.
TEST_F(IniFileTest, CrashDuringWriteKeepsOldFile)
{
    // 200 lines make 9695 bytes, already above the 4096-byte limit set below, and the big value
    // adds 8152 more. Any attempt to write the full new content therefore hits the limit partway.
    std::string original = "[A]\r\n";
    for (int i = 0; i < 200; ++i)
        original += "KEY" + std::to_string(i) + "=" + std::string(40, 'v') + "\r\n";
    const fs::path path = Write("big.ini", original);
    const std::string bigValue(8192, 'x');

    // Runs in the child process that EXPECT_EXIT starts, so the limits and the signal setting
    // never reach the test process.
    const auto writeUnderLimit = [&](bool ignoreSignal) {
        // The signal would otherwise be able to leave a core file behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // With SIGXFSZ ignored, a write beyond the limit returns an error instead of ending the
        // process, so WriteString gets the chance to report it.
        if (ignoreSignal)
            std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = IniFile(path).WriteString("A", "KEY0", bigValue);
        // Exit code 0 means that WriteString answered false, which is the expected result; a write
        // reported as done gives 1. When the signal kills the process this line is not reached.
        std::_Exit(written ? 1 : 0);
    };
    EXPECT_EXIT(writeUnderLimit(false), ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(Read(path), original);
    EXPECT_EQ(*IniFile(path).GetString("A", "KEY199", ""), std::string(40, 'v'));

    // With the signal ignored the write fails, says so and cleans up.
    EXPECT_EXIT(writeUnderLimit(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Read(path), original);
}

TEST_F(IniFileTest, WriteFailsWhenTheFolderIsMissing)
{
    // The write does not create the missing folder; it answers false.
    IniFile ini(_dir / "no-such-folder" / "a.ini");
    EXPECT_FALSE(ini.WriteString("A", "B", "C"));
}

TEST_F(IniFileTest, WriteKeepsPermissions)
{
    const fs::path path = Write("a.ini", "[A]\r\nX=1\r\n");
    // Mode 0640 differs from the usual 0644 of a new file, so a replacement that took the default
    // mode would be noticed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(IniFile(path).WriteString("A", "X", "2"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace

namespace {

// A station INI of huge lines (a damaged or hostile file): every kind of
// line made huge, with keys before, between and after them. Reads cost one
// pass over the file, not one per key.
TEST_F(IniFileTest, FileOfOverlongLinesIsReadOnceForManyKeys)
{
    constexpr std::size_t kHugeLength = 2 * 1024 * 1024;
    const std::string huge(kHugeLength, 'x');
    // The order matters: the header without ']' still opens a section, so INSIDE and the huge key
    // belong to the section named by the long run of 's', and no longer to [Settings].
    const std::string lines[] = {
        "[Settings]",
        "REFRESHTIME=500",
        huge,                                 // no key, no section
        "LONGVALUE=" + huge,                  // a key whose value is huge
        std::string(kHugeLength, ' ') + "\r", // blanks only
        "; " + huge,                          // a comment
        "AFTER=1",
        "[" + std::string(kHugeLength, 's'), // a header without its ']'
        "INSIDE=2",
        huge + "=3", // a huge key
        "[startup]",
        "PAGE=ALARMPAGE",
        std::string(kHugeLength, '['), // brackets only
        "[Last]",
        "KEY=last",
    };
    std::string content;
    for (const std::string& line : lines)
        content += line + "\r\n";
    const fs::path path = Write("overlong.ini", content);
    // As a station INI is at start-up: last changed long ago.
    const fs::file_time_type longAgo = fs::last_write_time(path) - std::chrono::hours(1);
    // Set explicitly, as the file has only just been written.
    fs::last_write_time(path, longAgo);

    IniFile ini(path);
    struct Lookup {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // INSIDE must not be found under "Settings", which ended at the unclosed header, nor under
    // "s", since a section name has to match as a whole and not just by its first letter.
    const Lookup lookups[] = {
        {"Settings", "REFRESHTIME", "500"}, {"settings", "after", "1"},    {"Settings", "INSIDE", std::nullopt},
        {"startup", "PAGE", "ALARMPAGE"},   {"Last", "KEY", "last"},       {"Last", "MISSING", std::nullopt},
        {"Nowhere", "KEY", std::nullopt},   {"s", "INSIDE", std::nullopt},
    };
    // Start-up reads a few hundred keys, many of them more than once.
    for (int round = 0; round < 500; ++round) {
        // Eight lookups in 500 rounds are 4000 calls on a file of about 14 MiB; reading it for
        // each call would mean some 55 GiB.
        for (const Lookup& lookup : lookups)
            ASSERT_EQ(Found(ini.Find(lookup.section, lookup.key)), lookup.value) << lookup.section << "/" << lookup.key;
    }
    EXPECT_EQ(ini.GetString("Settings", "LONGVALUE", "")->size(), kHugeLength);
    EXPECT_EQ(*ini.GetString(std::string(kHugeLength, 's'), "INSIDE", ""), "2");
    // The two entries are INSIDE and the key made of 2 MiB of 'x'.
    EXPECT_EQ(ini.ReadSection(std::string(kHugeLength, 's'))->size(), 2u);
    // Five because the line made only of '[' counts as a header as well, next to Settings, the 's'
    // section, startup and Last.
    EXPECT_EQ(ini.SectionNames()->size(), 5u);
    // REFRESHTIME, LONGVALUE and AFTER; the huge line without '=', the blanks and the comment add
    // no entries.
    EXPECT_EQ(ini.ReadSection("Settings")->size(), 3u);
}

// The parsed copy never hides a change: not one made in place within the
// same tick of the file clock, not one made by renaming another file over
// it, not one made by another object for the same file.
TEST_F(IniFileTest, ReadsSeeEveryChangeOfTheFile)
{
    const fs::path path = Write("change.ini", "[Settings]\r\nVALUE=1\r\n");
    IniFile reader(path);
    // This first read fills the parsed copy that the changes below must not leave stale.
    ASSERT_EQ(Found(reader.Find("Settings", "VALUE")), "1");

    struct Change {
        const char* name;
        std::function<void()> apply;
        const char* expected;
    };
    // Applied in order to the same file, each with a value of one digit, so the size never gives a
    // change away. One reader object lives through all of them.
    const Change changes[] = {
        {"same size, in place", [&] { std::ofstream(path, std::ios::binary) << "[Settings]\r\nVALUE=2\r\n"; }, "2"},
        {"renamed over it",
         [&] {
             // Made in the same folder so that the rename stays within one file system and puts a
             // different file under the old name.
             Write("other.ini", "[Settings]\r\nVALUE=3\r\n");
             fs::rename(_dir / "other.ini", path);
         },
         "3"},
        {"another object", [&] { IniFile(path).WriteString("Settings", "VALUE", "4"); }, "4"},
        {"same size, in place, times set back",
         [&] {
             // Taken before the content changes and restored afterwards, so that neither the size
             // nor the modification time differs from what the reader last saw.
             const fs::file_time_type before = fs::last_write_time(path);
             std::ofstream(path, std::ios::binary) << "[Settings]\r\nVALUE=5\r\n";
             fs::last_write_time(path, before);
         },
         "5"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        EXPECT_EQ(Found(reader.Find("Settings", "VALUE")), change.expected);
    }
    // A removed file has to read as absent, not as unreadable, and the old parsed value must not
    // survive it.
    fs::remove(path);
    EXPECT_EQ(Found(reader.Find("Settings", "VALUE")), std::nullopt);
}

using FailingReads = TestSupport::FailingIniReads;

// Every write reads the file first; when the file is there but was not read
// whole, the write changes nothing and answers false, on its own and in a
// batch, also when the file became unreadable after the batch held a write.
TEST_F(IniFileTest, WriteOverAFileNotReadWholeChangesNothing)
{
    // A way for reads to fail and the errno value to fail with, both handed to FailingReads.
    struct Failure {
        const char* name;
        FailingReads::Road road;
        int error;
    };
    const Failure failures[] = {
        {"open: input/output error", FailingReads::Road::OpenRefused, EIO},
        {"open: permission denied", FailingReads::Road::OpenRefused, EACCES},
        {"open: too many open files", FailingReads::Road::OpenRefused, EMFILE},
        {"read error partway", FailingReads::Road::ErrorPartway, EIO},
    };
    struct WriteRoad {
        const char* name;
        std::function<bool(IniFile&, FailingReads&)> write;
        // Set for a row that switches io.failing itself; it would fail again on the second run
        // with working reads, so that run is skipped.
        bool failsByItself = false;
    };
    const std::vector<std::string> defaults = {"ACCEPTUNATTENDED=0", "ALLOWACK=1", ""};
    const WriteRoad writes[] = {
        {"value", [](IniFile& ini, FailingReads&) { return ini.WriteString("Settings", "DIMMING", "1"); }},
        {"integer", [](IniFile& ini, FailingReads&) { return ini.WriteInt64("Settings", "PINGTRIES", 20); }},
        {"key removed", [](IniFile& ini, FailingReads&) { return ini.DeleteKey("Settings", "REFRESHTIME"); }},
        {"section removed", [](IniFile& ini, FailingReads&) { return ini.DeleteSection("startup"); }},
        {"section written", [&](IniFile& ini, FailingReads&) { return ini.WriteSection("Permissions", defaults); }},
        {"batch",
         [&](IniFile& ini, FailingReads&) {
             // A typical step that fills in a section only when it is empty and then sets a value.
             IniFile::Batch batch(ini);
             bool ok = true;
             if (ini.ReadSection("Permissions")->empty())
                 ok = ini.WriteSection("Permissions", defaults);
             // The write stands to the left of &&, so it is still tried when the section write has
             // failed; the same goes for Commit below.
             ok = ini.WriteString("Settings", "DIMMING", "1") && ok;
             return batch.Commit() && ok;
         }},
        {"batch, unreadable by its end",
         [](IniFile& ini, FailingReads& io) {
             // Reads work while the write is held and fail only afterwards, so a false result here
             // can come from the commit alone.
             io.failing = false;
             IniFile::Batch batch(ini);
             const bool held = ini.WriteString("Settings", "DIMMING", "1");
             EXPECT_TRUE(held);
             io.failing = true;
             return batch.Commit() && held;
         },
         true},
    };
    for (const Failure& failure : failures) {
        for (const WriteRoad& write : writes) {
            SCOPED_TRACE(std::string(failure.name) + " / " + write.name);
            // Written anew for every pair, because the successful second run of the previous pair
            // has changed it.
            const fs::path path = Write("station.ini", kWindowsFile);
            FailingReads io(failure.road, failure.error);
            {
                // The object ends with this scope, before the file is compared, so nothing it
                // might do on destruction escapes the check.
                IniFile ini(path, io);
                EXPECT_FALSE(write.write(ini, io));
            }
            EXPECT_EQ(Read(path), kWindowsFile);
            if (write.failsByItself)
                continue;
            // The same write must succeed and change the file once reads work, which shows that
            // the refusal came from the failed read and not from the write itself.
            io.failing = false;
            IniFile ini(path, io);
            EXPECT_TRUE(write.write(ini, io)) << "written once the file reads";
            EXPECT_NE(Read(path), kWindowsFile);
        }
    }
}

} // namespace
