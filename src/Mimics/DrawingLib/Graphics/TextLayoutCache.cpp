/*
 * Serves repeated text drawing from a list of finished layouts, asking the host for a layout only
 * when text, font and width match no entry.
 */
#include "Mimics/DrawingLib/Graphics/TextLayoutCache.h"

#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

ObjectRef<ITextLayout> TextLayoutCache::GetLayout(const StringBuffer& text, const Font& font, float maxWidth)
{
    for (const ObjectRef<ITextLayout>& layout : _layouts) {
        if (layout->GetText() == text && layout->GetFont() == font && layout->GetMaxWidth() == maxWidth)
            return layout;
    }
    DRAWING_CHECK_OR_RETURN(Application != nullptr, nullptr);
    ObjectRef<ITextLayout> layout;
    // A failed creation returns before the push, so no null is stored and the next call asks the
    // host again.
    const HRESULT hr = Application->CreateTextFormat(layout, text.c_str(), -1, font, maxWidth, true);
    DRAWING_CHECK_OR_RETURN(SUCCEEDED(hr) && layout, nullptr);
    _layouts.push_back(layout);
    return layout;
}

void TextLayoutCache::Clear() { _layouts.clear(); }

} // namespace Drawing
