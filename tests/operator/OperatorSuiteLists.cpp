// The lists and pages as an operator reads them: flashing alarm rows,
// dates in the station's format, the alarm history's columns, today's
// operator log, cells and headers that keep to their boxes, the log file
// page's header, and pages that follow the colour scheme.

#include "operator/OperatorSuite.h"

#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingD2D/WindowsElements/OperatorLogList.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/ScrollBar.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "connection/IoMethodTable.h"
#include "connection/VariableRecords.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/CLogFileView.h"
#include "frame/logfiles/LogFileWindows.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "platform/Utf.h"

#include <QColor>
#include <QImage>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Everything of this file in a namespace of its own: the suite's sources
// share unity batches.
namespace OperatorSuiteLists {

using namespace OperatorDriver;
using Drawing::ListView;

namespace {

// Upper limit in milliseconds of the waits for a page, and of those for content that takes paging
// or loading to appear.
constexpr int kPageWaitMs = 30000;
// Least contrast ratio between a cell's text and its background that the flash test accepts, in
// either phase.
constexpr double kReadableContrast = 4.5;
// Over the limit of the cooling water inlet temperature (80, high).
constexpr int32_t kAlarmChannel = 1001;
// The flash test writes the quiet value first and this one after it, so that the channel crosses
// its limit anew whatever value an earlier step left in it.
constexpr double kAlarmValue = 90.0;
constexpr double kQuietValue = 62.0;

// Takes a set because one key may lead to either of two page files, such as the plain and the
// sorted alarm page; the first of them to become active ends the wait.
bool WaitForPage(const std::set<std::string>& files)
{
    return WaitFor([&] { return files.count(ActivePageFile()) != 0; }, kPageWaitMs);
}

// The play area's picture and the page-to-picture transform.
QWidget* PlayWidget()
{
    // The view is asked for at each call, so a pointer from here belongs to the page active at
    // that moment. It is null while no page is active or its view has no play area, and callers
    // have to test for that.
    CMimicViewNew* view = ActivePageView();
    return view != nullptr && view->GetPlayArea() != nullptr ? view->GetPlayArea()->GetHwnd() : nullptr;
}

// Turns page coordinates into whole pixels of the play area's widget. The rounding goes outward:
// an x of 10.3 with a width of 5.2 covers 10.3 to 15.5 and becomes the pixels 10 to 15. With no
// active page the result is an empty rectangle.
QRect OnPicture(const Drawing::Rect& rect)
{
    CMimicViewNew* view = ActivePageView();
    if (view == nullptr || view->GetPlayArea() == nullptr)
        return {};
    const Drawing::Rect bounds = view->GetPlayArea()->GetZoomTransform().TransformBounds(rect);
    return QRectF(bounds.x, bounds.y, bounds.width, bounds.height).toAlignedRect();
}

// The cell of a visible row, in page coordinates.
Drawing::Rect CellRect(const ListView& list, std::size_t row, uint32_t cell)
{
    // The row counts from the top of the rows area and no scroll position enters: with rows 20
    // high, row 3 starts 60 below that top. A cell the columns do not hold gives an empty
    // rectangle.
    const Drawing::Rect rows = list.GetRowsArea();
    const Drawing::Rect line{rows.x, rows.y + static_cast<float>(row) * list.GetRowHeight(), rows.width,
                             list.GetRowHeight()};
    return Drawing::ListViewItem::GetCellRect(list.GetColumns(), line, cell).value_or(Drawing::Rect{});
}

double Contrast(QRgb a, QRgb b)
{
    return Drawing::TextContrast::Ratio(Drawing::TextContrast::LuminanceOfArgb(a),
                                        Drawing::TextContrast::LuminanceOfArgb(b));
}

// The most common colour of the area and its contrast with the colour that
// stands out most from it over a few pixels.
std::pair<QRgb, double> AreaColours(const QImage& picture, const QRect& area)
{
    // The alpha byte is masked off, so a colour counts as one however the picture stores its
    // opacity.
    std::map<QRgb, int> counts;
    // Clipping keeps pixel() within the picture. An area wholly outside it counts nothing and
    // returns a contrast of 1.0, which fails the readability checks instead of passing them
    // unseen.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) & 0xFFFFFFu];
    }
    if (counts.empty())
        return {0, 1.0};
    // Taking the most common colour as the background presumes that the text covers less of the
    // area than what lies behind it.
    const auto background = std::max_element(counts.begin(), counts.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
    double best = 1.0;
    for (const auto& [colour, count] : counts) {
        // Colours of fewer than four pixels are left out, so a few blended edge pixels cannot pass
        // for readable text. With 200 white, 30 black and 3 red pixels, white is the background
        // and only black is weighed against it as text.
        if (count >= 4)
            best = std::max(best, Contrast(background->first, colour));
    }
    return {background->first, best};
}

// The phase is on while bit 2 of the flash state is clear. Without a drawing application it reads
// as off, so a wait for the on phase then runs to its limit.
bool FlashPhaseOn() { return Drawing::Application != nullptr && (Drawing::Application->GetFlashState() & 2) == 0; }

// The play area's picture taken while the flash phase is on (or off), with
// where it shows a tag's cell: the place is taken with the picture, as new
// alarms move the rows between two pictures.
struct CellPicture {
    QImage picture;
    QRect cell;
    std::size_t row = 0;
};

// Waits up to ten seconds for the phase and takes the picture at once, before the phase can turn.
// Gives nothing when there is no play area, the phase does not come in time or the tag has no row.
std::optional<CellPicture> CellInPhase(bool on, const ListView& list, const std::u16string& tag, uint32_t column)
{
    QWidget* widget = PlayWidget();
    if (widget == nullptr || !WaitFor([on] { return FlashPhaseOn() == on; }, 10000))
        return std::nullopt;
    QImage picture = widget->grab().toImage();
    // The row is looked up after the picture is taken, not before the wait, since the wait leaves
    // time for alarms to move the rows.
    const std::optional<std::size_t> row = RowOfTag(list, tag);
    if (!row)
        return std::nullopt;
    // One pixel is taken off each side because the outward rounding may have let in pixels of a
    // border or a neighbouring cell; a 40 by 16 area is read as 38 by 14.
    return CellPicture{std::move(picture), OnPicture(CellRect(list, *row, column)).adjusted(1, 1, -1, -1), *row};
}

// The cell in the phase on and then off, on the same row both times: rows
// take their stripe's colour, and an alarm that comes between the pictures
// moves the tag to the other stripe.
std::optional<std::pair<CellPicture, CellPicture>> CellInBothPhases(const ListView& list, const std::u16string& tag,
                                                                    uint32_t column)
{
    // A pair of pictures with the tag on row 2 and then on row 3 is thrown away and both are taken
    // again, up to five times. A picture that cannot be had at all ends the attempts at once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::optional<CellPicture> on = CellInPhase(true, list, tag, column);
        std::optional<CellPicture> off = CellInPhase(false, list, tag, column);
        if (!on || !off)
            return std::nullopt;
        if (on->row == off->row)
            return std::make_pair(std::move(*on), std::move(*off));
    }
    return std::nullopt;
}

// Reads the flash mode the list has set, not what is painted; the pictures of the two phases are
// the check on the painting. A missing row, item or cell counts as not flashing, so a caller
// waiting for the flashing to stop must also make sure that the row is still there.
bool CellFlashes(const ListView& list, std::size_t row, uint32_t cell)
{
    const ListView::Items& items = list.GetItems();
    const Drawing::ListViewSubItem* subItem = row < items.size() && items[row] ? items[row]->GetSubItem(cell) : nullptr;
    return subItem != nullptr && subItem->GetFlashMode() == Drawing::ListViewSubItem::kFlashWithPhase;
}

// A regular expression of a strftime date pattern of %d, %m and %Y.
QString DatePatternExpression(const std::string& pattern)
{
    // For example, "%d.%m.%Y" gives an expression that takes "05.03.2024" but not "5.3.2024" or
    // "2024-03-05". The year is the only captured group, and the alarm list's date test reads it
    // as group 1.
    QString expression = QStringLiteral("^");
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign at the very end has no letter after it and is matched as itself. Letters
        // other than Y stand for two digits, so a pattern with names of months or two-part fields
        // would not be described rightly.
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char c = pattern[++i];
            expression += c == 'Y' ? QStringLiteral("(\\d{4})")
                : c == '%'         ? QStringLiteral("%")
                                   : QStringLiteral("\\d\\d");
        } else {
            // Separators are escaped because a plain dot would match any character.
            expression += QRegularExpression::escape(QString(QChar(pattern[i])));
        }
    }
    return expression + QStringLiteral("$");
}

// Checks each text against its box, each box against the list, and then each pair of texts against
// one another. The small allowances absorb rounding in text measurement and layout. Failures are
// reported without ending the test, so one run names all the offending texts.
void ExpectTextsKeepToTheirBoxes(const ListView& list, const std::string& where)
{
    const std::vector<ListView::ShownText> texts = list.GetShownTexts();
    const Drawing::Rect own = list.GetRect();
    for (const ListView::ShownText& text : texts) {
        const std::u16string_view shown = text.text.View();
        // A text ending in three dots counts as cut to fit, and is then excused from the width
        // check but not from the height check.
        const bool shortened = shown.size() >= 3 && shown.substr(shown.size() - 3) == u"...";
        // Each UTF-16 unit is narrowed to a char, which is good enough for a failure message; no
        // check depends on this string.
        const std::string name(shown.begin(), shown.end());
        EXPECT_TRUE(text.drawn.width <= text.box.width + 1.0f || shortened) << where << ": " << name;
        EXPECT_LE(text.drawn.height, text.box.height + 1.0f) << where << ": " << name;
        EXPECT_TRUE(text.box.x >= own.x - 0.5f && text.box.GetRight() <= own.GetRight() + 0.5f
                    && text.box.y >= own.y - 0.5f && text.box.y + text.box.height <= own.y + own.height + 0.5f)
            << where << ": " << name << " outside its list";
    }
    // The part of a text that can be seen: what is drawn, cut to its box. A text drawn from 10 to
    // 120 in a box from 10 to 100 covers 90, so its hidden end is not taken for an overlap with
    // the next cell. The lower bound of zero keeps a text wholly outside its box from getting a
    // negative size.
    const auto clipped = [](const ListView::ShownText& t) {
        const float left = std::max(t.drawn.x, t.box.x);
        const float top = std::max(t.drawn.y, t.box.y);
        const float right = std::min(t.drawn.GetRight(), t.box.GetRight());
        const float bottom = std::min(t.drawn.y + t.drawn.height, t.box.y + t.box.height);
        return Drawing::Rect{left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Drawing::Rect a = clipped(texts[i]);
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Drawing::Rect b = clipped(texts[j]);
            // The shared width and height are negative when the texts lie apart. Both must exceed
            // 2 to count as an overlap, so texts spanning 0 to 50 and 48 to 90 on one line,
            // sharing exactly 2, still pass.
            const float w = std::min(a.GetRight(), b.GetRight()) - std::max(a.x, b.x);
            const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            EXPECT_FALSE(w > 2.0f && h > 2.0f) << where << ": texts overlap";
        }
    }
}

// A process page, shown as the operator shows one from any page: the
// status bar's first page button.
bool ShowAProcessPage()
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr || frame->GetStatusBar() == nullptr || frame->GetStatusBar()->Button(1) == nullptr)
        return false;
    Click(frame->GetStatusBar()->Button(1), frame->GetStatusBar()->Button(1)->rect().center());
    // Any page with a file name ends the wait, so it is met at once if such a page is active
    // already; callers must not count on a particular page.
    return WaitFor([] { return !ActivePageFile().empty(); }, kPageWaitMs);
}

} // namespace

TEST(OperatorSuite, AnUnacknowledgedAlarmRowFlashesReadablyUntilAcknowledged)
{
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    // Time between the two writes for the quiet value to be taken in; written back to back, the
    // station might see only the second one and no new crossing of the limit.
    Settle(500);
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kAlarmValue));
    TypeKey(Qt::Key_F3);
    ASSERT_TRUE(WaitForPage({"Alarms.vemx", "AlarmsSorted.vemx"})) << "shown: " << ActivePageFile();
    Drawing::Windows::AlarmList* list = FindOnPage<Drawing::Windows::AlarmList>();
    ASSERT_NE(list, nullptr);
    const std::optional<uint32_t> tag = ColumnPosition(*list, Drawing::Windows::ChannelXXXList::kTag);
    ASSERT_TRUE(tag.has_value());
    std::optional<std::size_t> row;
    ASSERT_TRUE(WaitFor([&] {
        // The row is found anew at each poll, as other alarms may move it or the list may not have
        // filled yet.
        row = RowOfTag(*list, u"TT1001");
        return row && CellFlashes(*list, *row, *tag);
    })) << "no flashing row of TT1001";

    // Successive phases: the cell alternates between its two colours, and
    // its text reads in both.
    const auto flashing = CellInBothPhases(*list, u"TT1001", *tag);
    // The pictures and their cell areas are used below only after this check; the bindings refer
    // into the optional, which lives to the end of the test.
    ASSERT_TRUE(flashing.has_value());
    const auto& [on, off] = *flashing;
    KeepPicture(on.picture, "lists-flash-on.png");
    KeepPicture(off.picture, "lists-flash-off.png");
    const auto [onBackground, onContrast] = AreaColours(on.picture, on.cell);
    const auto [offBackground, offContrast] = AreaColours(off.picture, off.cell);
    // The flash mode was seen above; this is the proof in pixels. Both pictures show the same row,
    // so a difference in stripe colour cannot pass for flashing.
    EXPECT_NE(onBackground, offBackground) << "the row does not flash";
    EXPECT_GE(onContrast, kReadableContrast) << "flash phase on";
    EXPECT_GE(offContrast, kReadableContrast) << "flash phase off";

    // F1 acknowledges what the page shows: the row stops flashing.
    TypeKey(Qt::Key_F1);
    // The row has to be present and still, not just gone. That is why the channel is held above
    // its limit until the end of the test: the alarm goes on standing while it is acknowledged.
    EXPECT_TRUE(WaitFor([&] {
        row = RowOfTag(*list, u"TT1001");
        return row && !CellFlashes(*list, *row, *tag);
    })) << "TT1001 still flashes after F1";
    const auto acknowledged = CellInBothPhases(*list, u"TT1001", *tag);
    ASSERT_TRUE(acknowledged.has_value());
    const auto& [ackOn, ackOff] = *acknowledged;
    // The background is compared over both phases, because a single picture cannot show that a row
    // has stopped flashing.
    EXPECT_EQ(AreaColours(ackOn.picture, ackOn.cell).first, AreaColours(ackOff.picture, ackOff.cell).first);
    EXPECT_GE(AreaColours(ackOn.picture, ackOn.cell).second, kReadableContrast);
    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
}

TEST(OperatorSuite, AlarmListDatesReadInTheStationsFormat)
{
    TypeKey(Qt::Key_F3);
    ASSERT_TRUE(WaitForPage({"Alarms.vemx", "AlarmsSorted.vemx"})) << "shown: " << ActivePageFile();
    Drawing::Windows::AlarmList* list = FindOnPage<Drawing::Windows::AlarmList>();
    ASSERT_NE(list, nullptr);
    const std::optional<uint32_t> date = ColumnPosition(*list, Drawing::Windows::ChannelXXXList::kDate);
    ASSERT_TRUE(date.has_value()) << "the demo's alarm list shows its dates";
    // The page can be active before its list has rows, and an item pointer may be null, so the
    // wait is for a first row that exists.
    ASSERT_TRUE(WaitFor([&] { return !list->GetItems().empty() && list->GetItems().front(); }));
    const QRegularExpression expression(DatePatternExpression(Drawing::Windows::StationDateFormat::Pattern()));
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    // The current year is taken in UTC while the station may keep another zone, so the check below
    // allows one year less. In 2025 a date of 2024 passes, which also covers alarms standing over
    // the turn of the year.
    gmtime_r(&now, &today);
    int rows = 0;
    for (const std::unique_ptr<Drawing::ListViewItem>& item : list->GetItems()) {
        if (!item)
            continue;
        const QString text = QString::fromStdU16String(CellText(*item, *date));
        const QRegularExpressionMatch match = expression.match(text);
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        // Alarms standing since the server started carry its start, not a
        // date of long ago.
        EXPECT_GE(match.captured(1).toInt(), today.tm_year + 1900 - 1) << text.toStdString();
        ++rows;
    }
    // Null items are skipped in the loop, so without this count a list of nothing but null items
    // would pass.
    EXPECT_GT(rows, 0);
}

TEST(OperatorSuite, TheAlarmHistoryHoldsDateTimeTagAndReportTypeInTheirColumns)
{
    TypeKey(Qt::Key_F3);
    ASSERT_TRUE(WaitForPage({"Alarms.vemx", "AlarmsSorted.vemx"})) << "shown: " << ActivePageFile();
    const std::vector<Drawing::Windows::AlarmHistoryList*> histories
        = ElementsOf<Drawing::Windows::AlarmHistoryList>(ActivePageElement());
    ASSERT_FALSE(histories.empty());
    Drawing::Windows::AlarmHistoryList& history = *histories.front();
    using Id = Drawing::Windows::ChannelXXXList::ColumnId;
    const auto column = [&](Id id) { return ColumnPosition(history, id); };
    // Makes sure all four columns are there before the loop dereferences their positions;
    // ColumnPosition gives an empty optional for a column it does not find.
    ASSERT_TRUE(column(Id::kDate) && column(Id::kTime) && column(Id::kTag) && column(Id::kReportType));
    ASSERT_TRUE(WaitFor([&] { return !history.GetItems().empty() && history.GetItems().front(); }));
    // The server's year-month-day dates read in the station's format.
    const QRegularExpression date(DatePatternExpression(Drawing::Windows::StationDateFormat::Pattern()));
    // Hours, minutes, seconds and one decimal of a second, as in "14:05:09.3".
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d$"));
    for (const std::unique_ptr<Drawing::ListViewItem>& item : history.GetItems()) {
        if (!item)
            continue;
        const QString dateText = QString::fromStdU16String(CellText(*item, *column(Id::kDate)));
        const QString timeText = QString::fromStdU16String(CellText(*item, *column(Id::kTime)));
        const QString tagText = QString::fromStdU16String(CellText(*item, *column(Id::kTag)));
        const QString typeText = QString::fromStdU16String(CellText(*item, *column(Id::kReportType)));
        EXPECT_TRUE(date.match(dateText).hasMatch()) << dateText.toStdString();
        EXPECT_TRUE(time.match(timeText).hasMatch()) << timeText.toStdString();
        EXPECT_FALSE(tagText.isEmpty());
        EXPECT_FALSE(typeText.isEmpty());
        // A time in the report type column would mean that the cells have slipped against their
        // headers, which the check for non-empty text alone would not notice.
        EXPECT_FALSE(time.match(typeText).hasMatch()) << typeText.toStdString();
    }
}

// The operator log opens on today as the station's clock reads it (the
// suite's offscreen run keeps its station in a zone with daylight saving),
// so what an operator just did is there: a login's entry under his name.
TEST(OperatorSuite, TheOperatorLogShowsTodaysEntriesAfterALogin)
{
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
    // Cleared just before the login, so that an operator log call found afterwards is not left
    // over from an earlier step.
    ASSERT_TRUE(control.ClearCallLog());
    ASSERT_TRUE(ClickButtonCaptioned("Log in as Operator"));
    // What the station sent the server's log.
    OperatorLogEntry sent{};
    // Searches the calls the simulator recorded for the first one to the operator log, and copies
    // it into sent. A request shorter than the entry is passed over, so the copy never reads
    // beyond its end. The bytes are copied rather than cast, as the buffer need not be aligned for
    // the structure.
    const auto logged = [&] {
        if (const auto calls = control.CallLog()) {
            for (const auto& call : *calls) {
                if (call.position == IoPosition::AddToOperatorLog && call.request.size() >= sizeof(sent)) {
                    std::memcpy(&sent, call.request.data(), sizeof(sent));
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(WaitFor(logged)) << "no operator log entry for the login";
    // Valid only after the wait above has succeeded, since until then sent is all zeros. The texts
    // as sent are what the list is searched for, so the test does not depend on the wording of the
    // description.
    const std::u16string user(sent.userName);
    const std::u16string description(sent.description);
    ASSERT_EQ(user, u"Operator");

    ASSERT_TRUE(ShowPageThroughStatusBar("Lists.vemx")) << ActivePageFile();
    const std::vector<Drawing::Windows::OperatorLogList*> logs
        = ElementsOf<Drawing::Windows::OperatorLogList>(ActivePageElement());
    ASSERT_EQ(logs.size(), 1u);
    Drawing::Windows::OperatorLogList& log = *logs.front();
    // The day's log reads oldest first: the operator pages down to its end,
    // a click in the scroll bar's track above its down arrow.
    auto lastPage = std::chrono::steady_clock::now();
    const auto pageDown = [&] {
        Drawing::ScrollBar& bar = log.GetScrollBar();
        // The end is reached when position and page together cover the maximum, as with 80 and 20
        // of 100. The 300 ms between clicks let the list follow, so that quick polls do not page
        // past rows that were never searched.
        if (bar.GetPosition() + bar.GetPageSize() >= bar.GetMaximum()
            || std::chrono::steady_clock::now() - lastPage < std::chrono::milliseconds(300))
            return;
        lastPage = std::chrono::steady_clock::now();
        const Drawing::Rect rect = log.GetRect();
        const float size = log.GetVertScrollBarSize();
        // Half a bar's width in from the right edge and one and a half up from the bottom. With a
        // bar 16 wide and a border of 1 that is 9 from the right and 25 from the bottom, 8 above
        // an arrow as tall as the bar is wide.
        const QRect spot
            = OnPicture(Drawing::Rect{rect.x + rect.width - log.GetBorderWidth() - size * 0.5f,
                                      rect.y + rect.height - log.GetBorderWidth() - size * 1.5f, 1.0f, 1.0f});
        if (QWidget* widget = PlayWidget())
            Click(widget, spot.center());
    };
    // The cells of the latest poll only, kept for the failure message.
    std::vector<std::u16string> seen;
    // Polled by the wait below, and each poll that does not find the entry may also page the list
    // down. The scan and the paging thus advance together until the entry shows or the time is up.
    const auto shown = [&] {
        seen.clear();
        bool found = false;
        for (const std::unique_ptr<Drawing::ListViewItem>& item : log.GetItems()) {
            if (!item)
                continue;
            std::vector<std::u16string> cells;
            for (uint32_t cell = 0; cell < item->GetSubItemCount(); ++cell)
                cells.push_back(CellText(*item, cell));
            // User and description must stand in the same row, in whichever columns; the two in
            // different rows would not prove that the login was logged.
            found = found
                || (std::find(cells.begin(), cells.end(), user) != cells.end()
                    && std::find(cells.begin(), cells.end(), description) != cells.end());
            seen.insert(seen.end(), cells.begin(), cells.end());
        }
        if (!found)
            pageDown();
        return found;
    };
    EXPECT_TRUE(WaitFor(shown, kPageWaitMs)) << platform::ToUtf8(description) << " not in " << Joined(seen);
    Screenshot("lists-operator-log-today");
    TakeMet();
}

TEST(OperatorSuite, NoListCellOrHeaderRunsOutOfItsBoxOrOverAnother)
{
    // Page files already examined. A page reached both by its key and by Page Down is checked and
    // pictured once.
    std::set<std::string> checked;
    const auto check = [&checked] {
        const std::string file = ActivePageFile();
        if (file.empty() || !checked.insert(file).second)
            return;
        // Lets the page's lists fill and lay out before their texts are measured.
        Settle(1500);
        Screenshot("lists-" + file);
        for (ListView* list : ElementsOf<ListView>(ActivePageElement()))
            ExpectTextsKeepToTheirBoxes(*list, file);
    };
    // The built-in list pages by their keys (another step may have given a
    // key another function), then every process page the status bar's page
    // buttons and Page Down reach.
    struct Page {
        int key;
        std::set<std::string> files;
    };
    const Page pages[] = {
        {Qt::Key_F3, {"Alarms.vemx", "AlarmsSorted.vemx"}},
        {Qt::Key_F4, {"GroupOverview.vemx", "Group.vemx"}},
        {Qt::Key_F6, {"ChannelPage.vemx"}},
        {Qt::Key_F8, {"Service.vemx"}},
    };
    for (const Page& page : pages) {
        TypeKey(page.key);
        // A key that does not bring its page within five seconds is skipped without failing; only
        // the alarm page is required, by the check after this loop.
        if (!WaitFor([&] { return page.files.count(ActivePageFile()) != 0; }, 5000))
            continue;
        // A group page lists its group; the overview the groups.
        if (page.files.count("Group.vemx") != 0) {
            EXPECT_TRUE(WaitFor([] { return GroupPagesProblem().empty(); }, kPageWaitMs)) << GroupPagesProblem();
        }
        check();
    }
    // At least one form of the alarm page must have been checked, so that the skipping above
    // cannot leave the test without its main subject.
    EXPECT_NE(checked.count("Alarms.vemx") + checked.count("AlarmsSorted.vemx"), 0u);
    CMainFrame* frame = MainFrame();
    ASSERT_TRUE(frame != nullptr && frame->GetStatusBar() != nullptr);
    // Each button is a starting point for a walk through the pages with Page Down.
    for (const int button : {1, 2}) {
        Click(frame->GetStatusBar()->Button(button), frame->GetStatusBar()->Button(button)->rect().center());
        if (!WaitFor([] { return !ActivePageFile().empty(); }, kPageWaitMs))
            continue;
        std::set<std::string> seen;
        // The walk ends at the first page seen twice: A, B, C, A stops at the second A. A page
        // that Page Down does not leave ends it as well, once the five seconds are over, because
        // its file is already in the set. This set is new for each button, while checked spans
        // both walks.
        while (seen.insert(ActivePageFile()).second) {
            check();
            const std::string shown = ActivePageFile();
            TypeKey(Qt::Key_PageDown);
            WaitFor([&] { return ActivePageFile() != shown; }, 5000);
        }
    }
    // Makes sure the walks really got as far as the page of lists and did not end early.
    EXPECT_NE(checked.count("Lists.vemx"), 0u);
}

TEST(OperatorSuite, TheLogFilePagesHeaderIsReadable)
{
    TakeMet();
    ASSERT_TRUE(ChooseMenuCommand(FrameCommands::kLogFileChooser, [] { TypeKey(Qt::Key_F7); }));
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        // The chooser is asked for at each poll because it may not exist until the command has
        // been carried out; a visible chooser without entries is not enough, as row 0 is chosen
        // below.
        CDialogSelectLogFile* chooser = frame->LogFiles().Chooser();
        return chooser != nullptr && chooser->isVisible() && chooser->ListBox()->count() > 0;
    })) << "no log file to choose";
    CDialogSelectLogFile* chooser = frame->LogFiles().Chooser();
    // The logs in name order, the list at its top.
    EXPECT_TRUE(std::is_sorted(chooser->Names().begin(), chooser->Names().end()));
    EXPECT_EQ(chooser->ListBox()->verticalScrollBar()->value(), 0);
    chooser->ListBox()->setCurrentRow(0);
    chooser->OnOK();
    ASSERT_TRUE(
        WaitFor([&] { return frame->LogFiles().LogView() != nullptr && frame->LogFiles().LogView()->IsReady(); }));
    CLogFileView* view = frame->LogFiles().LogView();
    Settle(500);
    Screenshot("lists-log-file");
    ASSERT_FALSE(view->grab().isNull());
    // The header checks apply to logs of channels; an event log is only opened and drawn.
    if (!view->IsEventLog()) {
        const std::vector<CLogFileView::DrawnText>& drawn = view->DrawnHeader();
        EXPECT_FALSE(drawn.empty());
        for (const CLogFileView::DrawnText& one : drawn) {
            // The same rule as for list cells: a text ending in three dots has been cut to fit and
            // may measure wider than its box.
            const bool shortened = one.text.size() >= 3 && one.text.substr(one.text.size() - 3) == u"...";
            EXPECT_TRUE(one.drawn.width() <= one.box.width() + 1 || shortened)
                << QString::fromStdU16String(one.text).toStdString();
        }
        // The time column's title stands on the line of the channels' titles,
        // the lowest of the header.
        int titlesTop = 0;
        for (const CLogFileView::DrawnText& one : drawn)
            titlesTop = std::max(titlesTop, one.box.top());
        // The first text drawn is left out; of the others, one whose box starts at the left edge
        // is taken as the time column's title.
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            if (drawn[i].box.left() == 0) {
                EXPECT_EQ(drawn[i].box.top(), titlesTop)
                    << QString::fromStdU16String(drawn[i].text).toStdString() << " stands above the channels' titles";
            }
        }
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                // Each text is first cut to its own box, so only visible parts are compared. Texts
                // that lie apart give an empty rectangle, and a shared strip of up to 2 pixels
                // passes.
                const QRect overlap
                    = drawn[i].drawn.intersected(drawn[i].box).intersected(drawn[j].drawn.intersected(drawn[j].box));
                EXPECT_FALSE(overlap.width() > 2 && overlap.height() > 2)
                    << QString::fromStdU16String(drawn[i].text).toStdString() << " / "
                    << QString::fromStdU16String(drawn[j].text).toStdString();
            }
        }
    }
    // Leaves the log file for a process page, so that the steps that follow find an active page
    // again.
    EXPECT_TRUE(ShowAProcessPage());
    TakeMet();
}

TEST(OperatorSuite, APagesOwnPixelsChangeWithTheColourScheme)
{
    // A process page is brought up first, since the picture needs a play area and an earlier step
    // may have left another window in front.
    ASSERT_TRUE(ShowAProcessPage()) << "shown: " << ActivePageFile();
    Settle(1500);
    QWidget* widget = PlayWidget();
    ASSERT_NE(widget, nullptr);
    const QImage day = widget->grab().toImage();
    TakeMet();
    ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[1].command));
    // The page takes the scheme's theme at its next dimming tick: its own
    // background, the colour most of it shows, changes (its live values
    // change anyway).
    const QRgb dayBackground = AreaColours(day, day.rect()).first;
    bool changed = false;
    // The result of the wait is not used: changed carries it to the check below, after the
    // screenshot, so that a picture is kept on failure too.
    WaitFor(
        [&] {
            // Looked up at each poll rather than reusing the earlier pointer, which would dangle
            // if the page were rebuilt under the new scheme; a moment without a page just means
            // another poll.
            QWidget* now = PlayWidget();
            if (now == nullptr)
                return false;
            const QImage picture = now->grab().toImage();
            changed = AreaColours(picture, picture.rect()).first != dayBackground;
            return changed;
        },
        10000);
    Screenshot("lists-page-dusk");
    EXPECT_TRUE(changed) << "the page kept its day colours under the dusk scheme";
    // Puts the first scheme back for the steps that follow. The check before it does not end the
    // test on failure, so this is reached either way.
    EXPECT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[0].command));
    TakeMet();
}

} // namespace OperatorSuiteLists
