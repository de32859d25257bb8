/*
 * Searches the children of an owner's container for elements of a wanted kind, which the caller
 * describes with a test function. One search measures the distance between rectangle centres and
 * returns a single plain pointer, while the other returns all matches as counted references.
 * Neither descends into nested containers.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/FindNearestSibling.h"

#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

struct SiblingAnchor {
    float x;
    float y;
};

// Single precision on purpose: equal distances must compare equal the same
// way wherever the page was laid out.
SiblingAnchor SiblingCentre(const RectangularElement& element)
{
    const Rect rect = element.GetRect();
    // A rectangle at x 10 with width 40 has its centre at x 30.
    return {rect.x + 0.5f * rect.width, rect.y + 0.5f * rect.height};
}

} // namespace

SiblingKindTest IsOfExactType(const TypeDescriptor& type)
{
    // Types are compared by address, so a derived type with its own descriptor does not match. The
    // descriptor is captured by reference and must outlive the returned test.
    return [&type](const Element& element) { return element.GetType() == &type; };
}

Element* FindNearestSibling(const Element* owner, const SiblingKindTest& isKind)
{
    // The cast gives null for a null owner too, so the one check below covers both cases.
    const auto* ownerRect = dynamic_cast<const RectangularElement*>(owner);
    IContainer* container = owner != nullptr ? owner->GetContainer() : nullptr;
    if (ownerRect == nullptr || container == nullptr)
        return nullptr;
    const SiblingAnchor from = SiblingCentre(*ownerRect);
    Element* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const ObjectRef<Element>& child : container->GetChildren()) {
        const auto* rectangular = dynamic_cast<const RectangularElement*>(child.Get());
        if (rectangular == nullptr || !isKind(*child))
            continue;
        const SiblingAnchor to = SiblingCentre(*rectangular);
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        // The squared distance orders the children as the true one would, so no root is needed:
        // offsets of 3 and 4 give 25.
        const float distance = dx * dx + dy * dy;
        // The strict comparison lets the earlier child win a tie.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = child.Get();
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::vector<ObjectRef<Element>> FindSiblings(const Element* owner, const SiblingKindTest& isKind)
{
    std::vector<ObjectRef<Element>> siblings;
    IContainer* container = owner != nullptr ? owner->GetContainer() : nullptr;
    if (container == nullptr)
        return siblings;
    for (const ObjectRef<Element>& child : container->GetChildren()) {
        // Children without a rectangle count here, unlike in the search for the nearest one.
        if (isKind(*child))
            siblings.push_back(child);
    }
    return siblings;
}

} // namespace Drawing::Windows
