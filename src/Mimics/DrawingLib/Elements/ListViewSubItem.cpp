#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Graphics/VertAlignment.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"

namespace Drawing {

namespace {

constexpr float kCellPaddingX = 4.0f;
constexpr float kCellPaddingY = 0.0f;

bool IsTransparent(uint32_t argb) { return (argb & 0xFF000000u) == 0; }

} // namespace

ListViewSubItem::ListViewSubItem(ListViewItem* row)
    : _backgroundColor(Color::Transparent)
    , _row(row)
{}

ListView* ListViewSubItem::GetList() const { return _row != nullptr ? _row->GetList() : nullptr; }

void ListViewSubItem::RedrawList() const
{
    if (ListView* list = GetList())
        list->Invalidate();
}

void ListViewSubItem::SetText(const StringBuffer& text, bool verticallyCentered, float maxWidth)
{
    if (_textLayout && _textLayout->GetText() == text)
        return;
    _verticallyCentered = verticallyCentered;
    const ListView* list = GetList();
    // A cell aligned to the top wraps its text to the width.
    ObjectRef<ITextLayout> layout
        = ListView::CreateLayout(text, list != nullptr ? list->GetFont() : Font(), maxWidth, !verticallyCentered);
    if (!layout)
        return;
    _textLayout = std::move(layout);
    RedrawList();
}

void ListViewSubItem::SetBackgroundColor(Color color)
{
    if (_backgroundColor == color)
        return;
    _backgroundColor = color;
    RedrawList();
}

void ListViewSubItem::SetTextColor(Color color)
{
    if (_textColor == color)
        return;
    _textColor = color;
    RedrawList();
}

void ListViewSubItem::SetFlashBackgroundColor(Color color)
{
    if (_flashBackgroundColor == color)
        return;
    _flashBackgroundColor = color;
    RedrawList();
}

void ListViewSubItem::SetFlashing() { SetFlashMode(kFlashWithPhase); }

void ListViewSubItem::SetFlashMode(uint8_t mode)
{
    if (_flashMode == mode)
        return;
    _flashMode = mode;
    RedrawList();
}

void ListViewSubItem::Draw(IRenderer& renderer, const DrawContext& context, Color textColor, HorzAlignment alignment,
                           const Rect& cell) const
{
    const ListView* list = GetList();
    const bool inverted = _flashMode == kFlashSteady || (_flashMode == kFlashWithPhase && context.flashPhaseOn);
    const Color back = !_backgroundColor.IsEmpty() || list == nullptr ? _backgroundColor : list->GetFillColor();
    const Color flashBack
        = !_flashBackgroundColor.IsEmpty() || list == nullptr ? _flashBackgroundColor : list->GetFlashColor();
    const uint32_t fillArgb = ListView::LookUpColor(context, inverted ? flashBack : back);
    renderer.FillRectangle(fillArgb, LightingStyle::None, 0, FillPattern::Solid, 0, cell, 0.0f);

    if (!_textLayout)
        return;
    if (!_textColor.IsEmpty() && IsTransparent(ListView::LookUpColor(context, _textColor)))
        return;
    // Inverted, the text takes the normal background colour.
    const Color text = inverted ? back : (_textColor.IsEmpty() ? textColor : _textColor);
    uint32_t textArgb = ListView::LookUpColor(context, text);
    // The text never disappears into its background.
    if (IsTransparent(textArgb) || textArgb == fillArgb)
        textArgb = ListView::LookUpColor(context, Color::Foreground);
    const VertAlignment vertical = _verticallyCentered ? VertAlignment::Center : VertAlignment::Top;
    const Rect box = AlignTextInRect(cell, static_cast<int32_t>(alignment), static_cast<int32_t>(vertical),
                                     kCellPaddingX, kCellPaddingY, *_textLayout);
    renderer.DrawTextLayout(_textLayout.Get(), box.x, box.y, textArgb, Matrix::Identity(), nullptr, alignment);
}

} // namespace Drawing
