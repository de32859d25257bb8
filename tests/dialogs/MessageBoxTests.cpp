#include "TestSupport/QtApplication.h"
#include "dialogs/CMessageBox.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
};

TEST_F(MessageBoxTest, DefaultsAreTheProgramsNameTheInformationIconAndNumberedButtons)
{
    CMessageBox box;
    EXPECT_EQ(box.caption, u"Zentavial");
    EXPECT_EQ(box.iconType, 0);
    EXPECT_EQ(box.OkButton()->text().toStdU16String(), u"&1 OK");
    EXPECT_EQ(box.CancelButton()->text().toStdU16String(), u"&0 Cancel");
    EXPECT_EQ(box.MessageControl()->objectName(), QStringLiteral("1128"));
    EXPECT_EQ(box.IconControl()->objectName(), QStringLiteral("1129"));
}

TEST_F(MessageBoxTest, DoModalShowsTheSettingsAndAnswersFromTheButtons)
{
    struct Case {
        int32_t iconType;
        bool ok;
        bool icon;
        int answer;
    };
    const Case cases[] = {
        {1, true, true, CMessageBox::kIdOk},        {1, false, true, CMessageBox::kIdCancel},
        {0, true, true, CMessageBox::kIdOk},        {7, true, false, CMessageBox::kIdOk},
        {-1, false, false, CMessageBox::kIdCancel},
    };
    for (const Case& c : cases) {
        CMessageBox box;
        box.message = u"Clear Alarm Printer Buffer?";
        box.iconType = c.iconType;
        bool shown = false;
        bool iconShown = false;
        QMetaObject::invokeMethod(
            &box,
            [&box, &shown, &iconShown, ok = c.ok] {
                shown = box.isVisible();
                iconShown = box.IconControl()->isVisible() && !box.IconControl()->pixmap().isNull();
                (ok ? box.OkButton() : box.CancelButton())->click();
            },
            Qt::QueuedConnection);
        EXPECT_EQ(box.DoModal(), c.answer) << c.iconType;
        EXPECT_TRUE(shown);
        EXPECT_EQ(iconShown, c.icon) << c.iconType;
        EXPECT_EQ(box.windowTitle().toStdU16String(), u"Zentavial");
        EXPECT_EQ(box.MessageControl()->text().toStdU16String(), u"Clear Alarm Printer Buffer?");
    }
}

TEST_F(MessageBoxTest, EscapeOrClosingCancels)
{
    CMessageBox box;
    box.message = u"Start Demand Log?";
    QMetaObject::invokeMethod(
        &box, [&box] { box.close(); }, Qt::QueuedConnection);
    EXPECT_EQ(box.DoModal(), CMessageBox::kIdCancel);
}

} // namespace
