/*
 * Counts the chat messages of a chosen status through a client obtained from the chat service.
 * Activate registers this binding under the server address and keeps the client pointer, Compute
 * asks that client for the count, and Deactivate or the destructor gives the registration back.
 * The pointer doubles as the mark of being registered, so it is set and cleared together with the
 * registered name.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChatMessageNumberBinding.h"

#include "Mimics/DrawingD2D/Chat/ChatService.h"
#include "Mimics/DrawingD2D/Chat/IChatServer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChatMessageNumberBinding::ChatMessageTypePD,
    &ChatMessageNumberBinding::ServerIPAddressPD,
};

} // namespace

StaticValuePropertyDescriptor<ChatMessageTypePDTraits> ChatMessageNumberBinding::ChatMessageTypePD(
    PropertyInfo{.name = u"ChatMessageTypePD", .description = u"Select message type to count"}, MessageStatusPending,
    MemberAccessors<ChatMessageTypePDTraits, &ChatMessageNumberBinding::GetChatMessageType,
                    &ChatMessageNumberBinding::SetChatMessageType>());

StaticValuePropertyDescriptor<StringPDTraits> ChatMessageNumberBinding::ServerIPAddressPD(
    PropertyInfo{.name = u"ServerIPAddress", .description = u"IP address of messaging server"},
    StringBuffer(u"localhost"),
    MemberAccessors<StringPDTraits, &ChatMessageNumberBinding::GetServerIPAddress,
                    &ChatMessageNumberBinding::SetServerIPAddress>());

const TypeDescriptor ChatMessageNumberBinding::StaticType(u"ChatMessageNumberBinding", u"Chat Message Number",
                                                          &Binding::StaticType, &CreateObject<ChatMessageNumberBinding>,
                                                          kPropertyDescriptors);

// Starting from the descriptors' defaults keeps a new object in step with what the property system
// regards as default: pending messages on localhost.
ChatMessageNumberBinding::ChatMessageNumberBinding() noexcept
    : _chatMessageType(ChatMessageTypePD.GetDefaultValue())
    , _serverIPAddress(ServerIPAddressPD.GetDefaultValue())
{}

// The client and the registered name are left out on purpose: with them, the clone would later
// unregister a registration it never made.
ChatMessageNumberBinding::ChatMessageNumberBinding(const ChatMessageNumberBinding& other)
    : HostBinding<UInt32PDTraits>(other)
    , _chatMessageType(other._chatMessageType)
    , _serverIPAddress(other._serverIPAddress)
{}

ChatMessageNumberBinding::~ChatMessageNumberBinding()
{
    // A binding that goes while started must not keep its client alive.
    Unregister();
}

const TypeDescriptor* ChatMessageNumberBinding::GetType() const { return &StaticType; }

StringBuffer ChatMessageNumberBinding::GetDisplayName() const { return StringBuffer(u"Chat Message Number"); }

const char16_t* ChatMessageNumberBinding::GetDescription() const
{
    return u"Binds the property to the Chat application message number";
}

ObjectRef<Object> ChatMessageNumberBinding::Clone() const { return MakeObject<ChatMessageNumberBinding>(*this); }

void ChatMessageNumberBinding::SetChatMessageType(MessageStatus value)
{
    // No new registration is needed, since Compute passes the current type with each query.
    SetNotified(_chatMessageType, value, &ChatMessageTypePD, InvalidationMode::None);
}

void ChatMessageNumberBinding::SetServerIPAddress(const StringBuffer& value)
{
    // A started binding keeps its present client; the new address is used when it is next
    // activated after a Deactivate.
    SetNotified(_serverIPAddress, value, &ServerIPAddressPD, InvalidationMode::None);
}

void ChatMessageNumberBinding::Activate()
{
    // A client already held is kept, so a repeated call does not register twice.
    if (_chatServer == nullptr) {
        // The name is stored first because Unregister must later pass exactly the one used here,
        // whatever the property holds by then.
        _registeredName = std::u16string(_serverIPAddress.View());
        GetChatService()->Register(_registeredName, nullptr, this, _chatServer);
    }
    DRAWING_ASSERT(_chatServer != nullptr);
    // The base starts after the registration, so a Compute that follows finds its client.
    HostBinding<UInt32PDTraits>::Activate();
}

void ChatMessageNumberBinding::Deactivate()
{
    // Reverse order of Activate: the base stops before the client is given up.
    HostBinding<UInt32PDTraits>::Deactivate();
    Unregister();
}

void ChatMessageNumberBinding::Unregister()
{
    // Makes a second call harmless, as when the destructor follows Deactivate.
    if (_chatServer == nullptr)
        return;
    GetChatService()->Unregister(_registeredName, this);
    _chatServer = nullptr;
    _registeredName.clear();
}

uint32_t ChatMessageNumberBinding::Compute(IEditorZentavialApplication&)
{
    // Without a client the count is 0, not an error.
    return _chatServer != nullptr ? static_cast<uint32_t>(_chatServer->GetMessageCount(_chatMessageType)) : 0u;
}

} // namespace Drawing::Windows
