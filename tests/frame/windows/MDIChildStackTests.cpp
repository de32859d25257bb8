/*
 * Runs a path-keyed collection of MDI child windows against a real QMdiArea. The tests make
 * children with AddChild, hand some to the stack and watch them through QPointer, which turns null
 * once a window is deleted. Deletion is deferred, so RunDeferredDeletes has to run before a
 * pointer is checked.
 */
#include "frame/windows/CMDIChildStack.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

class MDIChildStackTest : public ::testing::Test {
protected:
    // The area below is a widget: the application must exist first.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    QMdiSubWindow* AddChild()
    {
        // The area takes ownership of the subwindow, so a child that the stack never destroys goes
        // with the fixture.
        QMdiSubWindow* child = area.addSubWindow(new QWidget);
        child->show();
        return child;
    }
    // Windows destroyed later go once the event loop has run.
    static void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QMdiArea area;
    // Declared after the area, so it is destroyed first, while the area's windows still exist.
    CMDIChildStack stack;
};

TEST_F(MDIChildStackTest, PathsFindTheirWindowAndANewWindowReplacesTheOld)
{
    QPointer<QMdiSubWindow> first = AddChild();
    QPointer<QMdiSubWindow> second = AddChild();
    stack.Add("/p/A.mim", first);
    EXPECT_EQ(stack.Find("/p/A.mim"), first.data());
    EXPECT_EQ(stack.Find("/p/B.mim"), nullptr);
    EXPECT_TRUE(stack.Contains(first));
    EXPECT_FALSE(stack.Contains(second));

    // The same window again is kept; another one destroys the old.
    stack.Add("/p/A.mim", first);
    RunDeferredDeletes();
    // first must still be alive here, or the null check after the replacement would prove nothing.
    ASSERT_NE(first, nullptr);
    stack.Add("/p/A.mim", second);
    RunDeferredDeletes();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(stack.Find("/p/A.mim"), second.data());
}

TEST_F(MDIChildStackTest, KeptWindowsHideOthersGoAndAllGoAtTheEnd)
{
    QPointer<QMdiSubWindow> kept = AddChild();
    QPointer<QMdiSubWindow> other = AddChild();
    stack.Add("/p/A.mim", kept);
    EXPECT_TRUE(stack.HideIfContained(kept));
    EXPECT_TRUE(kept->isHidden());
    EXPECT_FALSE(stack.HideIfContained(other));
    EXPECT_FALSE(other->isHidden());

    stack.HideOrDestroy(other);
    // other was never added and is destroyed; kept is in the stack and is only hidden, so it alone
    // survives the event run.
    stack.HideOrDestroy(kept);
    RunDeferredDeletes();
    EXPECT_EQ(other, nullptr);
    ASSERT_NE(kept, nullptr);

    stack.DestroyAll();
    RunDeferredDeletes();
    EXPECT_EQ(kept, nullptr);
    // A destroyed window reads as absent.
    EXPECT_EQ(stack.Find("/p/A.mim"), nullptr);
    // A null argument must not count as contained, even after a stored window has died.
    EXPECT_FALSE(stack.Contains(nullptr));
}

} // namespace
