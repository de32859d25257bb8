// What an operator reads a channel row by, on the demo's list pages: the tag,
// the channel number, the value, both limits and the delay, whole on a
// screen of 1280x1024 and above.

#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupOverviewList.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "diagnostics/CGridTT.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/colors/ColorItemHandle.h"
#include "frame/commands/FrameCommands.h"
#include "operator/OperatorDriver.h"
#include "platform/Utf.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScreen>
#include <QString>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
            shortened.push_back("header " + platform::ToUtf8(header));
        // The rows drawn: those that fit whole.
        const Drawing::ListView::Items& items = list.GetItems();
        for (std::size_t row = 0; row < items.size() && row < list.GetVisibleRowCount(); ++row) {
            const std::unique_ptr<Drawing::ListViewItem>& item = items[row];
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
                shortened.push_back("column " + std::to_string(id) + " " + platform::ToUtf8(full));
        }
    }
    return shortened;
}

double Ratio(const QColor& first, const QColor& second)
{
    const auto luminance = [](const QColor& colour) {
        return Drawing::TextContrast::Luminance(static_cast<uint32_t>(colour.red()),
                                                static_cast<uint32_t>(colour.green()),
                                                static_cast<uint32_t>(colour.blue()));
    };
    return Drawing::TextContrast::Ratio(luminance(first), luminance(second));
}

// An older page by number, from the service console.
bool ShowOlderPage(int number)
{
    return ShowNumberedPage(number) && WaitFor([] { return ActiveOlderPageView() != nullptr; }, kPageWaitMs);
}

// The key again until its page shows: the first may come before the window
// takes keys.
// The demo's channel page of all groups.
constexpr int32_t kChannelPageNumber = -9;

bool ShowByKey(int key, const std::set<std::string>& files)
{
    int polls = 0;
    const bool shown = WaitFor(
        [&] {
            if (files.count(ActivePageFile()) != 0)
                return true;
            // Every two seconds, so that a page still loading is not asked for again at once.
            // The key goes to the main window, whichever window a step before left active.
            if (polls++ % 40 == 0 && ActivateMainWindow())
                TypeKey(key);
            return false;
        },
        kPageWaitMs);
    // A key given a function of its own shows its page once the key's events
    // are done: a press just before the wait ran out would show it over the
    // page the caller shows next.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return shown && files.count(ActivePageFile()) != 0;
}

} // namespace

// The older page's tank table in every scheme: its texts read on their
// cells, and it ends on a whole row above the bottom bars.
TEST(OperatorSuite, TheTankTableReadsWholeAboveTheBottomBarsInEveryScheme)
{
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    for (const ColourScheme& scheme : kColourSchemes) {
        SCOPED_TRACE(scheme.name);
        ASSERT_TRUE(ChooseGeneralMenuCommand(scheme.command));
        Settle(1500);
        ASSERT_TRUE(ShowOlderPage(22));
        CGridTT* grid = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            CMimicView* view = ActiveOlderPageView();
            grid = view != nullptr ? view->findChild<CGridTT*>() : nullptr;
            return grid != nullptr && grid->isVisible() && grid->model() != nullptr && grid->model()->rowCount() > 1;
        })) << "the tank table shows";
        Settle(1000);
        Screenshot(std::string("list-reads-tank-table-") + scheme.name);
        EXPECT_GE(Ratio(grid->Color(CGridTT::kCellText), grid->Color(CGridTT::kCellBackground)), 4.5);
        EXPECT_GE(Ratio(grid->Color(CGridTT::kCellText), grid->Color(CGridTT::kHighlightBackground)), 4.5);
        EXPECT_GE(Ratio(grid->Color(CGridTT::kHeadingText), grid->Color(CGridTT::kHeadingBackground)), 4.5);
        // Above the bottom bars, on the screen.
        const int gridBottom = grid->mapToGlobal(QPoint(0, grid->height())).y();
        QWidget* alarmLine = frame->BottomAlarmLine();
        ASSERT_NE(alarmLine, nullptr);
        if (alarmLine->isVisible()) {
            EXPECT_LE(gridBottom, alarmLine->mapToGlobal(QPoint(0, 0)).y());
        }
        EXPECT_LE(gridBottom, grid->parentWidget()->mapToGlobal(QPoint(0, grid->parentWidget()->height())).y());
        // The last row in view ends where the view does.
        const QWidget* rows = grid->viewport();
        const int last = grid->rowAt(rows->height() - 1);
        ASSERT_GE(last, 0);
        EXPECT_NEAR(grid->rowViewportPosition(last) + grid->rowHeight(last), rows->height(), 1) << "row " << last;
    }
    ChooseGeneralMenuCommand(kColourSchemes[0].command);
    TypeKey(Qt::Key_F5);
    WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs);
}

// The bottom bar's page arrows in the dimmed schemes stand out from the bar.
TEST(OperatorSuite, TheBottomBarsPageArrowsStandOutInTheDimmedSchemes)
{
    CMainFrame* frame = MainFrame();
    ASSERT_TRUE(frame != nullptr && frame->GetBottomBar() != nullptr);
    for (const ColourScheme& scheme : {kColourSchemes[1], kColourSchemes[2]}) {
        SCOPED_TRACE(scheme.name);
        ASSERT_TRUE(ChooseGeneralMenuCommand(scheme.command));
        Settle(1500);
        CBottomBarDlg& bar = *frame->GetBottomBar();
        // What the bar paints around its symbols.
        const QColor behind = ColorItemHandle(u"Application.emptyspace").ToQColor();
        for (const int32_t id : {CBottomBarDlg::kPageUpId, CBottomBarDlg::kPageDownId}) {
            QToolButton* button = bar.IconButton(id);
            ASSERT_NE(button, nullptr);
            const QImage icon = button->icon().pixmap(button->iconSize()).toImage();
            // The symbol's own colour: the most common of its opaque pixels.
            std::map<QRgb, int> counts;
            for (int y = 0; y < icon.height(); ++y) {
                for (int x = 0; x < icon.width(); ++x) {
                    if (icon.pixelColor(x, y).alpha() == 255)
                        ++counts[icon.pixel(x, y) | 0xFF000000u];
                }
            }
            ASSERT_FALSE(counts.empty());
            const auto most = std::max_element(counts.begin(), counts.end(),
                                               [](const auto& a, const auto& b) { return a.second < b.second; });
            EXPECT_GE(Ratio(QColor::fromRgb(most->first), behind), CBottomBarDlg::kLeastIconRatio) << "arrow " << id;
        }
    }
    ChooseGeneralMenuCommand(kColourSchemes[0].command);
}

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
    // The channel page with each group of its overview in its group list,
    // from the overview, so that no group page shown before lends it a group.
    ASSERT_TRUE(ShowByKey(Qt::Key_F5, {"Overview.vemx"})) << ActivePageFile();
    // An earlier step of the run assigns F6 a page of its own, which the
    // station's key assignment runs before the key's channel page command:
    // the page of all groups is asked for by its number then.
    if (!ShowByKey(Qt::Key_F6, {"ChannelPage.vemx"})) {
        ASSERT_NE(MainFrame(), nullptr);
        MainFrame()->DisplayPage(kChannelPageNumber, false);
        ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "ChannelPage.vemx"; }, kPageWaitMs)) << ActivePageFile();
    }
    std::vector<Drawing::Windows::GroupOverviewList*> overviews;
    ASSERT_TRUE(WaitFor([&] {
        overviews.clear();
        CollectLists(ActivePageRoot(), overviews);
        return !overviews.empty() && overviews.front()->GetItems().size() >= 4 && overviews.front()->GetItems()[3];
    })) << "the overview lists the groups";
    for (uint32_t row = 0; row < 4; ++row) {
        // A click may rebuild the page's elements: the overview is looked up anew each time.
        overviews.clear();
        CollectLists(ActivePageRoot(), overviews);
        ASSERT_FALSE(overviews.empty()) << ActivePageFile();
        ClickRow(*overviews.front(), row);
        Settle(1500);
        // Beside a group list the overview shows the group there: the page stays.
        ASSERT_EQ(ActivePageFile(), "ChannelPage.vemx") << "after a click on row " << row;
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
        if (!ShowByKey(page.key, page.files))
            continue;
        if (page.files.count("Group.vemx") != 0) {
            EXPECT_TRUE(WaitFor([] { return GroupPagesProblem().empty(); }, kPageWaitMs)) << GroupPagesProblem();
        }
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
