// What an operator reads a channel row by, on the demo's list pages: the tag,
// the channel number, the value, both limits and the delay, whole on a
// screen of 1280x1024 and above.

#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CRebarCtrl.h"
#include "operator/OperatorDriver.h"

#include <QScreen>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

// A namespace of its own: the suite's sources share unity batches.
namespace OperatorSuiteListReads {

using namespace OperatorDriver;
using Drawing::Windows::ChannelXXXList;

namespace {

constexpr int kPageWaitMs = 30000;

template <class List>
void CollectLists(Drawing::Element* element, std::vector<List*>& lists)
{
    if (element == nullptr)
        return;
    if (auto* list = dynamic_cast<List*>(element))
        lists.push_back(list);
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectLists(child.Get(), lists);
    }
}

// A click on a row's first column: a group overview beside a group list
// shows that group in the list.
void ClickRow(const Drawing::ListView& list, uint32_t row)
{
    CMimicViewNew* view = ActivePageView();
    if (view == nullptr || view->GetPlayArea() == nullptr)
        return;
    const Drawing::Rect rows = list.GetRowsArea();
    const Drawing::Vector at = view->GetPlayArea()->GetZoomTransform().TransformPoint(
        {rows.x + 8.0f, rows.y + (static_cast<float>(row) + 0.5f) * list.GetRowHeight()});
    Click(view->GetPlayArea()->GetHwnd(), QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
}

std::optional<uint32_t> ColumnPosition(const ChannelXXXList& list, uint32_t columnId)
{
    const Drawing::ListView::Columns& columns = list.GetColumns();
    for (uint32_t i = 0; i < columns.size(); ++i) {
        const auto* column = dynamic_cast<const Drawing::Windows::ChannelXXXListColumn*>(columns[i].get());
        if (column != nullptr && column->GetColumnId() == columnId)
            return i;
    }
    return std::nullopt;
}

std::string Narrow(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// Every cell and header of the identifying and value columns that the list
// does not show whole; cells counts the cells read.
std::vector<std::string> ShortenedTexts(const ChannelXXXList& list, int& cells)
{
    std::multiset<std::u16string> shown;
    for (const Drawing::ListView::ShownText& text : list.GetShownTexts())
        shown.insert(std::u16string(text.text.View()));
    std::vector<std::string> shortened;
    for (const uint32_t id : {ChannelXXXList::kTag, ChannelXXXList::kChannel, ChannelXXXList::kValue,
                              ChannelXXXList::kLowLimit, ChannelXXXList::kHighLimit, ChannelXXXList::kDelay}) {
        const std::optional<uint32_t> position = ColumnPosition(list, id);
        if (!position)
            continue;
        const std::u16string header(list.GetColumns()[*position]->GetHeaderText().View());
        if (!header.empty() && shown.count(header) == 0)
            shortened.push_back("header " + Narrow(header));
        for (const std::unique_ptr<Drawing::ListViewItem>& item : list.GetItems()) {
            if (!item || *position >= item->GetSubItemCount())
                continue;
            const Drawing::ITextLayout* layout = item->GetSubItem(*position)->GetTextLayout();
            if (layout == nullptr)
                continue;
            const std::u16string full(layout->GetText().View());
            if (full.find_first_not_of(u' ') == std::u16string::npos)
                continue;
            ++cells;
            if (shown.count(full) == 0)
                shortened.push_back("column " + std::to_string(id) + " " + Narrow(full));
        }
    }
    return shortened;
}

} // namespace

TEST(OperatorSuite, ListsShowTagChannelValueLimitsAndDelayWholeOnLargeScreens)
{
    CMainFrame* frame = MainFrame();
    ASSERT_TRUE(frame != nullptr && frame->GetStatusBar() != nullptr);
    const QSize screen = frame->screen()->size();
    if (screen.width() < 1280 || screen.height() < 1024)
        GTEST_SKIP() << "a screen of " << screen.width() << "x" << screen.height();
    int cells = 0;
    std::set<std::string> checked;
    const auto check = [&](const std::string& name) {
        const std::string file = ActivePageFile();
        if (file.empty() || !checked.insert(name).second)
            return;
        std::vector<ChannelXXXList*> lists;
        const auto rowsShown = [&] {
            lists.clear();
            CollectLists(ActivePageRoot(), lists);
            for (ChannelXXXList* list : lists) {
                if (list->GetItems().empty() || !list->GetItems().front())
                    return false;
            }
            return true;
        };
        // A list of an empty group or without alarms stays empty.
        WaitFor(rowsShown, 5000);
        Settle(500);
        Screenshot("list-reads-" + name);
        for (ChannelXXXList* list : lists) {
            for (const std::string& text : ShortenedTexts(*list, cells))
                ADD_FAILURE() << name << ": shortened " << text;
        }
    };
    // The channel page with each group of its overview in its group list.
    TypeKey(Qt::Key_F6);
    ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "ChannelPage.vemx"; }, kPageWaitMs)) << ActivePageFile();
    std::vector<Drawing::Windows::GroupOverviewList*> overviews;
    ASSERT_TRUE(WaitFor([&] {
        overviews.clear();
        CollectLists(ActivePageRoot(), overviews);
        return !overviews.empty() && overviews.front()->GetItems().size() >= 4 && overviews.front()->GetItems()[3];
    })) << "the overview lists the groups";
    for (uint32_t row = 0; row < 4; ++row) {
        ClickRow(*overviews.front(), row);
        Settle(1500);
        check("ChannelPage-" + std::to_string(row + 1));
    }
    struct Page {
        int key;
        std::set<std::string> files;
    };
    const Page pages[] = {
        {Qt::Key_F4, {"GroupOverview.vemx", "Group.vemx"}},
        {Qt::Key_F3, {"Alarms.vemx", "AlarmsSorted.vemx"}},
        {Qt::Key_F8, {"Service.vemx"}},
    };
    for (const Page& page : pages) {
        TypeKey(page.key);
        if (WaitFor([&] { return page.files.count(ActivePageFile()) != 0; }, kPageWaitMs))
            check(ActivePageFile());
    }
    for (const int button : {1, 2}) {
        Click(frame->GetStatusBar()->Button(button), frame->GetStatusBar()->Button(button)->rect().center());
        if (!WaitFor([] { return !ActivePageFile().empty(); }, kPageWaitMs))
            continue;
        std::set<std::string> seen;
        while (seen.insert(ActivePageFile()).second) {
            check(ActivePageFile());
            const std::string shown = ActivePageFile();
            TypeKey(Qt::Key_PageDown);
            WaitFor([&] { return ActivePageFile() != shown; }, 5000);
        }
    }
    EXPECT_EQ(checked.count("ChannelPage-1"), 1u);
    EXPECT_EQ(checked.count("Lists.vemx"), 1u);
    EXPECT_GT(cells, 0) << "cells were read";
}

} // namespace OperatorSuiteListReads
