// The return-to-replay button: its fade-in, the opacity steps of Shift+B
// and Shift+D and the slide at full opacity.

#include "TestSupport/QtApplication.h"
#include "dialogs/CReturnReplayDlg.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test starts with a button whose fade-in is over, since an alpha still rising would upset
// the counts of key presses.
class ReturnReplayDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        button = std::make_unique<CReturnReplayDlg>();
        button->show();
        // The fade-in's steps are 5 ms apart; the wait is only a bound.
        ASSERT_TRUE(QTest::qWaitFor([this] { return button->Alpha() == CTranslucentDialog::kFadeInAlpha; }, 10000));
        ASSERT_FALSE(button->IsFadingIn());
    }

    // Keys go to the push button inside the dialog, with Shift unless the test says otherwise.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier)
    {
        QTest::keyClick(button->Button(), key, modifiers);
    }

    std::unique_ptr<CReturnReplayDlg> button;
};

TEST_F(ReturnReplayDlgTest, SettlesAtTwoHundredTwenty)
{
    EXPECT_EQ(button->AppliedAlpha(), 220);
    EXPECT_EQ(button->Button()->toolTip(), QStringLiteral("shift+B or D"));
}

TEST_F(ReturnReplayDlgTest, ShiftDStepsUpAndTheEighthSlides)
{
    // Each press applies the stored alpha and then raises it by 5. Seven presses apply 220 to 250
    // and leave 255 stored. The eighth finds the stored value at its top and starts the slide
    // without touching either alpha.
    for (int press = 0; press < 7; ++press)
        Key(Qt::Key_D);
    EXPECT_EQ(button->Alpha(), 255);
    EXPECT_EQ(button->AppliedAlpha(), 250);
    EXPECT_FALSE(button->IsSliding());
    Key(Qt::Key_D);
    EXPECT_TRUE(button->IsSliding());
    EXPECT_EQ(button->Alpha(), 255);
    EXPECT_EQ(button->AppliedAlpha(), 250);
}

TEST_F(ReturnReplayDlgTest, ShiftBAppliesTheStoredAlphaThenLowersIt)
{
    // The first press applies what is stored, 220, so the button looks unchanged; the lowered 215
    // waits for the next press.
    Key(Qt::Key_B);
    EXPECT_EQ(button->AppliedAlpha(), 220);
    EXPECT_EQ(button->Alpha(), 215);
}

TEST_F(ReturnReplayDlgTest, PlainBAndDDoNothing)
{
    Key(Qt::Key_B, Qt::NoModifier);
    Key(Qt::Key_D, Qt::NoModifier);
    EXPECT_EQ(button->Alpha(), 220);
}

TEST_F(ReturnReplayDlgTest, TheAlphaStopsAtZero)
{
    // 220 in steps of 5 reaches 0 with press 44, which still applies 5. The six presses after it
    // change nothing, so 0 itself is not applied.
    for (int press = 0; press < 50; ++press)
        Key(Qt::Key_B);
    EXPECT_EQ(button->Alpha(), 0);
    EXPECT_EQ(button->AppliedAlpha(), 5);
}

TEST_F(ReturnReplayDlgTest, TheButtonShowsThePlayerAgainAndHidesItself)
{
    QWidget player;
    // The player starts hidden, so its being visible later is the click's doing.
    button->SetPlayer(&player);
    QTest::mouseClick(button->Button(), Qt::LeftButton);
    EXPECT_TRUE(player.isVisible());
    EXPECT_FALSE(button->isVisible());
    // Shown again, it keeps its opacity and does not fade in anew.
    button->show();
    EXPECT_EQ(button->Alpha(), 220);
    EXPECT_FALSE(button->IsFadingIn());
}

TEST(ReturnReplayDlgAlone, WithoutAPlayerTheButtonOnlyHides)
{
    TestSupport::EnsureQtApplication();
    // Built without the fixture: no player is set and the fade-in is not awaited.
    CReturnReplayDlg button;
    button.show();
    QTest::mouseClick(button.Button(), Qt::LeftButton);
    EXPECT_FALSE(button.isVisible());
}

} // namespace
