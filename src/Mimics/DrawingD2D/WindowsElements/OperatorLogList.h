#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CatalogueListView.h"
#include "Mimics/DrawingD2D/WindowsElements/DayReadQueue.h"
#include "Mimics/DrawingLib/Host/IHistoryReads.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "connection/VariableRecords.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

namespace Drawing::Windows {

class OperatorLogListContextMenu;

// The operator log kept by the IO servers, one calendar day at a time,
// filtered by client ids and levels typed as text. Every cell is the
// server's text as it stands. GUI thread only; its server reads run aside,
// one at a time, and their whole answers are swapped in at the cycle after
// they came.
class OperatorLogList : public CatalogueListView {
public:
    enum ColumnId : uint32_t {
        kIndex = 0,
        kUserName = 1,
        kDate = 2,
        kTime = 3,
        kClientId = 4,
        kLevel = 5,
        kDescription = 6,
        kColumnCount = 7,
    };
    static constexpr uint32_t kQueryPeriodCycles = 150;
    static constexpr int64_t kOneYearSeconds = 31556926;
    static constexpr std::size_t kMaxClientIds = 10;
    static constexpr std::size_t kMaxLevels = 2;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowPDs[kColumnCount];
    static PathPropertyDescriptor FileNamePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> FixedContextMenuPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> TimeOutPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> AllowContextMenuPD;
    static StaticValuePropertyDescriptor<StringPDTraits> ClientFilterPD;
    static StaticValuePropertyDescriptor<StringPDTraits> LevelFilterPD;

    OperatorLogList();
    ~OperatorLogList() override;

    static Object* Create();
    const TypeDescriptor* GetType() const override;
    static PropertyDescriptor* ShowPD(uint32_t columnId);

    StringBuffer GetFileName() const;
    void SetFileName(const StringBuffer& path);
    bool GetAllowContextMenu() const noexcept { return _allowContextMenu; }
    void SetAllowContextMenu(bool allow);
    bool GetFixedContextMenu() const noexcept { return _fixedContextMenu; }
    void SetFixedContextMenu(bool fixed);
    StringBuffer GetClientFilter() const { return _clientFilter; }
    void SetClientFilter(const StringBuffer& filter);
    StringBuffer GetLevelFilter() const { return _levelFilter; }
    void SetLevelFilter(const StringBuffer& filter);
    OperatorLogListContextMenu* GetContextMenu() const noexcept { return _contextMenu.Get(); }

    std::unique_ptr<ListViewItem> BuildRow(uint32_t index) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;

    // Today is taken again in the new display zone; a list on today stays on
    // today.
    void OnTimeBaseChanged() override;

    // The next or previous day with entries, at most a year back, read
    // aside: the entries shown stay until a day with entries is in. A step
    // asked while another is read goes on from the day that one ends on,
    // each one day with entries further. A day that cannot be read ends the
    // walk on the day shown with its entries, drops the steps asked after
    // it, and the operator is told.
    void NextDay();
    void PreviousDay();
    // Whether a read is on its way, or its answer waits for the next cycle.
    ListReadWorker::State GetReadState() const { return _reads.GetState(); }
    void StopPlaying() override;
    const std::tm& GetShownDay() const noexcept { return _shownDay; }

    // At most max numbers of a comma-separated text.
    static std::vector<int32_t> ParseNumberList(const StringBuffer& text, std::size_t max);
    static StringBuffer FormatSourceCode(uint32_t code);
    OperatorLogFilter MakeFilter() const;

protected:
    uint32_t GetQueryPeriod() const override { return kQueryPeriodCycles; }
    bool MustQuery() const override { return _filterChanged; }
    void Query(uint32_t first, uint32_t count) override;
    void TakeReadAnswers() override;
    void OnPlayStarted() override;
    StringBuffer UsualCellText(uint32_t columnId) const override;
    bool IsWholeText(uint32_t columnId) const override { return columnId == kDate || columnId == kTime; }

private:
    using Reads = DayReadQueue<OperatorLogReadEntry>;
    using Answer = Reads::Answer;
    // The day's entries from firstRow on and their total; false when the
    // read failed. On the read's thread.
    static bool ReadDay(IHistoryReads& reads, const OperatorLogFilter& filter, const std::tm& day, uint32_t firstRow,
                        uint32_t rowCount, std::vector<OperatorLogReadEntry>& entries, int32_t& total);
    void StartNextRead();
    void StartRefresh(IEditorZentavialApplication& host);
    void StartStep(IEditorZentavialApplication& host, int32_t direction);
    void TakeAnswer(Answer& answer);
    void SyncShownDay();
    // Today as the display zone reads it now, at a date change and at a
    // switch of the time base: a list on today goes on to the new today.
    void TakeTodayAnew();
    void OpenContextMenu(IPlayWindow* window, float x, float y);

    ObjectRef<OperatorLogListContextMenu> _contextMenu;
    bool _allowContextMenu;
    bool _fixedContextMenu;
    uint32_t _timeOut;
    std::tm _shownDay{};
    std::tm _lastGoodDay{};
    std::tm _today{};
    StringBuffer _clientFilter;
    StringBuffer _levelFilter;
    bool _filterChanged = false;
    std::vector<OperatorLogReadEntry> _loadedActionHistoryRecords;
    // The row the records start at.
    uint32_t _recordsFirst = 0;
    Reads _reads;
};

} // namespace Drawing::Windows
