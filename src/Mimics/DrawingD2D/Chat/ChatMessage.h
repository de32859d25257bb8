#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Drawing::Windows {

// The statuses a chat message passes through on the messaging server.
enum ChatMessageStatus : int32_t {
    kChatMessageDraft = 0,
    kChatMessageSent = 1,
    kChatMessageRead = 2,
    kChatMessageDone = 3,
};

// One chat message as the chat client keeps it. Shared with the consumers;
// only the client writes it, and after hand-out only its status changes.
struct ChatMessage {
    int32_t id = 0;
    std::u16string title;
    std::u16string content;
    // Written by the reader thread while the GUI thread reads it.
    std::atomic<int32_t> status{0};
    std::u16string sender;
    // Whole seconds since 1970-01-01 UTC.
    int64_t sendTime = 0;
};

// Told of every new or changed message, on the client's reader thread with
// the client's lock held; rowIndex is the message's position in ascending
// id order. It must not call back into the client.
using ChatMessageConsumer = void (*)(void* context, const std::shared_ptr<ChatMessage>& message, int32_t rowIndex);

} // namespace Drawing::Windows
