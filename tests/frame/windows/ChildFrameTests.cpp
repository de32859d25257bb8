/*
 * Exercises the MDI child windows, the document and view lifetime, and the main frame's splash
 * page. The frame tests share a QMdiArea whose frame style is itself under test, since page frames
 * change it as they come and go. The document test instead deletes views and flushes Qt's deferred
 * deletions to see when the document disappears.
 */
#include "TestSupport/QtApplication.h"
#include "frame/CMainFrame.h"
#include "frame/FakeFrameServices.h"
#include "frame/windows/CChildD2DFrame.h"
#include "frame/windows/CChildFrame.h"
#include "frame/windows/CSplashView.h"
#include "frame/windows/CZentavialDoc.h"
#include "frame/windows/CZentavialView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>

#include <memory>

namespace {

class ChildFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        _area = std::make_unique<QMdiArea>();
        // The sunken style is the starting state that the edge test expects and later compares
        // against exactly.
        _area->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        _area->resize(1280, 1024);
    }
    std::unique_ptr<QMdiArea> _area;
};

TEST_F(ChildFrameTest, ChildFrameCoversTheAreaWithoutCaption)
{
    auto* frame = new CChildFrame(_area.get());
    // The area takes ownership here, so the frame is not deleted by the test.
    _area->addSubWindow(frame);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(frame->size(), QSize(1280, 1024));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));

    CChildFrame alone(nullptr);
    EXPECT_EQ(alone.pos(), QPoint(0, 0));
}

TEST_F(ChildFrameTest, SunkenEdgeGoesWithTheFirstPageAndComesBackWhenItCloses)
{
    ASSERT_TRUE(CChildD2DFrame::HasSunkenEdge(*_area));
    auto* first = new CChildD2DFrame(_area.get());
    _area->addSubWindow(first);
    // The first page removes the edge and remembers having done so. The second finds it already
    // gone, so closing the second must leave the area flat and only closing the first restores it.
    EXPECT_TRUE(first->HadSunkenEdge());
    EXPECT_FALSE(CChildD2DFrame::HasSunkenEdge(*_area));
    EXPECT_TRUE(first->windowState().testFlag(Qt::WindowMaximized));

    auto* second = new CChildD2DFrame(_area.get());
    _area->addSubWindow(second);
    EXPECT_FALSE(second->HadSunkenEdge());

    delete second;
    EXPECT_FALSE(CChildD2DFrame::HasSunkenEdge(*_area));
    delete first;
    EXPECT_TRUE(CChildD2DFrame::HasSunkenEdge(*_area));
    EXPECT_EQ(_area->frameStyle(), QFrame::StyledPanel | QFrame::Sunken);
}

TEST_F(ChildFrameTest, DocumentGoesWithItsLastView)
{
    QObject owner;
    // QPointer turns null once the document is destroyed. The owner outlives the checks, so a null
    // here comes from the last view closing, not from parent cleanup.
    QPointer<CZentavialDoc> document = new CZentavialDoc(&owner);
    auto* first = new CZentavialView(*document);
    auto* second = new CZentavialView(*document);
    EXPECT_EQ(document->Views().size(), 2u);
    delete first;
    // No event loop runs in the test, so pending deleteLater requests are carried out here;
    // otherwise a document already scheduled for deletion would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(document.isNull());
    EXPECT_EQ(document->Views().size(), 1u);
    delete second;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(document.isNull());
}

TEST_F(ChildFrameTest, MainFrameOpensTheSplashPageMaximised)
{
    FrameFakes::Services fakes;
    CMainFrame mainFrame(fakes.Frame());
    mainFrame.resize(800, 600);
    mainFrame.ShowMaximized();
    ASSERT_TRUE(mainFrame.OpenSplashPage());
    const QList<QMdiSubWindow*> frames = mainFrame.MdiArea()->subWindowList();
    ASSERT_EQ(frames.size(), 1);
    // The lookup needs both the view type and its object name to match.
    EXPECT_NE(frames.front()->findChild<CSplashView*>(CSplashView::kObjectName), nullptr);
    EXPECT_TRUE(frames.front()->isMaximized());
    EXPECT_FALSE(CChildD2DFrame::HasSunkenEdge(*mainFrame.MdiArea()));
    mainFrame.OnServerStatusMessage(2, 1);
    EXPECT_EQ(mainFrame.LastServerStatus(), (std::pair<uint32_t, int32_t>{2, 1}));
}

} // namespace
