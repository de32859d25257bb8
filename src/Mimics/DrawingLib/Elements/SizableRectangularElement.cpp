/*
 * Holds an element's width and height, publishes them as properties and draws the overlay of a
 * locked element. Size changes go through SetSize, which either just stores the values or hands
 * over to SetSizeNotified for events, geometry hooks and redraws. Derived types react to a
 * notified change by overriding OnGeometryChanging and OnGeometryChanged.
 */
#include "Mimics/DrawingLib/Elements/SizableRectangularElement.h"

#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IImage.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <algorithm>

namespace Drawing {

namespace {

constexpr float kLockOutlineWidth = 2.0f;
constexpr float kLockImageOpacity = 0.8f;

// Loaded from the host on first use and kept for the rest of the process.
IImage* GetLockImage()
{
    // A failed load leaves this empty, so the next call tries again. The pointer handed out is
    // borrowed; the static keeps the reference.
    static ObjectRef<IImage> lockImage;
    if (!lockImage && Application != nullptr) {
        ObjectRef<IImage> image;
        if (SUCCEEDED(Application->CreateBitmapFromResource(0, image)))
            lockImage = std::move(image);
    }
    return lockImage.Get();
}

} // namespace

StaticValuePropertyDescriptor<CoordPDTraits> SizableRectangularElement::WidthPD(
    {.name = u"Width", .description = u"Width of this element.", .category = u"LAYOUT"}, kWidthDefault,
    MemberAccessors<CoordPDTraits, &SizableRectangularElement::GetWidth, &SizableRectangularElement::SetWidth>());
StaticValuePropertyDescriptor<CoordPDTraits> SizableRectangularElement::HeightPD(
    {.name = u"Height", .description = u"Height of this element.", .category = u"LAYOUT"}, kHeightDefault,
    MemberAccessors<CoordPDTraits, &SizableRectangularElement::GetHeight, &SizableRectangularElement::SetHeight>());

namespace {
PropertyDescriptor* const kSizablePDs[] = {&SizableRectangularElement::WidthPD, &SizableRectangularElement::HeightPD};
} // namespace

const TypeDescriptor SizableRectangularElement::StaticType(u"SizableRectangularElement", nullptr,
                                                           &RectangularElement::StaticType, nullptr, kSizablePDs);

const TypeDescriptor* SizableRectangularElement::GetType() const { return &StaticType; }

void SizableRectangularElement::OnGeometryChanging() {}

void SizableRectangularElement::OnGeometryChanged() {}

Rect SizableRectangularElement::GetRect() const { return {0.0f, 0.0f, _width, _height}; }

// An unchanged size does nothing on either path. While the element is reading quietly, notify is
// overruled and the values are just stored.
void SizableRectangularElement::SetSize(float width, float height, bool notify)
{
    if (width == _width && height == _height)
        return;
    if (notify && !IsReadingQuietly()) {
        SetSizeNotified(width, height);
        return;
    }
    _width = width;
    _height = height;
    // The quiet path raises no event, but the draw bounds still depend on the size and have to be
    // marked as changed.
    NoteDrawBoundsChanged();
}

// Both values are stored between the changing and the changed events, so a handler of either
// changed event already sees the full new size. A change from 100 x 100 to 50 x 100 raises the
// Width events alone.
void SizableRectangularElement::SetSizeNotified(float width, float height)
{
    const bool widthChanges = width != _width;
    const bool heightChanges = height != _height;
    const PropertyChange widthChange = PropertyChange::ValueChange(&WidthPD);
    const PropertyChange heightChange = PropertyChange::ValueChange(&HeightPD);
    // Asks for the old area while the old size is still in place; the call at the end asks for the
    // new one. With just one of them, a shrinking or a growing element would leave part of its
    // area stale.
    Invalidate();
    OnGeometryChanging();
    if (widthChanges)
        RaisePropertyChangingEvent(widthChange);
    if (heightChanges)
        RaisePropertyChangingEvent(heightChange);
    _width = width;
    _height = height;
    if (heightChanges)
        RaisePropertyChangedEvent(heightChange);
    if (widthChanges)
        RaisePropertyChangedEvent(widthChange);
    OnGeometryChanged();
    Invalidate();
}

void SizableRectangularElement::DrawLockOverlay(IRenderer& renderer, const DrawContext& context)
{
    const Rect rect = GetRect();
    const Color color = GetLockOverlayColor();
    renderer.DrawRectangle(LookUpArgb(context, color, false), LineStyle::Flat, kLockOutlineWidth, rect, 0.0f);
    // The fill is inset by the outline's width so that the two do not overlap.
    renderer.FillRectangle(LookUpArgb(context, color, true), LightingStyle::None, 0, FillPattern::Solid, 0,
                           rect.Inflated(-kLockOutlineWidth), 0.0f);
    if (!GetLockOverlayVisible())
        return;
    IImage* image = GetLockImage();
    if (image == nullptr)
        return;
    const Vector imageSize = image->GetSize();
    // The image is drawn as a square in the top left corner, no larger than its own size or the
    // element: a 32 x 32 image in a 100 x 20 element is drawn 20 x 20.
    const float side = std::min({imageSize.x, imageSize.y, rect.width, rect.height});
    renderer.DrawImage(image, 0, rect.x, rect.y, side, side, kLockImageOpacity);
}

} // namespace Drawing
