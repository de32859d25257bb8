#pragma once

#include "Mimics/DrawingLib/Elements/DrawContext.h"

namespace Drawing {

class Element;
class IRenderer;

// Draws an element tree under the renderer's current transform: each
// element draws only itself, containers are descended here, children in
// list order (the last on top), the lock overlay above an element's
// children. Walks the tree without allocating; the elements test
// themselves against the update region, a leaf that names its test rectangle
// (Element::GetDrawTestRect) is tested here, and skipped with no hook called
// when outside. GUI thread only.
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
    virtual void OnBeforeDrawElement(Element*) {}
    virtual void OnAfterDrawElement(Element*) {}
};

} // namespace Drawing
