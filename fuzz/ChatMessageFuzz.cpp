// Chat messages as a messaging server streams them: the bytes are a run of
// serialized messages, each after a one-byte length. Each message is taken
// as the chat client takes it and handed to a chat message list, which
// files it and shows its send time.

#include "FuzzSupport.h"
#include "KIVO.pb.h"
#include "Mimics/DrawingD2D/Chat/ChatMessage.h"
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageList.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "platform/Utf.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace {

// Opens the list's refresh to the harness.
class FilingList : public Drawing::Windows::ChatMessageList {
public:
    void Refresh() { Query(0, 0); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace Drawing::Windows;
    static TestSupport::FakeDrawingApplication application;
    ZvFuzz::Bytes bytes(data, size);
    auto list = Drawing::MakeObject<FilingList>();
    std::map<int32_t, std::shared_ptr<ChatMessage>> messages;
    for (int count = 0; count < 64 && !bytes.Empty(); ++count) {
        const std::string_view serialized = bytes.TakeText(bytes.Take<uint8_t>());
        grpcChat::protos::KIVO::Message received;
        if (!received.ParseFromArray(serialized.data(), static_cast<int>(serialized.size())))
            continue;
        std::shared_ptr<ChatMessage>& stored = messages[received.id()];
        if (!stored) {
            stored = std::make_shared<ChatMessage>();
            stored->id = received.id();
            stored->title = platform::ToUtf16(received.title());
            stored->content = platform::ToUtf16(received.content());
            stored->sender = platform::ToUtf16(received.sender());
            stored->sendTime = received.has_sendtimestamp() ? received.sendtimestamp().seconds() : 0;
        }
        stored->status = static_cast<int32_t>(received.status());
        const auto row = static_cast<int32_t>(std::distance(messages.begin(), messages.find(received.id())));
        ChatMessageList::OnChatMessage(list.Get(), stored, row);
        ChatMessageList::FormatTime(stored->sendTime);
    }
    list->Refresh();
    for (std::size_t row = 0; row < list->GetMessages().size(); ++row)
        list->GetMessageForRow(row);
    return 0;
}
