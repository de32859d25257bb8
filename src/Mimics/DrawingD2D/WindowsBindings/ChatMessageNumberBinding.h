#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <string>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

class IChatServer;

// Which chat messages a message number binding counts.
enum MessageStatus : int32_t {
    MessageStatusUnRead = 1,
    MessageStatusPending = 2,
};

inline constexpr EnumNameValuePair kChatMessageTypeNames[] = {
    {u"UnRead", 1},
    {u"Pending", 2},
    {nullptr, 0},
};
inline constexpr char16_t kChatMessageTypeName[] = u"ChatMessageType";
using ChatMessageTypePDTraits = EnumPDTraits<MessageStatus, kChatMessageTypeNames, kChatMessageTypeName>;

// The number of operator chat messages of one status that the chat client
// of one messaging server holds, read again on every formula tick. The
// client is shared through the chat service while the binding is started.
class ChatMessageNumberBinding : public HostBinding<UInt32PDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChatMessageTypePDTraits> ChatMessageTypePD; // "ChatMessageTypePD"
    static StaticValuePropertyDescriptor<StringPDTraits> ServerIPAddressPD;          // "ServerIPAddress"

    ChatMessageNumberBinding() noexcept;
    // A clone starts unregistered, without a client.
    ChatMessageNumberBinding(const ChatMessageNumberBinding& other);
    ~ChatMessageNumberBinding() override;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    void Activate() override;
    void Deactivate() override;

    MessageStatus GetChatMessageType() const noexcept { return _chatMessageType; }
    void SetChatMessageType(MessageStatus value);
    const StringBuffer& GetServerIPAddress() const noexcept { return _serverIPAddress; }
    void SetServerIPAddress(const StringBuffer& value);
    IChatServer* GetChatServer() const noexcept { return _chatServer; }

protected:
    uint32_t Compute(IEditorZentavialApplication& host) override;

private:
    void Unregister();

    MessageStatus _chatMessageType;
    StringBuffer _serverIPAddress;
    IChatServer* _chatServer = nullptr;
    // The name the client was registered under, so a name changed while
    // started still releases that client.
    std::u16string _registeredName;
};

} // namespace Drawing::Windows
