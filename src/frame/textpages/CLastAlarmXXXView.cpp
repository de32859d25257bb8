/*
 * Runs a page of channel lines read from a list service, with a floating filter panel beside it.
 * Each timer tick shows the panel if a drawing asked for it, passes on the panel's requests, takes
 * over an applied filter and decides whether to query. Query takes new entries only together with
 * their configurations and values. These lie in _entries, _configs and _values, parallel by line,
 * and are shared by drawing, acknowledging, the context menu and the printing of the page on
 * screen. Printing the whole list reads its own records and leaves the arrays alone.
 */
#include "frame/textpages/CLastAlarmXXXView.h"

#include "platform/LogFont.h"

#include "SystemUtilities/CQORLog.h"
#include "app/desktop/X11InputFocus.h"
#include "app/station/StationSettings.h"
#include "connection/CChannelNum.h"
#include "frame/services/IChannelAcknowledger.h"
#include "frame/services/IChannelRecordSource.h"
#include "frame/services/IPrintedPageLines.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/services/ITextSource.h"
#include "frame/services/TimerActivity.h"
#include "frame/textpages/CAlarmXXXListDlg.h"
#include "frame/textpages/CInfoHeader.h"
#include "frame/textpages/IChannelUtilActions.h"
#include "frame/textpages/ITextPageOptions.h"
#include "frame/textpages/TextPrinter.h"
#include "platform/IClock.h"
#include "platform/Utf.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHideEvent>
#include <QMenu>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

constexpr int32_t kListTypeLastAlarms = 13;
constexpr int32_t kListTypeWithTimes = 7;

// The length of the month before the current one as the page counts it.
int PreviousMonthDays(const std::tm& today)
{
    // tm_mon counts from 0, so March is 3 only after the addition. The month before March has 29
    // days in a year divisible by 4 and 28 otherwise; January falls to the default, the 31 days of
    // December.
    switch (today.tm_mon + 1) {
    case 3:
        return (today.tm_year + 1900) % 4 == 0 ? 29 : 28;
    case 5:
    case 7:
    case 10:
    case 12:
        return 30;
    default:
        return 31;
    }
}

} // namespace

// List type, channel range and time range are set before the timer starts, so that a tick finds a
// complete filter.
CLastAlarmXXXView::CLastAlarmXXXView(CZentavialDoc& document, const TextPageServices& services,
                                     CChanLines::Settings lineSettings, PageCodes codes, QWidget* parent)
    : CPageView(document, services, std::move(lineSettings), parent)
    , _requestTypes(codes.requestTypes)
    , _dateAndTime(codes.dateAndTime ? 1 : 0)
    , _titleId(codes.titleId)
    , _title(std::move(codes.title))
    , _timer(new QTimer(this))
{
    _listType = codes.listType;
    _filter.fromChannel = kDefaultFromChannel;
    _filter.toChannel = kDefaultToChannel;
    SetListGeometry(0, kLinesPerPage, kScrollRange);
    InitTimeRange(codes.range);
    connect(_timer, &QTimer::timeout, this, [this] { OnRefreshTick(); });
    _timer->start(RefreshIntervalMs());
}

CLastAlarmXXXView::~CLastAlarmXXXView() = default;

CAlarmXXXListDlg* CLastAlarmXXXView::FilterPanel() const { return _panel.data(); }

bool CLastAlarmXXXView::CloseFilterPanel()
{
    // The panel is a tool window and never holds the keyboard itself: the
    // operator's Escape reaches the page.
    if (_panel == nullptr || !_panel->isVisible())
        return false;
    // reject() emits rejected, whose handler sets _panelClosed and so keeps the ticks from showing
    // the panel again. A plain hide(), as in hideEvent, does not emit it.
    _panel->reject();
    return true;
}

// Twice the station's refresh time: 500 ms gives one tick a second. A missing setting, or one of 0
// or less, takes the default.
int CLastAlarmXXXView::RefreshIntervalMs() const
{
    const StationSettings* settings = _services.settings.Settings();
    const int refresh
        = settings != nullptr && settings->refreshTime > 0 ? settings->refreshTime : kDefaultRefreshTimeMs;
    return 2 * refresh;
}

// Rounds down to whole seconds: 12.9 gives 12.
int64_t CLastAlarmXXXView::NowSeconds() const
{
    return std::chrono::floor<std::chrono::seconds>(_services.clock.WallNow().time_since_epoch()).count();
}

// The range runs from local midnight a year or a month back up to now. On 10 March 2023 the month
// takes off 28 days, which leaves day -18 of March; mktime turns that into 10 February.
void CLastAlarmXXXView::InitTimeRange(TimeRange range)
{
    const std::time_t now = static_cast<std::time_t>(NowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    if (range == TimeRange::OneYear)
        local.tm_year -= 1;
    else
        local.tm_mday -= PreviousMonthDays(local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // With -1 the C library finds out itself whether summer time held on the earlier day. Today's
    // flag could put midnight an hour off.
    local.tm_isdst = -1;
    _filter.fromTime = static_cast<int64_t>(std::mktime(&local));
    _filter.toTime = static_cast<int64_t>(now);
}

// A text from the text source goes first; a title id of 0 or an empty text falls back to the title
// from the page codes.
std::u16string CLastAlarmXXXView::GetTitle() const
{
    std::u16string title = _titleId != 0 ? _services.texts.Text(_titleId) : std::u16string();
    return title.empty() ? _title : title;
}

// Two list types leave the answer to IsLineUsed; for the others a channel number of 0 marks an
// empty line. The line indexes the array unchecked, so callers keep it within 0 to kLinesPerPage -
// 1.
bool CLastAlarmXXXView::LineHoldsEntry(int line) const
{
    if (_listType == kListTypeWithTimes || _listType == kListTypeLastAlarms)
        return IsLineUsed(true, line);
    return _entries[static_cast<std::size_t>(line)].channelNumber != 0;
}

// Paints the page from the arrays and reads no list. Layout comes first because header and lines
// take their columns from it, and the header comes before the lines because it may still change a
// column.
void CLastAlarmXXXView::DrawScreen(QPainter& painter)
{
    _painter.Layout(painter.device()->width(), painter.device()->height(), kLinesPerPage, true, false, false);
    _linesPainted = true;
    ApplyLineColors();
    _painter.DrawBackground(painter);
    const ITextSource& texts = _services.texts;
    CInfoHeader header(
        painter.device()->width(), painter.device()->height(), [&texts](int32_t textId) { return texts.Text(textId); },
        _services.options.PreRelease());
    header.Draw(DateAndTime(), painter, GetTitle(), _painter, false);
    _headerTexts = header.DrawnTexts();
    for (int line = 0; line < kLinesPerPage; ++line) {
        if (LineHoldsEntry(line)) {
            const std::size_t i = static_cast<std::size_t>(line);
            _painter.DrawChannelLine(painter, DateAndTime(), true, true, false, line, _configs[i], _values[i],
                                     _entries[i].channelNumber);
        }
    }
    // Only a request: the next refresh tick opens the panel, outside of this painting.
    _showPanelRequest = true;
}

// The lines read the phase from the frame when drawn; only the flashing
// parts are drawn again.
void CLastAlarmXXXView::SetFlashState(int32_t)
{
    // Before the lines have been painted once there is nothing on the page that could flash.
    if (!AreLinesPainted())
        return;
    QPainter painter;
    if (!BeginPaint(painter))
        return;
    for (int line = 0; line < kLinesPerPage; ++line) {
        if (LineHoldsEntry(line)) {
            const std::size_t i = static_cast<std::size_t>(line);
            _painter.DrawChannelLine(painter, DateAndTime(), false, true, false, line, _configs[i], _values[i],
                                     _entries[i].channelNumber);
        }
    }
    EndPaint(painter);
}

// Creates the panel on first use and keeps it, so its signal is connected once. Each showing loads
// the page's filter, and edits left unapplied from an earlier showing are gone.
void CLastAlarmXXXView::ShowFilterPanel()
{
    if (_panel == nullptr) {
        _panel = new CAlarmXXXListDlg(_services, this);
        connect(_panel, &QDialog::rejected, this, [this] {
            _panelClosed = true;
            // The panel held the keyboard: closed, it leaves no window
            // active (nor the X focus, without a window manager), and the
            // main window's keys (F5, Ctrl+M) would wait for a click.
            if (!_pageLeft && isVisible()) {
                window()->activateWindow();
                GiveX11InputFocus(*window());
                setFocus(Qt::OtherFocusReason);
            }
        });
    }
    _panel->SetFilters(_filter);
    _panel->SetCount(_count);
    // The size has to be settled before the corner is worked out. With the view's corner at 1000,
    // 800 the panel's goes to 980, 770, and a panel of 300 by 200 is moved to 680, 570.
    _panel->adjustSize();
    // Bottom-right corner 20 pixels left of and 30 above the view's.
    const QPoint corner = mapToGlobal(QPoint(width(), height())) - QPoint(kPanelRightGapPx, kPanelBottomGapPx);
    _panel->move(corner - QPoint(_panel->width(), _panel->height()));
    _panel->show();
    _panel->raise();
}

void CLastAlarmXXXView::showEvent(QShowEvent* event)
{
    CPageView::showEvent(event);
    // A spontaneous event comes from the window system, such as a restored main window; only a
    // showing by the program itself takes back _pageLeft.
    if (!event->spontaneous())
        _pageLeft = false;
}

// The panel is a window of its own, which the page's hiding leaves on the
// screen; a minimised main window is no page left.
void CLastAlarmXXXView::hideEvent(QHideEvent* event)
{
    CPageView::hideEvent(event);
    if (event->spontaneous())
        return;
    // Stays set until showEvent clears it, so a tick of the hidden page cannot bring the panel
    // back.
    _pageLeft = true;
    if (_panel != nullptr)
        _panel->hide();
}

void CLastAlarmXXXView::OnRefreshTick()
{
    TimerActivity activity("alarmxxxview timer");
    // Every drawing asks for the panel again, also the one its own closing
    // uncovers: a panel the operator closed would be back at once. A page
    // left still draws and ticks until it goes.
    if (_showPanelRequest && !_panelClosed && !_pageLeft)
        ShowFilterPanel();
    // Dropped also where the panel was not shown, so an old request cannot open it later.
    _showPanelRequest = false;
    bool queryNow = false;
    if (_panel != nullptr) {
        _panel->SetReport(!DateAndTime());
        for (int request = 0; request < CAlarmXXXListDlg::kRequestCount; ++request) {
            if (!_panel->IsRequestSet(request))
                continue;
            AlarmListSummary summary{};
            std::vector<AlarmListEntry> answer;
            // The first request passes the number of entries as its start, the two removals the
            // first line shown.
            const int start = request == 0 ? _count : _first;
            // A request travels as a list read with a type of its own, and the entries it brings
            // back are not used. Success ends the tick, so a further request, an applied filter
            // and the query wait for the next one.
            if (_services.lists.ReadList(_requestTypes[static_cast<std::size_t>(request)], start, kLinesPerPage,
                                         _filter, summary, answer)) {
                _panel->ClearRequest(request);
                return;
            }
            // The request stays for the next tick.
            break;
        }
        // The flag is cleared once the filter is copied, and the query follows in this same tick
        // without waiting for the counter.
        if (_panel->IsApplyPending()) {
            _filter = _panel->Filters();
            _panel->ClearApply();
            queryNow = true;
        }
    }
    // An applied filter or a changed first line queries at once; otherwise every kTicksPerQuery
    // ticks. Only a successful Query resets the counter, so when a query that the counter brought
    // on fails, the next tick asks again.
    if (!queryNow && _first == _lastStart && ++_tickCounter < kTicksPerQuery)
        return;
    Query();
}

// Lays the listed event's time, alarm bit and state over the channel's current values, so the line
// tells of the event and not of the present. Must run after ReadValues, which delivers the values
// it overwrites.
void CLastAlarmXXXView::ApplyEntry(const AlarmListEntry& entry, _CHANUPDATERECORD& values)
{
    values.timeStamp = entry.eventTime;
    values.alarmBit = entry.alarmBit;
    values.value = entry.alarmState;
}

// Fills one record per entry, in the order of the entries. A failed read of the values returns at
// once, before any entry is laid over them; a failed read of the configurations still goes on to
// the values but answers false in the end.
bool CLastAlarmXXXView::ReadRecords(const std::vector<AlarmListEntry>& entries, std::vector<_CHANTEXTRECORD>& configs,
                                    std::vector<_CHANUPDATERECORD>& values, bool readConfigurations)
{
    std::vector<int32_t> channels;
    for (const AlarmListEntry& entry : entries)
        channels.push_back(entry.channelNumber);
    bool ok = true;
    if (readConfigurations) {
        configs.assign(channels.size(), _CHANTEXTRECORD{});
        ok = _services.channels.ReadConfigurations(channels, configs).IsWhole();
    }
    values.assign(channels.size(), _CHANUPDATERECORD{});
    if (!_services.channels.ReadValues(channels, values).IsWhole())
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        ApplyEntry(entries[i], values[i]);
    return ok;
}

// Works in two halves: everything that can fail is read into locals first, and only then are the
// line arrays, the tooltips and the screen changed.
void CLastAlarmXXXView::Query()
{
    AlarmListSummary summary{};
    std::vector<AlarmListEntry> answer;
    if (!_services.lists.ReadList(_listType, _first, kLinesPerPage, _filter, summary, answer)) {
        // The lines shown stay until a query succeeds; then all is read again.
        _reload = true;
        return;
    }
    // The line arrays have kLinesPerPage places, so a longer answer is cut before its size is used
    // as a bound.
    const int count = std::min(static_cast<int>(answer.size()), static_cast<int>(kLinesPerPage));
    answer.resize(static_cast<std::size_t>(count));
    // Configurations are read only when a line has a new channel or _reload is set; otherwise the
    // values are enough. One changed line makes it a full read: of 20 entries with a new channel
    // in one, all 20 configurations are fetched.
    bool full = _reload;
    for (int i = 0; i < count; ++i) {
        if (answer[static_cast<std::size_t>(i)].channelNumber != _entries[static_cast<std::size_t>(i)].channelNumber)
            full = true;
    }

    // A line's entry, configuration and value are one set: the new list is
    // taken only with all of its records, else the lines shown stay whole
    // (and the commands act on them); every tick asks again until all come.
    std::vector<int32_t> channels;
    for (const AlarmListEntry& entry : answer)
        channels.push_back(entry.channelNumber);
    std::vector<_CHANTEXTRECORD> configs;
    std::vector<_CHANUPDATERECORD> values;
    if (count > 0) {
        const bool configsRead = !full || _services.channels.ReadConfigurations(channels, configs).IsWhole();
        if (!configsRead || !_services.channels.ReadValues(channels, values).IsWhole()) {
            _reload = true;
            return;
        }
    }
    // Reset only now that the reads are done; the loop below may set it again for the next query.
    _reload = false;
    _lastStart = _first;
    _tickCounter = 0;
    if (SetCount(summary.totalEntries) && _panel != nullptr)
        _panel->SetCount(_count);

    QPainter painter;
    // Without a painter the arrays are updated all the same and only the drawing is left out; the
    // next DrawScreen paints from them.
    const bool painting = BeginPaint(painter);
    for (int i = 0; i < count; ++i) {
        const std::size_t line = static_cast<std::size_t>(i);
        _entries[line] = answer[line];
        if (full)
            _configs[line] = configs[line];
        _values[line] = values[line];
        ApplyEntry(_entries[line], _values[line]);
        if (painting)
            _painter.DrawChannelLine(painter, DateAndTime(), full, false, false, i, _configs[line], _values[line],
                                     _entries[line].channelNumber);
        UpdateLineTooltips(i, full, _entries[line].channelNumber);
        UpdateStateTooltip(i);
        // A value with a non-zero reserved2 makes the next query read the configurations again.
        if (_values[line].reserved2 != 0)
            _reload = true;
    }
    // Lines past the end of the new list lose their entry, so AcknowledgePage, which skips channel
    // number 0, no longer reaches a channel that has left the page.
    for (int i = count; i < kLinesPerPage; ++i) {
        const std::size_t line = static_cast<std::size_t>(i);
        if (_entries[line].channelNumber != 0 || _values[line].timeStamp != 0) {
            _entries[line] = {};
            ClearLine(i);
        }
    }
    if (painting) {
        _painter.ClearLines(painter, count, kLinesPerPage - 1);
        EndPaint(painter);
    }
}

// Acts on the lines of this page, not on the whole list. Channels and masks are paired by index
// and go out in one call, so both vectors must grow together.
void CLastAlarmXXXView::AcknowledgePage()
{
    if (!_services.acknowledge.CanAcknowledge())
        return;
    std::vector<int32_t> channels;
    std::vector<uint16_t> masks;
    for (int line = 0; line < kLinesPerPage; ++line) {
        const std::size_t i = static_cast<std::size_t>(line);
        if (_entries[i].channelNumber == 0 || _values[i].timeStamp == 0)
            continue;
        // Each line stands for one alarm of its channel: alarm bit 3 gives the mask 8. The & 15
        // keeps the shift within the 16 bits of the mask, so a bit of 17 counts as 1.
        const uint16_t mask = static_cast<uint16_t>(1u << (_entries[i].alarmBit & 15u));
        if ((_values[i].acknowledge & mask) == 0) {
            channels.push_back(_entries[i].channelNumber);
            masks.push_back(mask);
        }
    }
    if (channels.empty())
        return;
    if (!_services.acknowledge.AcknowledgeChannels(channels, masks)) {
        CQORLog::AddLog("The page's alarms could not be acknowledged", CQORLog::kReportError,
                        "CLastAlarmXXXView::AcknowledgePage");
        return;
    }
    // The acknowledged states show with the next tick.
    _tickCounter = kTicksPerQuery;
}

// Gives the lines as text, or nullopt when a read fails, so that part of a list is not taken for
// the whole. The page alone comes from the arrays on screen, without any reading.
std::optional<std::vector<std::u16string>> CLastAlarmXXXView::PrintedLines(bool wholeList)
{
    std::vector<std::u16string> lines;
    if (!wholeList) {
        for (int line = 0; line < kLinesPerPage; ++line) {
            const std::size_t i = static_cast<std::size_t>(line);
            if (LineHoldsEntry(line))
                lines.push_back(
                    _painter.SummaryLineText(DateAndTime(), _configs[i], _values[i], _entries[i].channelNumber));
        }
        return lines;
    }
    // The list as long as it was when printing started.
    const int total = _count;
    _lastPrintedTotal = total;
    for (int start = 0; start < total;) {
        AlarmListSummary summary{};
        std::vector<AlarmListEntry> entries;
        if (!_services.lists.ReadList(_listType, start, kLinesPerPage, _filter, summary, entries))
            return std::nullopt;
        // Cuts the last part to what the total leaves: for 45 entries read 20 at a time the starts
        // are 0, 20 and 40, and the last read keeps 5.
        entries.resize(std::min(entries.size(), static_cast<std::size_t>(total - start)));
        // The list may have become shorter since printing began. Without this end, start would
        // stop advancing and the loop would not finish.
        if (entries.empty())
            break;
        std::vector<_CHANTEXTRECORD> configs;
        std::vector<_CHANUPDATERECORD> values;
        if (!ReadRecords(entries, configs, values, true))
            return std::nullopt;
        for (std::size_t i = 0; i < entries.size(); ++i)
            lines.push_back(_painter.SummaryLineText(DateAndTime(), configs[i], values[i], entries[i].channelNumber));
        // Advances by what came in and not by the page length, so a short answer leaves no gap.
        start += static_cast<int>(entries.size());
    }
    return lines;
}

// The functions in the layout copy title and width but hold this view by pointer, so the layout
// must not be used after the view is gone.
TextPrinter::Layout CLastAlarmXXXView::PrintLayout(bool wholeList)
{
    const std::u16string title = GetTitle();
    const int width = PrintCharactersPerLine();
    TextPrinter::Layout layout;
    layout.documentName = title;
    layout.offerSelection = true;
    layout.wholeList = wholeList;
    layout.header = [this, title, width](int32_t page, int32_t pages) {
        return _services.printing.Header(title, page, pages, width);
    };
    layout.footer = [this, title, width](int32_t page, int32_t pages) {
        return _services.printing.Footer(title, page, pages, width);
    };
    layout.fonts = [this](platform::LogFont& normal, platform::LogFont& bold, int32_t horizontal, int32_t vertical) {
        return _services.printing.PrintFonts(normal, bold, horizontal, vertical);
    };
    return layout;
}

// The lines are made inside the callback, which is told whether the whole list or only the page is
// wanted. _printAll follows that choice and is set back once printing ends, whether it worked or
// not.
bool CLastAlarmXXXView::Print(bool wholeList)
{
    if (!CanPrint())
        return false;
    const TextPrinter::Layout layout = PrintLayout(wholeList);
    TextPrinter printer(this);
    const bool printed = printer.PrintFrom(
        [this](bool all) {
            _printAll = all;
            return PrintedLines(all);
        },
        layout);
    _printAll = false;
    // A print the operator cancelled also answers false, but it is no error and is not logged.
    if (!printed && printer.LastError() != "cancelled")
        CQORLog::AddLog("The page could not be printed: " + printer.LastError(), CQORLog::kReportError,
                        "CLastAlarmXXXView::OnFilePrint");
    return printed;
}

// Asks for the whole list in the layout. A null result is the failure case, and _printAll is set
// back before it is reported.
void CLastAlarmXXXView::OnFilePrintPreview()
{
    if (!CanPrint())
        return;
    TextPrinter printer(this);
    _printAll = true;
    const bool shown = printer.Preview([this](bool all) { return PrintedLines(all); }, PrintLayout(true)) != nullptr;
    _printAll = false;
    if (!shown)
        CQORLog::AddLog("The page could not be previewed: " + printer.LastError(), CQORLog::kReportError,
                        "CLastAlarmXXXView::OnFilePrintPreview");
}

void CLastAlarmXXXView::OnFilePrint() { Print(true); }

// Starts from the full menu and takes items out: acknowledge and graphic builder on this page in
// any case, configuration and skipping where the channel is not valid or the action not allowed. A
// line outside the page or without an entry has no items.
std::vector<ChannelUtilMenu::Item> CLastAlarmXXXView::ContextMenuItems(int line) const
{
    if (line < 0 || line >= kLinesPerPage || !LineHoldsEntry(line))
        return {};
    const int32_t channel = _entries[static_cast<std::size_t>(line)].channelNumber;
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    const bool validChannel = channel > 0 && CChannelNum().IsValidChannel(static_cast<uint32_t>(channel)) != 0;
    const bool config = validChannel && _services.channelActions.IsConfigAllowed();
    const bool skip = validChannel && _services.channelActions.IsSkipChannelAllowed();
    std::vector<ChannelUtilMenu::Item> items = ChannelUtilMenu::ResourceItems();
    std::erase_if(items, [config, skip](const ChannelUtilMenu::Item& item) {
        return item.command == ChannelUtilMenu::kCommandAcknowledge
            || item.command == ChannelUtilMenu::kCommandGraphicBuilder
            || (item.command == ChannelUtilMenu::kCommandConfig && !config)
            || (item.command == ChannelUtilMenu::kCommandSkipChannel && !skip);
    });
    return items;
}

// Builds the items again instead of relying on the menu: the refresh timer runs on while a menu is
// open, so the line may have lost its entry and an action its permission.
void CLastAlarmXXXView::RunContextCommand(int line, int32_t command)
{
    const std::vector<ChannelUtilMenu::Item> items = ContextMenuItems(line);
    if (std::none_of(items.begin(), items.end(),
                     [command](const ChannelUtilMenu::Item& item) { return item.command == command; }))
        return;
    const int32_t channel = _entries[static_cast<std::size_t>(line)].channelNumber;
    if (command == ChannelUtilMenu::kCommandConfig)
        _services.channelActions.LaunchConfigTool(channel);
    if (command == ChannelUtilMenu::kCommandSkipChannel && !_services.channelActions.SkipChannel(channel))
        CQORLog::AddLog("The channel could not be skipped", CQORLog::kReportError, "CLastAlarmXXXView::OnSkipChannel");
}

void CLastAlarmXXXView::contextMenuEvent(QContextMenuEvent* event)
{
    // The arrays count from 0: a LineAt of 1 becomes index 0, and 0 becomes -1, for which
    // ContextMenuItems gives nothing. _contextMenuLine keeps the number counted from 1.
    const int line = LineAt(event->pos()) - 1;
    _contextMenuLine = line + 1;
    const std::vector<ChannelUtilMenu::Item> items = ContextMenuItems(line);
    if (items.empty())
        return;
    QMenu menu(this);
    for (const ChannelUtilMenu::Item& item : items) {
        QAction* action = menu.addAction(QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
        action->setData(item.command);
    }
    // exec waits for the operator and returns null when the menu is closed without a choice;
    // nothing runs then.
    if (QAction* chosen = menu.exec(event->globalPos()))
        RunContextCommand(line, chosen->data().toInt());
}
