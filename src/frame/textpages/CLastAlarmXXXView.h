#pragma once

#include "MimicServer/ChannelUtilMenu.h"
#include "connection/AlarmRecords.h"
#include "frame/textpages/CPageView.h"
#include "frame/textpages/TextPageServices.h"
#include "frame/textpages/TextPrinter.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CAlarmXXXListDlg;
class QTimer;

// A text page of the IO server's channel-event lists (last alarms, last
// sensor failures, the reports of channels without either): it fetches the
// 32 shown entries on its own timer, paints them, keeps the filter panel,
// offers the per-line menu, acknowledges and prints. GUI thread.
class CLastAlarmXXXView : public CPageView {
public:
    static constexpr int kTicksPerQuery = 10;
    static constexpr int32_t kDefaultFromChannel = 1000;
    static constexpr int32_t kDefaultToChannel = 119999;
    static constexpr int kPanelRightGapPx = 20;
    static constexpr int kPanelBottomGapPx = 30;
    static constexpr int kDefaultRefreshTimeMs = 500;

    // How far back the time range reaches when the page opens.
    enum class TimeRange { OneMonth, OneYear };
    // What a page sets: its list types, columns and title.
    struct PageCodes {
        int32_t listType = 0;
        std::array<int32_t, 3> requestTypes{};
        bool dateAndTime = true;
        int32_t titleId = 0;
        std::u16string title = u"Last AlarmsXXX";
        TimeRange range = TimeRange::OneMonth;
    };

    // services must outlive the view.
    CLastAlarmXXXView(CZentavialDoc& document, const TextPageServices& services, CChanLines::Settings lineSettings,
                      PageCodes codes, QWidget* parent = nullptr);
    ~CLastAlarmXXXView() override;

    // The title text of the table.
    std::u16string GetTitle() const;
    // One tick of the refresh timer.
    void OnRefreshTick();
    int RefreshIntervalMs() const;

    // Acknowledges the shown entries whose state is not acknowledged.
    void AcknowledgePage() override;
    void SetFlashState(int32_t state) override;
    // Prints the whole list or the lines shown (the print dialog decides;
    // without one, wholeList does).
    void OnFilePrint() override;
    bool Print(bool wholeList);
    // The whole list in a preview window; nothing for an empty list.
    void OnFilePrintPreview() override;
    bool CanPrint() const { return _count > 0; }
    // The lines as printed: the shown ones or the whole list; nullopt when
    // the list could not be read.
    std::optional<std::vector<std::u16string>> PrintedLines(bool wholeList);
    TextPrinter::Layout PrintLayout(bool wholeList);

    // The menu of a line (0-based); empty when the line holds no entry.
    std::vector<ChannelUtilMenu::Item> ContextMenuItems(int line) const;
    void RunContextCommand(int line, int32_t command);

    const AlarmListEntry& LineEntry(int line) const { return _entries.at(static_cast<std::size_t>(line)); }
    const TextPageFilter& Filter() const { return _filter; }
    void SetFilter(const TextPageFilter& filter) { _filter = filter; }
    bool DateAndTime() const { return _dateAndTime != 0; }
    CAlarmXXXListDlg* FilterPanel() const;
    bool CloseFilterPanel() override;
    bool IsReloadPending() const { return _reload; }
    const std::vector<std::u16string>& HeaderTexts() const { return _headerTexts; }
    std::optional<int32_t> LastPrintedTotal() const { return _lastPrintedTotal; }

protected:
    void DrawScreen(QPainter& painter) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool LineHoldsEntry(int line) const;
    void ShowFilterPanel();
    void Query();
    // Fills the records of a run of entries for painting or printing.
    bool ReadRecords(const std::vector<AlarmListEntry>& entries, std::vector<_CHANTEXTRECORD>& configs,
                     std::vector<_CHANUPDATERECORD>& values, bool readConfigurations);
    static void ApplyEntry(const AlarmListEntry& entry, _CHANUPDATERECORD& values);
    int64_t NowSeconds() const;
    void InitTimeRange(TimeRange range);

    std::array<AlarmListEntry, kLinesPerPage> _entries{};
    bool _showPanelRequest = false;
    // The operator closed the panel (Escape): it stays closed while the page stays.
    bool _panelClosed = false;
    // The page was hidden, as a page left is until it goes: no panel for it.
    bool _pageLeft = false;
    int _lastStart = -1;
    int _tickCounter = kTicksPerQuery;
    TextPageFilter _filter;
    std::array<int32_t, 3> _requestTypes{};
    int32_t _dateAndTime = 1;
    QPointer<CAlarmXXXListDlg> _panel;
    int32_t _titleId = 0;
    std::u16string _title;
    bool _reload = true;
    QTimer* _timer;
    std::vector<std::u16string> _headerTexts;
    std::optional<int32_t> _lastPrintedTotal;
};
