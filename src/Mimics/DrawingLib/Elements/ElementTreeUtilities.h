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

// The keyboard-input element that follows current in tab order: the
// smallest TabIndex above current's, else the smallest overall; the first
// visited (top-most) among equal indexes. Current may be null.
Element* FindNextTabElement(IProjectOrFrame* projectOrFrame, Element* current);

// The keyboard-input element that follows element in tab order among the
// root's elements that take keyboard input now and have a TabIndex of 0 or
// more: the smallest TabIndex above element's, else the smallest overall
// (element itself when it is the only one); the first in tree order among
// equal indexes. With a null element the smallest overall; null when no
// element qualifies.
Element* FindNextKeyboardInputElement(IProjectOrFrame* rootContext, Element* element);

// The first element of exactly the Button class, top-most first and not
// inside frames, whose LinkedKey or AlternateLinkedKey is key; null when
// none is, or the project or frame has no root.
Button* FindButtonByLinkedKey(IProjectOrFrame* projectOrFrame, uint32_t key);

} // namespace Drawing
