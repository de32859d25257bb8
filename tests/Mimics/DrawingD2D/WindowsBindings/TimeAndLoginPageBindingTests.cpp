/*
 * Loads the demo page TimeAndLogin.vemx into a fake project and follows its three text boxes from
 * activation to deactivation. The page's registered bindings are activated by hand; second ticks
 * then drive the clock text, and a formula tick brings in the user name from the login session
 * that the host points to.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingTestFixture.h"

#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/FakeProject.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;

std::string ReadDemoPage()
{
    std::ifstream file(ZV_DEMO_MIMICS_DIR "/TimeAndLogin.vemx", std::ios::binary);
    // A missing file fails the test here without stopping it: the function goes on and returns an
    // empty string.
    EXPECT_TRUE(file.good());
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class TimeAndLoginPageTest : public HostTickBindingFixture {};

TEST_F(TimeAndLoginPageTest, TheDemoPageShowsTheClockTheUserAndItsJoinedText)
{
    TestSupport::RecordingFatalReporter reports;
    TestSupport::FakeLoginSession session;
    host.loginSession = &session;
    const std::string page = ReadDemoPage();
    TestSupport::FakeProject project(page);
    const auto& children = project.Root()->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    std::vector<TextBox*> boxes;
    for (const auto& child : children) {
        boxes.push_back(dynamic_cast<TextBox*>(child.Get()));
        // The cast gives null for a child that is not a TextBox, so stop before the boxes are used
        // below.
        ASSERT_NE(boxes.back(), nullptr);
    }
    // The three texts' bindings and the page's theme, which follows the scheme.
    ASSERT_EQ(project.registered.size(), 4u);
    for (Binding* binding : project.registered) {
        auto* formula = dynamic_cast<IFormulaBinding*>(binding);
        ASSERT_NE(formula, nullptr) << Narrow(binding->GetDisplayName().View());
        formula->Activate();
    }
    const std::u16string clockAtStart(boxes[0]->GetText().View());
    EXPECT_FALSE(clockAtStart.empty());
    EXPECT_EQ(boxes[1]->GetText().View(), u"----");
    EXPECT_EQ(boxes[2]->GetText().View(), u"Station bridge - time and login");

    SecondTick(0);
    const std::u16string clockAtEpoch(boxes[0]->GetText().View());
    SecondTick(3600);
    // Ticks 0 and 3600 lie one hour apart; comparing for a difference leaves the clock's format
    // and time zone open.
    EXPECT_NE(std::u16string(boxes[0]->GetText().View()), clockAtEpoch);
    session.userName = u"Anna";
    FormulaTick();
    EXPECT_EQ(boxes[1]->GetText().View(), u"Anna");

    // Walks a copy of the list, so the loop stays valid even if Deactivate() changes
    // project.registered.
    for (Binding* binding : std::vector<Binding*>(project.registered))
        dynamic_cast<IFormulaBinding*>(binding)->Deactivate();
    EXPECT_TRUE(reports.Empty());
}

} // namespace
} // namespace WindowsBindingsTests
