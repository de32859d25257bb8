/*
 * Sends mouse events to a real page view to check how a slider inside a password-protected panel
 * behaves. The fixture loads a page from the fake host, shows it in a CMimicViewNewArea and drives
 * it with synthetic press, move and release events. The prompt is a fake that answers at once and
 * counts how often it was asked. The tests then compare the slider's value, the host's channel
 * writes and the prompt count before and after the release.
 */
#include "MimicServer/CMimicViewNewArea.h"

#include "MimicServer/IPageNavigation.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"
#include "app/desktop/IPasswordPrompt.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MimicServerTests {
namespace {

using namespace Drawing;

// Accepts or refuses according to answer, without showing a window. A refusal carries kNoLevel, an
// acceptance level 1.
class CountingPrompt final : public IPasswordPrompt {
public:
    bool answer = true;
    int asked = 0;
    PasswordAnswer Ask(int32_t, PasswordMode) override
    {
        ++asked;
        return PasswordAnswer{answer, true, answer ? 1 : PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override {}
};

// Gives the view the navigation object it is constructed with; page requests are accepted and go
// nowhere.
class NoNavigation final : public IPageNavigation {
public:
    bool DisplayPage(int32_t, bool) override { return true; }
    void ShowAlarmPage() override {}
    void ShowStartPage() override {}
};

// A level-2 panel holding a slider over x 10..190 (range 0..100, value 20)
// whose release writes channel 7, shown by the page view's own play window
// at zoom 2, with nobody logged in.
class ProtectedSliderTest : public ::testing::Test {
protected:
    static constexpr char16_t kProtectedPage[] = u"/pages/Protected.vemx";

    ProtectedSliderTest()
    {
        TestSupport::EnsureQtApplication();
        // The host gets its scheduler, login session and colours before the project is created
        // over it.
        host.scheduler = &scheduler;
        host.loginSession = &login;
        host.colorTable = colors.Get();
        login.loggedIn = false;
        login.loginState = 0;
        const std::string page
            = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"200\" "
              "Height=\"100\"><Children>"
              "<Panel X=\"0\" Y=\"0\" Width=\"200\" Height=\"100\" PermissionLevelRequested=\"2\"><Children>"
              "<Slider X=\"10\" Y=\"20\" Width=\"180\" Height=\"30\"><ReleaseActions>"
              "<SetChannelValueSDA ChannelNumber=\"7\"/></ReleaseActions></Slider>"
              "</Children></Panel></Children></ProjectRootElement>";
        host.files[kProtectedPage] = std::vector<uint8_t>(page.begin(), page.end());
        project = Project::Create(&host, ProjectServices{});
        // Checked with EXPECT because a constructor cannot use ASSERT, which returns from the
        // function.
        EXPECT_TRUE(project->Load(StringBuffer(kProtectedPage), false));
        parent = std::make_unique<QWidget>();
        parent->resize(400, 200);
        area = new CMimicViewNewArea(parent.get(), PixelRect{0, 0, 400, 200}, &host, project.Get(), &navigation,
                                     &prompt);
        parent->show();
        // Fitting the 200 by 100 page into the 400 by 200 window gives the factor of 2 that At()
        // counts on. Changing either size means changing At() as well.
        area->ZoomToRect(Rect(0, 0, 200, 100), 0, 0, false);
    }
    ~ProtectedSliderTest() override
    {
        // The area is ended through Release, not delete, while its parent widget still exists. The
        // colour table is destroyed before the host, which is declared earlier, so the host's
        // pointer to it is cleared.
        area->Release();
        parent.reset();
        project.Reset();
        host.colorTable = nullptr;
    }

    // Follows the page's structure: first child of the root, then first child of that panel. It
    // returns null if the panel is no container or its child no slider, and at() throws if a child
    // is absent.
    Slider* TheSlider()
    {
        IContainer* panel = project->GetRootElement()->GetChildren().at(0)->AsContainer();
        return panel != nullptr ? dynamic_cast<Slider*>(panel->GetChildren().at(0).Get()) : nullptr;
    }
    // The window point of a slider value on its track.
    static QPoint At(float value) { return {static_cast<int>(2.0f * (10.0f + 1.8f * value)), 70}; }
    void Mouse(QEvent::Type type, QPoint at)
    {
        // Qt reports the buttons still held after the event, so a release carries none while the
        // press and the move carry the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(at), Qt::LeftButton, held, Qt::NoModifier);
        // sendEvent returns after the event has been handled, so results can be checked at once
        // and the event can live on the stack.
        QCoreApplication::sendEvent(area->GetHwnd(), &event);
    }
    void Drag(float from, float to)
    {
        // Leaves the button down, so a test can look at the state before it sends the release. For
        // 20 to 50 the press is at x = 2 * (10 + 36) = 92 and the move goes to x = 2 * (10 + 90) =
        // 200; y = 70 is the middle of the slider, 2 * 35.
        Mouse(QEvent::MouseButtonPress, At(from));
        Mouse(QEvent::MouseMove, At(to));
    }

    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession login;
    TestSupport::FakeDrawingApplication host;
    ObjectRef<ColorTable> colors = MakeObject<ColorTable>();
    CountingPrompt prompt;
    NoNavigation navigation;
    ObjectRef<Project> project;
    std::unique_ptr<QWidget> parent;
    CMimicViewNewArea* area = nullptr;
};

// The thumb follows the mouse to 50 with no question asked. The release asks once, and the
// accepted password lets 50 go to channel 7 and leaves one entry in the login session.
TEST_F(ProtectedSliderTest, TheDragGoesOnAndThePasswordIsAskedAtTheRelease)
{
    Slider* slider = TheSlider();
    ASSERT_NE(slider, nullptr);
    Drag(20, 50);
    EXPECT_EQ(prompt.asked, 0);
    EXPECT_EQ(slider->GetValue(), 50.0f);
    Mouse(QEvent::MouseButtonRelease, At(50));
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_EQ(host.channelWrites, (std::vector<std::pair<int32_t, double>>{{7, 50.0}}));
    EXPECT_EQ(login.entries.size(), 1u);
}

// The drag is shown as before, but the refusal at the release has to undo it: no channel write,
// and the slider returns from 50 to the 20 it had before the press.
TEST_F(ProtectedSliderTest, ARefusedPasswordWritesNothingAndPutsTheThumbBack)
{
    prompt.answer = false;
    Slider* slider = TheSlider();
    ASSERT_NE(slider, nullptr);
    Drag(20, 50);
    EXPECT_EQ(slider->GetValue(), 50.0f);
    Mouse(QEvent::MouseButtonRelease, At(50));
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_TRUE(host.channelWrites.empty());
    EXPECT_EQ(slider->GetValue(), 20.0f);
}

} // namespace
} // namespace MimicServerTests
