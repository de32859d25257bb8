// The Client Properties sheet as the operator meets it in the running
// program: the Show page's numbers step with their up-down arrows, and a
// stored name longer than its edit keeps the operator on the page.

#include "operator/OperatorDriver.h"

#include "frame/CMainFrame.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace OperatorDriver;

TEST(OperatorSuite, ClientPropertiesSpinArrowsStepTheShowPagesNumbers)
{
    ASSERT_NE(MainFrame(), nullptr);
    // The program has finished starting: a page shows.
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }));
    QString before;
    QString afterUp;
    QString afterDown;
    bool refusedLongName = false;
    bool stayedOnShow = false;
    TakeMet();
    AnswerDialog(QStringLiteral("clientProperties"), [&](QWidget& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        if (tabs == nullptr)
            return;
        tabs->setCurrentIndex(1);
        QWidget* show = tabs->widget(1);
        auto* remind = show->findChild<QLineEdit*>(QStringLiteral("c1083"));
        QWidget* spin = show->findChild<QWidget*>(QStringLiteral("c1116"));
        QToolButton* up = spin != nullptr ? spin->findChild<QToolButton*>(QStringLiteral("up")) : nullptr;
        QToolButton* down = spin != nullptr ? spin->findChild<QToolButton*>(QStringLiteral("down")) : nullptr;
        if (remind != nullptr && up != nullptr && down != nullptr) {
            before = remind->text();
            QTest::mouseClick(up, Qt::LeftButton);
            afterUp = remind->text();
            QTest::mouseClick(down, Qt::LeftButton);
            afterDown = remind->text();
        }
        // The EAS page's file name takes 255 characters; a longer one stays
        // and is refused when the operator leaves the page.
        if (auto* easFile = show->findChild<QLineEdit*>(QStringLiteral("c1085"))) {
            const QString kept = easFile->text();
            easFile->setMaxLength(300);
            easFile->setText(QString(256, QLatin1Char('e')));
            AnswerMessage(QStringLiteral("no more than 255 characters"), QDialogButtonBox::Ok);
            tabs->setCurrentIndex(0);
            refusedLongName = MessageAnswered();
            stayedOnShow = tabs->currentIndex() == 1;
            easFile->setText(kept);
        }
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Cancel)->click();
    });
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    ASSERT_TRUE(WaitFor([] { return DialogAnswered(QStringLiteral("clientProperties")); })) << TakeMet().size();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(afterUp.toInt(), before.toInt() + 1);
    EXPECT_EQ(afterDown, before);
    EXPECT_TRUE(refusedLongName);
    EXPECT_TRUE(stayedOnShow);
}

} // namespace
