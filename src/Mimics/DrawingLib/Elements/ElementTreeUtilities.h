#pragma once

#include "Mimics/DrawingLib/Geometry/Matrix.h"

#include <cstdint>

namespace Drawing {

class Button;
class Element;
class IProjectOrFrame;

// Maps the element's own coordinates to the play window's page, before the
// window's zoom and pan, across containers and frames; stops at a floating
// frame.
Matrix GetTransformToWindow(Element* element);

// The element's TabIndex; -1 when it is no keyboard-input element or its
// index cannot be read.
int32_t GetTabIndex(Element* element);

// The keyboard-input element that follows current in tab order: the
// smallest TabIndex above current's, else the smallest overall; the first
// visited (top-most) among equal indexes. Current may be null.
Element* FindNextTabElement(IProjectOrFrame* projectOrFrame, Element* current);

// The first element of exactly the Button class, top-most first and not
// inside frames, whose LinkedKey or AlternateLinkedKey is key; null when
// none is, or the project or frame has no root.
Button* FindButtonByLinkedKey(IProjectOrFrame* projectOrFrame, uint32_t key);

} // namespace Drawing
