/*
 * Supplies the default behaviour of containers: walks over the child tree, and forwarding of list
 * edits and flags to the ContainerElement that holds the children. Walks that call out to elements
 * run on a copy of the list, whose references keep the children alive;
 * ContainsDirectOrIndirectChild only compares and reads the list in place. The drawing, position,
 * insertion and removal hooks do nothing here, so a container overrides just those it needs.
 */
#include "Mimics/DrawingLib/Elements/IContainer.h"

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

void IContainer::VisitChildren(bool enterFrames, const Visitor& visitor, bool* stop)
{
    // The visitor may change the tree; keep the children alive meanwhile.
    const std::vector<ObjectRef<Element>> children = GetChildren();
    // With children A, B and C the visitor gets C and its subtree first, then B, then A, which is
    // the order from top to bottom on screen.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Element* child = it->Get();
        visitor(child, stop);
        // The whole recursion shares the caller's flag, so it is checked after each call that may
        // set it; otherwise a stop deep in the tree would end only that level.
        if (*stop)
            return;
        if (enterFrames) {
            auto* frame = dynamic_cast<IProjectOrFrame*>(child);
            if (frame != nullptr && frame->AsFrame() != nullptr) {
                RootElement* innerRoot = frame->GetRootElement();
                IContainer* inner = innerRoot != nullptr ? innerRoot->AsContainer() : nullptr;
                if (inner != nullptr) {
                    inner->VisitChildren(enterFrames, visitor, stop);
                    if (*stop)
                        return;
                }
                // A frame is finished here even if it has no inner page, so its own AsContainer is
                // not walked as well.
                continue;
            }
        }
        if (IContainer* container = child->AsContainer()) {
            container->VisitChildren(enterFrames, visitor, stop);
            if (*stop)
                return;
        }
    }
}

void IContainer::RetranslateChildren()
{
    const std::vector<ObjectRef<Element>> children = GetChildren();
    for (const ObjectRef<Element>& child : children) {
        child->OnLanguageChanged();
        if (IContainer* container = child->AsContainer())
            container->RetranslateChildren();
    }
}

bool IContainer::CanInsert(const TypeDescriptor*) { return true; }

void IContainer::DrawBeforeChildren(IRenderer&, const DrawContext&) {}

void IContainer::DrawAfterChildren(IRenderer&, const DrawContext&) {}

void IContainer::SetBackgroundProcessing(bool backgroundProcessing)
{
    GetContainerElement().SetBackgroundProcessing(backgroundProcessing);
}

bool IContainer::GetClipToBounds() const { return GetContainerElement().GetClipToBounds(); }

bool IContainer::ShowsChildren() const { return true; }

Rect IContainer::GetClipRect() const
{
    if (const auto* rectangular = dynamic_cast<const RectangularElement*>(GetElement()))
        return rectangular->GetRect();
    // Reached by a container that isn't rectangular and doesn't override this method.
    DRAWING_ASSERT_TEXT("Not implemented.");
    return Rect();
}

void IContainer::OnChildPositionSample(Element*) {}

void IContainer::OnChildInserted(uint32_t, Element*) {}

void IContainer::OnChildRemoved(uint32_t, Element*) {}

const std::vector<ObjectRef<Element>>& IContainer::GetChildren() const { return GetContainerElement().GetChildren(); }

void IContainer::InsertChild(uint32_t index, Element* child) { GetContainerElement().InsertChild(index, child); }

void IContainer::AppendChild(Element* child)
{
    // The size before the insertion is the index just past the last child: with 3 children the new
    // one goes in at index 3 and lies on top.
    GetContainerElement().InsertChild(static_cast<uint32_t>(GetChildren().size()), child);
}

void IContainer::RemoveChildAt(uint32_t index) { GetContainerElement().RemoveChildAt(index); }

void IContainer::RemoveChild(Element* child) { GetContainerElement().RemoveChild(child); }

void IContainer::RemoveAllChildren() { GetContainerElement().RemoveAllChildren(); }

bool IContainer::ContainsDirectOrIndirectChild(const Element* element) const
{
    for (const ObjectRef<Element>& child : GetChildren()) {
        if (child == element)
            return true;
        if (const IContainer* container = child->AsContainer()) {
            if (container->ContainsDirectOrIndirectChild(element))
                return true;
        }
    }
    return false;
}

void IContainer::InvalidateChildren()
{
    const std::vector<ObjectRef<Element>> children = GetChildren();
    for (const ObjectRef<Element>& child : children)
        child->Invalidate();
}

void IContainer::VisitElements(bool enterFrames, const Visitor& visitor)
{
    // The flag lives for one walk only, and the caller isn't told whether the visitor ended it
    // early.
    bool stop = false;
    VisitChildren(enterFrames, visitor, &stop);
}

bool IContainer::GetBackgroundProcessing() const { return GetContainerElement().GetBackgroundProcessing(); }

} // namespace Drawing
