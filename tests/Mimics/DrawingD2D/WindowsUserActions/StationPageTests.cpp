// The demo's Station page played over the application's host, against the
// simulated server with the demo's channels and users.

#include "Mimics/DrawingD2D/WindowsUserActions/LoginLevelBinding.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "StationActionHost.h"
#include "app/ChannelWriteLog.h"
#include "connection/ChannelLineRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace StationActionTests {

using namespace Drawing;

// Each value is a button's position on the page, as PageButton and Click take it, so the order
// here has to follow the order of the buttons in Station.vemx. kButtonCount stays last: it is the
// number of buttons, 13, and SetUp checks the page against it.
enum StationButton {
    kStopHorn,
    kDayColours,
    kNightColours,
    kPulsePump,
    kLockPump,
    kSkip,
    kUnskip,
    kPrintAlarms,
    kPrintDemandLog,
    kLoginOperator,
    kLoginDialog,
    kLogout,
    kExit,
    kButtonCount
};

class StationPageTest : public StationActionHost {
protected:
    std::string ChannelFile() const override { return ZV_DEMO_DIR "/channels.txt"; }
    void SetUp() override
    {
        StationActionHost::SetUp();
        std::ifstream in(std::filesystem::path(ZV_DEMO_DIR) / "SETUP" / "MIMICS" / "Station.vemx", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        LoadPageText(text.str());
        // The last position must hold a button and the one after it none. A button added to or
        // taken from the page fails here, and a fatal failure in SetUp keeps the test body from
        // clicking shifted positions.
        ASSERT_NE(PageButton(kButtonCount - 1), nullptr);
        ASSERT_EQ(PageButton(kButtonCount), nullptr);
        // Reads away what loading may have logged, so the first comparison sees the test's own
        // clicks only.
        NewLogEntries();
    }
    // A channel without a record reads as 0.0, the value of an empty record.
    double Value(int32_t channel) { return Server(1).ChannelRecord(channel).value_or(_CHANUPDATERECORD{}).value; }
    // Tests the one status bit and ignores the others; a channel without a record counts as not
    // skipped.
    bool Skipped(int32_t channel)
    {
        const std::optional<_CHANUPDATERECORD> record = Server(1).ChannelRecord(channel);
        return record.has_value() && (record->status & kChannelStatusSkipped) != 0;
    }
    // Finds the box by what it is bound to, not by its position: the first text box directly under
    // the root whose single binding is a LoginLevelBinding. The fallback text equals no level, so
    // a missing box shows in the failed comparison.
    std::u16string LevelText()
    {
        for (const auto& child : page->Root()->GetChildren()) {
            auto* box = dynamic_cast<TextBox*>(child.Get());
            if (box != nullptr && box->GetBindingCount() == 1
                && dynamic_cast<Windows::LoginLevelBinding*>(box->GetBindingAt(0)) != nullptr)
                return std::u16string(box->GetText().View());
        }
        return u"no level box";
    }
    // Has to run before the first LevelText, and activates the binding of every box that matches,
    // without stopping at the first.
    void StartLevelBinding()
    {
        for (const auto& child : page->Root()->GetChildren()) {
            auto* box = dynamic_cast<TextBox*>(child.Get());
            if (box != nullptr && box->GetBindingCount() == 1) {
                if (auto* binding = dynamic_cast<Windows::LoginLevelBinding*>(box->GetBindingAt(0)))
                    binding->Activate();
            }
        }
    }
};

TEST_F(StationPageTest, EachButtonDoesWhatItSaysAndIsLogged)
{
    StartLevelBinding();
    EXPECT_EQ(LevelText(), u"0");
    Click(kLoginOperator);
    // Raised by hand so that the level box takes up the new login before it is read; the logout at
    // the end needs the same.
    RaiseEvent<FormulaBindingEvent>(app->GetFormulaBindingEventSource(), int64_t{0});
    EXPECT_EQ(LevelText(), u"4");
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Operator", 0, "User Logged In: Operator"}}));

    Click(kStopHorn);
    Click(kNightColours);
    Click(kDayColours);
    EXPECT_EQ(NewLogEntries(),
              (std::vector<LogLine>{{"Operator", 0, "Request Stop Horn"},
                                    {"Operator", 1, "Set Dimming Theme: NightTheme"},
                                    {"Operator", 1, "Set Dimming Theme: DayTheme"}}));

    Click(kPulsePump);
    EXPECT_EQ(Value(4101), 1.0);
    // Well past the end of the pulse, so the channel must be back at its second value.
    scheduler.AdvanceBy(3000);
    EXPECT_EQ(Value(4101), 0.0);
    Click(kLockPump);
    EXPECT_EQ(Value(4102), 30.0);
    scheduler.AdvanceBy(2000);
    // The lock writes the seconds left: 30 at the click, 28 after 2000 ms.
    EXPECT_EQ(Value(4102), 28.0);
    // Two clicks, two entries: the pulse's second write and the countdown's writes are not logged.
    EXPECT_EQ(NewLogEntries(),
              (std::vector<LogLine>{{"Operator", 0, "Pulse Channel: 4101"},
                                    {"Operator", 0, "Lock Channel: 4102 Duration: 30 Seconds"}}));

    Click(kSkip);
    EXPECT_TRUE(Skipped(4004));
    Click(kUnskip);
    EXPECT_FALSE(Skipped(4004));
    EXPECT_EQ(NewLogEntries(),
              (std::vector<LogLine>{{"Operator", 0, "Skip Channel: 4004"}, {"Operator", 0, "Unskip Channel: 4004"}}));

    Click(kPrintAlarms);
    Click(kPrintDemandLog);
    const auto requests = Server(1).PrintRequests();
    // Fatal, because the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0][0], 0);
    EXPECT_EQ(requests[1][0], 12);
    const std::vector<std::string> shown = Messages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Could not Print Page Demand Log. No Data to be printed is available");
    NewLogEntries();

    // No login dialog here: the session refuses, and the attempt is logged
    // as a refusal under the operator logged in before it.
    Click(kLoginDialog);
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Operator", 0, "User Login Refused"}}));
    // Logs in again after the refusal, so that the exit and the logout below are entries of
    // Operator.
    Click(kLoginOperator);
    NewLogEntries();
    // The program's exit, which this host does not run.
    Click(kExit);
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Operator", 0, "Zentavial Command: Exit Zentavial"}}));
    Click(kLogout);
    // The logout is still logged under the user who leaves.
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Operator", 0, "User Logged Out: Operator"}}));
    RaiseEvent<FormulaBindingEvent>(app->GetFormulaBindingEventSource(), int64_t{0});
    EXPECT_EQ(LevelText(), u"0");
}

} // namespace StationActionTests
