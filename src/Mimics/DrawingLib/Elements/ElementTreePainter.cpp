#include "Mimics/DrawingLib/Elements/ElementTreePainter.h"

#include "Mimics/DrawingLib/Elements/ChildBoundsIndex.h"
#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Drawing {

bool ElementTreePainter::DrawChildrenNear(IContainer& container, IRenderer& renderer)
{
    if (container.GetChildren().size() < ChildBoundsIndex::kMinChildren || !FindsChildrenByArea())
        return false;
    Rect update;
    if (!renderer.GetUpdateBounds(update))
        return false;
    // Only a transform that keeps rectangles upright maps the bounds of the
    // update region onto the bounds of its preimage.
    Matrix inverse = renderer.GetTransform();
    const bool upright = (inverse.m12 == 0.0f && inverse.m21 == 0.0f) || (inverse.m11 == 0.0f && inverse.m22 == 0.0f);
    if (!upright || !inverse.Invert())
        return false;
    // A pixel more on each side: rounding must not lose an edge.
    const Rect area = inverse.TransformBounds(update.Inflated(1.0f));
    std::vector<uint32_t> found = std::move(_near);
    const bool near = container.GetContainerElement().FindChildrenNear(container.GetChildTransform(), area, found);
    if (near) {
        // A child's Draw may change the list: positions past its end are gone.
        const std::vector<ObjectRef<Element>>& children = container.GetChildren();
        for (const uint32_t i : found)
            if (i < children.size())
                DrawElement(children[i].Get(), renderer);
    }
    _near = std::move(found);
    return near;
}

void ElementTreePainter::DrawElement(Element* element, IRenderer& renderer)
{
    if (!element->IsShown())
        return;
    if (!element->GetVisible() && !DrawsInvisibleElements())
        return;
    const Matrix saved = renderer.GetTransform();
    OnBeforeElementTransform(element, renderer);
    renderer.MultiplyTransform(element->GetTransform());
    // The test the element's Draw starts with, before its context is built:
    // most elements of a small repaint end here.
    Rect testRect;
    if (element->AsContainer() == nullptr && !element->GetUserActionsLocked() && element->GetDrawTestRect(testRect)) {
        const auto corners = testRect.GetCorners();
        if (!renderer.IsInUpdateRegion(corners.data(), 4)) {
            renderer.SetTransform(saved);
            return;
        }
    }
    OnBeforeDrawElement(element);
    const DrawContext context = BuildDrawContext(element);
    element->Draw(renderer, context);
    IContainer* container = element->AsContainer();
    if (container != nullptr && container->ShowsChildren()) {
        const Matrix savedForChildren = renderer.GetTransform();
        const bool clip = container->GetClipToBounds() && ClipsContainerChildren();
        bool axisAligned = false;
        if (clip)
            renderer.PushClipRect(container->GetClipRect(), &axisAligned);
        renderer.MultiplyTransform(container->GetChildTransform());
        container->DrawBeforeChildren(renderer, context);
        if (!DrawChildrenNear(*container, renderer)) {
            // By index, not by copy: a paint must not allocate per container.
            const std::vector<ObjectRef<Element>>& children = container->GetChildren();
            for (std::size_t i = 0; i < children.size(); ++i)
                DrawElement(children[i].Get(), renderer);
        }
        container->DrawAfterChildren(renderer, context);
        renderer.SetTransform(savedForChildren);
        if (clip)
            renderer.PopClip(axisAligned);
    }
    if (element->GetUserActionsLocked())
        element->DrawLockOverlay(renderer, context);
    OnAfterDrawElement(element);
    renderer.SetTransform(saved);
}

} // namespace Drawing
