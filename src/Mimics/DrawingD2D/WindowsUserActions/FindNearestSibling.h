#pragma once

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <functional>
#include <vector>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// Whether a sibling is of the kind an action looks for.
using SiblingKindTest = std::function<bool(const Element& element)>;

// The class T or a class derived from it.
template <class T>
SiblingKindTest IsOfClass()
{
    return [](const Element& element) { return dynamic_cast<const T*>(&element) != nullptr; };
}

// Exactly the registered type, not one derived from it.
SiblingKindTest IsOfExactType(const TypeDescriptor& type);

// The child of the owner's own container that passes the test and whose
// rectangle centre lies nearest to the owner's; on equal distances the
// earlier child. Only direct children count: nothing in a nested panel or
// another tab page. Null when none passes or the owner is not rectangular
// or in no container.
Element* FindNearestSibling(const Element* owner, const SiblingKindTest& isKind);

// Every child of the owner's own container that passes the test, in the
// container's order, held so that they outlive what is done to them.
std::vector<ObjectRef<Element>> FindSiblings(const Element* owner, const SiblingKindTest& isKind);

} // namespace Drawing::Windows
