// The alarm lists' dates and times as an operator reads them on the demo's
// alarm and service pages: whole, in the station's format, never shortened.

#include "Mimics/DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "operator/OperatorDriver.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

// A namespace of its own: the suite's sources share unity batches.
namespace OperatorSuiteListColumns {

using namespace OperatorDriver;
using Drawing::Windows::ChannelXXXList;

namespace {

void CollectLists(Drawing::Element* element, std::vector<ChannelXXXList*>& lists)
{
    if (element == nullptr)
        return;
    if (auto* list = dynamic_cast<ChannelXXXList*>(element))
        lists.push_back(list);
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            CollectLists(child.Get(), lists);
    }
}

// The full texts of a column's cells that the list does not show whole;
// rows counts the rows read.
std::vector<std::u16string> ShortenedCells(const ChannelXXXList& list, uint32_t position, int& rows)
{
    std::set<std::u16string> shown;
    for (const Drawing::ListView::ShownText& text : list.GetShownTexts())
        shown.insert(std::u16string(text.text.View()));
    std::vector<std::u16string> shortened;
    for (const std::unique_ptr<Drawing::ListViewItem>& item : list.GetItems()) {
        if (!item || position >= item->GetSubItemCount())
            continue;
        const Drawing::ITextLayout* layout = item->GetSubItem(position)->GetTextLayout();
        if (layout == nullptr || layout->GetText().IsEmpty())
            continue;
        ++rows;
        const std::u16string full(layout->GetText().View());
        if (shown.count(full) == 0)
            shortened.push_back(full);
    }
    return shortened;
}

} // namespace

TEST(OperatorSuite, AlarmListDatesAndTimesShowWholeOnTheAlarmAndServicePages)
{
    struct Page {
        Qt::Key key;
        std::set<std::string> files;
    };
    const Page pages[] = {{Qt::Key_F3, {"Alarms.vemx", "AlarmsSorted.vemx"}}, {Qt::Key_F8, {"Service.vemx"}}};
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, 30000));
    for (const Page& page : pages) {
        // The key again until its page shows: the first may come before the
        // window takes keys.
        int polls = 0;
        const auto shown = [&] {
            if (page.files.count(ActivePageFile()) != 0)
                return true;
            // Every two seconds, so that a page still loading is not asked for again at once.
            if (polls++ % 40 == 0)
                TypeKey(page.key);
            return false;
        };
        ASSERT_TRUE(WaitFor(shown, 30000)) << "shown: " << ActivePageFile();
        SCOPED_TRACE(ActivePageFile());
        std::vector<ChannelXXXList*> lists;
        const auto rowsShown = [&] {
            lists.clear();
            CollectLists(ActivePageRoot(), lists);
            for (ChannelXXXList* list : lists) {
                if (list->IsColumnShown(ChannelXXXList::kDate)
                    && (list->GetItems().empty() || !list->GetItems().front()))
                    return false;
            }
            return !lists.empty();
        };
        ASSERT_TRUE(WaitFor(rowsShown)) << "the page's alarm lists show rows";
        int rows = 0;
        for (ChannelXXXList* list : lists) {
            for (const uint32_t id : {ChannelXXXList::kDate, ChannelXXXList::kTime}) {
                const std::optional<uint32_t> position = ColumnPosition(*list, id);
                if (!position)
                    continue;
                for (const std::u16string& text : ShortenedCells(*list, *position, rows))
                    ADD_FAILURE() << "shortened: " << QString::fromStdU16String(text).toStdString();
            }
        }
        EXPECT_GT(rows, 0) << "dates and times were read";
    }
}

} // namespace OperatorSuiteListColumns
