// What the demo's pages read from the simulator as an operator sees it: a
// page with a channel the server does not know, the symbols, the service
// date, the EAS panel's page, the last alarms, and a start-up whose
// diagnostic log names no fault the station does not have.

#include "operator/OperatorSuite.h"

#include "Mimics/DrawingD2D/WindowsElements/EasPanelList.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "frame/CMainFrame.h"
#include "frame/commands/FrameCommands.h"
#include "frame/textpages/CLastAlarmView.h"
#include "operator/OperatorDriver.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Everything of this file in a namespace of its own: the suite's sources
// share unity batches.
namespace OperatorSuiteDemoReads {

using namespace OperatorDriver;

namespace {

constexpr int kPageWaitMs = 30000;

bool PageShows(const std::u16string& text)
{
    const std::vector<std::u16string> texts = ActivePageTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

Drawing::Windows::MPCEASPanelList* EasPanelListOfActivePage()
{
    Drawing::ProjectRootElement* root = ActivePageRoot();
    if (root == nullptr)
        return nullptr;
    Drawing::Windows::MPCEASPanelList* found = nullptr;
    root->VisitElements(false, [&found](Drawing::Element* element, bool* stop) {
        if (auto* list = dynamic_cast<Drawing::Windows::MPCEASPanelList*>(element)) {
            found = list;
            *stop = true;
        }
    });
    return found;
}

// The check box of the active page whose top left corner is there.
Drawing::CheckBox* CheckBoxAt(float x, float y)
{
    Drawing::ProjectRootElement* root = ActivePageRoot();
    if (root == nullptr)
        return nullptr;
    Drawing::CheckBox* found = nullptr;
    root->VisitElements(false, [&](Drawing::Element* element, bool* stop) {
        auto* box = dynamic_cast<Drawing::CheckBox*>(element);
        if (box != nullptr && box->GetRect().x == x && box->GetRect().y == y) {
            found = box;
            *stop = true;
        }
    });
    return found;
}

std::vector<std::u16string> ShownTexts(const Drawing::ListView& list)
{
    std::vector<std::u16string> texts;
    for (const Drawing::ListView::ShownText& text : list.GetShownTexts())
        texts.emplace_back(text.text.View());
    return texts;
}

// A line's level: the field after the time.
std::string LevelOf(const std::string& line)
{
    const std::size_t first = line.find('\t');
    if (first == std::string::npos)
        return {};
    const std::size_t second = line.find('\t', first + 1);
    return line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// The text of the active page's text box whose top left corner is there.
std::u16string TextAt(float x, float y)
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* box = dynamic_cast<Drawing::TextBox*>(element);
        if (box != nullptr && box->GetRect().x == x && box->GetRect().y == y)
            return std::u16string(box->GetText().View());
    }
    return u"no box";
}

bool ShowsANumber(const std::u16string& text)
{
    return !text.empty() && text.find_first_not_of(u"-0123456789.") == std::u16string::npos
        && text.find_first_of(u"0123456789") != std::u16string::npos;
}

} // namespace

// The Lubrication page's gear oil pressure names a channel the simulator
// does not know, and the simulator skips it in its block answers as a server
// does: the page's other values are shown, that one reads "----", and the
// diagnostic log names the channel once.
TEST(OperatorSuite, AChannelTheServerDoesNotKnowBlanksOnlyItself)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Lubrication.vemx")) << ActivePageFile();
    const auto shown = [] {
        return ShowsANumber(TextAt(460.0f, 100.0f)) && ShowsANumber(TextAt(460.0f, 160.0f))
            && TextAt(460.0f, 220.0f) == u"----";
    };
    EXPECT_TRUE(WaitFor(shown, kPageWaitMs)) << Joined(ActivePageTexts());
    Screenshot("demo-reads-unknown-channel");
    // Some collector ticks later: still shown, and named once.
    Settle(2000);
    EXPECT_TRUE(shown()) << Joined(ActivePageTexts());
    int named = 0;
    for (const std::string& line : DiagnosticLogLines()) {
        if (line.find("no current values for channel 1090:") != std::string::npos)
            ++named;
    }
    EXPECT_EQ(named, 1);
    TakeMet();
}

TEST(OperatorSuite, TheNavigationAndVariablesPageShowsTheSimulatorsSymbols)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Symbols.vemx")) << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return PageShows(u"12.4") && PageShows(u"7.9"); }, kPageWaitMs))
        << Joined(ActivePageTexts());
    Screenshot("demo-reads-navigation-and-variables");
    TakeMet();
}

TEST(OperatorSuite, TheValuesPageShowsTheServiceDateAsADate)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return PageShows(u"15-03-2026"); }, kPageWaitMs)) << Joined(ActivePageTexts());
    Screenshot("demo-reads-values");
    // The retained lamp: each click retains the state it shows, and its value
    // text says the same. Earlier steps of a run may have retained a value.
    Drawing::CheckBox* lamp = CheckBoxAt(300.0f, 70.0f);
    ASSERT_NE(lamp, nullptr);
    QWidget* widget = nullptr;
    QPoint point;
    ASSERT_TRUE(ElementTarget(*lamp, widget, point));
    for (int click = 0; click < 2; ++click) {
        const bool lit = !lamp->GetChecked();
        Click(widget, point);
        EXPECT_TRUE(WaitFor([&] { return lamp->GetChecked() == lit && PageShows(lit ? u"On" : u"Off"); }, kPageWaitMs))
            << click << ": " << Joined(ActivePageTexts());
    }
    // The standby pump's box follows its page variable, which the server holds at False.
    Drawing::CheckBox* standby = CheckBoxAt(300.0f, 190.0f);
    ASSERT_NE(standby, nullptr);
    EXPECT_FALSE(standby->GetChecked());
    TakeMet();
}

TEST(OperatorSuite, TheNavigationPagesEasPanelListShowsThePanelsPage)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Navigation.vemx")) << ActivePageFile();
    Drawing::Windows::MPCEASPanelList* list = EasPanelListOfActivePage();
    ASSERT_NE(list, nullptr);
    const auto shows = [list](const std::u16string& text) {
        const std::vector<std::u16string> texts = ShownTexts(*list);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(WaitFor([&] { return shows(u"Overview") && shows(u"1") && shows(u"Navigation"); }, kPageWaitMs))
        << Joined(ShownTexts(*list));
    Screenshot("demo-reads-navigation-eas-panel");
    TakeMet();
}

TEST(OperatorSuite, TheLastAlarmsPageListsTheLiveAlarms)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    TakeMet();
    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage));
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitFor([&] { return frame->ActiveViewKind() == CZentavialView::ViewKind::TextPage; }, kPageWaitMs));
    const auto firstLine = [frame]() -> int32_t {
        for (const CLastAlarmView* view : ChildrenOfType<CLastAlarmView>(*frame)) {
            if (view->isVisible())
                return view->LineEntry(0).channelNumber;
        }
        return 0;
    };
    // The demo has channels in alarm from the start (the cooling water inlet among them).
    EXPECT_TRUE(WaitFor([&] { return firstLine() != 0; }, kPageWaitMs)) << "no row on the Last Alarms page";
    Screenshot("demo-reads-last-alarms");
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Values.vemx"; }, kPageWaitMs)) << ActivePageFile();
    TakeMet();
}

TEST(OperatorSuite, TheStartLogsNoFaultForTheTranslationTableOrTheScreenSaver)
{
    ASSERT_NE(MainFrame(), nullptr);
    // The station carries its translation table: it was read.
    const std::vector<Drawing::StringBuffer>& languages = Drawing::Dictionary::Instance().GetLanguages();
    EXPECT_NE(std::find(languages.begin(), languages.end(), Drawing::StringBuffer(u"AltLanguage")), languages.end());
    for (const std::string& line : DiagnosticLogLines()) {
        EXPECT_EQ(line.find("Translation table"), std::string::npos) << line;
        if (line.find("screen saver") != std::string::npos) {
            EXPECT_NE(LevelOf(line), "0") << line;
        }
    }
    TakeMet();
}

} // namespace OperatorSuiteDemoReads
