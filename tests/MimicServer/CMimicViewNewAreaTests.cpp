#include "MimicServer/CMimicViewNewArea.h"

#include "MimicServer/IPageNavigation.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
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
    bool Ask(int32_t accessIndex, bool& refusalShown) override
    {
        asked.push_back(accessIndex);
        refusalShown = false;
        return answer;
    }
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
    const struct {
        const char* name;
        int32_t required;
        int32_t loginLevel;
        int32_t grantLeft; // 0: none running
        bool promptAnswer;
        int32_t result;
        bool prompted;
        int32_t grantAfter;
    } cases[] = {
        {"not protected", 100, 0, 0, false, 1, false, 0},
        {"unrestricted login", 3, -1, 0, false, 2, false, 0},
        {"login level reaches the required one", 2, 2, 0, false, 2, false, 0},
        {"login level above the required one", 1, 3, 0, false, 2, false, 0},
        {"running grant restarts", 2, 1, 5, false, 2, false, 30},
        {"grant at the full duration still counts", 2, 1, 30, false, 2, false, 30},
        {"grant above the duration asks again", 2, 1, 31, true, 3, true, 30},
        {"password accepted starts the grant", 2, 1, 0, true, 3, true, 30},
        {"password cancelled", 2, 1, 0, false, 0, true, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        login.loginState = test.loginLevel;
        prompt.answer = test.promptAnswer;
        prompt.asked.clear();
        auto target = MakeObject<Rectangle>();
        if (test.grantLeft != 0)
            target->StartPasswordCountdown(test.grantLeft);
        EXPECT_EQ(area->CheckPassword(test.required, kGrantSeconds, target.Get()), test.result);
        EXPECT_EQ(!prompt.asked.empty(), test.prompted);
        if (test.prompted) {
            EXPECT_EQ(prompt.asked.front(), test.required);
        }
        if (test.grantAfter != 0) {
            EXPECT_EQ(target->GetPasswordSecondsLeft(), test.grantAfter);
        }
    }
}

TEST_F(ViewAreaTest, WithoutAPromptAProtectedActionIsRefused)
{
    auto bare = new CMimicViewNewArea(parent.get(), PixelRect{0, 0, 200, 100}, &host, project.Get(), nullptr, nullptr);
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

} // namespace
} // namespace MimicServerTests
