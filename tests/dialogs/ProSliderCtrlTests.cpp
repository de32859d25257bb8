// The replay time line: its fill, the jump to a clicked point beside the
// thumb, a plain drag on the thumb and the lock.

#include "TestSupport/QtApplication.h"
#include "dialogs/CProSliderCtrl.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ProSliderCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        slider = std::make_unique<CProSliderCtrl>();
        slider->resize(400, 30);
        slider->setRange(0, 1000);
        slider->ResetProgressRange();
        slider->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(slider.get()));
    }

    std::unique_ptr<CProSliderCtrl> slider;
};

TEST_F(ProSliderCtrlTest, NoFillBeyondItsStartWhileTheProgressMaximumIsZero)
{
    slider->SetProgressRange(0);
    slider->SetProgress(500);
    EXPECT_EQ(slider->FillEnd(), CProSliderCtrl::kFillStartPx);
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
    QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(channel.right(), channel.center().y()));
    EXPECT_EQ(slider->value(), 1000);
    EXPECT_EQ(slider->Progress(), 1000);
    QTest::mouseClick(slider.get(), Qt::LeftButton, {}, QPoint(channel.left(), channel.center().y()));
    EXPECT_EQ(slider->value(), 0);
    const QPoint middle(channel.center().x(), channel.center().y());
    QTest::mouseClick(slider.get(), Qt::LeftButton, {}, middle);
    EXPECT_NEAR(slider->value(), 500, 10);
}

TEST_F(ProSliderCtrlTest, ClickOnTheThumbDoesNotJump)
{
    slider->setValue(300);
    int moves = 0;
    QObject::connect(slider.get(), &QSlider::sliderMoved, [&moves](int) { ++moves; });
    QTest::mouseClick(slider.get(), Qt::LeftButton, {}, slider->ThumbRect().center() + QPoint(2, 0));
    EXPECT_EQ(slider->value(), 300);
    EXPECT_EQ(moves, 0);
}

TEST_F(ProSliderCtrlTest, LockedItIgnoresClicksAndDrags)
{
    EXPECT_EQ(slider->ToggleLock(), 0);
    ASSERT_TRUE(slider->IsLocked());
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

TEST_F(ProSliderCtrlTest, TheThumbTakesTheHoverColourUnderThePointer)
{
    QTest::mouseMove(slider.get(), slider->ThumbRect().center());
    EXPECT_EQ(slider->ThumbColor(), slider->HoverColor());
    QTest::mouseMove(slider.get(), QPoint(slider->width() - 2, 2));
    EXPECT_EQ(slider->ThumbColor(), slider->NormalColor());
}

} // namespace
