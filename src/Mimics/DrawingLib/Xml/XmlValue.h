#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Text/TextRange.h"

#include <string_view>
#include <utility>

namespace Drawing {

// A value read from an XML file: a range of the file's text, or, when it
// held an entity reference, a decoded copy. Safe to copy and move.
class XmlValue {
public:
    XmlValue() = default;
    explicit XmlValue(TextRange raw) noexcept
        : _raw(raw)
    {}
    explicit XmlValue(StringBuffer decoded) noexcept
        : _decoded(std::move(decoded))
        , _isDecoded(true)
    {}

    TextRange GetRange() const noexcept
    {
        if (!_isDecoded)
            return _raw;
        const auto [begin, end] = _decoded.GetRange();
        return {begin, end};
    }
    std::u16string_view View() const noexcept { return GetRange().View(); }
    bool IsEmpty() const noexcept { return GetRange().IsEmpty(); }

private:
    TextRange _raw;
    StringBuffer _decoded;
    bool _isDecoded = false;
};

} // namespace Drawing
