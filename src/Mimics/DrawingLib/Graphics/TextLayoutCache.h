#pragma once

#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstddef>
#include <vector>

namespace Drawing {

struct Font;
class StringBuffer;

// Text layouts made once and reused, for owners that draw many short texts
// again and again (chart labels). Searched linearly; nothing is evicted
// before Clear. GUI thread only.
class TextLayoutCache {
public:
    // The first layout of equal text, equal font and exactly maxWidth; else
    // a new multi-line one from the host, kept. Null when the host makes none.
    ObjectRef<ITextLayout> GetLayout(const StringBuffer& text, const Font& font, float maxWidth);
    void Clear();
    std::size_t GetCount() const noexcept { return _layouts.size(); }

private:
    std::vector<ObjectRef<ITextLayout>> _layouts;
};

} // namespace Drawing
