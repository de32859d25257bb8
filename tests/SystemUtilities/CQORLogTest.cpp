/*
 * Checks where log entries go before a folder is set, while one is set and after it is taken away.
 * The folder is state shared by the whole process, so each test sets one of its own, named after
 * the process id, and clears it with SetLogPath({}) before it reads the files back. The files are
 * joined into one string and searched for the entries.
 */
#include "SystemUtilities/CQORLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace {

TEST(CQORLogTest, EntriesGoToTheDayFileOfTheFolderOnOneLineEach)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("qorlog-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // No folder is set and no EarlyEntries object exists yet, so this entry has nowhere to go.
    CQORLog::AddLog("dropped", CQORLog::kReportError, "Test::Before");
    CQORLog::SetLogPath(folder);
    CQORLog::AddLog("Client: Lost Ping\r\nConnection", CQORLog::kReportError, "Test::Run");
    CQORLog::SetLogPath({});

    std::string content;
    // The test does not rely on the file's name, and a run over midnight may leave two day files,
    // so all of them are read.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        content += text.str();
    }
    EXPECT_EQ(content.find("dropped"), std::string::npos);
    // "\r" and "\n" each become one space, hence the two spaces after "Ping". The 0 is
    // kReportError.
    EXPECT_NE(content.find("\t0\tTest::Run\tClient: Lost Ping  Connection\n"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// A fresh station root has no Data folder when start-up names the log
// folder; the log is kept all the same.
TEST(CQORLogTest, SettingTheFolderMakesItAndItsParents)
{
    const std::filesystem::path root
        = std::filesystem::temp_directory_path() / ("qorlog-folder-test-" + std::to_string(::getpid()));
    // Removes what an earlier run may have left, so that root, Data and the log folder all have to
    // be made.
    std::filesystem::remove_all(root);
    const std::filesystem::path folder = root / "Data" / "DIAGNOSTICLOG";
    CQORLog::SetLogPath(folder);
    CQORLog::AddLog("first", CQORLog::kReportInformation, "Test::Run");
    CQORLog::SetLogPath({});

    std::string content;
    std::error_code ignored;
    // With the error code, a missing folder yields no entries instead of an exception, and the
    // test then fails at the expectation below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        content += text.str();
    }
    EXPECT_NE(content.find("\t2\tTest::Run\tfirst\n"), std::string::npos);
    std::filesystem::remove_all(root);
}

// Start-up logs before it has read where the log goes: those entries are
// kept, up to a bound, and written once the folder is known, before any
// later one; without a keeper, or once it went, they are dropped.
TEST(CQORLogTest, EntriesMadeBeforeTheFolderIsKnownAreWrittenThere)
{
    // written is the number of early entries expected in the files, and keeperGoneFirst ends the
    // keeper before the folder is set.
    struct Case {
        const char* name;
        bool kept;
        std::size_t entries;
        bool keeperGoneFirst;
        std::size_t written;
        const char* note; // empty: none
    };
    const Case cases[] = {
        {"kept", true, 3, false, 3, ""},
        {"more than are kept", true, CQORLog::kMaxEarlyEntries + 7, false, CQORLog::kMaxEarlyEntries,
         "7 entries made before the log folder was known were not kept"},
        {"the keeper gone before the folder", true, 3, true, 0, ""},
        {"no keeper", false, 3, false, 0, ""},
    };
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("qorlog-early-test-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        {
            // An optional lets a case do without the keeper or end it early. Otherwise it lives to
            // the end of the block, past SetLogPath.
            std::optional<CQORLog::EarlyEntries> keeper;
            if (c.kept)
                keeper.emplace();
            for (std::size_t i = 0; i < c.entries; ++i)
                CQORLog::AddLog("early " + std::to_string(i), CQORLog::kReportError, "Test::Before");
            if (c.keeperGoneFirst)
                keeper.reset();
            CQORLog::SetLogPath(folder);
            CQORLog::AddLog("after", CQORLog::kReportInformation, "Test::After");
        }
        // Without this the next case would start with a folder set, and its early entries would
        // not be early.
        CQORLog::SetLogPath({});

        std::string content;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            content += text.str();
        }
        std::size_t written = 0;
        std::size_t last = 0;
        for (std::size_t i = 0; i < c.entries; ++i) {
            // The line end in the searched text keeps "early 1" from being found in "early 10".
            const std::size_t at = content.find("\tTest::Before\tearly " + std::to_string(i) + "\n");
            if (at == std::string::npos)
                continue;
            // Each entry has to stand behind the one found before it, which shows that the order
            // was kept.
            EXPECT_GE(at, last) << "in their order";
            last = at;
            ++written;
        }
        EXPECT_EQ(written, c.written);
        EXPECT_GT(content.find("\tTest::After\tafter\n"), last) << content.substr(0, 400);
        if (*c.note != 0)
            EXPECT_NE(content.find(c.note), std::string::npos);
        else
            EXPECT_EQ(content.find("were not kept"), std::string::npos);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
