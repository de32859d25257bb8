// The replay time line: its fill, the jump to a clicked point beside the
// thumb, a plain drag on the thumb, steps by wheel and key, and the lock.

#include "TestSupport/QtApplication.h"
#include "dialogs/CProSliderCtrl.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives a real slider widget with synthetic mouse, wheel and key events and reads the result from
// its value, its fill and the sliderMoved signal. SetUp shows a new slider for each test, 400 by
// 30 pixels with the range 0 to 1000, so a pixel along it stands for 2.5 units or more.
class ProSliderCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        slider = std::make_unique<CProSliderCtrl>();
        slider->resize(400, 30);
        slider->setRange(0, 1000);
        // The fill has a maximum of its own beside the slider's range, so it is set up separately.
        slider->ResetProgressRange();
        slider->show();
        // A fatal failure here keeps the test body from running on a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(slider.get()));
    }

    // One notch of the wheel, up (towards the maximum) or down.
    void Wheel(bool up)
    {
        // Qt counts a notch as an angle delta of 120. sendEvent delivers at once, so the new value
        // can be read right after the call.
        const QPointF at = slider->ThumbRect().center();
        QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider.get(), &event);
    }

    std::unique_ptr<CProSliderCtrl> slider;
};

TEST_F(ProSliderCtrlTest, NoFillBeyondItsStartWhileTheProgressMaximumIsZero)
{
    slider->SetProgressRange(0);
    slider->SetProgress(500);
    EXPECT_EQ(slider->FillEnd(), CProSliderCtrl::kFillStartPx);
    // Only the maximum changes here: the 500 set while it was zero has to be kept and now counts
    // against 1000.
    slider->SetProgressRange(1000);
    EXPECT_GT(slider->FillEnd(), CProSliderCtrl::kFillStartPx);
    // Painting with a zero maximum divides by nothing.
    slider->SetProgressRange(0);
    QImage image(slider->size(), QImage::Format_ARGB32);
    slider->render(&image);
}

TEST_F(ProSliderCtrlTest, ClickBesideTheThumbJumpsThere)
{
    const QRect channel = slider->ChannelRect();
    // QRect::right() is the last pixel inside the channel, and a click there must reach exactly
    // 1000, not stop a rounding step short.
    QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(channel.right(), channel.center().y()));
    EXPECT_EQ(slider->value(), 1000);
    EXPECT_EQ(slider->Progress(), 1000);
    QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(channel.left(), channel.center().y()));
    EXPECT_EQ(slider->value(), 0);
    // The click before left the thumb at the left end, so the middle is again beside it and not on
    // it.
    const QPoint middle(channel.center().x(), channel.center().y());
    QTest::mouseClick(slider.get(), Qt::LeftButton, {}, middle);
    EXPECT_NEAR(slider->value(), 500, 10);
}

TEST_F(ProSliderCtrlTest, ClickOnTheThumbDoesNotJump)
{
    slider->setValue(300);
    int moves = 0;
    QObject::connect(slider.get(), &QSlider::sliderMoved, [&moves](int) { ++moves; });
    // Two pixels off the centre is still on the thumb, yet a jump to the clicked point would shift
    // the value by about 5 and show up.
    QTest::mouseClick(slider.get(), Qt::LeftButton, {}, slider->ThumbRect().center() + QPoint(2, 0));
    EXPECT_EQ(slider->value(), 300);
    EXPECT_EQ(moves, 0);
}

TEST_F(ProSliderCtrlTest, LockedItIgnoresClicksAndDrags)
{
    EXPECT_EQ(slider->ToggleLock(), 0);
    ASSERT_TRUE(slider->IsLocked());
    // The lock holds off the user's input only; a value set by code still goes through.
    slider->setValue(300);
    const QRect channel = slider->ChannelRect();
    QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(channel.right(), channel.center().y()));
    const QPoint thumb = slider->ThumbRect().center();
    QTest::mousePress(slider.get(), Qt::LeftButton, {}, thumb);
    QTest::mouseMove(slider.get(), thumb + QPoint(100, 0));
    QTest::mouseRelease(slider.get(), Qt::LeftButton, {}, thumb + QPoint(100, 0));
    EXPECT_EQ(slider->value(), 300);
    EXPECT_EQ(slider->ToggleLock(), 1);
    EXPECT_FALSE(slider->IsLocked());
}

TEST_F(ProSliderCtrlTest, LockedItIgnoresTheWheelAndTheKeys)
{
    slider->ToggleLock();
    slider->setValue(300);
    std::vector<int> told;
    QObject::connect(slider.get(), &QSlider::sliderMoved, [&told](int position) { told.push_back(position); });
    slider->setFocus();
    Wheel(true);
    Wheel(false);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_End, Qt::Key_Home})
        QTest::keyClick(slider.get(), key);
    EXPECT_EQ(slider->value(), 300);
    EXPECT_TRUE(told.empty());
}

TEST_F(ProSliderCtrlTest, AStepByWheelOrKeyIsToldAsAMoveAndFilled)
{
    slider->setValue(300);
    std::vector<int> told;
    QObject::connect(slider.get(), &QSlider::sliderMoved, [&told](int position) { told.push_back(position); });
    slider->setFocus();
    QTest::keyClick(slider.get(), Qt::Key_End);
    EXPECT_EQ(slider->value(), 1000);
    EXPECT_EQ(slider->Progress(), 1000);
    Wheel(false);
    // How far a notch goes is left open, so the value reached is read here and used in the
    // expected list below.
    const int afterWheel = slider->value();
    EXPECT_LT(afterWheel, 1000);
    QTest::keyClick(slider.get(), Qt::Key_Home);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->Progress(), 0);
    EXPECT_EQ(told, (std::vector<int>{1000, afterWheel, 0}));
    // A key that does not move the thumb tells nothing.
    QTest::keyClick(slider.get(), Qt::Key_Home);
    EXPECT_EQ(told, (std::vector<int>{1000, afterWheel, 0}));
}

TEST_F(ProSliderCtrlTest, TheThumbTakesTheHoverColourUnderThePointer)
{
    QTest::mouseMove(slider.get(), slider->ThumbRect().center());
    EXPECT_EQ(slider->ThumbColor(), slider->HoverColor());
    // The value is 0, so the thumb is at the left end and the top right corner is well clear of
    // it.
    QTest::mouseMove(slider.get(), QPoint(slider->width() - 2, 2));
    EXPECT_EQ(slider->ThumbColor(), slider->NormalColor());
}

} // namespace
