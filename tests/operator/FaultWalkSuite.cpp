// The fault walk: the operator walks the demo station while one server
// method at a time is refused, has its answer cut short or answers too
// late. The methods are the ones a walk without faults called, so a method
// the station starts to call joins the table by itself. After each fault the
// method answers again, and what the operator held or started must be let
// go at the server, nothing the station could not read may have been shown
// as read, the station's files must be whole and the window must have
// answered all along.
//
// The whole table is long: ZV_FAULT_WALK=all walks it (scripts/fault-walk.sh);
// otherwise the run walks a share of it chosen by ZV_FAULT_WALK_SEED (the
// commit), so that a few runs walk every method.

#include "MimicServer/CMimicView.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "connection/IoCallTimeout.h"
#include "connection/IoMethodTable.h"
#include "dialogs/CSystemInformationDlg.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/pages/PageCycle.h"
#include "frame/pages/PageDisplay.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace FaultWalkSteps {
namespace {

using namespace OperatorDriver;
namespace fs = std::filesystem;

// What the simulated server answers a call it refuses.
constexpr int32_t kRefusedStatus = 5;
// A step's wait for what the operator asked: wide, it bounds a step whose
// server misbehaves.
constexpr int kStepWaitMs = 10000;
// The window answers within this at every moment of the walk.
constexpr qint64 kAnswerLimitMs = 2000;
// The frame's periodic reads and the operator's single commands still call
// the server on the GUI thread, each bounded by the station's call time-out:
// a method that hangs holds the window for one time-out at a time, which is
// told in the table. A longer hold is a fault.
constexpr qint64 kOneCallHoldMs = IoCallTimeout::kDefaultCallTimeoutMs + 1000;
// Once the method answers again, what was held or started is let go within this.
constexpr int kLetGoWithinMs = 15000;
// CI's share of the table starts no entry after this.
constexpr qint64 kShareBudgetMs = 300000;
// A delayed answer comes this long after the station gave the call up.
constexpr int64_t kDelayBeyondTimeoutMs = 4000;

constexpr int32_t kEjectorChannel = 4107;
constexpr int32_t kPulseChannel = 4101;
constexpr int32_t kLockChannel = 4102;
// Over the first limit of the cooling water inlet temperature (80, high).
constexpr int32_t kAlarmChannel = 1001;
constexpr double kAlarmValue = 90.0;
constexpr double kQuietValue = 62.0;
// The sump level on the Commands page, and a value the server takes only
// while the walk is under a fault: a station whose value reads fail must
// not show it.
constexpr int32_t kSumpLevelChannel = 1010;
constexpr double kSumpLevelBefore = 41.5;
constexpr double kSumpLevelMark = 58.5;
constexpr const char16_t* kSumpLevelMarkText = u"58.5";
constexpr const char16_t* kSumpLevelBeforeText = u"41.5";
// The channel that locks the older page 19 while in alarm.
constexpr int32_t kOlderLockChannel = 2004;

enum class Fault { kRefused, kCutShort, kDelayed };
constexpr Fault kFaults[] = {Fault::kRefused, Fault::kCutShort, Fault::kDelayed};

const char* FaultName(Fault fault)
{
    switch (fault) {
    case Fault::kRefused:
        return "refused";
    case Fault::kCutShort:
        return "cut short";
    case Fault::kDelayed:
        return "delayed";
    }
    return "";
}

std::string MethodName(int32_t position)
{
    const IoMethodSpec* method = FindIoMethod(position);
    if (method == nullptr)
        return std::to_string(position);
    return std::string(*method->name != '\0' ? method->name : method->operation);
}

// A delay past the time-out the station gives the method's calls (its rule,
// a call rule taking the station's per-call time-out).
int64_t DelayPastTimeout(int32_t position)
{
    const IoMethodSpec* method = FindIoMethod(position);
    const int64_t timeout = method == nullptr
        ? IoCallTimeout::kDefaultCallTimeoutMs
        : IoCallTimeout::ForRule(method->timeout, std::nullopt, IoCallTimeout::kDefaultCallTimeoutMs);
    return timeout + kDelayBeyondTimeoutMs;
}

// The longest the window went without running its event loop, by a timer
// that should fire every 50 ms: a window held by a wait is a window whose
// timer comes late.
class WindowWatch {
public:
    WindowWatch()
    {
        _timer.setInterval(50);
        QObject::connect(&_timer, &QTimer::timeout, [this] { _longest = std::max(_longest, _since.restart()); });
        _since.start();
        _timer.start();
    }
    // The longest hold since the last call, and starts counting anew.
    qint64 TakeLongest()
    {
        const qint64 longest = std::max(_longest, _since.elapsed());
        _longest = 0;
        return longest;
    }

private:
    QTimer _timer;
    QElapsedTimer _since;
    qint64 _longest = 0;
};

// An event posted to the window now is run within the limit: the ms it took.
qint64 Probe()
{
    QElapsedTimer took;
    took.start();
    bool run = false;
    QMetaObject::invokeMethod(
        qApp, [&run] { run = true; }, Qt::QueuedConnection);
    while (!run && took.elapsed() < 4 * kAnswerLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return took.elapsed();
}

// One walk: what it met that must not be, what it could not do (a step the
// operator could not finish under a fault is told, not failed), and the
// methods each step called.
struct Walk {
    Walk(SimulatorControlClient& control, WindowWatch& watch)
        : control(control)
        , watch(watch)
    {}

    SimulatorControlClient& control;
    WindowWatch& watch;
    std::vector<std::string> findings;
    std::vector<std::string> notes;
    // Where the window was held longer than one call's time-out.
    std::vector<std::string> holds;
    qint64 longestOneCallHold = 0;
    std::optional<int32_t> faulted;
    Fault fault = Fault::kRefused;
    // Switches the fault on or off at the simulator; false when it did not take.
    std::function<bool(bool)> switchFault;
    bool armed = false;

    // The fault goes on: at a step's start, or where a step has started
    // what it must let go of again (the press has landed). A value only the
    // server holds while the fault is on marks what the station could not
    // have read.
    void Arm()
    {
        if (!faulted || armed)
            return;
        armed = true;
        if (!switchFault(true))
            Find("the simulator did not take the fault");
        control.SetChannelValue(kSumpLevelChannel, kSumpLevelMark);
    }
    // The method answers again; the mark goes first, so that no read after
    // the fault can find it.
    void Disarm()
    {
        if (!armed)
            return;
        armed = false;
        control.SetChannelValue(kSumpLevelChannel, kSumpLevelBefore);
        if (!switchFault(false))
            Find("the simulator did not clear the fault");
    }
    void Find(const std::string& what) { findings.push_back(what); }
    void Note(const std::string& what) { notes.push_back(what); }
    bool Faulted(std::initializer_list<int32_t> positions) const
    {
        return faulted && std::find(positions.begin(), positions.end(), *faulted) != positions.end();
    }
};

bool ClickBottomBar(const std::string& caption)
{
    CZEVButton* button = BottomBarButton(caption);
    if (button == nullptr)
        return false;
    Click(button, button->rect().center());
    return true;
}

bool ShowOverview()
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetStatusBar() == nullptr || frame->GetStatusBar()->Button(1) == nullptr)
        return false;
    CZEVButton* first = frame->GetStatusBar()->Button(1);
    Click(first, first->rect().center());
    return WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kStepWaitMs);
}

// The file of the page in front, of either renderer.
std::string ShownFile()
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetPageDisplay() == nullptr)
        return {};
    return frame->GetPageDisplay()->GetCurrentFile().filename().string();
}

bool TextShown(const std::u16string& text)
{
    const std::vector<std::u16string> texts = ActivePageTexts();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::u16string& shown) { return shown.find(text) != std::u16string::npos; });
}

Drawing::Button* PageButton(const std::u16string& caption)
{
    for (Drawing::Button* button : ElementsOf<Drawing::Button>(ActivePageElement())) {
        if (button->GetText().View() == caption)
            return button;
    }
    return nullptr;
}

// The page cycle once round with Page Down, through pages of both
// renderers, from its first entry.
void WalkThePageCycle(Walk& walk)
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetPageCycle() == nullptr || frame->GetPageDisplay() == nullptr) {
        walk.Note("no page cycle");
        return;
    }
    if (!ShowOverview())
        walk.Note("the overview did not show");
    const auto index = [frame] { return frame->GetPageDisplay()->GetPageIndex(); };
    bool older = false;
    bool current = false;
    // Once round from the first entry, then on from page 20, an older page.
    for (const bool fromOlderPage : {false, true}) {
        if (fromOlderPage && !ShowPageFromConsoleAndClose(20)) {
            walk.Note("page 20 could not be asked for");
            break;
        }
        const int steps = fromOlderPage ? 3 : PageCycle::kPagePositions;
        for (int step = 0; step < steps; ++step) {
            const int32_t before = index();
            ActivateMainWindow();
            TypeKey(Qt::Key_PageDown);
            if (!WaitFor([&] { return index() != before; }, kStepWaitMs)) {
                walk.Note("Page Down stayed at entry " + std::to_string(before + 1));
                break;
            }
            Settle(300);
            older = older || frame->ActiveViewKind() == CZentavialView::ViewKind::OlderPage;
            current = current || frame->ActiveViewKind() == CZentavialView::ViewKind::CurrentPage;
            if (index() == 0)
                break;
        }
    }
    if (!older || !current)
        walk.Note("the cycle did not show pages of both renderers");
}

// "Ejector: run while held" on the Commands page, held for two seconds; the
// sump level beside it.
void HoldTheEjector(Walk& walk)
{
    if (!ShowPageThroughStatusBar("Commands.vemx")) {
        walk.Note("the Commands page did not show");
        return;
    }
    Drawing::Button* button = PageButton(u"Ejector: run while held");
    QWidget* target = nullptr;
    QPoint point;
    if (button == nullptr || !ElementTarget(*button, target, point) || !ActivateMainWindow()) {
        walk.Note("no ejector button to hold");
        return;
    }
    QPointer<QWidget> widget = target;
    QTest::mousePress(widget.data(), Qt::LeftButton, {}, point);
    // A press under the fault has nothing to wait for.
    if (!walk.armed && !WaitFor([] { return ChannelValue(kEjectorChannel) == 1; }, kStepWaitMs))
        walk.Note("the press wrote no 1 to 4107");
    walk.Arm();
    Settle(2000);
    // The check below can only see what the page shows.
    if (!walk.faulted && !TextShown(kSumpLevelBeforeText))
        walk.Note("the Commands page does not show the sump level");
    if (walk.Faulted({IoPosition::UpdateBlockChannelData}) && TextShown(kSumpLevelMarkText))
        walk.Find("the Commands page shows the sump level the server took while its value reads failed");
    if (!widget.isNull())
        QTest::mouseRelease(widget.data(), Qt::LeftButton, {}, point);
    Settle(500);
}

// A lock and a pulse from the Station page, the page left while both run
// (which ends the lock) and the pulse's length waited out.
void PulseAndLock(Walk& walk)
{
    if (!ShowPageThroughStatusBar("Station.vemx")) {
        walk.Note("the Station page did not show");
        return;
    }
    if (!ClickButtonCaptioned("Lock fire pump 30 s") || !ClickButtonCaptioned("Pulse fire pump"))
        walk.Note("no lock or pulse button");
    if (!walk.armed
        && !WaitFor([] { return ChannelValue(kPulseChannel) == 1 && ChannelValue(kLockChannel) > 0; }, kStepWaitMs))
        walk.Note("the pulse or the lock did not start");
    walk.Arm();
    Settle(1500);
    if (!ShowPageThroughStatusBar("Commands.vemx"))
        walk.Note("the Commands page did not show after the Station page");
    Settle(4000);
}

// The channel's alarm rises anew, so that it waits for its acknowledgement.
void RaiseAlarm(Walk& walk)
{
    walk.control.SetChannelValue(kAlarmChannel, kQuietValue);
    Settle(1500);
    walk.control.SetChannelValue(kAlarmChannel, kAlarmValue);
    Settle(2500);
}

// Acknowledge on a page without lists acknowledges what the alarm line shows.
void AcknowledgeFromTheAlarmLine(Walk& walk)
{
    if (!ShowOverview())
        walk.Note("the overview did not show");
    RaiseAlarm(walk);
    if (!ClickBottomBar("Acknowledge"))
        walk.Note("no Acknowledge button");
    Settle(1500);
}

bool TagFlashes(const Drawing::Windows::AlarmList& list)
{
    const std::optional<uint32_t> tag = ColumnPosition(list, Drawing::Windows::ChannelXXXList::kTag);
    const std::optional<std::size_t> row = RowOfTag(list, u"TT1001");
    if (!tag || !row)
        return false;
    const auto& items = list.GetItems();
    const Drawing::ListViewSubItem* cell = *row < items.size() && items[*row] ? items[*row]->GetSubItem(*tag) : nullptr;
    return cell != nullptr && cell->GetFlashMode() == Drawing::ListViewSubItem::kFlashWithPhase;
}

// The alarm page's list acknowledged with its button. An acknowledgement
// the server refused must not show as taken once the list is read again.
void AcknowledgeFromTheList(Walk& walk)
{
    RaiseAlarm(walk);
    TypeKey(Qt::Key_F3);
    if (!WaitFor([] { return FindOnPage<Drawing::Windows::AlarmList>() != nullptr; }, kStepWaitMs)) {
        walk.Note("the alarm page did not show");
        return;
    }
    Drawing::Windows::AlarmList* list = FindOnPage<Drawing::Windows::AlarmList>();
    const bool flashed = WaitFor([&] { return TagFlashes(*list); }, kStepWaitMs);
    if (!flashed)
        walk.Note("TT1001 did not flash in the alarm list");
    if (!ClickBottomBar("Acknowledge"))
        walk.Note("no Acknowledge button");
    Settle(1500);
    const bool refused = walk.fault == Fault::kRefused
        && walk.Faulted({IoPosition::AcknowledgeBlChnn, IoPosition::AcknowledgeChannel});
    if (flashed && refused && !WaitFor([&] { return TagFlashes(*list); }, 3000))
        walk.Find("TT1001 shows acknowledged in the alarm list though the server refused the acknowledgement");
}

// The Trends page's log chart exported.
void ExportATrend(Walk& walk)
{
    if (!ShowPageThroughStatusBar("Trends.vemx")) {
        walk.Note("the Trends page did not show");
        return;
    }
    Settle(1500);
    if (!ClickButtonCaptioned("Export CSV"))
        walk.Note("no Export CSV button");
    Settle(2000);
}

// The Navigation page's alarm history two days back and forth, and its
// operator log a day back and forth.
void StepTheHistories(Walk& walk)
{
    if (!ShowPageThroughStatusBar("Navigation.vemx")) {
        walk.Note("the Navigation page did not show");
        return;
    }
    Settle(1000);
    Drawing::Windows::AlarmHistoryList* history = FindOnPage<Drawing::Windows::AlarmHistoryList>();
    const auto shown = [history] {
        return history == nullptr ? std::string()
                                  : std::to_string(history->GetShownDay().tm_yday) + "/"
                + std::to_string(history->GetItems().size()) + (history->IsDayMode() ? " day" : " live");
    };
    const std::string before = shown();
    const bool unreadable = walk.Faulted({IoPosition::GetSummaryListDetails});
    walk.control.ClearCallLog();
    TakeMet();
    std::vector<Met> met;
    for (const char* caption :
         {"Previous day", "Previous day", "Next day", "Next day", "Log: previous day", "Log: next day"}) {
        if (!ClickButtonCaptioned(caption))
            walk.Note(std::string("no ") + caption + " button");
        Settle(700);
        const std::vector<Met> more = TakeMet();
        met.insert(met.end(), more.begin(), more.end());
        // A day the server could not give is not shown, nor are the rows
        // shown before emptied.
        if (unreadable && shown() != before)
            walk.Find("the alarm history went from " + before + " to " + shown() + " while its days could not be read");
    }
    if (!unreadable)
        return;
    // The first day that cannot be read ends a step: a failed read is no
    // empty day to walk past, and the operator is told.
    std::size_t asked = 0;
    if (const auto calls = walk.control.CallLog()) {
        asked = static_cast<std::size_t>(std::count_if(calls->begin(), calls->end(), [](const auto& call) {
            return call.position == IoPosition::GetSummaryListDetails;
        }));
    }
    constexpr std::size_t kAskedAtMost = 30;
    if (asked > kAskedAtMost)
        walk.Find("four day steps asked the server for " + std::to_string(asked) + " days it could not give");
    const bool told = std::any_of(met.begin(), met.end(), [](const Met& one) {
        return one.text.contains(QStringLiteral("The alarm history could not be read from the server."));
    });
    if (walk.fault != Fault::kDelayed && !told)
        walk.Find("the operator was not told that the alarm history could not be read: " + MetTexts(met));
}

// Client Properties opened with the Chief's password and saved unchanged.
void SaveClientProperties(Walk& walk)
{
    if (!RunClientProperties(0, [](QWidget&) {}))
        walk.Note("the Client Properties sheet did not open and close");
    Settle(500);
}

// Page 20, an older page with an alarm area.
void ShowTheOlderAlarmAreaPage(Walk& walk)
{
    if (!ShowPageFromConsoleAndClose(20))
        walk.Note("page 20 could not be asked for");
    if (!WaitFor([] { return ShownFile() == "Sliders.lxp"; }, kStepWaitMs))
        walk.Note("page 20 did not show: " + ShownFile());
    Settle(1500);
}

// Page 19, locked while LT2004 is in alarm: its Close tells the lock.
void TryTheLockedOlderPage(Walk& walk)
{
    walk.control.SetChannelValue(kOlderLockChannel, 96.3);
    if (!ShowPageFromConsoleAndClose(19))
        walk.Note("page 19 could not be asked for");
    if (!WaitFor([] { return ShownFile() == "Locked.lxp"; }, kStepWaitMs)) {
        walk.Note("page 19 did not show: " + ShownFile());
        return;
    }
    Settle(1500);
    if (CMimicView* view = ActiveOlderPageView())
        Click(view, OlderPagePoint(*view, 165, 135));
    Settle(1000);
}

// System information behind its password, then closed.
void OpenSystemInformation(Walk& walk)
{
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_S, Qt::ControlModifier);
    if (!WaitFor(CredentialsAnswered, kStepWaitMs)) {
        walk.Note("System information asked for no password");
        return;
    }
    const auto dialog = [] { return MainFrame() != nullptr ? MainFrame()->GetSystemInformationDialog() : nullptr; };
    if (!WaitFor([&] { return dialog() != nullptr && dialog()->isVisible(); }, kStepWaitMs)) {
        walk.Note("System information did not open");
        return;
    }
    Settle(2000);
    auto* close = qobject_cast<QAbstractButton*>(dialog()->Control(CSystemInformationDlg::kClose));
    if (close != nullptr)
        Click(close, close->rect().center());
    if (!WaitFor([&] { return dialog() == nullptr || !dialog()->isVisible(); }, kStepWaitMs))
        walk.Note("System information did not close");
}

struct Step {
    const char* name;
    void (*run)(Walk&);
    // The step puts the fault on itself, once what it must let go of has
    // started; the others have it on from their start.
    bool armsItself = false;
};

constexpr Step kSteps[] = {
    {"page cycle", WalkThePageCycle},
    {"held ejector", HoldTheEjector, true},
    {"pulse and lock", PulseAndLock, true},
    {"alarm line acknowledge", AcknowledgeFromTheAlarmLine},
    {"alarm list acknowledge", AcknowledgeFromTheList},
    {"trend export", ExportATrend},
    {"history day steps", StepTheHistories},
    {"client properties", SaveClientProperties},
    {"older alarm area page", ShowTheOlderAlarmAreaPage},
    {"locked older page", TryTheLockedOlderPage},
    {"system information", OpenSystemInformation},
};
constexpr std::size_t kStepCount = std::size(kSteps);

// The positions the server was called at since the log was last cleared.
std::set<int32_t> CalledPositions(SimulatorControlClient& control)
{
    std::set<int32_t> positions;
    if (const auto calls = control.CallLog()) {
        for (const auto& call : *calls)
            positions.insert(call.position);
    }
    return positions;
}

// Whether the walk's fault is on a method that writes to the servers.
bool FaultOnAWrite(const Walk& walk)
{
    const IoMethodSpec* method = walk.faulted ? FindIoMethod(*walk.faulted) : nullptr;
    return method != nullptr && method->call.shape == IoCallShape::Writer;
}

// Runs the steps given; with record, the methods each step called. A step
// that starts something to let go of runs twice under a write's fault: once
// with the press itself failing (its answer may be lost after the server
// took it), once with the fault on from just after the press.
void RunSteps(Walk& walk, const std::vector<std::size_t>& steps, std::vector<std::set<int32_t>>* record)
{
    for (const std::size_t index : steps) {
        const Step& step = kSteps[index];
        std::vector<bool> passes{false};
        if (step.armsItself && FaultOnAWrite(walk))
            passes.insert(passes.begin(), true);
        for (const bool pressUnderFault : passes) {
            const std::string name = std::string(step.name) + (pressUnderFault ? " (press under the fault)" : "");
            if (record != nullptr)
                walk.control.ClearCallLog();
            walk.watch.TakeLongest();
            const std::size_t notesBefore = walk.notes.size();
            if (!step.armsItself || pressUnderFault)
                walk.Arm();
            step.run(walk);
            walk.Disarm();
            for (std::size_t i = notesBefore; i < walk.notes.size(); ++i)
                walk.notes[i] = name + ": " + walk.notes[i];
            const qint64 held = std::max(walk.watch.TakeLongest(), Probe());
            if (held > kOneCallHoldMs)
                walk.holds.push_back(name + ": the window was held " + std::to_string(held) + " ms");
            else if (held > kAnswerLimitMs)
                walk.longestOneCallHold = std::max(walk.longestOneCallHold, held);
            if (MainFrame() == nullptr) {
                walk.Find(name + ": the program ended");
                return;
            }
            TakeMet();
            if (record != nullptr)
                (*record)[index] = CalledPositions(walk.control);
        }
    }
}

// The station INI's sections and keys, or why it is not whole.
std::optional<std::set<std::string>> IniKeys(const fs::path& file, std::string& problem)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "the station INI cannot be read";
        return std::nullopt;
    }
    std::set<std::string> keys;
    std::string section;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) {
            problem = "station INI line " + std::to_string(number) + " is broken: " + line;
            return std::nullopt;
        }
        keys.insert(section + line.substr(0, equals));
    }
    return keys;
}

// The configuration database's tables and their rows, or why it is not whole.
std::optional<std::map<std::string, long long>> DatabaseTables(const fs::path& file, std::string& problem)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        problem = "the configuration database cannot be opened";
        return std::nullopt;
    }
    sqlite3_busy_timeout(db, 10000);
    const auto rows = [db](const std::string& sql) {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return std::optional<std::vector<std::string>>();
        int stepped = SQLITE_ROW;
        while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return stepped == SQLITE_DONE ? std::optional(values) : std::nullopt;
    };
    std::optional<std::map<std::string, long long>> tables;
    const auto check = rows("PRAGMA integrity_check");
    const auto names = rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    if (!check || check->empty() || check->front() != "ok" || !names) {
        problem = "the configuration database fails its integrity check";
    } else {
        tables.emplace();
        for (const std::string& name : *names) {
            std::string quoted = "\"";
            for (const char c : name)
                quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            const auto count = rows("SELECT COUNT(*) FROM " + quoted + "\"");
            (*tables)[name] = count && !count->empty() ? std::atoll(count->front().c_str()) : -1;
        }
    }
    sqlite3_close(db);
    return tables;
}

// What the station's files hold, to find them whole after a walk.
struct Files {
    std::optional<std::set<std::string>> iniKeys;
    std::optional<std::map<std::string, long long>> tables;
    std::string problem;
};

Files ReadFiles()
{
    Files files;
    OperatorStation& station = OperatorRun::Station();
    files.iniKeys = IniKeys(station.StationIniPath(), files.problem);
    files.tables = DatabaseTables(station.Root() / "SETUP" / "Config.db", files.problem);
    return files;
}

void CheckFilesWhole(Walk& walk, const Files& before)
{
    const Files after = ReadFiles();
    if (!after.problem.empty()) {
        walk.Find(after.problem);
        return;
    }
    if (before.iniKeys && after.iniKeys) {
        for (const std::string& key : *before.iniKeys) {
            if (after.iniKeys->count(key) == 0)
                walk.Find("the station INI lost " + key);
        }
    }
    if (before.tables && after.tables && *before.tables != *after.tables)
        walk.Find("the configuration database's tables changed");
}

// Server values read once the method answers again; -1 for none.
double ServerValue(int32_t channel) { return ChannelValue(channel); }

void CheckLetGo(Walk& walk)
{
    for (const int32_t channel : {kEjectorChannel, kPulseChannel, kLockChannel}) {
        if (!WaitFor([channel] { return ServerValue(channel) == 0; }, kLetGoWithinMs))
            walk.Find("channel " + std::to_string(channel) + " stays at " + std::to_string(ServerValue(channel)));
    }
}

// Puts the station's outputs and alarm back where each walk starts.
void ResetServer(SimulatorControlClient& control)
{
    for (const int32_t channel : {kEjectorChannel, kPulseChannel, kLockChannel})
        control.SetChannelValue(channel, 0);
    control.SetChannelValue(kAlarmChannel, kQuietValue);
    control.SetChannelValue(kSumpLevelChannel, kSumpLevelBefore);
}

bool SetFault(SimulatorControlClient& control, int32_t position, Fault fault, bool on)
{
    switch (fault) {
    case Fault::kRefused:
        return on ? control.SetForcedStatus(position, kRefusedStatus) : control.ClearForcedStatus(position);
    case Fault::kCutShort:
        return control.SetCutShort(position, on);
    case Fault::kDelayed:
        return on ? control.SetMethodDelayMs(position, DelayPastTimeout(position))
                  : control.SetMethodDelayMs(position, 0) && control.ReleaseDelays();
    }
    return false;
}

// The entries whose long holds of the window are declared, by "method |
// fault": the reason.
std::map<std::string, std::string> DeclaredHolds()
{
    std::map<std::string, std::string> declared;
    std::ifstream in(ZV_FAULT_WALK_DECLARED);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t first = line.find(" | ");
        const std::size_t second = first == std::string::npos ? first : line.find(" | ", first + 3);
        if (second != std::string::npos)
            declared[line.substr(0, second)] = line.substr(second + 3);
    }
    return declared;
}

struct Entry {
    int32_t position = 0;
    Fault fault = Fault::kRefused;
};

std::string EntryName(const Entry& entry) { return MethodName(entry.position) + ":" + FaultName(entry.fault); }

// FNV-1a: the same entries fall to the same share in every build.
uint64_t Spread(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// The entries this run walks: all with ZV_FAULT_WALK=all (of them the slice
// "i/n" of ZV_FAULT_WALK_SLICE, for runs side by side), those it names
// ("_Method:refused,..."), else the share ZV_FAULT_WALK_SEED chooses. An
// entry falls to a slice or share by its name: the methods a walk calls
// may differ by one between runs.
std::vector<Entry> ChosenEntries(const std::vector<Entry>& table)
{
    const char* chosen = std::getenv("ZV_FAULT_WALK");
    const std::string which = chosen != nullptr ? chosen : "";
    std::vector<Entry> entries;
    if (!which.empty() && which != "all") {
        for (const Entry& entry : table) {
            if (("," + which + ",").find("," + EntryName(entry) + ",") != std::string::npos)
                entries.push_back(entry);
        }
        return entries;
    }
    if (which == "all") {
        unsigned part = 0;
        unsigned parts = 1;
        const char* slice = std::getenv("ZV_FAULT_WALK_SLICE");
        if (slice == nullptr || std::sscanf(slice, "%u/%u", &part, &parts) != 2 || parts == 0)
            return table;
        for (const Entry& entry : table) {
            if (Spread(EntryName(entry)) % parts == part)
                entries.push_back(entry);
        }
        return entries;
    }
    // The share: the seed picks one run of that many entries in the order
    // of their names' spread.
    const char* share = std::getenv("ZV_FAULT_WALK_SHARE");
    const std::size_t size = std::max<std::size_t>(1, share != nullptr ? std::strtoul(share, nullptr, 10) : 4);
    const char* seed = std::getenv("ZV_FAULT_WALK_SEED");
    std::vector<Entry> spread = table;
    std::sort(spread.begin(), spread.end(),
              [](const Entry& a, const Entry& b) { return Spread(EntryName(a)) < Spread(EntryName(b)); });
    const std::size_t runs = std::max<std::size_t>(1, (spread.size() + size - 1) / size);
    const std::size_t first = static_cast<std::size_t>(Spread(seed != nullptr ? seed : "") % runs) * size;
    for (std::size_t i = first; i < std::min(spread.size(), first + size); ++i)
        entries.push_back(spread[i]);
    return entries;
}

std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "; ") + line;
    return text;
}

} // namespace

// The walk without faults learns the methods each step calls and must
// itself hold; then each chosen method and fault in turn, the fault on
// across the steps that call the method.
TEST(FaultWalk, EachMethodTheWalkCallsMisbehavesInTurnAndTheStationLetsGoAndShowsOnlyWhatItRead)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    WindowWatch watch;
    ResetServer(control);
    ASSERT_TRUE(ShowOverview());

    std::vector<std::size_t> everyStep(kStepCount);
    for (std::size_t i = 0; i < kStepCount; ++i)
        everyStep[i] = i;
    std::vector<std::set<int32_t>> calledBy(kStepCount);
    const Files start = ReadFiles();
    ASSERT_TRUE(start.problem.empty()) << start.problem;
    {
        Walk clean{control, watch};
        RunSteps(clean, everyStep, &calledBy);
        CheckLetGo(clean);
        CheckFilesWhole(clean, start);
        EXPECT_TRUE(clean.findings.empty()) << "without faults: " << Listed(clean.findings);
        EXPECT_TRUE(clean.notes.empty()) << "without faults: " << Listed(clean.notes);
    }
    std::set<int32_t> methods;
    for (std::size_t i = 0; i < kStepCount; ++i) {
        std::string names;
        for (const int32_t position : calledBy[i])
            names += " " + MethodName(position);
        std::printf("fault walk: %s calls%s\n", kSteps[i].name, names.c_str());
        methods.insert(calledBy[i].begin(), calledBy[i].end());
    }
    std::vector<Entry> table;
    for (const int32_t position : methods) {
        for (const Fault fault : kFaults)
            table.push_back({position, fault});
    }
    std::printf("fault walk: %zu methods called, %zu entries\n", methods.size(), table.size());

    struct Row {
        Entry entry;
        std::vector<std::string> findings;
        std::vector<std::string> notes;
        qint64 oneCallHold = 0;
        std::string declared;
    };
    const std::map<std::string, std::string> declared = DeclaredHolds();
    std::vector<Row> rows;
    // CI's share starts no entry once its time is spent: an entry under a
    // delayed periodic read takes minutes.
    const char* budgetText = std::getenv("ZV_FAULT_WALK_BUDGET_S");
    const char* which = std::getenv("ZV_FAULT_WALK");
    const qint64 budgetMs = budgetText != nullptr ? std::atoll(budgetText) * 1000
        : which == nullptr || *which == '\0'      ? kShareBudgetMs
                                                  : -1;
    QElapsedTimer spent;
    spent.start();
    const std::vector<Entry> chosen = ChosenEntries(table);
    for (const Entry& entry : chosen) {
        if (budgetMs >= 0 && spent.elapsed() > budgetMs) {
            std::printf("fault walk: the share's time is spent: %s and %zu more not walked\n", EntryName(entry).c_str(),
                        chosen.size() - rows.size() - 1);
            break;
        }
        ResetServer(control);
        ShowOverview();
        std::vector<std::size_t> steps;
        for (std::size_t i = 0; i < kStepCount; ++i) {
            if (calledBy[i].count(entry.position) != 0)
                steps.push_back(i);
        }
        const Files before = ReadFiles();
        Walk walk{control, watch};
        walk.faulted = entry.position;
        walk.fault = entry.fault;
        const std::string name = MethodName(entry.position) + " " + FaultName(entry.fault);
        std::printf("fault walk: %s over %zu steps\n", name.c_str(), steps.size());
        std::fflush(stdout);
        walk.switchFault = [&control, entry](bool on) { return SetFault(control, entry.position, entry.fault, on); };
        RunSteps(walk, steps, nullptr);
        if (MainFrame() != nullptr) {
            CheckLetGo(walk);
            CheckFilesWhole(walk, before);
            if (Probe() > kAnswerLimitMs)
                walk.Find("the window does not answer after the fault");
        } else {
            walk.Find("the program ended");
        }
        Screenshot("fault-walk-" + std::to_string(entry.position) + "-"
                   + std::to_string(static_cast<int>(entry.fault)));
        // A declared hold comes of timing: a run that does not meet it tells
        // so, and the whole table (scripts/fault-walk.sh) shows a stale line.
        const auto reason = declared.find(MethodName(entry.position) + " | " + FaultName(entry.fault));
        std::string told;
        if (reason == declared.end())
            walk.findings.insert(walk.findings.end(), walk.holds.begin(), walk.holds.end());
        else if (walk.holds.empty())
            told = "declared hold not met this run";
        else
            told = Listed(walk.holds) + ", declared: " + reason->second;
        rows.push_back({entry, walk.findings, walk.notes, walk.longestOneCallHold, told});
        EXPECT_TRUE(walk.findings.empty()) << name << ": " << Listed(walk.findings);
        if (MainFrame() == nullptr)
            break;
    }
    std::printf("fault walk: %zu of %zu entries walked\n", rows.size(), table.size());
    std::printf("fault walk table: %-26s %-10s %s\n", "method", "fault", "held");
    for (const Row& row : rows) {
        std::string held = row.findings.empty() ? "yes" : "NO: " + Listed(row.findings);
        if (!row.declared.empty())
            held += " (" + row.declared + ")";
        if (row.oneCallHold > 0)
            held += " (one call's time-out held the window " + std::to_string(row.oneCallHold) + " ms)";
        if (!row.notes.empty())
            held += " (could not: " + Listed(row.notes) + ")";
        std::printf("fault walk table: %-26s %-10s %s\n", MethodName(row.entry.position).c_str(),
                    FaultName(row.entry.fault), held.c_str());
    }
    std::fflush(stdout);
    ResetServer(control);
    TakeMet();
}

} // namespace FaultWalkSteps
