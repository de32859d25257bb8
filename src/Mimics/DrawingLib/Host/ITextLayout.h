#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/ObjectModel/IRefCounted.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

// A laid-out text made by the host (CreateTextFormat): the text, font and
// maximum width are fixed at creation. Reference counted; the creator holds
// the first reference. Single-line layouts show their first line only,
// trimmed at a word; metrics still describe the whole text.
class ITextLayout : public IRefCounted {
public:
    virtual const StringBuffer& GetText() const = 0;
    virtual Font GetFont() const = 0;
    // As given at creation; 0 means unbounded (laid out on 10000 units).
    virtual float GetMaxWidth() const = 0;
    virtual float GetFirstLineHeight() = 0;
    // Width including trailing white space, and the height of all lines.
    virtual Vector GetSize() = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
    // Distance from the top to the first line's baseline.
    virtual float GetFirstLineBaseline() = 0;
    // The text position at (x, y); trailingHit tells whether the point lies
    // on the trailing half of that character; inside (when given) whether
    // the point lies on the text at all.
    virtual uint32_t HitTestPoint(float x, float y, bool& trailingHit, bool* inside) = 0;

protected:
    ~ITextLayout() = default;
};

} // namespace Drawing
