#pragma once

#include "Mimics/DrawingLib/Elements/FloatingFrame.h"

namespace Drawing::Windows {

// The row menu of the chat message list: a pop-up page that receives the
// clicked message's subject and text.
class ChatMessageListContextMenu : public FloatingFrame {
public:
    ChatMessageListContextMenu() = default;
    ~ChatMessageListContextMenu() override;
};

} // namespace Drawing::Windows
