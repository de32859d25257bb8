#include "MimicServer/CMimicViewNewArea.h"

#include "MimicServer/IPageNavigation.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"
#include "app/desktop/IPasswordPrompt.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace MimicServerTests {
namespace {

using namespace Drawing;

class AnsweringPrompt final : public IPasswordPrompt {
public:
    bool answer = false;
    std::vector<int32_t> asked;
    std::vector<PasswordMode> modes;
    PasswordAnswer Ask(int32_t value, PasswordMode mode) override
    {
        asked.push_back(value);
        modes.push_back(mode);
        return PasswordAnswer{answer, true, answer ? 1 : PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override { ++wrongPasswordShown; }
    int wrongPasswordShown = 0;
};

class RecordingNavigation final : public IPageNavigation {
public:
    std::vector<std::string> calls;
    bool DisplayPage(int32_t page, bool start) override
    {
        calls.push_back("page " + std::to_string(page) + (start ? " start" : ""));
        return true;
    }
    void ShowAlarmPage() override { calls.push_back("alarm"); }
    void ShowStartPage() override { calls.push_back("start"); }
};

class ViewAreaTest : public ::testing::Test {
protected:
    ViewAreaTest()
    {
        TestSupport::EnsureQtApplication();
        host.scheduler = &scheduler;
        host.loginSession = &login;
        project = Project::Create(&host, ProjectServices{});
        parent = std::make_unique<QWidget>();
        area = new CMimicViewNewArea(parent.get(), PixelRect{0, 0, 200, 100}, &host, project.Get(), &navigation,
                                     &prompt);
        element = MakeObject<Rectangle>();
    }
    ~ViewAreaTest() override
    {
        area->Release();
        parent.reset();
        project.Reset();
    }

    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession login;
    TestSupport::FakeDrawingApplication host;
    AnsweringPrompt prompt;
    RecordingNavigation navigation;
    ObjectRef<Project> project;
    std::unique_ptr<QWidget> parent;
    CMimicViewNewArea* area = nullptr;
    ObjectRef<Rectangle> element;
};

TEST_F(ViewAreaTest, PasswordCheckFollowsLevelGrantAndPrompt)
{
    constexpr uint32_t kGrantSeconds = 30;
    // A lower level has more rights; a logged-out session grants nothing.
    const struct {
        const char* name;
        int32_t required;
        bool loggedIn;
        int32_t loginLevel;
        int32_t grantLeft; // 0: none running
        bool promptAnswer;
        int32_t result;
        bool prompted;
        int32_t grantAfter;
    } cases[] = {
        {"not protected", 100, false, 0, 0, false, 1, false, 0},
        {"auto-login level", 3, true, -1, 0, false, 2, false, 0},
        {"auto-login level below every other", -5, true, -1, 0, false, 2, false, 0},
        {"login level equals the required one", 5, true, 5, 0, false, 2, false, 0},
        {"login level has more rights", 10, true, 5, 0, false, 2, false, 0},
        {"login level has fewer rights", 3, true, 5, 0, true, 3, true, 30},
        {"fewer rights and the password cancelled", 3, true, 5, 0, false, 0, true, 0},
        {"logged out asks", 10, false, 0, 0, true, 3, true, 30},
        {"logged out asks whatever level is left", 10, false, -1, 0, false, 0, true, 0},
        {"running grant restarts", 2, false, 0, 5, false, 2, false, 30},
        {"grant at the full duration still counts", 2, false, 0, 30, false, 2, false, 30},
        {"grant above the duration asks again", 2, false, 0, 31, true, 3, true, 30},
        {"password accepted starts the grant", 2, true, 4, 0, true, 3, true, 30},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        login.loggedIn = test.loggedIn;
        login.loginState = test.loginLevel;
        prompt.answer = test.promptAnswer;
        prompt.asked.clear();
        prompt.modes.clear();
        auto target = MakeObject<Rectangle>();
        if (test.grantLeft != 0)
            target->StartPasswordCountdown(test.grantLeft);
        EXPECT_EQ(area->CheckPassword(test.required, kGrantSeconds, target.Get()), test.result);
        EXPECT_EQ(!prompt.asked.empty(), test.prompted);
        if (test.prompted) {
            // The dialog asks for the element's level, not for a protected action.
            EXPECT_EQ(prompt.asked, std::vector<int32_t>{test.required});
            EXPECT_EQ(prompt.modes, std::vector<PasswordMode>{PasswordMode::Level});
        }
        if (test.grantAfter != 0) {
            EXPECT_EQ(target->GetPasswordSecondsLeft(), test.grantAfter);
        }
    }
    // The page view has no word of its own for a refusal.
    EXPECT_EQ(prompt.wrongPasswordShown, 0);
}

TEST_F(ViewAreaTest, WithoutAPromptAProtectedActionIsRefused)
{
    auto bare = new CMimicViewNewArea(parent.get(), PixelRect{0, 0, 200, 100}, &host, project.Get(), nullptr, nullptr);
    login.loggedIn = false;
    login.loginState = 0;
    EXPECT_EQ(bare->CheckPassword(2, 30, element.Get()), CMimicViewNewArea::kRefused);
    bare->DisplayPage(3); // no navigation: nothing happens
    bare->Release();
}

TEST_F(ViewAreaTest, PageOperationsGoToTheShell)
{
    area->DisplayPage(4);
    area->ShowAlarmPage();
    area->ShowStartPage();
    EXPECT_EQ(navigation.calls, (std::vector<std::string>{"page 4", "alarm", "start"}));
}

// The page lists find the main window through the play window they are
// clicked in; a play window that is not the client's ended the program.
TEST_F(ViewAreaTest, PageListsReachTheShellThroughThePlayWindow)
{
    IPlayWindow* window = area;
    auto* clientWindow = dynamic_cast<IEditorZentavialPlayWindow*>(window);
    ASSERT_NE(clientWindow, nullptr);
    clientWindow->DisplayPage(7);
    EXPECT_EQ(navigation.calls, (std::vector<std::string>{"page 7"}));
}

} // namespace
} // namespace MimicServerTests
