// Timer 1 of the main frame shows the download window while the IO server
// reports a download and SHOWDOWNLOADSTATUS is on, and removes it after.

#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "connection/ServerConnectionFixture.h"
#include "diagnostics/CDownloadDlg.h"
#include "diagnostics/CFieldBusDisplayGrid.h"
#include "frame/CMainFrame.h"
#include "frame/FakeFrameServices.h"
#include "frame/devices/IMirrorServer.h"
#include "frame/windows/CSplashView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds the fixture's connection by reference, so an instance must be gone before that connection
// is. It reports no server addresses: the returned array holds two empty strings.
class DownloadServer final : public IMirrorServer {
public:
    explicit DownloadServer(CServerConnection& connection)
        : _connection(connection)
    {}
    CServerConnection* Connection() const override { return &_connection; }
    std::array<std::string, 2> ServerAddresses() const override { return {}; }

private:
    CServerConnection& _connection;
};

class MainFrameDownloadTest : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ServerConnectionFixture::SetUp();
        Start({1});
        CSplashView::SetStartupDialogPending(true);
    }
    void TearDown() override
    {
        // The frame's services hold a DownloadServer that refers to the fixture's connection, so
        // the frame goes before the base class takes that connection down.
        frame.reset();
        CSplashView::SetStartupDialogPending(true);
        ServerConnectionFixture::TearDown();
    }

    // Dereferences the fixture's connection, so it can run only after SetUp. With startupComplete
    // set, the first tick already does its work instead of waiting for start-up.
    void MakeFrame()
    {
        fakes.shell.startupComplete = true;
        CMainFrame::Services services = fakes.Frame();
        services.deviceMirrors.server = std::make_shared<DownloadServer>(*connection);
        frame = std::make_unique<CMainFrame>(std::move(services));
    }

    // Searches the frame's children afresh, so null means that no window exists at the moment,
    // whether none was made yet or it has been removed.
    CDownloadDlg* Window() const { return frame->findChild<CDownloadDlg*>(); }

    StationSettings settings;
    FrameFakes::Services fakes{&settings};
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameDownloadTest, ADownloadShowsTheWindowUntilItEnds)
{
    settings.showDownloadStatus = 1;
    settings.refreshTime = 500;
    MakeFrame();
    frame->OnTimer(1);
    EXPECT_EQ(Window(), nullptr);

    Server(1).StartDownload(3, 10000);
    frame->OnTimer(1);
    CDownloadDlg* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->Grid().GetCell(0, 2)->text, QStringLiteral("JYX03"));
    EXPECT_EQ(window->Grid().GetRowHeight(3), 0);
    frame->OnTimer(1);
    EXPECT_EQ(Window(), window) << "shown once";

    // The download was started for 10000 ms on the server's own clock; moving that clock by the
    // same amount ends it without a real wait.
    Server(1).AdvanceClockMs(10000);
    frame->OnTimer(1);
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(MainFrameDownloadTest, WithoutShowDownloadStatusNoWindowShows)
{
    settings.showDownloadStatus = 0;
    MakeFrame();
    Server(1).StartDownload(2, 10000);
    frame->OnTimer(1);
    EXPECT_EQ(Window(), nullptr);
}

} // namespace
