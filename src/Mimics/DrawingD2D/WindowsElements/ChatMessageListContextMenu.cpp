/*
 * Gives the pop-up page's destructor one home; it adds no cleanup.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageListContextMenu.h"

namespace Drawing::Windows {

ChatMessageListContextMenu::~ChatMessageListContextMenu() = default;

} // namespace Drawing::Windows
