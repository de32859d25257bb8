#pragma once

#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignment.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QPointF;
class QTextLayout;

namespace Drawing::Windows {

// A text laid out with a font and a maximum width, built on first need and
// never rebuilt. Single-line layouts wrap like multi-line ones but show only
// their first line; the metrics still cover every line. Counted like every
// engine object (starts at 1). GUI thread only.
class D2DTextLayout final : public ITextLayout {
public:
    // The layout width when no maximum width is given, and the height box.
    static constexpr float kUnboundedExtent = 10000.0f;

    // length < 0: text is zero-terminated.
    D2DTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth, bool multiLine);
    D2DTextLayout(const D2DTextLayout&) = delete;
    D2DTextLayout& operator=(const D2DTextLayout&) = delete;

    void AddRef() override;
    void Release() override;

    const StringBuffer& GetText() const override { return _text; }
    Font GetFont() const override { return _font; }
    float GetMaxWidth() const override { return _maxWidth; }
    float GetFirstLineHeight() override;
    Vector GetSize() override;
    float GetWidth() override;
    float GetHeight() override;
    float GetFirstLineBaseline() override;
    uint32_t HitTestPoint(float x, float y, bool& trailingHit, bool* inside) override;

    // Lines are aligned within the layout's own width (GetWidth). The
    // alignment stays until changed; a value outside the enumeration keeps
    // the previous one.
    void SetAlignment(HorzAlignment alignment);
    HorzAlignment GetAlignment() const { return _alignment; }

    // The laid-out text with its top-left corner at origin, in the
    // painter's pen colour.
    void Draw(QPainter& painter, const QPointF& origin);

private:
    ~D2DTextLayout();

    void EnsureLayout();
    int VisibleLineCount() const;
    float LineOffset(int lineIndex) const;
    uint32_t TextPosition(int layoutPosition) const;

    int32_t _refCount = 1;
    StringBuffer _text;
    Font _font;
    float _maxWidth;
    bool _multiLine;
    HorzAlignment _alignment = HorzAlignment::Left;

    std::unique_ptr<QTextLayout> _layout;
    std::vector<uint32_t> _layoutToText;
    bool _layoutCreated = false;
    float _width = 0.0f;
    float _height = 0.0f;
};

// The host's text factory: a new layout holding one reference.
D2DTextLayout* CreateTextLayout(const char16_t* text, int32_t length, const Font& font, float maxWidth, bool multiLine);

} // namespace Drawing::Windows
