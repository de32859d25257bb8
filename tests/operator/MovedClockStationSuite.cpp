// The run of the demo station under a moved clock: the whole suite runs
// under the preloaded libfaketime (OperatorSuiteMain, --moved-clock), the
// wall clock 400 days ahead, and a step moves it back while the
// program runs, as a PC's clock is set under it. How long the window took
// is read on the kernel's own clock.

#include "TestSupport/MovedClock.h"
#include "frame/CMainFrame.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"

#include <QApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace MovedClockStationSteps {
namespace {

using namespace OperatorDriver;
using namespace std::chrono_literals;

// With slack for a loaded machine: a window that waits on the network
// waits a second, or the length of a clock step, or for good.
constexpr std::chrono::milliseconds kAnswerLimit = 2000ms;

// Until done or the limit passed on the kernel's clock: the event loop's
// own timers are on the moved clock.
bool AnswersWithin(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const std::chrono::milliseconds start = movedclock::RealNow();
    while (!done()) {
        if (movedclock::RealNow() - start > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A key goes to the window, its page changes, and an event posted after it
// is run: the window answers.
std::chrono::milliseconds PageAndProbe(int key, const std::string& from)
{
    const std::chrono::milliseconds start = movedclock::RealNow();
    TypeKey(key);
    if (!AnswersWithin([&] { return ActivePageFile() != from && !ActivePageFile().empty(); }, kAnswerLimit))
        return movedclock::RealNow() - start;
    bool probed = false;
    QMetaObject::invokeMethod(
        qApp, [&probed] { probed = true; }, Qt::QueuedConnection);
    AnswersWithin([&] { return probed; }, kAnswerLimit);
    return movedclock::RealNow() - start;
}

// The Navigation page's chat list reads a messaging server that takes the
// connection and never answers, and the wall clock steps back while it
// waits: Page Down from it and back with Page Up, Page Up from it and back
// with Page Down, a few times, each change shown and the window answering
// at once, the program running on. Leaving the chat page holds the window
// no longer than leaving its neighbour, which has no chat list: the window
// once joined the chat reader through its second-long channel waits.
TEST(MovedClockStation, PagingOnFromTheNavigationPageWithASilentChatServerAnswersAtOnce)
{
    ASSERT_TRUE(movedclock::InMovedRun()) << "the run is not under the moved clock";
    std::string error;
    ASSERT_TRUE(OperatorRun::Station().SilenceChatServer(error)) << error;
    ASSERT_TRUE(ShowPageThroughStatusBar("Navigation.vemx")) << ActivePageFile();
    constexpr std::chrono::milliseconds kPageSlack = 500ms;
    for (int round = 1; round <= 3; ++round) {
        for (const auto& [away, back] :
             {std::pair{Qt::Key_PageDown, Qt::Key_PageUp}, {Qt::Key_PageUp, Qt::Key_PageDown}}) {
            // The chat list is well into a wait on its channel by then.
            Settle(1100);
            movedclock::StepBack(std::chrono::minutes(10 * round));
            const std::chrono::milliseconds left = PageAndProbe(away, "Navigation.vemx");
            const std::string neighbour = ActivePageFile();
            ASSERT_NE(neighbour, "Navigation.vemx")
                << "round " << round << ": the key did not leave the page in " << left.count() << " ms";
            ASSERT_NE(MainFrame(), nullptr) << "the program ended leaving the Navigation page";
            Settle(1100);
            const std::chrono::milliseconds returned = PageAndProbe(back, neighbour);
            ASSERT_EQ(ActivePageFile(), "Navigation.vemx") << "round " << round << ": back from " << neighbour;
            std::printf("round %d: Navigation.vemx -> %s in %lld ms, back in %lld ms\n", round, neighbour.c_str(),
                        static_cast<long long>(left.count()), static_cast<long long>(returned.count()));
            EXPECT_LT(left, kAnswerLimit) << "round " << round << ": leaving the Navigation page for " << neighbour
                                          << " held the window " << left.count() << " ms";
            EXPECT_LT(returned, kAnswerLimit)
                << "round " << round << ": leaving " << neighbour << " held the window " << returned.count() << " ms";
            EXPECT_LT(left, returned + kPageSlack)
                << "round " << round << ": leaving the Navigation page for " << neighbour << " held the window "
                << left.count() << " ms, leaving " << neighbour << " " << returned.count() << " ms";
        }
    }
    ASSERT_NE(MainFrame(), nullptr) << "the program did not run on";
    EXPECT_TRUE(AnswersWithin([] { return MainFrame()->isVisible(); }, kAnswerLimit));
}

} // namespace
} // namespace MovedClockStationSteps
