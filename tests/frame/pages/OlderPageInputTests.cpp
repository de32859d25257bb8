/*
 * Clicks through two demo pages opened in a real page area and checks what reaches the simulated
 * servers' channels and which dialogs appear. The fixture loads the demo's channel and
 * configuration texts into three servers and then builds the page windows. Each test sets its
 * state, opens a page, takes the active older view, calls its OnTimer once and sends mouse events
 * at page coordinates. At converts those coordinates with the page's current zoom, so it can be
 * used only once the page is open.
 */
#include "Loox/LxGraph.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CPickActionDlg.h"
#include "MimicServer/PickActionFixture.h"
#include "TestSupport/QtApplication.h"
#include "dialogs/CDlgMsgBox.h"
#include "frame/PageDisplayFake.h"
#include "frame/pages/MimicPageWindows.h"
#include "frame/windows/CMDIChildStack.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string here, without a failure of its own.
std::string DemoFile(const char* name)
{
    std::ifstream file(std::string(ZV_DEMO_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The demo's tank page, by its number, in the page area over an
// application on simulated servers that hold the demo's channels and
// templates; driven by pointer events on its view.
class OlderPageInputTest : public PickActionFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        PickActionFixture::SetUp();
        StartWith({});
        const std::string channels = DemoFile("channels.txt");
        const std::string configuration = DemoFile("configuration.txt");
        // Slots count from 1. A failed load stops SetUp, and GoogleTest then skips the test body
        // but still runs TearDown.
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            ASSERT_TRUE(Server(slot).LoadChannelText(channels, error)) << error;
            ASSERT_TRUE(Server(slot).LoadConfigurationText(configuration, error)) << error;
        }
        area = std::make_unique<QMdiArea>();
        area->resize(800, 600);
        area->show();
        windows = std::make_unique<MimicPageWindows>(area.get(), nullptr, Drawing::ProjectServices{}, nullptr, nullptr,
                                                     pageSettings);
        windows->SetChildStack(&stack);
    }
    void TearDown() override
    {
        // The page windows were given the area's raw pointer, so they go first. Widgets released
        // with deleteLater wait for an event loop; delivering the deferred deletes here destroys
        // them before the base fixture is torn down.
        windows.reset();
        area.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PickActionFixture::TearDown();
    }
    // A page point in the view's pixels.
    QPoint At(CMimicView& view, int x, int y) const
    {
        // The casts drop the fraction: at a zoom of 0.5 the page point (245, 175) becomes the
        // pixel (122, 87).
        const double zoom = view.Document()->GetGraph()->zoom();
        return QPoint(static_cast<int>(x * zoom), static_cast<int>(y * zoom));
    }

    // Members are destroyed in reverse order, so these settings and the stack outlive the page
    // windows that refer to them.
    PageDisplayFake pageSettings;
    CMDIChildStack stack;
    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<MimicPageWindows> windows;
};

TEST_F(OlderPageInputTest, TheTankPagesButtonWritesItsChannelAndItsPickActionOpensItsDialog)
{
    // Starts from 0 so that the 1 expected below can come only from the click.
    SetValue(3007, 0);
    const std::filesystem::path tank = std::filesystem::path(ZV_DEMO_DIR) / "SETUP/MIMICS/Tank.lxp";
    ASSERT_TRUE(windows->Open(tank, PageOpenSettings{18, true, 100, 0}));
    CMimicView* view = windows->GetActiveOlderView();
    ASSERT_NE(view, nullptr);
    view->OnTimer();

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(*view, 245, 175));
    EXPECT_EQ(Value(3007), 1) << "the push button's release writes 1";

    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, At(*view, 365, 175));
    CPickActionDlg* dialog = view->PickActionDialog(u"PA:PUMPS");
    ASSERT_NE(dialog, nullptr) << "the double click opens the pick action's dialog";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bilge pump"));

    // Its Start and Stop write the bilge pump's channel.
    struct Press {
        const char* caption;
        double value;
    };
    SetValue(3003, 0);
    // The order matters: Start leaves 1 behind, so the 0 expected after Stop has to be written by
    // that press. With Stop first, the 0 set above would satisfy the check without any write.
    for (const Press press : {Press{"Start", 1}, Press{"Stop", 0}}) {
        SCOPED_TRACE(press.caption);
        dialog = view->PickActionDialog(u"PA:PUMPS");
        // The previous press may have closed the dialog. It is reopened only when it is gone or
        // hidden, and the pointer is looked up again afterwards because the one held here may be
        // null.
        if (dialog == nullptr || !dialog->isVisible())
            QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, At(*view, 365, 175));
        dialog = view->PickActionDialog(u"PA:PUMPS");
        ASSERT_NE(dialog, nullptr);
        QAbstractButton* button = nullptr;
        for (QAbstractButton* candidate : dialog->findChildren<QAbstractButton*>()) {
            if (candidate->text() == QString::fromLatin1(press.caption))
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Value(3003), press.value);
    }
}

// Page 25: the pre-warned action's box takes its texts from the template
// its pick action names, which the page's host loads.
TEST_F(OlderPageInputTest, ThePreWarnedActionShowsItsTemplatesTexts)
{
    const std::filesystem::path guarded = std::filesystem::path(ZV_DEMO_DIR) / "SETUP/MIMICS/Guarded.lxp";
    ASSERT_TRUE(windows->Open(guarded, PageOpenSettings{25, true, 100, 0}));
    CMimicView* view = windows->GetActiveOlderView();
    ASSERT_NE(view, nullptr);
    view->OnTimer();

    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, At(*view, 100, 175));
    CPickActionDlg* dialog = view->PickActionDialog(u"PA:BREAKER");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible()) << "the pre-warning comes first";
    CDlgMsgBox* box = dialog->MessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Shore breaker"));
    EXPECT_EQ(box->Control(CDlgMsgBox::kLine1Control)->text(), QStringLiteral("The shore breaker is under load."));
    EXPECT_EQ(box->Control(CDlgMsgBox::kLine2Control)->text(), QStringLiteral("Jog it all the same?"));
    EXPECT_EQ(box->Button(CDlgMsgBox::kOkButton)->text(), QStringLiteral("Go on"));
    EXPECT_EQ(box->Button(CDlgMsgBox::kCancelButton)->text(), QStringLiteral("Stop"));
}

// Page 25's buttons with this station's number 0: the button guarded by its
// target channel never writes; the free one writes without asking.
TEST_F(OlderPageInputTest, WithoutAStationNumberOnlyTheFreeButtonWrites)
{
    SetValue(4103, 0);
    SetValue(4104, 0);
    SetValue(4105, 0);
    // Set before the page opens. Channel 4103 and the station number are now both 0, so a bare
    // equality test between the two would hold; the first click checks that this does not count as
    // a match.
    settings.zentavialApplicationNumber = 0;
    const std::filesystem::path guarded = std::filesystem::path(ZV_DEMO_DIR) / "SETUP/MIMICS/Guarded.lxp";
    ASSERT_TRUE(windows->Open(guarded, PageOpenSettings{25, true, 100, 0}));
    CMimicView* view = windows->GetActiveOlderView();
    ASSERT_NE(view, nullptr);
    view->OnTimer();

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(*view, 110, 115));
    EXPECT_EQ(Value(4104), 0) << "channel 0 names no station, not even one without a number";
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, At(*view, 290, 115));
    EXPECT_EQ(Value(4105), 1);
}

} // namespace
