#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignment.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

class IRenderer;
class ListView;
class ListViewItem;
struct DrawContext;

// One cell of a list row: its text layout, colours and flash mode. A colour
// of 0 stands for the list's own (FillColor, FlashColor, the row's text
// colour). GUI thread only.
class ListViewSubItem {
public:
    static constexpr uint8_t kFlashOff = 0;
    static constexpr uint8_t kFlashWithPhase = 1;
    static constexpr uint8_t kFlashSteady = 2;

    explicit ListViewSubItem(ListViewItem* row);
    ListViewSubItem(const ListViewSubItem&) = delete;
    ListViewSubItem& operator=(const ListViewSubItem&) = delete;

    // Nothing when the layout already holds exactly this text; otherwise a
    // layout in the list's Font, on one line (line breaks become blanks),
    // centred or at the top of the cell. The cell shows what fits of it,
    // shortened with "..." (fitted first to maxWidth, the column's width).
    void SetText(const StringBuffer& text, bool verticallyCentered, float maxWidth);
    void SetBackgroundColor(Color color);
    void SetTextColor(Color color);
    void SetFlashBackgroundColor(Color color);
    // Inverted while the flash phase is on.
    void SetFlashing();
    void SetFlashMode(uint8_t mode);

    // The cell's fill and its text, clipped to the cell. The text keeps a
    // contrast the eye can read against the fill: where its colour does not,
    // the list's text colour, or else black or white, takes its place.
    void Draw(IRenderer& renderer, const DrawContext& context, Color textColor, HorzAlignment alignment,
              const Rect& cell) const;
    // What the cell shows of its text and where, for a cell at cell; false
    // without a text.
    bool GetShownText(HorzAlignment alignment, const Rect& cell, ITextLayout*& shown, Rect& box, Rect& drawn) const;

    // The whole text, as set.
    ITextLayout* GetTextLayout() const noexcept { return _textLayout.Get(); }
    uint8_t GetFlashMode() const noexcept { return _flashMode; }
    Color GetBackgroundColor() const noexcept { return _backgroundColor; }
    Color GetTextColor() const noexcept { return _textColor; }
    Color GetFlashBackgroundColor() const noexcept { return _flashBackgroundColor; }
    bool IsVerticallyCentered() const noexcept { return _verticallyCentered; }

private:
    ListView* GetList() const;
    void RedrawList() const;
    // The layout shown in room units of width, kept until the room changes.
    ITextLayout* GetShownLayout(float room) const;

    uint8_t _flashMode = kFlashOff;
    ObjectRef<ITextLayout> _textLayout;
    mutable ObjectRef<ITextLayout> _shownLayout;
    mutable float _shownRoom = -1.0f;
    Color _backgroundColor;
    Color _flashBackgroundColor;
    Color _textColor;
    bool _verticallyCentered = true;
    ListViewItem* _row;
};

} // namespace Drawing
