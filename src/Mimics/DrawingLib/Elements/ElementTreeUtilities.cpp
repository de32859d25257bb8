/*
 * Answers three questions about elements in a tree: where an element's coordinates land on the
 * play window's page, which element follows in tab order, and which button a key is linked to. The
 * transform walks upward, through the containers to the root of a page and on through the frame
 * that shows that page. The two searches start from the root element and visit downward, keeping
 * their best candidate in captured locals. Nothing is cached, so a call reads the tree as it
 * stands.
 */
#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"

#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/IKeyboardInputElement.h"
#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

namespace {

// The type is looked up by name. When none is found under it the answer is false, and the walk in
// GetTransformToWindow goes on to its root check.
bool IsFloatingFrame(const Element* element)
{
    static const char16_t kName[] = u"FloatingFrame";
    const TypeDescriptor* floatingFrame
        = TypeDescriptor::FindTypeDescriptorByName(kName, kName + (sizeof kName / sizeof kName[0]) - 1);
    return floatingFrame != nullptr && TypeDescriptor::IsSameOrDerivedFrom(element->GetType(), floatingFrame);
}

// Inner-page coordinates to the frame element's own: the inner root is
// stretched over the frame's rectangle.
Matrix GetInnerPageTransform(const Element* frame, const RootElement* innerRoot)
{
    const auto* placed = dynamic_cast<const MovableSizableRectangularElement*>(frame);
    if (placed == nullptr)
        return Matrix::Identity();
    // A page of zero width or height keeps scale 1 instead of dividing by zero. With a frame 200
    // wide at x 50 and a page 100 wide, the scale is 2 and page x 10 lands on 70.
    const float scaleX = innerRoot->GetWidth() != 0.0f ? placed->GetWidth() / innerRoot->GetWidth() : 1.0f;
    const float scaleY = innerRoot->GetHeight() != 0.0f ? placed->GetHeight() / innerRoot->GetHeight() : 1.0f;
    return {scaleX, 0.0f, 0.0f, scaleY, placed->GetX(), placed->GetY()};
}

} // namespace

int32_t GetTabIndex(Element* element)
{
    auto* input = dynamic_cast<IKeyboardInputElement*>(element);
    ValuePropertyDescriptor* pd = input != nullptr ? input->GetTabIndexPD() : nullptr;
    if (pd == nullptr)
        return -1;
    StringBuffer text;
    pd->GetValueAsText(element, text);
    int32_t index = -1;
    const auto [begin, end] = text.GetRange();
    if (!Int32PDTraits::Parse(begin, end, index))
        return -1;
    return index;
}

Matrix GetTransformToWindow(Element* element)
{
    Matrix m;
    Element* e = element;
    for (;;) {
        // Inner transforms stand on the left, so a point passes through its own element's first
        // and the outer ones after it.
        m = m * e->GetTransform();
        while (IContainer* container = e->GetContainer()) {
            m = m * container->GetChildTransform();
            e = container->GetElement();
            m = m * e->GetTransform();
        }
        if (IsFloatingFrame(e))
            return m;
        RootElement* re = e->AsRootElement();
        DRAWING_CHECK_OR_RETURN(re != nullptr, m);
        IProjectOrFrame* projectOrFrame = re->GetProjectOrFrame();
        if (projectOrFrame == nullptr || projectOrFrame->AsProject() != nullptr)
            return m;
        Element* frame = projectOrFrame->AsFrame() != nullptr ? dynamic_cast<Element*>(projectOrFrame) : nullptr;
        DRAWING_CHECK_OR_RETURN(frame != nullptr, m);
        // Goes from page to frame coordinates only. The frame's own transform follows at the top
        // of the next round and must not be applied here too.
        m = m * GetInnerPageTransform(frame, re);
        e = frame;
    }
}

Element* FindNextTabElement(IProjectOrFrame* projectOrFrame, Element* current)
{
    RootElement* root = projectOrFrame->GetRootElement();
    IContainer* container = root != nullptr ? root->AsContainer() : nullptr;
    if (container == nullptr)
        return current;
    const int32_t currentIndex = current != nullptr ? GetTabIndex(current) : -1;
    Element* result = current;
    int32_t resultIndex = currentIndex;
    // All elements are visited, since a later one may be nearer. With current at 3 and the others
    // visited as 2, 1, 5, 4, the result goes to 2, then 1 (the wrap to the smallest), then 5, and
    // ends at 4.
    container->VisitElements(false, [&](Element* e, bool*) {
        auto* input = dynamic_cast<IKeyboardInputElement*>(e);
        if (input == nullptr || !input->CanReceiveKeyboardInput())
            return;
        const int32_t index = GetTabIndex(e);
        if (index < 0)
            return;
        bool replace = false;
        if (result == nullptr || result == current)
            replace = true;
        else if (current != nullptr && resultIndex < currentIndex)
            replace = index < resultIndex || index > currentIndex; // result wraps around
        else
            replace = index > currentIndex && index < resultIndex;
        if (replace) {
            result = e;
            resultIndex = index;
        }
    });
    return result;
}

Button* FindButtonByLinkedKey(IProjectOrFrame* projectOrFrame, uint32_t key)
{
    RootElement* root = projectOrFrame != nullptr ? projectOrFrame->GetRootElement() : nullptr;
    IContainer* container = root != nullptr ? root->AsContainer() : nullptr;
    // 0 is no key: it links no button.
    if (container == nullptr || key == 0)
        return nullptr;
    Button* found = nullptr;
    container->VisitElements(false, [&](Element* e, bool* stop) {
        // Only the exact type passes, which is also what makes the static_cast below valid.
        if (e->GetType() != &Button::StaticType)
            return;
        auto* button = static_cast<Button*>(e);
        if (button->GetLinkedKey() == key || button->GetAlternateLinkedKey() == key) {
            found = button;
            *stop = true;
        }
    });
    return found;
}

} // namespace Drawing
