#include "frame/CMainFrame.h"

#include "FakeFrameServices.h"
#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicViewNew.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "frame/windows/CSplashView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char16_t kPagePath[] = u"/pages/Deck 1.vemx";

// A current-format page shown in the frame's page area: the frame's flash
// tick and full-screen rules must take it for the page it is.
TEST(MainFrameCurrentPageTest, ACurrentFormatPageGetsTheFlashEventAndCountsAsAPage)
{
    TestSupport::EnsureQtApplication();
    CSplashView::SetStartupDialogPending(true);
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession login;
    TestSupport::FakeDrawingApplication host;
    host.scheduler = &scheduler;
    host.loginSession = &login;
    const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement>\r\n"
                             "</ProjectRootElement>\r\n";
    host.files[kPagePath].assign(page.begin(), page.end());
    CMimicDocNew document(&host, Drawing::ProjectServices{}, false);
    ASSERT_TRUE(document.OnOpenDocument(Drawing::StringBuffer(kPagePath)));

    StationSettings settings;
    FrameFakes::Services fakes(&settings);
    fakes.shell.startupComplete = true;
    const std::vector<int32_t>& flashes = fakes.shell.flashEvents;
    CMainFrame frame(fakes.Frame());
    // The page area owns the view from here on, and the frame goes before
    // the document.
    auto view = std::make_unique<CMimicViewNew>(document, &host, nullptr, nullptr);
    QMdiSubWindow* child = frame.MdiArea()->addSubWindow(view.release());
    child->show();
    frame.MdiArea()->setActiveSubWindow(child);

    EXPECT_EQ(frame.ActiveViewKind(), CZentavialView::ViewKind::CurrentPage);
    EXPECT_TRUE(frame.IsActiveViewReady());
    frame.OnTimer(0);
    frame.OnTimer(0);
    EXPECT_EQ(flashes.size(), 2u);
}

} // namespace
