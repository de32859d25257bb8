/*
 * Computes text sizes and hit positions from character counts alone, so expected values can be
 * worked out by hand and do not depend on installed fonts. The font and the maximum width are only
 * handed back and do not affect any measurement. Width, height and hit tests are worked out from
 * the text on each call, with nothing cached.
 */
#pragma once

#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <algorithm>
#include <cmath>

namespace TestSupport {

// A text layout with machine-independent metrics: every character is
// charWidth wide, every line ("\n" separated) lineHeight high, the first
// baseline at baseline. No wrapping. Counted like the host's layouts: a new
// one holds one reference; hold it with ObjectRef<...>::Adopt or Make.
class FixedTextLayout final : public Drawing::ITextLayout {
public:
    static constexpr float kDefaultCharWidth = 7.0f;
    static constexpr float kDefaultLineHeight = 16.0f;
    static constexpr float kDefaultBaseline = 12.0f;

    explicit FixedTextLayout(Drawing::StringBuffer text, Drawing::Font font = Drawing::Font(), float maxWidth = 0.0f,
                             float charWidth = kDefaultCharWidth, float lineHeight = kDefaultLineHeight,
                             float baseline = kDefaultBaseline)
        : _text(std::move(text))
        , _font(std::move(font))
        , _maxWidth(maxWidth)
        , _charWidth(charWidth)
        , _lineHeight(lineHeight)
        , _baseline(baseline)
    {}

    static Drawing::ObjectRef<FixedTextLayout> Make(const char16_t* text, Drawing::Font font = Drawing::Font(),
                                                    float maxWidth = 0.0f)
    {
        // The new object already counts one reference and Adopt takes that one over; adding
        // another would keep the count from ever reaching 0.
        return Drawing::ObjectRef<FixedTextLayout>::Adopt(
            new FixedTextLayout(Drawing::StringBuffer(text), std::move(font), maxWidth));
    }

    void AddRef() override { ++_refCount; }
    void Release() override
    {
        if (--_refCount == 0)
            delete this;
    }
    int RefCount() const { return _refCount; }

    const Drawing::StringBuffer& GetText() const override { return _text; }
    Drawing::Font GetFont() const override { return _font; }
    float GetMaxWidth() const override { return _maxWidth; }
    float GetFirstLineHeight() override { return _lineHeight; }
    Drawing::Vector GetSize() override { return {GetWidth(), GetHeight()}; }
    float GetWidth() override
    {
        uint32_t longest = 0;
        uint32_t current = 0;
        for (char16_t c : _text.View()) {
            // A line break has no width and restarts the count. For "ab\ncde" current runs 1, 2,
            // 0, 1, 2, 3, so longest is 3 and the default width 21. Counting is by UTF-16 unit, so
            // a surrogate pair is two characters wide.
            current = c == u'\n' ? 0 : current + 1;
            longest = std::max(longest, current);
        }
        return static_cast<float>(longest) * _charWidth;
    }
    float GetHeight() override
    {
        const auto view = _text.View();
        // Empty text is still one line, 16 high by default, and a trailing break adds another:
        // "a\n" is 32 high.
        return static_cast<float>(1 + std::count(view.begin(), view.end(), u'\n')) * _lineHeight;
    }
    float GetFirstLineBaseline() override { return _baseline; }
    // Positions count along the first line only.
    uint32_t HitTestPoint(float x, float y, bool& trailingHit, bool* inside) override
    {
        const auto view = _text.View();
        // Without a break find returns npos, the largest value, so min picks the text's length.
        const uint32_t firstLine = static_cast<uint32_t>(std::min(view.find(u'\n'), view.size()));
        const float cell = x / _charWidth;
        // The height affects only this flag; the returned index depends on x alone, even for a
        // point on a later line.
        const bool onText = x >= 0 && y >= 0 && y < GetHeight() && cell < static_cast<float>(firstLine);
        if (inside)
            *inside = onText;
        if (firstLine == 0 || x < 0) {
            trailingHit = false;
            return 0;
        }
        // Past the end the answer is the trailing side of the last character: for "abc" at x 30
        // the cell is about 4.3, giving index 2. The empty line was handled above, so firstLine -
        // 1 cannot wrap.
        if (cell >= static_cast<float>(firstLine)) {
            trailingHit = true;
            return firstLine - 1;
        }
        const float index = std::floor(cell);
        // The right half of a cell, its middle included, counts as trailing. At width 7, x 10 is
        // cell 1.43 and gives index 1 leading; x 11 is 1.57 and gives index 1 trailing.
        trailingHit = cell - index >= 0.5f;
        return static_cast<uint32_t>(index);
    }

private:
    // Private so that the object can end only through Release; a layout on the stack or a direct
    // delete does not compile.
    ~FixedTextLayout() = default;

    int _refCount = 1;
    Drawing::StringBuffer _text;
    Drawing::Font _font;
    float _maxWidth;
    float _charWidth;
    float _lineHeight;
    float _baseline;
};

} // namespace TestSupport
