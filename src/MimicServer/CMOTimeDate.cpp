/*
 * Writes a formatted time stamp into the first element of a "TD" primitive. The constructor reads
 * two format numbers from the data source; each Refresh formats anew and sets the element only
 * when its text differs, is missing, or the pass is forced.
 */
#include "MimicServer/CMOTimeDate.h"

#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/MimicDataSource.h"

#include <string>

CMOTimeDate::CMOTimeDate()
    : CMimicObject(u"TD")
{}

CMOTimeDate::CMOTimeDate(CMimic* page, LxPrimitive* primitive, MimicRefreshContext*)
    : CMimicObject(u"TD", page, primitive)
{
    std::u16string source = DataSourceOf(primitive);
    if (source.empty())
        return;
    _formatKind = ReadNextInt(source);
    _formatOption = ReadNextInt(source);
}

CMimicObject* CMOTimeDate::Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView*)
{
    if (!Matches(primitive))
        return nullptr;
    return new CMOTimeDate(page, primitive, context);
}

bool CMOTimeDate::Refresh(MimicRefreshContext*, bool force)
{
    LxElement* first = _primitive != nullptr ? _primitive->firstElement() : nullptr;
    if (first == nullptr)
        return true;
    const std::u16string text = _facade.FormatTimeStamp(_formatKind, _formatOption);
    // Cut to 255 UTF-16 units before the conversion, so the comparison below works on the same
    // shortened text that was stored.
    const std::string narrow = ToLooxText(std::u16string_view(text).substr(0, kMaxText));
    const char* shown = first->getString("VAL");
    if (shown != nullptr && narrow == shown && !force)
        return true;
    first->set("VAL", narrow.c_str());
    first->execute(0);
    return true;
}
