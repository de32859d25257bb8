#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CatalogueListView.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "connection/AlarmRecords.h"
#include "connection/ConfigurationRecords.h"
#include "connection/PageCycleEntry.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Drawing::Windows {

// The installation's channel groups from the client's group overview: the
// number, the description marked with the group's alarm state and the
// logging state. A click on a row opens the group, a click on its Log cell
// also switches the logging. GUI thread only.
class GroupOverviewList : public CatalogueListView {
public:
    enum ColumnId : uint32_t {
        kIndex = 0,
        kPos = 1,
        kGroup = 2,
        kLog = 3,
        kDescription = 4,
        kColumnCount = 5,
    };
    static constexpr uint32_t kQueryPeriodCycles = 11;
    static constexpr uint32_t kRowCount = 256;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowPDs[kColumnCount];
    static StaticValuePropertyDescriptor<ColorPDTraits> ButtonFillPD;
    static StaticValuePropertyDescriptor<StringPDTraits> GroupRangePD;

    GroupOverviewList();
    ~GroupOverviewList() override;

    static Object* Create();
    const TypeDescriptor* GetType() const override;
    static PropertyDescriptor* ShowPD(uint32_t columnId);

    Color GetButtonFill() const noexcept { return _buttonFill; }
    void SetButtonFill(Color color);
    StringBuffer GetGroupRange() const { return _groupRange; }
    void SetGroupRange(const StringBuffer& range) { _groupRange = range; }

    std::unique_ptr<ListViewItem> BuildRow(uint32_t index) override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;

    // The ranges a text names, in the order written; items that name none
    // are left out.
    static std::vector<std::pair<int32_t, int32_t>> ParseGroupRange(const StringBuffer& text);
    // Keeps the records of the ranges, each range ascending, padded with
    // empty records to 256.
    static void ApplyGroupRange(const StringBuffer& text, std::vector<PageCycleEntry>& records);

protected:
    uint32_t GetQueryPeriod() const override { return kQueryPeriodCycles; }
    void Query(uint32_t first, uint32_t count) override;
    void OnPlayStarted() override;

private:
    bool TakesRowClicks(float x, float y) const;
    void OpenGroup(uint32_t row);
    void ToggleGroupLogging(IPlayWindow* window, uint32_t row);

    uint32_t _pressedRow = 0;
    std::vector<PageCycleEntry> _records;
    IEditorZentavialApplication::GroupOverviewMap _groupTexts;
    IEditorZentavialApplication::AlarmGroupMap _groupAlarms;
    IEditorZentavialApplication::GroupLoggingMap _groupLogging;
    Color _buttonFill;
    StringBuffer _groupRange;
};

} // namespace Drawing::Windows
