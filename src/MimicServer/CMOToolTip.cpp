/*
 * Holds a text and a small square for a "TT" primitive, both worked out once in the constructor.
 * GetToolTip hands them out, and an empty text means there is no tip.
 */
#include "MimicServer/CMOToolTip.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/MimicDataSource.h"

#include <cmath>

CMOToolTip::CMOToolTip()
    : CMimicObject(u"TT")
{}

CMOToolTip::CMOToolTip(CMimic* page, LxPrimitive* primitive, MimicRefreshContext*)
    : CMimicObject(u"TT", page, primitive)
{
    if (DataSourceOf(primitive).empty())
        return;
    if (const auto* state = dynamic_cast<const LxColorState*>(primitive->dynamic())) {
        _text = FromLooxText(state->textValue());
        // A caret and an at sign stand for a line break: u"a^@b" becomes a, newline, b. The search
        // resumes after the newline just written.
        for (std::size_t at = _text.find(u"^@"); at != std::u16string::npos; at = _text.find(u"^@", at + 1))
            _text.replace(at, 2, u"\n");
    }
    const double zoom = primitive->graph() != nullptr ? primitive->graph()->zoom() : 1.0;
    double x = 0;
    double y = 0;
    primitive->position(&x, &y);
    // The corner is zoomed and cut toward zero before the offset is added: x 10.5 at zoom 1.5
    // gives 15.75, so left is 15 + 4 = 19 and right is 39.
    _rect.left = static_cast<int32_t>(std::trunc(x * zoom)) + kOffset;
    _rect.top = static_cast<int32_t>(std::trunc(y * zoom)) + kOffset;
    _rect.right = _rect.left + kSide;
    _rect.bottom = _rect.top + kSide;
}

CMimicObject* CMOToolTip::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOToolTip(page, primitive, context);
}

bool CMOToolTip::Refresh(MimicRefreshContext*, bool) { return true; }

bool CMOToolTip::GetToolTip(MimicRect& rect, std::u16string& text)
{
    if (_text.empty())
        return false;
    rect = _rect;
    text = _text;
    return true;
}
