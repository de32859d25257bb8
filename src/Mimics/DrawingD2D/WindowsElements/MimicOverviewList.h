/*
 * Joins two sources that are refreshed at different times: the entries taken at play start decide
 * which page a row stands for, the map filled by each query decides its texts. Mouse handling
 * keeps its state between press and release in two members.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CatalogueListView.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "connection/ConfigurationRecords.h"
#include "connection/PageCycleEntry.h"

#include <cstdint>
#include <vector>

namespace Drawing::Windows {

// The client's page-cycle entries with the number and the description of
// each page; a click on a description displays the page. GUI thread only.
class MimicOverviewList : public CatalogueListView {
public:
    // The values index ShowPDs, and kColumnCount sizes it, so a new column needs its property at
    // the same place in that array.
    enum ColumnId : uint32_t {
        kIndex = 0,
        kPos = 1,
        kMimic = 2,
        kDescription = 3,
        kColumnCount = 4,
    };
    static constexpr uint32_t kQueryPeriodCycles = 11;
    static constexpr uint32_t kRowCount = 640;
    // Value of _pressedOnDescription while a press on a description waits for its release; 0 means
    // there is none.
    static constexpr int32_t kPressedOnDescription = 3;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowPDs[kColumnCount];

    MimicOverviewList();
    ~MimicOverviewList() override;

    static Object* Create();
    const TypeDescriptor* GetType() const override;
    static PropertyDescriptor* ShowPD(uint32_t columnId);

    std::unique_ptr<ListViewItem> BuildRow(uint32_t index) override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;

protected:
    uint32_t GetQueryPeriod() const override { return kQueryPeriodCycles; }
    void Query(uint32_t first, uint32_t count) override;
    void OnPlayStarted() override;

private:
    bool IsOnDescription(float x, float y) const;
    void ShowMimic(IPlayWindow* window, uint32_t row);

    // A position among the rows in view, not an index into _records. It has a meaning only while
    // _pressedOnDescription holds its mark.
    uint32_t _pressedRow = 0;
    int32_t _pressedOnDescription = 0;
    std::vector<PageCycleEntry> _records;
    IEditorZentavialApplication::MimicMap _mimics;
};

} // namespace Drawing::Windows
