#pragma once

#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Graphics/Color.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Drawing {

class IRenderer;
class ListView;
class ListViewColumn;
struct DrawContext;

// One visible row of a list: its cells from the left, one per column.
// Derived lists may draw their rows their own way. GUI thread only.
class ListViewItem {
public:
    explicit ListViewItem(ListView* list);
    virtual ~ListViewItem();
    ListViewItem(const ListViewItem&) = delete;
    ListViewItem& operator=(const ListViewItem&) = delete;

    void InsertSubItem(uint32_t index, std::unique_ptr<ListViewSubItem> cell);
    uint32_t GetSubItemCount() const noexcept { return static_cast<uint32_t>(_subItems.size()); }
    ListViewSubItem* GetSubItem(uint32_t index) const;
    ListView* GetList() const noexcept { return _list; }

    // Cells left to right while they start left of the row's right edge,
    // the last one cut at that edge.
    virtual void Draw(IRenderer& renderer, const DrawContext& context, Color textColor,
                      const std::vector<std::unique_ptr<ListViewColumn>>& columns, const Rect& row);
    // Where cell index of a row at row lies; none right of the row.
    static std::optional<Rect> GetCellRect(const std::vector<std::unique_ptr<ListViewColumn>>& columns, const Rect& row,
                                           std::size_t index);

private:
    std::vector<std::unique_ptr<ListViewSubItem>> _subItems;
    ListView* _list;
};

} // namespace Drawing
