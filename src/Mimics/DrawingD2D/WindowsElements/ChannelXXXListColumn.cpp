/*
 * Hands header, alignment and width to ListViewColumn and keeps only the column id, which has no
 * setter afterwards.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"

namespace Drawing::Windows {

ChannelXXXListColumn::ChannelXXXListColumn(ListView* list, const StringBuffer& headerText, HorzAlignment alignment,
                                           float width, uint32_t columnId)
    : ListViewColumn(list, headerText, alignment, width)
    , _columnId(columnId)
{}

} // namespace Drawing::Windows
