/*
 * Stores the contents of one cell and paints them. Each setter returns early when its value is
 * unchanged, and otherwise stores it and asks the list for a redraw. SetText builds the whole
 * one-line layout, and GetShownLayout derives the fitted one from it and caches it by width, for
 * GetShownText to place and Draw to paint. Font, fallback colours and redraws come from the list
 * reached through the row, so these steps check for a missing list.
 */
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Graphics/VertAlignment.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"

#include <algorithm>
#include <cmath>

namespace Drawing {

namespace {

constexpr float kCellPaddingY = 0.0f;
// What the eye reads without effort, as the usual contrast ratio.
constexpr double kReadableContrast = 4.5;

// Only an alpha of exactly zero counts: 0x00FF0000 is transparent, 0x01FF0000 is not.
bool IsTransparent(uint32_t argb) { return (argb & 0xFF000000u) == 0; }

// The text colour, or its hue at the nearest lightness that reads on fill
// as the fill asks: an alarm colour keeps its meaning in every scheme.
uint32_t ReadableText(uint32_t text, const ListView::CellFill& fill)
{
    // A transparent fill gives no colour to measure against, so the text stays as it is. A ratio
    // of exactly 4.5 also passes.
    if (IsTransparent(fill.argb)
        || TextContrast::Ratio(TextContrast::LuminanceOfArgb(text), TextContrast::LuminanceOfArgb(fill.argb))
            >= kReadableContrast)
        return text;
    // The constant above only decides whether to change the colour; the contrast to reach comes
    // from the fill.
    return TextContrast::ReadableArgb(text, fill.argb, fill.mendedTextContrast);
}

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
    // Flattened before the comparison, because the stored layout holds the flattened text too.
    const StringBuffer line = ListView::OneLine(text);
    if (_textLayout && _textLayout->GetText() == line)
        return;
    _verticallyCentered = verticallyCentered;
    const ListView* list = GetList();
    ObjectRef<ITextLayout> layout
        = ListView::CreateLayout(line, list != nullptr ? list->GetFont() : Font(), 0.0f, false);
    // When no layout can be made, the previous text stays on show.
    if (!layout)
        return;
    _textLayout = std::move(layout);
    // The fitted layout belongs to the old text. Clearing it forces a new fit even if the room
    // turns out the same.
    _shownLayout = nullptr;
    _shownRoom = -1.0f;
    // Fits ahead of the first draw. Draw reuses the result if the cell is as wide as maxWidth;
    // with 0 or less the fit waits until then.
    if (maxWidth > 0.0f)
        GetShownLayout(maxWidth - 2.0f * ListView::kTextPaddingX);
    RedrawList();
}

ITextLayout* ListViewSubItem::GetShownLayout(float room) const
{
    if (!_textLayout)
        return nullptr;
    // The exact float comparison works because an unchanged cell width yields the same room again.
    if (!_shownLayout || _shownRoom != room) {
        _shownLayout = ListView::FitLayout(_textLayout, room);
        _shownRoom = room;
    }
    // If fitting gave nothing, the whole layout is shown and the next call tries to fit again.
    return _shownLayout ? _shownLayout.Get() : _textLayout.Get();
}

bool ListViewSubItem::GetShownText(HorzAlignment alignment, const Rect& cell, ITextLayout*& shown, Rect& box,
                                   Rect& drawn) const
{
    shown = GetShownLayout(cell.width - 2.0f * ListView::kTextPaddingX);
    if (shown == nullptr)
        return false;
    // The padded area can't get a negative width, however narrow the cell is.
    box = {cell.x + ListView::kTextPaddingX, cell.y, std::max(0.0f, cell.width - 2.0f * ListView::kTextPaddingX),
           cell.height};
    const VertAlignment vertical = _verticallyCentered ? VertAlignment::Center : VertAlignment::Top;
    const Rect origin = AlignTextInRect(cell, static_cast<int32_t>(alignment), static_cast<int32_t>(vertical),
                                        ListView::kTextPaddingX, kCellPaddingY, *shown);
    // Only the position comes from the alignment; the size is that of the fitted layout.
    drawn = {origin.x, origin.y, shown->GetWidth(), shown->GetHeight()};
    return true;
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
    // Steady mode inverts whatever the phase; the other flashing mode follows the phase in the
    // context.
    const bool inverted = _flashMode == kFlashSteady || (_flashMode == kFlashWithPhase && context.flashPhaseOn);
    const Color back = !_backgroundColor.IsEmpty() || list == nullptr ? _backgroundColor : list->GetFillColor();
    const Color flashBack
        = !_flashBackgroundColor.IsEmpty() || list == nullptr ? _flashBackgroundColor : list->GetFlashColor();
    const Color fillColor = inverted ? flashBack : back;
    const ListView::CellFill fill = list != nullptr
        ? list->LookUpCellFill(context, fillColor)
        : ListView::CellFill{.argb = ListView::LookUpColor(context, fillColor)};
    const uint32_t fillArgb = fill.argb;
    // Painted before the returns below, so a cell without text still gets its fill.
    renderer.FillRectangle(fillArgb, LightingStyle::None, 0, FillPattern::Solid, 0, cell, 0.0f);

    if (!_textLayout || _textLayout->GetText().IsEmpty())
        return;
    // A transparent colour set on the cell hides its text. This has to come before the fallback
    // below, which would make it visible in the foreground colour.
    if (!_textColor.IsEmpty() && IsTransparent(ListView::LookUpColor(context, _textColor)))
        return;
    // Inverted, the text takes the normal background colour.
    const Color text = inverted ? back : (_textColor.IsEmpty() ? textColor : _textColor);
    uint32_t textArgb = ListView::LookUpColor(context, text);
    // The text never disappears into its background.
    if (IsTransparent(textArgb) || textArgb == fillArgb)
        textArgb = ListView::LookUpColor(context, Color::Foreground);
    // A cell without a fill of its own shows the list's fill behind it.
    const ListView::CellFill behind
        = IsTransparent(fillArgb) && list != nullptr ? list->LookUpCellFill(context, list->GetFillColor()) : fill;
    textArgb = ReadableText(textArgb, behind);
    ITextLayout* shown = nullptr;
    Rect box;
    Rect drawn;
    if (!GetShownText(alignment, cell, shown, box, drawn))
        return;
    renderer.DrawTextLayout(shown, drawn.x, drawn.y, textArgb, Matrix::Identity(), &cell, alignment);
}

} // namespace Drawing
