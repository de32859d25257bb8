/*
 * Drives pick action dialogs as an operator would and checks what reaches the channels of a
 * simulated server. A test starts the server with templates, builds a dialog, gives its variables
 * their channel numbers and then opens it; the numbers come before Open because opening reads the
 * channels. Clicks, keys and focus changes then go to the real widgets, while timers are fired by
 * calling OnTimer directly, so no test waits for time to pass. The results are read from the
 * channel values, the view's list of removed items, the fake choosers and the dialog's own state.
 */
#include "MimicServer/PickActionDialogFixture.h"

#include "MimicServer/CFooButton.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "connection/IoMethodTable.h"
#include "dialogs/CDlgMsgBox.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <functional>
#include <limits>

namespace {

// Channel numbers on the simulated server. The tests bind them to whatever they need, so the names
// do not fix the use: kSpeed also carries a combo box index and a pre-warning flag, and kPosition
// a colour and a confirmation flag.
constexpr int32_t kDigital = 2001;
constexpr int32_t kSetPoint = 2002; // starts at 10
constexpr int32_t kSpeed = 2003;    // starts at 0
constexpr int32_t kPosition = 2004;

class CPickActionDlgTest : public PickActionDialogFixture {
protected:
    void SetUp() override
    {
        // The base class sets up first, so the refresh time given here is the one that stays.
        PickActionDialogFixture::SetUp();
        settings.refreshTime = 500;
    }

    // The cast is unchecked: pass ids from the edit pool, which starts at 60, and call this while
    // a dialog exists.
    QLineEdit* Edit(int id) { return static_cast<QLineEdit*>(dialog->Control(id)); }
    QAbstractButton* Button(const std::u16string& key)
    {
        // Goes through the variable's control id, so a test can name a button by its template key.
        // The key must belong to a button.
        return static_cast<QAbstractButton*>(dialog->Control(Var(key).controlId));
    }
    // The press also moves the focus to a widget that accepts it, which is how the tests make an
    // edit lose the focus.
    void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void Click(const std::u16string& key) { Click(Button(key)); }
    void TypeInto(int id, const QString& text)
    {
        Click(Edit(id));
        // Selects the old text, so that the first key typed replaces it.
        QTest::keyClick(Edit(id), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Edit(id), text);
    }
    void Ticks(int timer, int count)
    {
        // A tick may close and delete the dialog, so the pointer is checked again before each
        // further one.
        for (int i = 0; i < count && !dialog.isNull(); ++i)
            dialog->OnTimer(timer);
    }
    // The pump's dialog open, the speed at 0 and its JOG on the speed
    // channel pressed; null when the dialog was not built.
    QAbstractButton* PressTheJog()
    {
        SetValue(kSpeed, 0);
        if (!Build(u"PUMP START"))
            return nullptr;
        // Replaces the template's channel before Open, so that the press writes to kSpeed.
        Var(u"JOG").channelNumber = kSpeed;
        Open();
        QAbstractButton* jog = Button(u"JOG");
        // Presses without releasing: the caller decides how the press ends.
        QTest::mousePress(jog, Qt::LeftButton);
        return jog;
    }
};

TEST_F(CPickActionDlgTest, KeypadTypesIntoTheEditAndTheValueIsWrittenBehind)
{
    StartWithTemplates();
    ASSERT_TRUE(Build(u"KEYPAD SETPOINT"));
    Var(u"SETPOINT").channelNumber = kSetPoint;
    Var(u"SPEED").channelNumber = kSpeed;
    Open();
    // The number of decimals belongs to the edit: the set point shows one and the speed two.
    EXPECT_EQ(Edit(60)->text(), QStringLiteral("10.0"));
    EXPECT_EQ(Edit(61)->text(), QStringLiteral("0.00"));

    // The keypad types into the edit that had the focus last, so the edit is clicked first.
    Click(Edit(60));
    Click(u"CLEAR");
    EXPECT_TRUE(Edit(60)->text().isEmpty());
    // The second decimal point is dropped, so five keys give the four characters 12.5.
    for (const char16_t* key : {u"K1", u"K2", u"KPOINT", u"KPOINT", u"K5"})
        Click(key);
    EXPECT_EQ(Edit(60)->text(), QStringLiteral("12.5"));
    // The minus key toggles the sign: the first press gives -12.5 and the next one takes the sign
    // away again.
    Click(u"KMINUS");
    EXPECT_EQ(Edit(60)->text(), QStringLiteral("-12.5"));
    Click(u"KMINUS");
    Click(u"KBACK");
    EXPECT_EQ(Edit(60)->text(), QStringLiteral("12."));
    // Brings the text back to 12.5. Pressing keypad buttons must not count as leaving the edit,
    // since the channel still holds 10 after two ticks below.
    Click(u"K5");

    // About 750 ms after the last change: the third tick of 250 ms writes.
    Ticks(CPickActionDlg::kTimerWriteBehind, 2);
    EXPECT_DOUBLE_EQ(Value(kSetPoint), 10);
    Ticks(CPickActionDlg::kTimerWriteBehind, 1);
    EXPECT_DOUBLE_EQ(Value(kSetPoint), 12.5);
}

TEST_F(CPickActionDlgTest, TypingIsFilteredAndLeavingTheEditWritesAtOnce)
{
    StartWithTemplates();
    ASSERT_TRUE(Build(u"KEYPAD SETPOINT"));
    Var(u"SETPOINT").channelNumber = kSetPoint;
    Var(u"SPEED").channelNumber = kSpeed;
    Open();
    struct Case {
        const char* typed;
        const char* shown;
        double written;
    };
    // A second minus cancels the first, which leaves the edit empty. A second decimal point, a
    // letter and a blank are dropped while the characters after them are kept, so "1.2.3" becomes
    // 1.23.
    const Case cases[] = {{"--", "", 0}, {"1.2.3", "1.23", 1.23}, {"-4x5", "-45", -45}, {"7 5", "75", 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeInto(61, QString::fromLatin1(c.typed));
        EXPECT_EQ(Edit(61)->text(), QString::fromLatin1(c.shown));
        // Moving to the other edit takes the focus from 61 and writes its value; no write-behind
        // tick is fired here.
        Click(Edit(60));
        EXPECT_DOUBLE_EQ(Value(kSpeed), c.written);
    }
}

TEST_F(CPickActionDlgTest, OkRunsTheBoundVariablesOnly)
{
    StartWithTemplates();
    ASSERT_TRUE(Build(u"KEYPAD SETPOINT"));
    Var(u"SETPOINT").channelNumber = kSetPoint;
    Var(u"SPEED").channelNumber = kSpeed;
    // Binds the speed alone. The set point has a channel number but no binding, and that is the
    // difference this test is about.
    dialog->BindChannel(kSpeed, 61);
    Open();
    Click(Edit(61));
    // Puts values straight into both variables, so that a write of the wrong one would show as 99
    // on the set point channel.
    Var(u"SETPOINT").value = 99;
    Var(u"SPEED").value = 7;
    Click(dialog->Control(CPickActionDlg::kIdOk));
    EXPECT_DOUBLE_EQ(Value(kSpeed), 7);
    EXPECT_DOUBLE_EQ(Value(kSetPoint), 10);
    EXPECT_TRUE(Closed());
    // Closing takes the dialog's item off the view exactly once.
    EXPECT_EQ(view.removed, std::vector<std::u16string>{u"PB:PUMP1"});
}

// A channel whose read failed when the dialog opened shows marks, and its
// variable writes nothing, whichever way the dialog runs it, until the
// operator enters a value.
TEST_F(CPickActionDlgTest, AChannelNotReadIsNotWrittenBack)
{
    struct Road {
        const char* name;
        const char16_t* dialogName;
        std::function<void()> bind;
        std::function<void()> act;
    };
    // Both variables are bound as well as numbered, so OK would run both of them if they had been
    // read. The lambda looks the variables up when it is called, which must be after Build.
    const auto bindKeypad = [this] {
        Var(u"SETPOINT").channelNumber = kSetPoint;
        Var(u"SPEED").channelNumber = kSpeed;
        dialog->BindChannel(kSetPoint, 60);
        dialog->BindChannel(kSpeed, 61);
    };
    const Road roads[] = {
        {"focus leaves an unread edit", u"KEYPAD SETPOINT", bindKeypad,
         [this] {
             Click(Edit(61));
             Click(Edit(60));
             Click(Edit(61));
         }},
        {"OK", u"KEYPAD SETPOINT", bindKeypad, [this] { Click(dialog->Control(CPickActionDlg::kIdOk)); }},
        {"refresh reads fail too", u"KEYPAD SETPOINT", bindKeypad,
         [this] {
             // The failure is switched on again for two refresh ticks: another failed read must
             // not make the old values count as read.
             Server(1).SetForcedStatus(IoPosition::UpdateChannelData, 5, IoServerSimulator::ForcedMode::AfterApplying);
             Ticks(CPickActionDlg::kTimerRefresh, 2);
             Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);
             Click(Edit(61));
             Click(Edit(60));
             Click(dialog->Control(CPickActionDlg::kIdOk));
         }},
        {"OK with an unread check box", u"MODES", [this] { Var(u"ENABLED").channelNumber = kDigital; },
         [this] { Click(dialog->Control(CPickActionDlg::kIdOk)); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Starts over for each road, so the set point is back at 10 and no earlier dialog is left.
        Restart();
        StartWithTemplates();
        // The values are not 0, so a variable that wrongly wrote its empty value would be noticed.
        SetValue(kDigital, 1);
        SetValue(kSpeed, 5);
        ASSERT_TRUE(Build(road.dialogName));
        road.bind();
        // Reads fail while the dialog opens and work again straight afterwards. A value that stays
        // unchanged is then due to the dialog holding back and not to a failing server.
        Server(1).SetForcedStatus(IoPosition::UpdateChannelData, 5, IoServerSimulator::ForcedMode::AfterApplying);
        Open();
        Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);
        road.act();
        EXPECT_DOUBLE_EQ(Value(kSetPoint), 10);
        EXPECT_DOUBLE_EQ(Value(kSpeed), 5);
        EXPECT_DOUBLE_EQ(Value(kDigital), 1);
    }
    // A value the operator enters is written.
    Restart();
    StartWithTemplates();
    ASSERT_TRUE(Build(u"KEYPAD SETPOINT"));
    bindKeypad();
    Server(1).SetForcedStatus(IoPosition::UpdateChannelData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    Open();
    EXPECT_EQ(Edit(61)->text(), QStringLiteral("*****"));
    Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);
    // Typing into the speed frees that variable alone: 7 is written, while the unread set point
    // keeps its 10.
    TypeInto(61, QStringLiteral("7"));
    Click(Edit(60));
    EXPECT_DOUBLE_EQ(Value(kSpeed), 7);
    EXPECT_DOUBLE_EQ(Value(kSetPoint), 10);
}

// A combo box of option 0 (written when left) or of none (written on OK)
// shows its channel's item, not the one its caption selects, and writes that
// back; while its channel is unread it is blank and writes nothing.
TEST_F(CPickActionDlgTest, AComboBoxShowsAndWritesItsChannel)
{
    // The item has no option line, and its caption selects index 1, "Slow". With the channel at 2
    // the box must show index 2, "Fast", so the two sources cannot be confused.
    const std::string steps
        = "\n[pick template 41]\nname = STEPS\n"
          "item = 1\nkind = 5\nplace = 10 10 100 20\ncaption = 1\nvalue = Off@Slow@Fast\nkey = STEP\n"
          "item = 2\nkind = 1\nplace = 10 160 60 24\ncaption = OK\nkey = CONFIRM\n";
    struct Case {
        const char* name;
        const char16_t* dialogName;
        const char16_t* key;
        bool readFails;
        int shown;
    };
    // A shown index of -1 means that nothing is selected, which is the blank state of an unread
    // box.
    const Case cases[] = {
        {"option 0", u"MODES", u"SPEEDSTEP", false, 2},
        {"no option", u"STEPS", u"STEP", false, 2},
        {"option 0 unread", u"MODES", u"SPEEDSTEP", true, -1},
        {"no option unread", u"STEPS", u"STEP", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartWithTemplates(steps);
        SetValue(kSpeed, 2);
        ASSERT_TRUE(Build(c.dialogName));
        Var(c.key).channelNumber = kSpeed;
        if (c.readFails)
            Server(1).SetForcedStatus(IoPosition::UpdateChannelData, 5, IoServerSimulator::ForcedMode::AfterApplying);
        Open();
        // Reads and writes work from here on, so an unread box that wrote its -1 would change the
        // channel.
        Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);
        auto* combo = static_cast<QComboBox*>(dialog->Control(Var(c.key).controlId));
        EXPECT_EQ(combo->currentIndex(), c.shown);
        // The box must really have the focus first, or moving to OK would not count as leaving it.
        combo->setFocus();
        ASSERT_TRUE(combo->hasFocus());
        dialog->Control(CPickActionDlg::kIdOk)->setFocus();
        // In the read cases 2 is written back over 2; in the unread cases the 2 is untouched.
        // Either way the channel must not move.
        EXPECT_DOUBLE_EQ(Value(kSpeed), 2) << "left";
        Click(dialog->Control(CPickActionDlg::kIdOk));
        EXPECT_DOUBLE_EQ(Value(kSpeed), 2) << "OK";
    }
}

TEST_F(CPickActionDlgTest, APositionOutsideItsRangeIsRefused)
{
    StartWithTemplates();
    ASSERT_TRUE(Build(u"SET LATITUDE"));
    Var(u"LAT").channelNumber = kPosition;
    Open();
    EXPECT_EQ(Edit(102)->text(), QStringLiteral("0"));
    TypeInto(102, QStringLiteral("90"));
    Click(Edit(104));
    // Leaving the degrees with 90 raises the message and puts the former text, 0, back into the
    // edit.
    EXPECT_EQ(choosers.messages, std::vector<std::u16string>{u"Value should be between 0 and 89."});
    EXPECT_EQ(Edit(102)->text(), QStringLiteral("0"));
    TypeInto(102, QStringLiteral("89"));
    Click(Edit(104));
    // Still the one message from before: 89 is the upper limit and is itself accepted.
    EXPECT_EQ(choosers.messages.size(), 1u);
    EXPECT_EQ(Edit(102)->text(), QStringLiteral("89"));
}

TEST_F(CPickActionDlgTest, PositionsAreShownReadAndWritten)
{
    StartWithTemplates();
    ASSERT_TRUE(Build(u"SET LATITUDE"));
    // Both composites share one channel: LAT has degrees and minutes, LATSEC degrees, minutes and
    // seconds.
    Var(u"LAT").channelNumber = kPosition;
    Var(u"LATSEC").channelNumber = kPosition;
    auto* first = static_cast<QComboBox*>(dialog->Control(CPickActionDlg::kFirstCombo));
    auto* second = static_cast<QComboBox*>(dialog->Control(CPickActionDlg::kFirstCombo + 1));

    // A position is degrees * 10000 + minutes * 100, negative for the second hemisphere. So
    // -523050 is 52 degrees and 30.50 minutes S; with seconds the same half minute shows as 30.
    dialog->ShowPosition(-523050, 102);
    EXPECT_EQ(Edit(102)->text(), QStringLiteral("52"));
    EXPECT_EQ(Edit(104)->text(), QStringLiteral("30.50000"));
    EXPECT_EQ(first->currentText(), QStringLiteral("S"));
    dialog->ShowPosition(523050, 106);
    EXPECT_EQ(Edit(106)->text(), QStringLiteral("52"));
    EXPECT_EQ(Edit(108)->text(), QStringLiteral("30"));
    EXPECT_EQ(Edit(110)->text(), QStringLiteral("30.000"));
    EXPECT_EQ(second->currentText(), QStringLiteral("N"));

    struct Case {
        const char* degrees;
        const char* minutes;
        const char* seconds;
        int hemisphere;
        double first;
        double second;
    };
    // In the second row 7 seconds are 7 / 60 of a minute, so the value is -(523000 + 11.67), about
    // -523011.67, while the composite without seconds gives -523000. Empty minutes and seconds
    // count as 0.
    const Case cases[] = {
        {"52", "30.5", "30", 0, 523050, 523050},
        {"52", "30", "7", 1, -523000, -(523000 + 7.0 / 60 * 100)},
        {"52", "", "", 0, 520000, 520000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        Edit(102)->setText(QString::fromLatin1(c.degrees));
        Edit(104)->setText(QString::fromLatin1(c.minutes));
        Edit(106)->setText(QString::fromLatin1(c.degrees));
        // The minutes of a composite with seconds are whole, so "30.5" is cut to "30" and the 30
        // seconds supply the missing half.
        Edit(108)->setText(QString::fromLatin1(c.minutes).left(2));
        Edit(110)->setText(QString::fromLatin1(c.seconds));
        first->setCurrentIndex(c.hemisphere);
        second->setCurrentIndex(c.hemisphere);
        EXPECT_NEAR(dialog->ReadPosition(0), c.first, 1e-6);
        // ReadPosition takes an index and not a control id: 0 reads LAT and 2 reads LATSEC.
        EXPECT_NEAR(dialog->ReadPosition(2), c.second, 1e-6);
    }

    Open();
    // Shown after Open, because opening fills the edits from the channel. Both composites get the
    // same position, so the channel ends at 523050 whichever of them is written last.
    dialog->ShowPosition(523050, 102);
    dialog->ShowPosition(523050, 106);
    Click(dialog->Control(CPickActionDlg::kIdOk));
    EXPECT_NEAR(Value(kPosition), 523050, 1e-6);
    EXPECT_TRUE(Closed());
}

TEST_F(CPickActionDlgTest, PositionsBeyondIntAreShownAsRefusedAndNotWritten)
{
    StartWithTemplates();
    ASSERT_TRUE(Build(u"SET LATITUDE"));
    Var(u"LAT").channelNumber = kPosition;
    Var(u"LATSEC").channelNumber = kPosition;
    auto* first = static_cast<QComboBox*>(dialog->Control(CPickActionDlg::kFirstCombo));
    // The unread marks, as far as the edit's length lets them in.
    const auto Marks
        = [](const QString& text) { return !text.isEmpty() && text.count(QLatin1Char('*')) == text.size(); };
    // The degrees are the value divided by 10000 and must fit an int: 2.15e13 gives 2150000000,
    // just above 2147483647, while the 2.14e13 further down gives 2140000000 and fits.
    const double kRefused[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               2.15e13,
                               -2.15e13,
                               1e300};
    for (const double value : kRefused) {
        SCOPED_TRACE(value);
        // Shows a valid southern position first, so the checks can tell that a refused value
        // clears the minutes but leaves the hemisphere at S.
        dialog->ShowPosition(-523050, 102);
        dialog->ShowPosition(value, 102);
        EXPECT_TRUE(Marks(Edit(102)->text())) << Edit(102)->text().toStdString();
        EXPECT_EQ(Edit(104)->text(), QString());
        EXPECT_EQ(first->currentText(), QStringLiteral("S"));
        dialog->ShowPosition(value, 106);
        EXPECT_TRUE(Marks(Edit(106)->text())) << Edit(106)->text().toStdString();
        EXPECT_EQ(Edit(108)->text(), QString());
        EXPECT_EQ(Edit(110)->text(), QString());
    }
    // The largest value that still fits is shown (as far as the edit holds it).
    Edit(102)->setMaxLength(20);
    dialog->ShowPosition(2.14e13, 102);
    EXPECT_EQ(Edit(102)->text(), QStringLiteral("2140000000"));
    EXPECT_EQ(Edit(104)->text(), QStringLiteral("00.00000"));
    // Degrees typed beyond int read as nothing rather than being cast.
    Edit(102)->setText(QStringLiteral("1e30"));
    Edit(104)->setText(QStringLiteral("30"));
    // The degrees count as 0, which leaves 30 minutes * 100 = 3000. The sign is positive because
    // the last position shown was a northern one.
    EXPECT_NEAR(dialog->ReadPosition(0), 3000, 1e-6);

    // A channel holding such a value opens showing the marks, and OK does
    // not write them back as 0.
    SetValue(kPosition, 3e13);
    Open();
    EXPECT_TRUE(Marks(Edit(102)->text()));
    EXPECT_TRUE(Marks(Edit(106)->text()));
    Click(dialog->Control(CPickActionDlg::kIdOk));
    // The marks make the variables count as unread, so OK leaves 3e13 in the channel.
    EXPECT_DOUBLE_EQ(Value(kPosition), 3e13);
}

TEST_F(CPickActionDlgTest, ConfirmationAndPreWarningBoxesGuardTheAction)
{
    StartWithTemplates();
    struct Case {
        const char* name;
        double preWarning;
        double confirmation;
        bool answerYes;
        double written;
        bool closed;
    };
    // The two refusals end differently: refusing the confirmation returns to the open dialog,
    // refusing the pre-warning closes it. Neither writes anything.
    const Case cases[] = {
        {"confirmed", 0, 1, true, 1, true},
        {"refused", 0, 1, false, 0, false},
        {"no confirmation needed", 0, 0, true, 1, true},
        {"pre-warning refused", 1, 0, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one server, so the channels and the list of removed items are reset
        // before every build.
        SetValue(kDigital, 0);
        SetValue(kSpeed, c.preWarning);
        SetValue(kPosition, c.confirmation);
        view.removed.clear();
        ASSERT_TRUE(Build(u"PUMP START"));
        Var(u"START").channelNumber = kDigital;
        Var(u"CONFIRM_1").channelNumber = kPosition;
        Var(u"PREWARNING").channelNumber = kSpeed;
        Open();
        // A pre-warning channel that is not 0 brings up its box during Open, before any button is
        // clicked; the confirmation box waits for the click on START.
        if (c.preWarning != 0) {
            ASSERT_NE(dialog->MessageBox(), nullptr);
            EXPECT_EQ(dialog->MessageBox()->Control(CDlgMsgBox::kLine1Control)->text(),
                      QStringLiteral("The pump is in local control."));
            Click(dialog->MessageBox()->Button(CDlgMsgBox::kCancelButton));
        } else {
            Click(u"START");
            if (c.confirmation != 0) {
                ASSERT_NE(dialog->MessageBox(), nullptr);
                CDlgMsgBox* box = dialog->MessageBox();
                // The dialog hides while its confirmation box is asking, and the refused case
                // below checks that it comes back.
                EXPECT_FALSE(dialog->isVisible());
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirm"));
                EXPECT_EQ(box->Control(CDlgMsgBox::kLine1Control)->text(), QStringLiteral("Start the pump?"));
                EXPECT_EQ(box->Button(CDlgMsgBox::kOkButton)->text(), QStringLiteral("Yes"));
                Click(box->Button(c.answerYes ? CDlgMsgBox::kOkButton : CDlgMsgBox::kCancelButton));
            }
        }
        EXPECT_DOUBLE_EQ(Value(kDigital), c.written);
        EXPECT_EQ(Closed(), c.closed);
        // Just the refused confirmation leaves a dialog behind, and it has to go before the next
        // case builds its own.
        if (!c.closed) {
            EXPECT_TRUE(dialog->isVisible());
            delete dialog.data();
        }
    }
}

TEST_F(CPickActionDlgTest, AMomentaryButtonWritesItsReleaseValueNoEarlierThanItsTimer)
{
    StartWithTemplates();
    // The ways a held press can end. In all but ReleaseAfterTimer the end comes before the
    // momentary timer, so the release value has to wait for the tick.
    enum class End { ReleaseOver, ReleaseElsewhere, FocusLost, ReleaseAfterTimer, Closing };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {{"release over the button", End::ReleaseOver},
                          {"release elsewhere", End::ReleaseElsewhere},
                          {"focus lost", End::FocusLost},
                          {"release after the timer", End::ReleaseAfterTimer},
                          {"closing", End::Closing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAbstractButton* jog = PressTheJog();
        ASSERT_NE(jog, nullptr);
        // The press itself has already written 1.
        EXPECT_DOUBLE_EQ(Value(kSpeed), 1);
        switch (c.end) {
        case End::ReleaseOver:
            QTest::mouseRelease(jog, Qt::LeftButton);
            break;
        case End::ReleaseElsewhere:
            QTest::mouseRelease(jog, Qt::LeftButton, {}, QPoint(-40, -40));
            break;
        case End::FocusLost:
            // Takes the focus from the button without any mouse release.
            dialog->Control(CPickActionDlg::kIdCancel)->setFocus();
            break;
        case End::ReleaseAfterTimer:
            // The timer runs out while the button is still held. That writes nothing, and the
            // later release then writes 0 at once.
            Ticks(CPickActionDlg::kTimerMomentary, 1);
            EXPECT_DOUBLE_EQ(Value(kSpeed), 1);
            QTest::mouseRelease(jog, Qt::LeftButton);
            EXPECT_DOUBLE_EQ(Value(kSpeed), 0);
            break;
        case End::Closing:
            // The close check finds a reason to close, but the dialog must stay until the held
            // press has written its release value.
            view.active = false;
            Ticks(CPickActionDlg::kTimerCloseCheck, 1);
            EXPECT_FALSE(Closed());
            break;
        }
        if (c.end != End::ReleaseAfterTimer) {
            // The press has ended, but the channel keeps 1 until the momentary timer ticks.
            EXPECT_DOUBLE_EQ(Value(kSpeed), 1);
            Ticks(CPickActionDlg::kTimerMomentary, 1);
        }
        EXPECT_DOUBLE_EQ(Value(kSpeed), 0);
        // The jog acts at once, so the dialog goes when its press has ended.
        Ticks(CPickActionDlg::kTimerMomentary, 1);
        EXPECT_TRUE(Closed());
        // The closing case switched the view off; without this the dialog built next would start
        // with an inactive view.
        view.active = true;
    }

    // A dialog deleted while the press is held still writes the release.
    ASSERT_NE(PressTheJog(), nullptr);
    EXPECT_DOUBLE_EQ(Value(kSpeed), 1);
    // No tick follows, so the release must be written during the deletion itself.
    delete dialog.data();
    EXPECT_DOUBLE_EQ(Value(kSpeed), 0);
}

// The station lets go of everything (a server switch, before the other
// server is chosen; the exit): a jog held ends at once with its release,
// its timer not awaited, and a release that comes late writes nothing more.
TEST_F(CPickActionDlgTest, TheStationLettingGoEndsAHeldJogAtOnce)
{
    // Provides the register of held controls. It is created before the dialog, so the press finds
    // it and enters itself there.
    TestSupport::FakeDrawingApplication host;
    StartWithTemplates();
    QAbstractButton* jog = PressTheJog();
    ASSERT_NE(jog, nullptr);
    EXPECT_DOUBLE_EQ(Value(kSpeed), 1);
    EXPECT_TRUE(host.heldControls.AnyHeld());
    // Ends the press without a mouse release or a timer tick, and the release value must be in the
    // channel when the call returns.
    host.heldControls.EndAll();
    EXPECT_DOUBLE_EQ(Value(kSpeed), 0);
    // Another station runs the pump now: the late release leaves it so.
    SetValue(kSpeed, 1);
    // The press is already over for the dialog, so neither the real mouse release nor the ticks
    // after it may overwrite the 1. The ticks let the dialog close.
    QTest::mouseRelease(jog, Qt::LeftButton);
    Ticks(CPickActionDlg::kTimerMomentary, 2);
    EXPECT_DOUBLE_EQ(Value(kSpeed), 1);
    EXPECT_TRUE(Closed());
}

TEST_F(CPickActionDlgTest, RadioAndSelectorButtons)
{
    StartWithTemplates();
    // A selector (value button waiting for OK) restricts OK to itself.
    ASSERT_TRUE(Build(u"MODES"));
    Var(u"LOW").channelNumber = kSetPoint;
    Var(u"HIGH").channelNumber = kSetPoint;
    Var(u"ENABLED").channelNumber = kDigital;
    Open();
    // Choosing a selector writes nothing yet: the channel keeps 10 and the dialog stays open until
    // OK.
    Click(u"LOW");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_DOUBLE_EQ(Value(kSetPoint), 10);
    Click(dialog->Control(CPickActionDlg::kIdOk));
    // LOW carries the value 20. HIGH is on the same channel and the check box is on its own, but
    // OK runs the chosen selector and leaves them out.
    EXPECT_DOUBLE_EQ(Value(kSetPoint), 20);
    EXPECT_DOUBLE_EQ(Value(kDigital), 0);
    EXPECT_TRUE(Closed());

    // A button without option or action: itself 1 locally, the others 0 written, OK's among them.
    SetValue(kSpeed, 5);
    SetValue(kDigital, 0);
    SetValue(kPosition, 1);
    ASSERT_TRUE(Build(u"MODES"));
    Var(u"AUTO").channelNumber = kDigital;
    Var(u"MANUAL").channelNumber = kSpeed;
    Var(u"CONFIRM").channelNumber = kPosition;
    // The bindings are what make the buttons a group, and OK is bound as well to show that it is
    // reset with the others.
    dialog->BindChannel(kDigital, Var(u"AUTO").controlId);
    dialog->BindChannel(kSpeed, Var(u"MANUAL").controlId);
    dialog->BindChannel(kPosition, CPickActionDlg::kIdOk);
    Open();
    Click(u"AUTO");
    // MANUAL goes from 5 to 0 and OK's channel from 1 to 0. AUTO's channel stays 0, since its 1 is
    // kept in the dialog and not written.
    EXPECT_DOUBLE_EQ(Value(kSpeed), 0);
    EXPECT_DOUBLE_EQ(Value(kDigital), 0);
    EXPECT_DOUBLE_EQ(Value(kPosition), 0);
    EXPECT_TRUE(Closed());
}

TEST_F(CPickActionDlgTest, CheckBoxComboBoxAndColourField)
{
    StartWithTemplates();
    SetValue(kPosition, 0x0000FF);
    ASSERT_TRUE(Build(u"MODES"));
    Var(u"ENABLED").channelNumber = kDigital;
    Var(u"SPEEDSTEP").channelNumber = kSpeed;
    Var(u"COLOUR").channelNumber = kPosition;
    Open();
    // Painted at once from the channel.
    EXPECT_EQ(dialog->FieldColour(0), 0x0000FFu);

    // A check box writes as soon as it is clicked and does not close the dialog.
    Click(dialog->Control(Var(u"ENABLED").controlId));
    EXPECT_DOUBLE_EQ(Value(kDigital), 1);
    EXPECT_TRUE(dialog->isVisible());

    auto* combo = static_cast<QComboBox*>(dialog->Control(Var(u"SPEEDSTEP").controlId));
    combo->setFocus();
    ASSERT_TRUE(combo->hasFocus());
    combo->setCurrentIndex(2);
    // Changing the index from code does not emit activated, which Qt reserves for the user's
    // choice, so the signal is sent by hand.
    Q_EMIT combo->activated(2);
    // The choice is held in the variable first; the channel gets it when the box loses the focus.
    EXPECT_DOUBLE_EQ(Var(u"SPEEDSTEP").value, 2);
    Button(u"LOW")->setFocus();
    EXPECT_FALSE(combo->hasFocus());
    EXPECT_DOUBLE_EQ(Value(kSpeed), 2);

    // The change button opens the colour chooser with the field's present colour. The chosen one
    // then goes to the field and to its variable.
    Click(dialog->Control(CPickActionDlg::kFirstChange));
    EXPECT_EQ(choosers.initialColours, std::vector<uint32_t>{0x0000FF});
    EXPECT_EQ(dialog->FieldColour(0), 0x00FF00u);
    EXPECT_DOUBLE_EQ(Var(u"COLOUR").value, 0x00FF00);
}

TEST_F(CPickActionDlgTest, TheCloseCheckEndsTheDialog)
{
    StartWithTemplates();
    struct Case {
        const char* name;
        bool pickTimer;
        bool viewActive;
        int32_t mimic;
        bool locked;
        bool closes;
    };
    // The limits matter as much as the reasons to close: a locked view keeps the dialog open even
    // when there was activity since, and a dialog left alone stays open too.
    const Case cases[] = {
        {"pick timer ran out", true, true, 7, false, true}, {"no older view", false, false, 7, false, true},
        {"another mimic", false, true, 8, false, true},     {"locked, activity since", false, true, 7, true, false},
        {"left alone", false, true, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.usePickActionTimer = c.pickTimer ? 1 : 0;
        // With a limit of 0 seconds the timer has run out by the first check. It counts only in
        // the case that switches it on.
        settings.pickActionTimerSec = 0;
        view.active = true;
        view.mimic = 7;
        view.locked = c.locked;
        view.removed.clear();
        ASSERT_TRUE(Build(u"KEYPAD SETPOINT"));
        Open();
        // Changed after Open, so the dialog sees a view that differs from the one it was opened
        // on.
        view.active = c.viewActive;
        view.mimic = c.mimic;
        Ticks(CPickActionDlg::kTimerCloseCheck, 1);
        EXPECT_EQ(Closed(), c.closes);
        EXPECT_EQ(view.removed.size(), c.closes ? 1u : 0u);
        // After a close the pointer may already be null, and deleting null does nothing.
        delete dialog.data();
    }
}

TEST_F(CPickActionDlgTest, DynamicTextIsCutToFortyCharacters)
{
    StartWithTemplates();
    ASSERT_TRUE(Build(u"TEXT ENTRY"));
    Var(u"TEXT").channelNumber = kPosition;
    Open();
    // Fifty characters: the edit takes them all, and the cut to forty happens when the text is
    // sent.
    const QString typed = QStringLiteral("0123456789").repeated(5);
    TypeInto(60, typed);
    EXPECT_EQ(Edit(60)->text(), typed);
    // Forgets the calls made by building and opening, so the request and the count below come from
    // OK alone.
    ClearCallLogs();
    Click(dialog->Control(CPickActionDlg::kIdOk));
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::SetDynamicText);
    // The size is checked before the bytes are copied into the record, so memcpy cannot read past
    // the request.
    ASSERT_EQ(request.size(), sizeof(DynamicTextRecord));
    DynamicTextRecord sent{};
    std::memcpy(&sent, request.data(), sizeof sent);
    EXPECT_EQ(sent.channelNumber, kPosition);
    EXPECT_EQ(std::u16string(sent.text), platform::ToU16String(typed.left(40)));
    // The text went to the servers; the edit's variable writes no value.
    EXPECT_EQ(CallsOf(1, IoPosition::SetChannelData), 0);
    EXPECT_TRUE(Closed());
}

TEST_F(CPickActionDlgTest, ClosingCancelsTheDialogsOwnFileChooser)
{
    StartWithTemplates();
    ASSERT_TRUE(Build(u"TEXT ENTRY"));
    Open();
    choosers.file = u"/pick/files/chosen.txt";
    // Runs while the file chooser is open: the view goes inactive and the close check fires, so
    // the dialog is asked to close in the middle of its own nested call.
    choosers.whileChoosing = [this] {
        view.active = false;
        dialog->OnTimer(CPickActionDlg::kTimerCloseCheck);
    };
    Click(Edit(60));
    Click(u"BROWSE");
    EXPECT_EQ(choosers.fileChoosers, 1);
    EXPECT_EQ(choosers.cancelledChoosers, 1);
    // The chooser had a file ready, but a cancelled choice must not reach the edit.
    EXPECT_TRUE(Edit(60)->text().isEmpty());
    EXPECT_TRUE(Closed());
}

} // namespace

namespace {

class CPickActionDlgColourTest : public CPickActionDlgTest {};

TEST_F(CPickActionDlgColourTest, AColouredButtonTurnsActiveByItsBinding)
{
    // A colours line gives the button a second variable, named _FB_COLOR_ and the item's key,
    // whose channel and binding decide whether the button is active.
    StartWithTemplates("\n[pick template 40]\nname = LAMPS\n"
                       "item = 1\nkind = 0\nplace = 10 10 60 24\ncolours = 1 255 0 65280 16777215 0\nkey = LAMP\n");
    ASSERT_TRUE(Build(u"LAMPS"));
    // The cast gives null for a plain button, so this also checks that a coloured item gets the
    // special button class.
    auto* lamp = dynamic_cast<CFooButton*>(dialog->Control(Var(u"LAMP").controlId));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->HasColours());
    CVariable& colour = Var(u"_FB_COLOR_LAMP");
    colour.channelNumber = kSpeed;
    struct Case {
        int32_t bindingKind;
        int32_t bindingNumber;
        double value;
        bool active;
    };
    // The fraction is dropped before the comparison. With kind 0, 1.7 counts as 1 and is active,
    // while 0.4 counts as 0 and is not. With kind 3 and number 2, 2.9 counts as 2 and is active
    // and 3 is not; with kind 4 the value 2 itself is not.
    const Case cases[] = {
        {0, -1, 1.7, true}, {0, -1, 0.4, false}, {3, 2, 2.9, true}, {3, 2, 3, false}, {4, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bindingKind * 100 + c.value);
        colour.bindingKind = c.bindingKind;
        colour.bindingNumber = c.bindingNumber;
        SetValue(kSpeed, c.value);
        // Refreshes directly, without Open or a timer tick, so every case is judged on the value
        // just set.
        dialog->RefreshItems();
        EXPECT_EQ(lamp->IsActive(), c.active);
    }
}

} // namespace
