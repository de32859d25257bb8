/*
 * Draws the cells of one list row by pairing them with the columns by index, while GetCellRect
 * turns the column widths into rectangles cut at the row's right edge.
 */
#include "Mimics/DrawingLib/Elements/ListViewItem.h"

#include "Mimics/DrawingLib/Elements/ListViewColumn.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>

namespace Drawing {

ListViewItem::ListViewItem(ListView* list)
    : _list(list)
{}

ListViewItem::~ListViewItem() = default;

void ListViewItem::InsertSubItem(uint32_t index, std::unique_ptr<ListViewSubItem> cell)
{
    // An index equal to the number of cells is allowed and appends.
    DRAWING_CHECK_OR_RETURN(index <= _subItems.size());
    _subItems.insert(_subItems.begin() + index, std::move(cell));
}

ListViewSubItem* ListViewItem::GetSubItem(uint32_t index) const
{
    return index < _subItems.size() ? _subItems[index].get() : nullptr;
}

void ListViewItem::Draw(IRenderer& renderer, const DrawContext& context, Color textColor,
                        const std::vector<std::unique_ptr<ListViewColumn>>& columns, const Rect& row)
{
    const std::size_t count = std::min(_subItems.size(), columns.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<Rect> cell = GetCellRect(columns, row, i);
        // Later columns would start no further left, so the loop ends here.
        if (!cell)
            break;
        if (_subItems[i])
            _subItems[i]->Draw(renderer, context, textColor, columns[i]->GetAlignment(), *cell);
    }
}

std::optional<Rect> ListViewItem::GetCellRect(const std::vector<std::unique_ptr<ListViewColumn>>& columns,
                                              const Rect& row, std::size_t index)
{
    float left = row.x;
    for (std::size_t i = 0; i < index && i < columns.size(); ++i)
        left += columns[i]->GetWidth();
    if (index >= columns.size() || !(left < row.GetRight()))
        return std::nullopt;
    // With a row from 10 to 110 and columns of 50, 80 and 40, column 1 starts at 60 and is cut
    // from 80 to 50; column 2 would start at 140 and gets no rectangle.
    return Rect{left, row.y, std::min(columns[index]->GetWidth(), row.GetRight() - left), row.height};
}

} // namespace Drawing
