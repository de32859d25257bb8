// The server's groups as the operator first meets them: the group overview
// lists them from start-up on, without any language switch before.
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "operator/OperatorDriver.h"
#include "platform/QtPlatform/QtStrings.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace OperatorDriver;

// Presses F4, finds the group list by a depth-first search of the shown page's element tree, and
// polls until its cells hold four expected names. Both helpers walk the tree afresh on each call,
// so no list pointer is kept from one poll to the next.
Drawing::Windows::GroupOverviewList* FindGroupOverview(Drawing::Element* element)
{
    // A null element fails both casts and ends as nullptr, so callers pass the page root
    // unchecked.
    if (auto* list = dynamic_cast<Drawing::Windows::GroupOverviewList*>(element))
        return list;
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren()) {
            if (auto* list = FindGroupOverview(child.Get()))
                return list;
        }
    }
    return nullptr;
}

std::set<QString> ShownGroupTexts()
{
    // Texts count whole and from whichever column: "Tanks 1" would not satisfy "Tanks".
    std::set<QString> texts;
    const auto* list = FindGroupOverview(ActivePageRoot());
    // No list gives an empty set, which the polling test takes as not yet shown.
    if (list == nullptr)
        return texts;
    for (const auto& row : list->GetItems()) {
        for (uint32_t cell = 0; cell < row->GetSubItemCount(); ++cell) {
            const Drawing::ITextLayout* layout = row->GetSubItem(cell)->GetTextLayout();
            if (layout != nullptr)
                texts.insert(platform::ToQString(layout->GetText().View()));
        }
    }
    return texts;
}

} // namespace

TEST(OperatorSuite, TheGroupOverviewListsTheServersGroupsFromStartUp)
{
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, 30000));
    TypeKey(Qt::Key_F4);
    ASSERT_TRUE(WaitFor([] { return FindGroupOverview(ActivePageRoot()) != nullptr; }, 30000)) << ActivePageFile();
    const auto allShown = [] {
        const std::set<QString> shown = ShownGroupTexts();
        for (const char* name : {"Engine", "Tanks", "Electrical", "Safety"}) {
            if (shown.count(QString::fromLatin1(name)) == 0)
                return false;
        }
        return true;
    };
    // EXPECT, not ASSERT: after a missing name the F5 below still runs.
    EXPECT_TRUE(WaitFor(allShown, 30000)) << ShownGroupTexts().size() << " texts shown";
    TypeKey(Qt::Key_F5);
    // The result is dropped, so a timeout here does not fail the test.
    WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, 30000);
}
