/*
 * Turns a column's header text into a one-line layout and fits it to the cell it is drawn in.
 * Translatable text goes through the phrase dictionary, and its hash is kept so that the phrase
 * can be looked up again. ApplyHeaderText swaps in a new full layout and drops the fitted one,
 * which GetShownHeader rebuilds on demand for DrawHeader to paint. Changes of width, text or font
 * invalidate the owning list, if there is one.
 */
#include "Mimics/DrawingLib/Elements/ListViewColumn.h"

#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Graphics/VertAlignment.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"

#include <algorithm>
#include <stdexcept>

namespace Drawing {

namespace {

constexpr float kHeaderPaddingY = 0.0f;

} // namespace

ListViewColumn::ListViewColumn(ListView* list, const StringBuffer& headerText, HorzAlignment alignment, float width)
    : _list(list)
    , _headerHash(PhraseHash::kEmptyPhrase)
    , _width(width)
    , _alignment(alignment)
{
    const PhraseHash phrase = HashTranslatablePhrase(headerText.View());
    _headerHash = phrase.hash;
    // Translating outside play registers the phrase.
    const StringBuffer shown
        = phrase.translatable ? Dictionary::Instance().Translate(headerText, phrase.hash, false) : headerText;
    _headerLayout = ListView::CreateLayout(ListView::OneLine(shown), list != nullptr ? list->GetHeaderFont() : Font(),
                                           0.0f, false);
}

ListViewColumn::~ListViewColumn() = default;

void ListViewColumn::SetWidth(float width)
{
    if (_width == width)
        return;
    _width = width;
    if (_list != nullptr)
        _list->Invalidate();
}

StringBuffer ListViewColumn::GetHeaderText() const
{
    try {
        const Dictionary::Phrase& phrase = Dictionary::Instance().GetPhrase(_headerHash);
        const auto first = phrase.find(0);
        if (first != phrase.end())
            return first->second;
    } catch (const std::out_of_range&) {
        // No phrase under this hash: the header was never translatable.
    }
    return _headerLayout ? _headerLayout->GetText() : StringBuffer();
}

void ListViewColumn::SetHeaderText(const StringBuffer& text)
{
    const PhraseHash phrase = HashTranslatablePhrase(text.View());
    // A translatable phrase goes on even when its hash is unchanged, since the dictionary may now
    // give another translation; an untranslatable text with the same hash ends here.
    if (phrase.hash != _headerHash)
        _headerHash = phrase.hash;
    else if (!phrase.translatable)
        return;
    // The font of the present layout outlives a change of text; the list's header font serves only
    // while there is no layout.
    const Font font = _headerLayout ? _headerLayout->GetFont() : (_list != nullptr ? _list->GetHeaderFont() : Font());
    if (!phrase.translatable) {
        ApplyHeaderText(text, font);
        return;
    }
    const StringBuffer translated = Dictionary::Instance().Translate(text, phrase.hash, false);
    if (!_headerLayout || !(_headerLayout->GetText() == translated))
        ApplyHeaderText(translated, font);
}

void ListViewColumn::ApplyHeaderText(const StringBuffer& text, const Font& font)
{
    ObjectRef<ITextLayout> layout = ListView::CreateLayout(ListView::OneLine(text), font, 0.0f, false);
    if (!layout)
        return;
    _headerLayout = std::move(layout);
    // The fitted layout is cached by room alone, so without this reset new text in a cell of the
    // same width would still show the old header.
    _shownHeader = nullptr;
    _shownRoom = -1.0f;
    if (_list != nullptr)
        _list->Invalidate();
}

void ListViewColumn::SetHeaderFont(const Font& font)
{
    // The layout's text is already translated, so it is laid out again without the dictionary. It
    // is copied first because ApplyHeaderText replaces the layout it came from.
    if (_headerLayout && !(_headerLayout->GetFont() == font))
        ApplyHeaderText(StringBuffer(_headerLayout->GetText()), font);
    else if (_list != nullptr)
        _list->Invalidate();
}

bool ListViewColumn::GetShownHeader(const Rect& cell, ITextLayout*& shown, Rect& box, Rect& drawn) const
{
    if (!_headerLayout)
        return false;
    const float room = cell.width - 2.0f * ListView::kTextPaddingX;
    // A cell 100 wide leaves 92 after the padding of 4 on both sides, and later calls with 92
    // reuse the fitted layout. Where fitting gives null, the full layout stands in and the next
    // call tries again.
    if (!_shownHeader || _shownRoom != room) {
        _shownHeader = ListView::FitLayout(_headerLayout, room);
        _shownRoom = room;
    }
    shown = _shownHeader ? _shownHeader.Get() : _headerLayout.Get();
    // A cell narrower than its padding, say 6 wide, has a room of -2, so the box width is held at
    // 0.
    box = {cell.x + ListView::kTextPaddingX, cell.y, std::max(0.0f, room), cell.height};
    const Rect origin
        = AlignTextInRect(cell, static_cast<int32_t>(_alignment), static_cast<int32_t>(VertAlignment::Center),
                          ListView::kTextPaddingX, kHeaderPaddingY, *shown);
    drawn = {origin.x, origin.y, shown->GetWidth(), shown->GetHeight()};
    return true;
}

void ListViewColumn::DrawHeader(IRenderer& renderer, const DrawContext& context, Color color, const Rect& cell)
{
    ITextLayout* shown = nullptr;
    Rect box;
    Rect drawn;
    if (!GetShownHeader(cell, shown, box, drawn))
        return;
    renderer.DrawTextLayout(shown, drawn.x, drawn.y, ListView::LookUpColor(context, color), Matrix::Identity(), &cell,
                            _alignment);
}

} // namespace Drawing
