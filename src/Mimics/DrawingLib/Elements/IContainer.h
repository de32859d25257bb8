#pragma once

#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Drawing {

class ContainerElement;
class Element;
class IRenderer;
class TypeDescriptor;
struct DrawContext;

// An element that holds other elements. Every container owns one
// ContainerElement with the child list in drawing order: the last child lies
// on top and is asked first for pointer input. GUI thread only.
class IContainer {
public:
    // Setting *stop ends the whole visit.
    using Visitor = std::function<void(Element* element, bool* stop)>;

    virtual ContainerElement& GetContainerElement() = 0;
    const ContainerElement& GetContainerElement() const { return const_cast<IContainer*>(this)->GetContainerElement(); }

    // Children from the last to the first, each followed by its own subtree;
    // with enterFrames also the inner pages of frames.
    virtual void VisitChildren(bool enterFrames, const Visitor& visitor, bool* stop);
    virtual void RetranslateChildren();
    virtual bool CanInsert(const TypeDescriptor* type);
    virtual void DrawBeforeChildren(IRenderer& renderer, const DrawContext& context);
    virtual void DrawAfterChildren(IRenderer& renderer, const DrawContext& context);
    virtual Element* GetElement() = 0;
    const Element* GetElement() const { return const_cast<IContainer*>(this)->GetElement(); }
    virtual void SetBackgroundProcessing(bool backgroundProcessing);
    // Maps child coordinates into the container element's own coordinates.
    virtual Matrix GetChildTransform() const = 0;
    // The "ClipToBounds" property.
    virtual bool GetClipToBounds() const;
    // The element's rectangle for rectangular elements; other classes must
    // give their own.
    virtual Rect GetClipRect() const;
    // False while the children have nowhere to show: they are neither drawn
    // nor offered pointer input.
    virtual bool ShowsChildren() const;
    virtual void OnChildPositionSample(Element* child);
    virtual void OnChildInserted(uint32_t index, Element* child);
    virtual void OnChildRemoved(uint32_t index, Element* child);

    // Drawing order. Copy the list to keep the children alive while
    // calling out: handlers may change it.
    const std::vector<ObjectRef<Element>>& GetChildren() const;
    void InsertChild(uint32_t index, Element* child);
    void AppendChild(Element* child);
    void RemoveChildAt(uint32_t index);
    void RemoveChild(Element* child);
    void RemoveAllChildren();
    bool ContainsDirectOrIndirectChild(const Element* element) const;
    void InvalidateChildren();
    void VisitElements(bool enterFrames, const Visitor& visitor);
    bool GetBackgroundProcessing() const;

protected:
    ~IContainer() = default;
};

} // namespace Drawing
