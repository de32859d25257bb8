#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignment.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

class IRenderer;
class ListView;
struct DrawContext;

// One column of a list: width, alignment of its header and cells, and the
// header text, translated when it is a phrase worth translating. Derived
// lists may draw their headers their own way. GUI thread only.
class ListViewColumn {
public:
    ListViewColumn(ListView* list, const StringBuffer& headerText, HorzAlignment alignment, float width);
    virtual ~ListViewColumn();
    ListViewColumn(const ListViewColumn&) = delete;
    ListViewColumn& operator=(const ListViewColumn&) = delete;

    float GetWidth() const noexcept { return _width; }
    void SetWidth(float width);
    HorzAlignment GetAlignment() const noexcept { return _alignment; }
    // The first-language text of the header phrase, else the shown text.
    StringBuffer GetHeaderText() const;
    void SetHeaderText(const StringBuffer& text);
    void SetHeaderFont(const Font& font);
    ITextLayout* GetHeaderLayout() const noexcept { return _headerLayout.Get(); }

    // The header on one line, shortened with "..." where the cell is too
    // narrow, clipped to the cell.
    virtual void DrawHeader(IRenderer& renderer, const DrawContext& context, Color color, const Rect& cell);
    // What the header shows in a cell at cell and where; false without a text.
    bool GetShownHeader(const Rect& cell, ITextLayout*& shown, Rect& box, Rect& drawn) const;

private:
    void ApplyHeaderText(const StringBuffer& text, const Font& font);

    ListView* _list;
    uint32_t _headerHash;
    ObjectRef<ITextLayout> _headerLayout;
    mutable ObjectRef<ITextLayout> _shownHeader;
    mutable float _shownRoom = -1.0f;
    float _width;
    HorzAlignment _alignment;
};

} // namespace Drawing
