#pragma once

#include "Mimics/DrawingLib/Elements/ListViewColumn.h"

#include <cstdint>

namespace Drawing::Windows {

// A list column that knows which channel column it shows.
class ChannelXXXListColumn : public ListViewColumn {
public:
    ChannelXXXListColumn(ListView* list, const StringBuffer& headerText, HorzAlignment alignment, float width,
                         uint32_t columnId);

    uint32_t GetColumnId() const noexcept { return _columnId; }

private:
    uint32_t _columnId;
};

} // namespace Drawing::Windows
