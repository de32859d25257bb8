// An older page too large to read, shown by its number from the service
// console: the refusal goes to the diagnostic log, the operator is told, and
// the program goes on; once the file is mended the page reads again.

#include "Loox/LxGraph.h"
#include "SystemUtilities/CQORLog.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "frame/CMainFrame.h"
#include "frame/commands/FrameCommands.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorSuite.h"

#include <QPointer>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace OlderPageErrors {
namespace {

using namespace OperatorDriver;
namespace fs = std::filesystem;

constexpr int kPageWaitMs = 60000;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TodaysLog()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return ReadAll(CQORLog::FileForDay(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday));
}

CDebug* Console()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->Commands().DebugConsole() : nullptr;
}

void Command(CDebug& console, const QString& line)
{
    QTest::keyClicks(&console.Edit(), line);
    QTest::keyClick(&console.Edit(), Qt::Key_Return);
    Settle(100);
}

bool MetCorrupted(std::vector<Met>& met)
{
    const std::vector<Met> more = TakeMet();
    met.insert(met.end(), more.begin(), more.end());
    return std::any_of(met.begin(), met.end(),
                       [](const Met& one) { return one.text.contains(QStringLiteral("file found corrupted")); });
}

TEST(OperatorSuite, AnOlderPageOverTheSizeCapIsLoggedShownAndReadAgainOnceMended)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }));
    const fs::path page = OperatorRun::Station().Root() / "SETUP" / "MIMICS" / "Misc.lxp";
    const std::string original = ReadAll(page);
    ASSERT_FALSE(original.empty());
    {
        std::string big = original;
        big.resize(LxGraph::kMaxFileBytes + 1, ' ');
        std::ofstream(page, std::ios::binary | std::ios::trunc) << big;
    }
    fs::last_write_time(page, fs::file_time_type::clock::now() + std::chrono::seconds(5));
    TakeMet();

    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    ASSERT_TRUE(WaitFor([] { return Console() != nullptr && Console()->isVisible(); }));
    QPointer<CDebug> console = Console();
    Command(*console, QStringLiteral("MPG 22"));
    std::vector<Met> met;
    EXPECT_TRUE(WaitFor([&] { return MetCorrupted(met); }, kPageWaitMs));
    const std::string log = TodaysLog();
    EXPECT_NE(log.find("file found corrupted :" + page.string() + ": larger than "), std::string::npos) << log;

    // Mended, the page reads again when asked for.
    std::ofstream(page, std::ios::binary | std::ios::trunc) << original;
    fs::last_write_time(page, fs::file_time_type::clock::now() + std::chrono::seconds(10));
    met.clear();
    Command(*console, QStringLiteral("MPG 22"));
    EXPECT_TRUE(WaitFor([] { return !ActiveOlderPageTexts().empty(); }, kPageWaitMs));
    EXPECT_FALSE(MetCorrupted(met));
    // Back where the other cases start.
    Command(*console, QStringLiteral("MPG 1"));
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return console.isNull(); }));
    TakeMet();
}

} // namespace
} // namespace OlderPageErrors
