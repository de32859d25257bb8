// The demo's Values page as the client plays it: the retained values it
// shows each time the page is shown, and the watch start as a time.

#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingD2D/WindowsBindings/LocalRetainServices.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace DemoValuesPageTests {

// The element of a kind whose top left corner is there.
template <class E>
E* ElementAt(Drawing::RootElement* root, float x, float y)
{
    Drawing::IContainer* container = root != nullptr ? root->AsContainer() : nullptr;
    E* found = nullptr;
    bool stop = false;
    if (container != nullptr)
        container->VisitChildren(
            true,
            [&](Drawing::Element* element, bool* done) {
                auto* typed = dynamic_cast<E*>(element);
                if (typed != nullptr && typed->GetType() == &E::StaticType && typed->GetRect().x == x
                    && typed->GetRect().y == y) {
                    found = typed;
                    *done = true;
                }
            },
            &stop);
    return found;
}

std::string TextOf(const Drawing::TextBox* box)
{
    return box != nullptr ? platform::ToUtf8(box->GetText().View()) : std::string("<none>");
}

// The page shown as the frame shows one: read anew into a document of its
// own, in a view, over the station's one retained-value store.
class DemoValuesPageTest : public ::testing::Test {
protected:
    struct Shown {
        std::unique_ptr<CMimicDocNew> document;
        std::unique_ptr<CMimicViewNew> view;
        Drawing::RootElement* root = nullptr;

        template <class E>
        E* At(float x, float y) const
        {
            E* found = ElementAt<E>(root, x, y);
            EXPECT_NE(found, nullptr) << x << ", " << y;
            return found;
        }
        void Click(Drawing::CheckBox& box) const
        {
            box.OnMouseUp(view->GetPlayArea(), true, box.GetRect().x + 5.0f, box.GetRect().y + 5.0f);
        }
        void Enter(Drawing::TextBox& box, const char16_t* text) const
        {
            box.SetText(Drawing::StringBuffer(text));
            Drawing::RunUserActions(box.GetTextEnteredActions().Snapshot(), view->GetPlayArea());
        }
    };

    DemoValuesPageTest()
    {
        TestSupport::EnsureQtApplication();
        host.scheduler = &scheduler;
        host.loginSession = &login;
        host.localRetainService = &retained;
        const std::filesystem::path file = std::filesystem::path(ZV_DEMO_DIR) / "SETUP" / "MIMICS" / "Values.vemx";
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        page = file.u16string();
        host.files[page] = bytes;
    }

    Shown Show()
    {
        Shown shown;
        shown.document = std::make_unique<CMimicDocNew>(&host, Drawing::ProjectServices{}, false);
        EXPECT_TRUE(shown.document->OnOpenDocument(Drawing::StringBuffer(page)));
        shown.view = std::make_unique<CMimicViewNew>(*shown.document, &host, nullptr, nullptr);
        shown.view->resize(1280, 800);
        shown.root = shown.document->GetProject()->GetProjectRootElement();
        return shown;
    }

    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeLoginSession login;
    TestSupport::FakeDrawingApplication host;
    Drawing::Windows::LocalRetainServices retained;
    std::u16string page;
};

// However often the lamp was clicked, the page shown again lights it as the
// retained value stands, as its value text says.
TEST_F(DemoValuesPageTest, TheLampShownAgainShowsTheRetainedState)
{
    bool lit = false;
    for (int clicks = 1; clicks <= 3; ++clicks) {
        lit = clicks % 2 == 1 ? !lit : lit;
        {
            const Shown shown = Show();
            Drawing::CheckBox* lamp = shown.At<Drawing::CheckBox>(300.0f, 70.0f);
            ASSERT_NE(lamp, nullptr);
            for (int c = 0; c < clicks; ++c)
                shown.Click(*lamp);
            EXPECT_EQ(lamp->GetChecked(), lit) << clicks;
            EXPECT_EQ(TextOf(shown.At<Drawing::TextBox>(940.0f, 70.0f)), lit ? "On" : "Off") << clicks;
        }
        const Shown again = Show();
        Drawing::CheckBox* lamp = again.At<Drawing::CheckBox>(300.0f, 70.0f);
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->GetChecked(), lit) << clicks;
        EXPECT_EQ(TextOf(again.At<Drawing::TextBox>(940.0f, 70.0f)), lit ? "On" : "Off") << clicks;
    }
}

// The watch start is entered as hours and minutes and shown as a time of
// day, not as the seconds it is kept in; shown again, it reads the same.
TEST_F(DemoValuesPageTest, TheWatchStartShowsAsATimeOfDay)
{
    {
        const Shown shown = Show();
        Drawing::TextBox* entry = shown.At<Drawing::TextBox>(460.0f, 410.0f);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(TextOf(shown.At<Drawing::TextBox>(940.0f, 410.0f)), "-");
        shown.Enter(*entry, u"7:30");
        EXPECT_EQ(TextOf(shown.At<Drawing::TextBox>(940.0f, 410.0f)), "07:30:00");
        shown.Enter(*entry, u"23:05");
        EXPECT_EQ(TextOf(shown.At<Drawing::TextBox>(940.0f, 410.0f)), "23:05:00");
    }
    const Shown again = Show();
    EXPECT_EQ(TextOf(again.At<Drawing::TextBox>(940.0f, 410.0f)), "23:05:00");
}

} // namespace DemoValuesPageTests
