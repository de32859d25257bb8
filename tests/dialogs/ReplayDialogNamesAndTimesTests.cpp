// The replay player given names from the disk that are not UTF-8 and times
// from the server at the ends of their range.

#include "TestSupport/QtApplication.h"
#include "dialogs/CProSliderCtrl.h"
#include "dialogs/CReplayDialog.h"
#include "dialogs/IReplayServer.h"
#include "dialogs/ReplayFakes.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ReplayNamesTest {
namespace {

// Answers the times it is given and keeps the files it was asked to load.
class TimesServer final : public IReplayServer {
public:
    bool ForceCommand(int32_t, int32_t) override { return true; }
    bool SetReplayServerSingleFile(std::u16string_view path) override
    {
        // The view is valid only during the call, so the path is copied into a string.
        files.emplace_back(path);
        return true;
    }
    bool SetReplayTime(int32_t item, int64_t value) override
    {
        times.emplace_back(item, value);
        return true;
    }
    bool GetReplayTime(int32_t item, int64_t& value, int32_t& bias) override
    {
        // Item 0 is the file's start and item 1 its end; any other item, such as the interval,
        // answers 500.
        value = item == 0 ? first : item == 1 ? last : 500;
        bias = 0;
        return true;
    }
    bool RefreshServerDetails(IoServerDetails& out) override
    {
        out = details;
        return true;
    }
    bool GetGroupLogPath(int32_t, std::u16string&) override { return false; }

    int64_t first = 1704067200000;
    int64_t last = 1704067200000 + 60000;
    IoServerDetails details{};
    std::vector<std::u16string> files;
    std::vector<std::pair<int32_t, int64_t>> times;
};

class NamedPlayer : public CReplayDialog {
public:
    using CReplayDialog::CReplayDialog;
    std::u16string chosen;

protected:
    bool ChooseLogFile(const std::filesystem::path& folder, std::filesystem::path& file) override
    {
        // Answers in place of the file dialog. An empty name returns false, as a cancelled dialog
        // does.
        file = folder / std::filesystem::path(chosen);
        return !chosen.empty();
    }
};

class ReplayNamesAndTimesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(dir.isValid());
        root = std::filesystem::path(dir.path().toStdString());
    }
    // Called by the tests once the folder, files and server times are ready, not by SetUp, because
    // they differ per test.
    void Make()
    {
        player = std::make_unique<NamedPlayer>(nullptr, server, station);
        player->chosen = u"GMT_A.QOR";
    }
    void Click(int id) { QTest::mouseClick(player->Button(id), Qt::LeftButton); }

    QTemporaryDir dir;
    std::filesystem::path root;
    TimesServer server;
    FakeReplayStation station;
    // Declared last, so it is destroyed before the server and station it refers to.
    std::unique_ptr<NamedPlayer> player;
};

TEST_F(ReplayNamesAndTimesTest, NamesThatAreNotUtf8AreListedWithReplacementCharacters)
{
    // The station's own folder is named in Latin-1 too; the server does not
    // name one, so the player looks there.
    station.folder = root / std::string("st\xb8tion");
    const std::filesystem::path replay = station.folder / "REPLAYLOG";
    std::filesystem::create_directories(replay);
    // A lone \xb8 is a continuation byte, and \xff and \xfe never occur in UTF-8, so each of the
    // three becomes one U+FFFD: the names show one and two of them.
    for (const std::string name : {"GMT_A.QOR", "GMT_\xb8.QOR", "GMT_\xff\xfe.QOR"})
        std::ofstream(replay / name) << "log";
    Make();
    Click(CReplayDialog::kOpen);
    // The folder is compared as a path: its \xb8 byte has to survive, or the files could not be
    // found.
    EXPECT_EQ(player->LocalFolder(), replay);
    EXPECT_EQ(player->FileList(),
              (std::vector<std::u16string>{u"GMT_A.QOR", u"GMT_\uFFFD.QOR", u"GMT_\uFFFD\uFFFD.QOR"}));
    Click(CReplayDialog::kNext);
    EXPECT_EQ(player->FileName(), u"GMT_\uFFFD.QOR");
    ASSERT_FALSE(server.files.empty());
    const std::u16string loaded = u"\\GMT_\uFFFD.QOR";
    // Without this check the subtraction below could wrap around, and substr would throw.
    ASSERT_GE(server.files.back().size(), loaded.size());
    EXPECT_EQ(server.files.back().substr(server.files.back().size() - loaded.size()), loaded);
    EXPECT_EQ(player->Label(CReplayDialog::kFileLabel)->text(), QString::fromUtf16(u"GMT_\uFFFD.QOR"));
}

TEST_F(ReplayNamesAndTimesTest, ExtremeServerTimesAreKeptWithinTheCalendar)
{
    station.folder = root;
    std::filesystem::create_directories(root / "REPLAYLOG");
    std::ofstream(root / "REPLAYLOG" / "GMT_A.QOR") << "log";
    struct Case {
        int64_t first;
        int64_t last;
        int32_t maximum;
    };
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // A start before 1970 is no start; an end before the start is the start.
    const Case cases[] = {
        {1704067200000, kMax, std::numeric_limits<int32_t>::max()},
        {kMin, kMax, 1000},
        {-1, kMax, 1000},
        {kMax, kMin, 0},
        {kMax - 1, kMax, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        server.first = c.first;
        server.last = c.last;
        Make();
        Click(CReplayDialog::kOpen);
        // The time line counts half seconds. Even ended at the last moment of the year 9999, the
        // first case has about 503 billion of them, so the maximum stops at the largest int32_t. A
        // negative start gives 1000 whatever the end, and an end before the start, or one
        // millisecond after it, gives 0.
        EXPECT_EQ(player->TimeLine()->maximum(), c.maximum);
        // The clock anywhere, the slider dragged to its end: nothing overflows.
        server.details.replayFlag = 1;
        server.details.fileLoaded = 1;
        // Zero, the last millisecond of the year 9999, the first value beyond int64_t, and all
        // bits set, which would be -1 if read as signed.
        for (const uint64_t clock : {uint64_t{0}, uint64_t{253402300799999}, uint64_t{1} << 63, ~uint64_t{0}}) {
            server.details.replayClock = clock;
            player->OnTimer();
        }
        player->OnTimeLine(player->TimeLine()->maximum());
        ASSERT_FALSE(server.times.empty());
        EXPECT_GE(server.times.back().second, 0);
        EXPECT_LE(server.times.back().second, int64_t{253402300799999});
        // make_unique builds the new player before the assignment drops the old one, so the old
        // one is removed here first and two never share the server.
        player.reset();
    }
}

} // namespace
} // namespace ReplayNamesTest
