/*
 * Holds the out-of-line destructor of the log list's pop-up menu.
 */
#include "Mimics/DrawingD2D/WindowsElements/OperatorLogListContextMenu.h"

namespace Drawing::Windows {

OperatorLogListContextMenu::~OperatorLogListContextMenu() = default;

} // namespace Drawing::Windows
