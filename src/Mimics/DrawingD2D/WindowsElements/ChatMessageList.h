#pragma once

#include "Mimics/DrawingD2D/Chat/ChatMessage.h"
#include "Mimics/DrawingD2D/WindowsElements/CatalogueListView.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Drawing::Windows {

class ChatMessageListContextMenu;
class IChatServer;

// The operator chat messages of one messaging server, newest first, with a
// red notice while the server cannot be reached and an optional pop-up page
// per message. The chat client's reader thread only parks messages; the
// GUI thread takes them on its refresh.
class ChatMessageList : public CatalogueListView {
public:
    enum ColumnKind : uint32_t {
        kIndex = 0,
        kSubject = 1,
        kSender = 2,
        kMessage = 3,
        kTime = 4,
        kRead = 5,
        kDone = 6,
        kColumnCount = 7,
    };
    static constexpr uint32_t kRefreshPeriodCycles = 11;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> ShowPDs[kColumnCount];
    static PathPropertyDescriptor FileNamePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> FixedContextMenuPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> TimeOutPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> AllowContextMenuPD;
    static StaticValuePropertyDescriptor<StringPDTraits> WorkstationIDPD;
    static StaticValuePropertyDescriptor<StringPDTraits> ServerIPAddressPD;

    ChatMessageList();
    ~ChatMessageList() override;

    static Object* Create();
    const TypeDescriptor* GetType() const override;
    static PropertyDescriptor* ShowPD(uint32_t kind);

    StringBuffer GetFileName() const;
    void SetFileName(const StringBuffer& path);
    bool GetFixedContextMenu() const noexcept { return _fixedContextMenu; }
    void SetFixedContextMenu(bool fixed);
    uint32_t GetTimeOut() const noexcept { return _timeOut; }
    bool GetAllowContextMenu() const noexcept { return _allowContextMenu; }
    void SetAllowContextMenu(bool allow);
    const StringBuffer& GetWorkstationID() const noexcept { return _workstationID; }
    void SetWorkstationID(const StringBuffer& id);
    const StringBuffer& GetServerIPAddress() const noexcept { return _serverIPAddress; }
    void SetServerIPAddress(const StringBuffer& address);
    ChatMessageListContextMenu* GetContextMenu() const noexcept { return _contextMenu.Get(); }
    IChatServer* GetChatClient() const noexcept { return _grpcClient; }

    void OnAddedToPlayWindow(IPlayWindow* window) override;
    void OnRemovingFromPlayWindow(IPlayWindow* window) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    void StopPlaying() override;

    std::unique_ptr<ListViewItem> BuildRow(uint32_t row) override;
    virtual void DrawNotice(IRenderer& renderer, const DrawContext& context);

    // The operator's status change of the selected message; the row changes
    // when the server sends the message back.
    void SetSelectedMessageStatus(int32_t status);
    bool HasSelectedMessage() const;
    // Row 0 is the newest message.
    const std::shared_ptr<ChatMessage>& GetMessageForRow(std::size_t row) const;
    const std::vector<std::shared_ptr<ChatMessage>>& GetMessages() const noexcept { return _messageCollection; }
    // While playing, unless the last refresh saw a running stream.
    bool IsNoticeShown() const;

    static void OnChatMessage(void* context, const std::shared_ptr<ChatMessage>& message, int32_t rowIndex);
    static StringBuffer FormatTime(int64_t sendTime);

protected:
    uint32_t GetQueryPeriod() const override { return kRefreshPeriodCycles; }
    void Query(uint32_t first, uint32_t count) override;
    void OnPlayStarted() override;
    // The send time's column shows whole before the others get room.
    StringBuffer UsualCellText(uint32_t columnId) const override;
    bool IsWholeText(uint32_t columnId) const override { return columnId == kTime; }

private:
    void CloseContextMenu();
    void OpenContextMenu(float x, float y);

    ObjectRef<ChatMessageListContextMenu> _contextMenu;
    bool _fixedContextMenu;
    uint32_t _timeOut;
    bool _allowContextMenu;
    StringBuffer _workstationID;
    StringBuffer _serverIPAddress;

    IChatServer* _grpcClient = nullptr;
    // The name the client was registered under.
    std::u16string _registeredName;
    int32_t _lastConnectionState = 0;
    std::vector<std::shared_ptr<ChatMessage>> _messageCollection;
    std::mutex _listLock;
    std::map<int32_t, std::shared_ptr<ChatMessage>> _pending;
    IPlayWindow* _playWindow = nullptr;
};

} // namespace Drawing::Windows
