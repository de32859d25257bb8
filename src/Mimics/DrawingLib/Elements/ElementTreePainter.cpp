#include "Mimics/DrawingLib/Elements/ElementTreePainter.h"

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"

#include <cstddef>
#include <vector>

namespace Drawing {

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
        // By index, not by copy: a paint must not allocate per container.
        const std::vector<ObjectRef<Element>>& children = container->GetChildren();
        for (std::size_t i = 0; i < children.size(); ++i)
            DrawElement(children[i].Get(), renderer);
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
