/*
 * Lends out the colour store's items as opaque handles and turns a handle back to release it or to
 * read its colour. The two casts undo each other, so a handle passed in must be one that
 * GetColorItem gave.
 */
#include "main/wiring/AppColorItemSource.h"

#include "frame/colors/CZentavialColorSchemes.h"

namespace {

// The store's items travel as opaque handles; only this source turns them
// back.
const IColorItemSource::Item* ColorItemToHandle(const CColorItem* item)
{
    return reinterpret_cast<const IColorItemSource::Item*>(item);
}

const CColorItem* ColorItemFromHandle(const IColorItemSource::Item* item)
{
    return reinterpret_cast<const CColorItem*>(item);
}

} // namespace

const IColorItemSource::Item* AppColorItemSource::GetColorItem(std::u16string_view name)
{
    return ColorItemToHandle(GetColorSchemes().GetColorItem(name));
}

void AppColorItemSource::ReleaseColorItem(const Item* item)
{
    if (item != nullptr)
        GetColorSchemes().ReleaseColorItem(ColorItemFromHandle(item));
}

uint32_t AppColorItemSource::GetColorItemValue(const Item* item) const
{
    // A null handle reads as colour 0, as it is also accepted, and ignored, on release.
    return item != nullptr ? ColorItemFromHandle(item)->GetColor() : 0;
}
