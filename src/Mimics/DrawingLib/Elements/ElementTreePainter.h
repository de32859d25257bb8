#pragma once

#include "Mimics/DrawingLib/Elements/DrawContext.h"

#include <cstdint>
#include <vector>

namespace Drawing {

class Element;
class IContainer;
class IRenderer;

// Draws an element tree under the renderer's current transform: each
// element draws only itself, containers are descended here, children in
// list order (the last on top), the lock overlay above an element's
// children. Walks the tree without allocating; the elements test
// themselves against the update region, a leaf that names its test rectangle
// (Element::GetDrawTestRect) is tested here, and skipped with no hook called
// when outside. A large container's children are looked up by the update
// region's bounds (ContainerElement::FindChildrenNear) under a transform that
// keeps rectangles upright, so that a small repaint does not visit them all.
// GUI thread only.
class ElementTreePainter {
public:
    void DrawElement(Element* element, IRenderer& renderer);

protected:
    ElementTreePainter() = default;
    ~ElementTreePainter() = default;
    ElementTreePainter(const ElementTreePainter&) = delete;
    ElementTreePainter& operator=(const ElementTreePainter&) = delete;

    virtual bool DrawsInvisibleElements() { return false; }
    virtual DrawContext BuildDrawContext(Element* element) = 0;
    virtual bool ClipsContainerChildren() { return true; }
    // Before the element's own transform is applied.
    virtual void OnBeforeElementTransform(Element*, IRenderer&) {}
    // False when OnBeforeElementTransform changes the transform: children
    // are then not looked up by area.
    virtual bool FindsChildrenByArea() { return true; }
    virtual void OnBeforeDrawElement(Element*) {}
    virtual void OnAfterDrawElement(Element*) {}

private:
    // Draws the children that may draw in the update region; false when
    // they are to be walked whole.
    bool DrawChildrenNear(IContainer& container, IRenderer& renderer);

    // Reused by the outermost lookup of a paint.
    std::vector<uint32_t> _near;
};

} // namespace Drawing
