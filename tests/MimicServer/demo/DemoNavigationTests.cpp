// The demo's start page as the client plays it: its buttons move the page's
// navigation frame to the other demo pages by file name.

#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/FrameElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/UserActions/NavigateToAddressUserAction.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every element of the container and the containers inside it.
std::vector<Drawing::Element*> Elements(Drawing::RootElement* root)
{
    // The list holds plain pointers and keeps nothing alive, so it is for use while the page stays
    // loaded.
    std::vector<Drawing::Element*> found;
    Drawing::IContainer* container = root != nullptr ? root->AsContainer() : nullptr;
    // A null root and a root that is no container both end here with an empty list, so callers
    // loop over the result without a check.
    if (container == nullptr)
        return found;
    bool stop = false;
    // The callback leaves its own stop flag alone, so no element cuts the walk short.
    container->VisitChildren(
        true, [&](Drawing::Element* element, bool*) { found.push_back(element); }, &stop);
    return found;
}

// Compares the whole text, case included, and gives the first match in visiting order, or null.
// The cast comes first because the walk yields elements of every kind.
Drawing::Button* FindButton(Drawing::RootElement* root, std::u16string_view text)
{
    for (Drawing::Element* element : Elements(root)) {
        auto* button = dynamic_cast<Drawing::Button*>(element);
        if (button != nullptr && button->GetText().View() == text)
            return button;
    }
    return nullptr;
}

// Gives the first navigation frame in visiting order, or null when the page has none.
Drawing::NavFrame* FindNavFrame(Drawing::RootElement* root)
{
    for (Drawing::Element* element : Elements(root)) {
        if (auto* navFrame = dynamic_cast<Drawing::NavFrame*>(element))
            return navFrame;
    }
    return nullptr;
}

bool EndsWith(std::u16string_view text, std::u16string_view end)
{
    // The size check must stay first: the sizes are unsigned, so 5 - 7 would wrap to a huge
    // position and substr would throw. With "a/Cooling.vemx" and "Cooling.vemx", 14 - 12 = 2 and
    // the rest from position 2 matches.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Reads the demo's page files from disk into the fake host once for each test, so a document
// opened by path gets its bytes from host.files. The host keeps the addresses of the scheduler and
// the login, which are therefore declared before it and destroyed after it.
class DemoNavigationTest : public ::testing::Test {
protected:
    DemoNavigationTest()
    {
        TestSupport::EnsureQtApplication();
        host.scheduler = &scheduler;
        host.loginSession = &login;
        // The page reader joins a page's folder and a relative name with
        // either separator; both spellings find the demo's files.
        const std::filesystem::path folder = std::filesystem::path(ZV_DEMO_DIR) / "SETUP" / "MIMICS";
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // The Images folder holds the older pages' pictures, no page.
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // The char iterators cannot become bytes themselves, so the braces pick the vector's
            // range constructor, not a list of two elements.
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const std::u16string name = entry.path().filename().u16string();
            host.files[folder.u16string() + u"/" + name] = bytes;
            host.files[folder.u16string() + u"\\" + name] = bytes;
        }
        // The path's own join uses the platform's separator, so this text equals one of the two
        // keys stored for the file.
        startPage = (folder / "Overview.vemx").u16string();
    }

    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession login;
    TestSupport::FakeDrawingApplication host;
    std::u16string startPage;
};

TEST_F(DemoNavigationTest, StartPageButtonsOpenTheOtherPagesInItsFrame)
{
    CMimicDocNew document(&host, Drawing::ProjectServices{}, false);
    ASSERT_TRUE(document.OnOpenDocument(Drawing::StringBuffer(startPage)));
    // The view is built on the document, so the document is declared first and outlives it.
    CMimicViewNew view(document, &host, nullptr, nullptr);
    view.resize(1280, 800);
    Drawing::RootElement* root = document.GetProject()->GetProjectRootElement();

    Drawing::NavFrame* navFrame = FindNavFrame(root);
    ASSERT_NE(navFrame, nullptr) << "the start page has no navigation frame";
    Drawing::Button* lubrication = FindButton(root, u"Lubricating oil");
    Drawing::Button* cooling = FindButton(root, u"Cooling water");
    ASSERT_NE(lubrication, nullptr);
    ASSERT_NE(cooling, nullptr);
    // The count is asserted before item 0 is taken, and one navigation as the only action means
    // the click below does nothing else.
    ASSERT_EQ(lubrication->GetClickActions().GetCount(), 1u);
    ASSERT_NE(dynamic_cast<Drawing::NavigateToAddressUserAction*>(lubrication->GetClickActions().GetItem(0)), nullptr);

    const struct {
        Drawing::Button* button;
        std::u16string_view file;
        std::u16string_view title;
    } steps[] = {{lubrication, u"Lubrication.vemx", u"Lubricating oil"}, {cooling, u"Cooling.vemx", u"Cooling water"}};
    // The second step starts with the first page still in the frame, so it also covers replacing
    // one framed page by another.
    for (const auto& step : steps) {
        // The actions run directly, without a mouse event. The frame is read straight afterwards
        // with no turn of the scheduler, so the navigation has to be complete when this call
        // returns.
        step.button->RunActions(view.GetPlayArea(), false);
        Drawing::FrameElement* shown = navFrame->GetCurrentPage();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(EndsWith(shown->GetFramePath().View(), step.file))
            << "the frame shows "
            << std::string(shown->GetFramePath().View().begin(), shown->GetFramePath().View().end());
        // The other page was read and its own title is inside the frame.
        bool titleShown = false;
        // Only the framed page's own root is searched, so nothing on the surrounding start page
        // can stand in for the title.
        for (Drawing::Element* element : Elements(shown->GetInnerRootElement())) {
            auto* text = dynamic_cast<Drawing::TextBox*>(element);
            titleShown = titleShown || (text != nullptr && text->GetText().View() == step.title);
        }
        EXPECT_TRUE(titleShown) << "the page opened in the frame is not the one asked for";
    }
}

// The pages the frame shows open as pages of their own too.
TEST_F(DemoNavigationTest, FramedPagesStillOpenByThemselves)
{
    const std::filesystem::path folder = std::filesystem::path(ZV_DEMO_DIR) / "SETUP" / "MIMICS";
    for (const char* file : {"Cooling.vemx", "Lubrication.vemx"}) {
        // A new document for each file, so the second page owes nothing to the first.
        CMimicDocNew document(&host, Drawing::ProjectServices{}, false);
        ASSERT_TRUE(document.OnOpenDocument(Drawing::StringBuffer((folder / file).u16string()))) << file;
        // A missing root would give an empty list too, so this covers both a page without a root
        // and one without elements.
        EXPECT_FALSE(Elements(document.GetProject()->GetProjectRootElement()).empty()) << file;
    }
}

} // namespace
