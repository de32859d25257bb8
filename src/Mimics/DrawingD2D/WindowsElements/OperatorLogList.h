#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CatalogueListView.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "connection/VariableRecords.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

namespace Drawing::Windows {

class OperatorLogListContextMenu;

// The operator log kept by the IO servers, one calendar day at a time,
// filtered by client ids and levels typed as text. Every cell is the
// server's text as it stands. GUI thread only.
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

    // The next or previous day with entries, at most a year back. False: a
    // day could not be read; the walk ends there and the day shown stays,
    // with its entries.
    bool NextDay();
    bool PreviousDay();
    const std::tm& GetShownDay() const noexcept { return _shownDay; }

    // At most max numbers of a comma-separated text.
    static std::vector<int32_t> ParseNumberList(const StringBuffer& text, std::size_t max);
    static StringBuffer FormatSourceCode(uint32_t code);
    OperatorLogFilter MakeFilter() const;

protected:
    uint32_t GetQueryPeriod() const override { return kQueryPeriodCycles; }
    bool MustQuery() const override { return _filterChanged; }
    void Query(uint32_t first, uint32_t count) override;
    void OnPlayStarted() override;
    StringBuffer UsualCellText(uint32_t columnId) const override;
    bool IsWholeText(uint32_t columnId) const override { return columnId == kDate || columnId == kTime; }

private:
    struct DayEntries {
        std::vector<OperatorLogReadEntry> entries;
        int32_t total = 0;
    };
    // The day's entries from firstRow on and its total; none when the read
    // failed.
    std::optional<DayEntries> RunQuery(uint32_t firstRow, uint32_t rowCount, const std::tm& day);
    enum class DayStep { kShown, kEmpty, kFailed };
    // Shows the day when it has entries.
    DayStep TryDay(const std::tm& day);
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
};

} // namespace Drawing::Windows
