#pragma once

#include <string>

class KeyAssignment;
class LxGraph;
class LxPrimitive;

// Adds the key assignments of the page's layers 5 to 29 ("key,function" or
// "key,function,parameters") to the table, through the function library;
// layers that do not start with two numbers and key 0 are left out. True.
bool RegisterKeyAssignLayers(LxGraph* graph, KeyAssignment& keys);

// A primitive without a dynamic whose first element's name starts "FOCUS":
// the text is that name from its eighth character on.
bool FindFocusElement(LxPrimitive* primitive, std::u16string& text);
