// The pulse and lock actions against the simulated server, with the pages'
// timers on a manual scheduler.

#include "Mimics/DrawingD2D/WindowsUserActions/ChannelPulseAction.h"
#include "Mimics/DrawingD2D/WindowsUserActions/LockChannelCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/MessageBeep.h"
#include "Mimics/DrawingD2D/WindowsUserActions/PulseAnalogChannelCA.h"
#include "Mimics/DrawingD2D/WindowsUserActions/PulseChannelCA.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "StationActionHost.h"
#include "app/ChannelWriteLog.h"
#include "connection/IoMethodTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace StationActionTests {

using namespace Drawing;
using Windows::LockChannelClickAction;
using Windows::PulseAnalogChannelClickAction;
using Windows::PulseChannelClickAction;

// Takes the place of the program's beep for as long as it lives and records the sound types
// instead. Two of them have to end in the reverse order of their making, since each puts back the
// one it found.
class RecordedBeeps final : public Windows::IMessageBeep {
public:
    RecordedBeeps() { _previous = Windows::ReplaceMessageBeep(this); }
    ~RecordedBeeps() override { Windows::ReplaceMessageBeep(_previous); }
    void Beep(uint32_t soundType) override { sounds.push_back(soundType); }
    std::vector<uint32_t> sounds;

private:
    Windows::IMessageBeep* _previous = nullptr;
};

// Runs each case with Operator logged in, the name the log comparisons expect. Time moves only
// when a test advances the scheduler, so every write can be pinned to a millisecond.
class TimedChannelActionsTest : public StationActionHost {
protected:
    void SetUp() override
    {
        StationActionHost::SetUp();
        ASSERT_TRUE(LoginAs(u"Operator", u"op"));
    }
    // Returns the values written since the last call and forgets them, so each expectation covers
    // just the step before it. The values are taken before the logs are cleared; the other way
    // round the result would be empty. A bare call serves to drop writes a test does not look at.
    std::vector<double> Writes()
    {
        std::vector<double> values = WrittenValues(Server(1));
        ClearCallLogs();
        return values;
    }
    // The cases with several buttons put one action on each, so the button's position is enough to
    // name an action.
    UserAction* FirstAction(std::size_t button = 0) { return PageButton(button)->GetClickActions().GetItem(0); }
    bool Running(std::size_t button = 0) { return FirstAction(button)->IsRunning(&window, page.get()); }
};

// Plays one click per kind of pulse through its whole course: the first value at once, nothing
// until the length is over, then the second value and nothing more. A high pulse writes 1 then 0,
// a low one 0 then 1, and the analogue one its BPValue 75 then its BRValue 20. The first two cases
// give no PulseLength and run for 1000 ms.
TEST_F(TimedChannelActionsTest, APulseWritesItsSecondValueOnePulseLengthLater)
{
    struct Case {
        const char* what;
        std::string action;
        uint32_t lengthMs;
        double first;
        double second;
    };
    const Case cases[] = {
        {"high", "<PulseChannelClickAction ChannelNumber=\"601\"/>", 1000, 1.0, 0.0},
        {"low", "<PulseChannelClickAction ChannelNumber=\"601\" PulseType=\"pulsetypelow\"/>", 1000, 0.0, 1.0},
        {"analogue",
         "<PulseAnalogChannelClickAction ChannelNumber=\"602\" PulseLength=\"500\" BPValue=\"75\" BRValue=\"20\"/>",
         500, 75.0, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions>" + c.action
                 + "</ClickActions></Button>");
        NewLogEntries();
        Click();
        EXPECT_EQ(Writes(), std::vector<double>{c.first});
        EXPECT_TRUE(Running());
        // One millisecond short of the end, 999 or 499 ms after the click, nothing may be written;
        // the next millisecond brings the second value.
        scheduler.AdvanceBy(c.lengthMs - 1);
        EXPECT_TRUE(Writes().empty());
        scheduler.AdvanceBy(1);
        EXPECT_EQ(Writes(), std::vector<double>{c.second});
        EXPECT_FALSE(Running());
        // Ten more lengths show that the timer fired once and does not repeat.
        scheduler.AdvanceBy(10 * c.lengthMs);
        EXPECT_TRUE(Writes().empty());
        const std::string channel = c.action.find("602") != std::string::npos ? "602" : "601";
        // One entry for the whole pulse: its end is not logged.
        EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Operator", 0, "Pulse Channel: " + channel}}));
        EXPECT_TRUE(Messages().empty());
    }
}

// The station lets go of everything (a server switch, the exit, the
// power-off): a pulse in progress ends with its second value at once, on
// the server that took its first; a window blocked by another ends no pulse.
TEST_F(TimedChannelActionsTest, TheStationLettingGoEndsAPulseWithItsSecondValue)
{
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><PulseChannelClickAction "
             "ChannelNumber=\"601\"/></ClickActions></Button>");
    Click();
    EXPECT_EQ(Writes(), std::vector<double>{1.0});
    // EndPresses leaves the pulse running, EndAll ends it. The two calls stand in this order
    // because nothing would be left to check after EndAll.
    app->GetHeldControls().EndPresses();
    EXPECT_TRUE(Running());
    app->GetHeldControls().EndAll();
    EXPECT_EQ(Writes(), std::vector<double>{0.0});
    EXPECT_FALSE(Running());
    // The pulse's own end, due 1000 ms after the click, must not write the second value again.
    scheduler.AdvanceBy(5000);
    EXPECT_TRUE(Writes().empty());
    EXPECT_FALSE(app->GetHeldControls().AnyHeld());
}

// The second click falls at 400 ms of a 1000 ms pulse. It writes nothing and does not move the
// end: 600 ms later, not 1000, the second value is written.
TEST_F(TimedChannelActionsTest, AClickWhileThePulseRunsOnlyBeeps)
{
    // Made before the first click, so that a beep there would be counted too.
    RecordedBeeps beeps;
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><PulseChannelClickAction "
             "ChannelNumber=\"601\"/></ClickActions></Button>");
    Click();
    scheduler.AdvanceBy(400);
    Click();
    EXPECT_EQ(beeps.sounds, std::vector<uint32_t>{0x30});
    EXPECT_EQ(Writes(), std::vector<double>{1.0});
    scheduler.AdvanceBy(600);
    EXPECT_EQ(Writes(), std::vector<double>{0.0});
    EXPECT_EQ(beeps.sounds.size(), 1u);
}

// Three actions on one button, and all three writes fail: each shows its own message, so a failed
// action does not keep the next from running.
TEST_F(TimedChannelActionsTest, AFailedFirstWriteShowsTheActionsTextAndStartsNoTimer)
{
    // The forced status makes the server refuse the write, and its text, Unspecified error, ends
    // up in each message.
    Server(1).SetForcedStatus(IoPosition::SetChannelData, E_FAIL);
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions>"
             "<PulseAnalogChannelClickAction ChannelNumber=\"602\" PulseLength=\"500\" BPValue=\"75\" BRValue=\"20\"/>"
             "<PulseChannelClickAction ChannelNumber=\"601\"/>"
             "<LockChannelClickAction ChannelNumber=\"603\" LockDuration=\"30\"/>"
             "</ClickActions></Button>");
    NewLogEntries();
    Click();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Could not write 75 to analog channel 602 (Unspecified error).",
                                        "Could not write 1 to channel 601 (Unspecified error).",
                                        "Could not write value 30 to channel 603 (Unspecified error)."}));
    // The failed presses owe their releases, held until the server takes
    // them; no pulse and no countdown runs.
    Server(1).ClearForcedStatus(IoPosition::SetChannelData);
    scheduler.AdvanceBy(1000);
    // No timer is left once the releases have been taken. The channels then hold each action's
    // final value: 20 is the BRValue of the analogue pulse, 0 the second value of the high pulse,
    // and 0 the end of the lock.
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    EXPECT_EQ(Server(1).ChannelRecord(602)->value, 20.0);
    EXPECT_EQ(Server(1).ChannelRecord(601)->value, 0.0);
    EXPECT_EQ(Server(1).ChannelRecord(603)->value, 0.0);
    // A click whose write failed leaves no entry in the log.
    EXPECT_TRUE(NewLogEntries().empty());
}

// The scheduler's final call (its end) writes the second value: no pulse stays on.
TEST_F(TimedChannelActionsTest, TheSchedulersEndMidPulseWritesTheSecondValue)
{
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><PulseChannelClickAction "
             "ChannelNumber=\"601\" PulseLength=\"5000\"/></ClickActions></Button>");
    Click();
    // Only 1000 of the 5000 ms have passed, so the second value below can come from the shutdown
    // alone.
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(Writes(), std::vector<double>{1.0});
    scheduler.Shutdown();
    EXPECT_EQ(Writes(), std::vector<double>{0.0});
    EXPECT_FALSE(Running());
}

// The second value is the one that stood at the click: a binding that changes
// the action's values mid-pulse does not leave its output on or write another.
TEST_F(TimedChannelActionsTest, ThePulseEndsWithTheSecondValueOfItsClick)
{
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><PulseChannelClickAction "
             "ChannelNumber=\"601\"/></ClickActions></Button>"
             "<Button X=\"0\" Y=\"40\" Width=\"100\" Height=\"30\"><ClickActions>"
             "<PulseAnalogChannelClickAction ChannelNumber=\"602\" BPValue=\"75\" BRValue=\"20\"/>"
             "</ClickActions></Button>");
    Click(0);
    Click(1);
    EXPECT_EQ(Writes(), (std::vector<double>{1.0, 75.0}));
    // As a low pulse the action would now end with 1, and the analogue one with its new 40. The
    // expected 0 and 20 are the values from the time of the clicks.
    static_cast<PulseChannelClickAction*>(FirstAction(0))->SetPulseType(Windows::PulseType::PulseTypeLow);
    static_cast<PulseAnalogChannelClickAction*>(FirstAction(1))->SetBRValue(40.0f);
    scheduler.AdvanceBy(1000);
    EXPECT_EQ(Writes(), (std::vector<double>{0.0, 20.0}));
}

// The program's exit ends every pulse in progress as its timer would.
TEST_F(TimedChannelActionsTest, TheProgramsExitWritesTheSecondValueOfEveryPulseInProgress)
{
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><PulseChannelClickAction "
             "ChannelNumber=\"601\" PulseLength=\"5000\"/></ClickActions></Button>"
             "<Button X=\"0\" Y=\"40\" Width=\"100\" Height=\"30\"><ClickActions>"
             "<PulseAnalogChannelClickAction ChannelNumber=\"602\" PulseLength=\"5000\" BPValue=\"75\" "
             "BRValue=\"20\"/></ClickActions></Button>");
    Click(0);
    Click(1);
    EXPECT_EQ(Writes(), (std::vector<double>{1.0, 75.0}));
    // Static, so it reaches the pulses of both buttons without the page. The expected order is
    // that of the clicks: 0 for channel 601, then 20 for 602.
    Windows::ChannelPulseAction::EndRunningPulses();
    EXPECT_EQ(Writes(), (std::vector<double>{0.0, 20.0}));
    EXPECT_FALSE(Running(0));
    EXPECT_FALSE(Running(1));
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    // Nothing is left for the timers or a second exit.
    Windows::ChannelPulseAction::EndRunningPulses();
    // Past the 5000 ms at which both pulses would have ended by themselves.
    scheduler.AdvanceBy(6000);
    EXPECT_TRUE(Writes().empty());
}

// Follows a lock from start to end: 3 at the click, then 2, 1 and 0 a second apart. The 0 ends the
// lock, takes its channel off the application's locked channels and leaves no timer behind. Only
// the click is logged.
TEST_F(TimedChannelActionsTest, ALockOfThreeSecondsCountsDownToZero)
{
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><LockChannelClickAction "
             "ChannelNumber=\"603\" LockDuration=\"3\"/></ClickActions></Button>");
    NewLogEntries();
    Click();
    EXPECT_EQ(Writes(), std::vector<double>{3.0});
    EXPECT_TRUE(Running());
    // The channel is listed as locked from the click until the 0 is written.
    EXPECT_EQ(app->GetLockedChannels().count(603), 1u);
    scheduler.AdvanceBy(3000);
    EXPECT_EQ(Writes(), (std::vector<double>{2.0, 1.0, 0.0}));
    EXPECT_FALSE(Running());
    EXPECT_EQ(app->GetLockedChannels().count(603), 0u);
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    EXPECT_EQ(NewLogEntries(), (std::vector<LogLine>{{"Operator", 0, "Lock Channel: 603 Duration: 3 Seconds"}}));
}

// After ten seconds the lock stands at 30 - 10 = 20. The second click ends it with a 0 and writes
// the full 30 again, in that order; the other way round the channel would be left at 0 while the
// new lock counts.
TEST_F(TimedChannelActionsTest, ASecondClickWritesZeroAndStartsTheLockAgain)
{
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><LockChannelClickAction "
             "ChannelNumber=\"603\" LockDuration=\"30\"/></ClickActions></Button>");
    Click();
    scheduler.AdvanceBy(10000);
    EXPECT_EQ(Writes().back(), 20.0);
    Click();
    EXPECT_EQ(Writes(), (std::vector<double>{0.0, 30.0}));
    scheduler.AdvanceBy(1000);
    // A single write in this second shows that the first countdown has stopped; two running side
    // by side would write twice.
    EXPECT_EQ(Writes(), std::vector<double>{29.0});
    EXPECT_EQ(static_cast<LockChannelClickAction*>(FirstAction())->GetCounter(), 29u);
}

// Contrast to a lock in a pop-up that closes: when the page itself stops, the lock writes its 0
// and hands nothing to the host.
TEST_F(TimedChannelActionsTest, APageThatStopsPlayingWritesZeroAtOnce)
{
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><LockChannelClickAction "
             "ChannelNumber=\"603\" LockDuration=\"30\"/></ClickActions></Button>");
    Click();
    scheduler.AdvanceBy(5000);
    // Drops the writes of the first five seconds, so that the 0 below is known to come from
    // StopPlay.
    Writes();
    page->StopPlay();
    EXPECT_EQ(Writes(), std::vector<double>{0.0});
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    EXPECT_TRUE(app->handedOver.empty());
}

// The rest of the lock must survive the pop-up: what is left goes to the host, which counts on,
// and the channel is not set to 0.
TEST_F(TimedChannelActionsTest, ALockInAFloatingFrameThatClosesHandsTheRestToTheHost)
{
    LoadPage("");
    const auto frame = MakeObject<FloatingFrame>();
    frame->SetPath(StringBuffer(platform::ToUtf16(ZV_TEST_DATA_DIR "/WindowsUserActions/LockPopup.vemx")));
    frame->LoadContent();
    RootElement* inner = frame->GetInnerRootElement();
    ASSERT_NE(inner, nullptr);
    // The pop-up file holds the lock button alone, a lock of channel 603 for 30 seconds as the
    // writes below show.
    ASSERT_EQ(inner->GetChildren().size(), 1u);
    auto* button = dynamic_cast<Button*>(inner->GetChildren()[0].Get());
    ASSERT_NE(button, nullptr);
    // The button stands in the frame's inner page, so the mouse release goes to it directly
    // instead of through Click.
    button->OnMouseUp(&window, true, 1.0f, 1.0f);
    EXPECT_EQ(Writes(), std::vector<double>{30.0});
    scheduler.AdvanceBy(5000);
    EXPECT_EQ(Writes().back(), 25.0);
    frame->ReloadFromPath(StringBuffer());
    // Channel and seconds left: 30 - 5 = 25. Nothing is written at the handover and no timer of
    // the page stays, so the channel is not counted down twice.
    EXPECT_EQ(app->handedOver, (std::vector<std::pair<int32_t, int32_t>>{{603, 25}}));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
}

// A pop-up that closed handed its lock to the host; reopened, its Lock
// pressed again counts the channel itself and the host's countdown ends:
// one countdown per channel.
TEST_F(TimedChannelActionsTest, ALockStartedAgainTakesTheChannelFromTheHostsCountdown)
{
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><LockChannelClickAction "
             "ChannelNumber=\"603\" LockDuration=\"30\"/></ClickActions></Button>");
    Click();
    // The host is told to end its countdown even though it was handed none here: the action tells
    // it at every start of a lock and need not know of an earlier one.
    EXPECT_EQ(app->endedCountdowns, std::vector<int32_t>{603});
}

// The station lets go of everything (the exit, a server switch): a page's
// lock ends with its 0, also one in a pop-up, which hands nothing over to
// a host that goes too.
TEST_F(TimedChannelActionsTest, TheStationLettingGoEndsALockWithItsZero)
{
    // Both places go through the same steps, as the outcome must not depend on where the button
    // stands.
    for (const bool inPopup : {false, true}) {
        SCOPED_TRACE(inPopup ? "in a pop-up" : "on the page");
        // In the pop-up round the page stays empty; in the other round the button's page replaces
        // this one.
        LoadPage("");
        const auto frame = MakeObject<FloatingFrame>();
        Button* button = nullptr;
        if (inPopup) {
            frame->SetPath(StringBuffer(platform::ToUtf16(ZV_TEST_DATA_DIR "/WindowsUserActions/LockPopup.vemx")));
            frame->LoadContent();
            ASSERT_NE(frame->GetInnerRootElement(), nullptr);
            button = dynamic_cast<Button*>(frame->GetInnerRootElement()->GetChildren()[0].Get());
        } else {
            LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><LockChannelClickAction "
                     "ChannelNumber=\"603\" LockDuration=\"30\"/></ClickActions></Button>");
            button = PageButton();
        }
        ASSERT_NE(button, nullptr);
        button->OnMouseUp(&window, true, 1.0f, 1.0f);
        scheduler.AdvanceBy(5000);
        EXPECT_EQ(Writes().back(), 25.0);
        // A lock goes on when only the presses end, just as a pulse does.
        app->GetHeldControls().EndPresses();
        EXPECT_TRUE(Writes().empty()) << "a lock is no press";
        app->GetHeldControls().EndAll();
        EXPECT_EQ(Writes(), std::vector<double>{0.0});
        EXPECT_TRUE(app->handedOver.empty());
        // The countdown had 25 seconds to go; silence here means that its timer went with the
        // lock.
        scheduler.AdvanceBy(5000);
        EXPECT_TRUE(Writes().empty());
        if (inPopup)
            frame->ReloadFromPath(StringBuffer());
        // In the pop-up round this follows the reload of the frame: a lock that has ended writes
        // no second 0 when its pop-up goes.
        EXPECT_TRUE(Writes().empty());
    }
}

// A lock's button is drawn running while it counts and redrawn when the lock
// ends, whatever ends it.
TEST_F(TimedChannelActionsTest, TheEndOfALockRedrawsItsButton)
{
    // Each way of ending is a function called one second into a lock of 3 seconds. That leaves 2
    // seconds, so advancing by 2000 ms runs the countdown out exactly.
    const struct {
        const char* what;
        std::function<void()> end;
    } ends[] = {
        {"its countdown ran out", [this] { scheduler.AdvanceBy(2000); }},
        {"the station let go of everything (a server switch, the exit)", [this] { app->GetHeldControls().EndAll(); }},
    };
    for (const auto& one : ends) {
        SCOPED_TRACE(one.what);
        LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><LockChannelClickAction "
                 "ChannelNumber=\"603\" LockDuration=\"3\"/></ClickActions></Button>");
        Click();
        scheduler.AdvanceBy(1000);
        ASSERT_TRUE(Running());
        // The start of the lock and its counting may redraw as well; cleared here, the list holds
        // only what the end causes.
        window.invalidations.clear();
        one.end();
        EXPECT_FALSE(Running());
        EXPECT_EQ(Writes().back(), 0.0);
        EXPECT_FALSE(window.invalidations.empty());
    }
}

// A duration of 0 is valid input: the click writes the 0 and shows no message, but no countdown
// and no timer start.
TEST_F(TimedChannelActionsTest, AZeroLockWritesZeroAndStartsNoCountdown)
{
    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><LockChannelClickAction "
             "ChannelNumber=\"603\" LockDuration=\"0\"/></ClickActions></Button>");
    Click();
    EXPECT_EQ(Writes(), std::vector<double>{0.0});
    EXPECT_FALSE(Running());
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    EXPECT_TRUE(Messages().empty());
}

// Checks what the type registry tells about the three actions, then that a copy takes over an
// action's settings but not its running state.
TEST_F(TimedChannelActionsTest, TypesCarryTheirNamesPropertiesAndCopiesHoldValuesOnly)
{
    struct Case {
        const char16_t* typeName;
        const char16_t* displayName;
        std::vector<std::u16string> properties;
    };
    const Case cases[] = {
        {u"PulseChannelClickAction", u"Pulse Channel", {u"ChannelNumber", u"PulseLength", u"PulseType"}},
        {u"PulseAnalogChannelClickAction",
         u"Pulse AnalogChannel",
         {u"ChannelNumber", u"PulseLength", u"BPValue", u"BRValue"}},
        {u"LockChannelClickAction", u"Lock Channel", {u"ChannelNumber", u"LockDuration"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.typeName));
        const std::u16string_view name(c.typeName);
        // The lookup takes the start and the end of the name, one past its last character, rather
        // than a terminated string.
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), c.displayName);
        EXPECT_EQ(type->GetBase(), &UserAction::StaticType);
        std::vector<std::u16string> names;
        for (const PropertyDescriptor* pd : type->GetDescriptors())
            names.emplace_back(pd->GetName());
        // Compares the order of the properties as well as their names, so moving a descriptor
        // fails here.
        EXPECT_EQ(names, c.properties);
    }
    EXPECT_FALSE(LockChannelClickAction::ChannelNumberPD.HasDefaultValue());
    EXPECT_TRUE(PulseChannelClickAction::ChannelNumberPD.HasDefaultValue());

    LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions><LockChannelClickAction "
             "ChannelNumber=\"603\" LockDuration=\"12\"/></ClickActions></Button>");
    Click();
    // The copy is taken while the original counts down from 12. It keeps the channel and the
    // duration, but its counter is 0 and it does not run; otherwise two actions would believe they
    // hold the same lock.
    const ObjectRef<Object> copy = FirstAction()->Clone();
    auto* lock = dynamic_cast<LockChannelClickAction*>(copy.Get());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetChannelNumber(), 603u);
    EXPECT_EQ(lock->GetLockDuration(), 12u);
    EXPECT_EQ(lock->GetCounter(), 0u);
    EXPECT_FALSE(lock->IsRunning(&window, page.get()));
    const auto pulse = MakeObject<PulseAnalogChannelClickAction>();
    pulse->SetChannelNumber(77);
    // An action's own display name adds the channel number to that of its type.
    EXPECT_EQ(std::u16string(pulse->GetDisplayName().View()), u"Pulse AnalogChannel 77");
}

} // namespace StationActionTests
