#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CatalogueListView.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "connection/ServerRecords.h"

#include <cstdint>
#include <vector>

namespace Drawing::Windows {

// The rows of the EAS cabin-panel page the IO server holds: a description
// and a status that flashes while the row needs attention. GUI thread only.
class MPCEASPanelList : public CatalogueListView {
public:
    enum ColumnId : uint32_t {
        kIndex = 0,
        kDescription = 1,
        kStatus = 2,
        kColumnCount = 3,
    };
    static constexpr uint32_t kQueryPeriodCycles = 11;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowPDs[kColumnCount];

    MPCEASPanelList();
    ~MPCEASPanelList() override;

    static Object* Create();
    const TypeDescriptor* GetType() const override;
    static PropertyDescriptor* ShowPD(uint32_t columnId);

    std::unique_ptr<ListViewItem> BuildRow(uint32_t index) override;
    // Raises its events also when the column already is as asked.
    void SetColumnShown(uint32_t columnId, bool show, PropertyDescriptor* pd) override;

protected:
    uint32_t GetQueryPeriod() const override { return kQueryPeriodCycles; }
    void Query(uint32_t first, uint32_t count) override;

private:
    std::vector<EasPageEntry> _records;
};

} // namespace Drawing::Windows
