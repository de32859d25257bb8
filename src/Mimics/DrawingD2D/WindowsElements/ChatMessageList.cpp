/*
 * Shows chat messages from a messaging server as a list, newest first, with an optional context
 * menu for the selected one. While playing, the list is registered with the chat service, whose
 * callback only parks messages in a pending table under a lock. Query moves them into the
 * collection that the rows, the selection and the menu read, so these work without the lock. Query
 * also notes the connection state, which decides whether the reconnecting notice is drawn.
 * Registration and release must go in pairs under the same name, as a registered list can still be
 * called back.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageList.h"

#include "Mimics/DrawingD2D/Chat/ChatService.h"
#include "Mimics/DrawingD2D/Chat/IChatServer.h"
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageListContextMenu.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/DisplayTime.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramInfo.h"
#include "platform/TimeBases.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string_view>

namespace Drawing::Windows {

namespace {

constexpr CatalogueColumnSpec kColumns[ChatMessageList::kColumnCount] = {
    {1, HorzAlignment::Right, 20},  {36, HorzAlignment::Left, 140}, {37, HorzAlignment::Left, 80},
    {38, HorzAlignment::Left, 270}, {5, HorzAlignment::Left, 100},  {39, HorzAlignment::Left, 40},
    {40, HorzAlignment::Left, 40},
};

constexpr char16_t kNoticeText[] = u"No connection to messaging server, reconnecting ...";
constexpr float kNoticeFontSize = 18.0f;
constexpr double kReadableContrast = 4.5;

double Contrast(uint32_t first, uint32_t second)
{
    return TextContrast::Ratio(TextContrast::LuminanceOfArgb(first), TextContrast::LuminanceOfArgb(second));
}

// argb mixed towards white or black, its hue kept, just enough to read on
// fill; the end that reads better when neither mix reaches the ratio.
uint32_t ReadableOn(uint32_t argb, uint32_t fill)
{
    if (Contrast(argb, fill) >= kReadableContrast)
        return argb;
    // Moves each colour channel step/32 of the way to the end colour and makes the result opaque.
    // A channel of 128 at step 8 becomes 159 towards white and 96 towards black; the signed
    // arithmetic is needed for the way down.
    const auto mixed = [argb](uint32_t end, int step) {
        uint32_t result = 0xFF000000u;
        for (const int shift : {0, 8, 16}) {
            const uint32_t from = (argb >> shift) & 0xFFu;
            const uint32_t to = (end >> shift) & 0xFFu;
            const int value = static_cast<int>(from) + (static_cast<int>(to) - static_cast<int>(from)) * step / 32;
            result |= static_cast<uint32_t>(value) << shift;
        }
        return result;
    };
    // The end with the better contrast is tried first and is also the last resort. It occurs again
    // in the list, where its second pass finds nothing new.
    const uint32_t ends[] = {Contrast(0xFFFFFFFFu, fill) >= Contrast(0xFF000000u, fill) ? 0xFFFFFFFFu : 0xFF000000u,
                             0xFFFFFFFFu, 0xFF000000u};
    for (const uint32_t end : ends) {
        // Step 0 would be the colour that has just failed, and step 32 is the end itself. Going
        // upwards finds the smallest change that is enough.
        for (int step = 1; step <= 32; ++step) {
            const uint32_t candidate = mixed(end, step);
            if (Contrast(candidate, fill) >= kReadableContrast)
                return candidate;
        }
    }
    return ends[0];
}

// The column kind is a template argument, so each column gets its own pair of plain functions and
// the descriptor needs no extra data to know its column.
template <uint32_t Kind>
ValueAccessors<BoolPDTraits> ShowAccessors()
{
    return FreeAccessors<BoolPDTraits, &GetCatalogueColumn<ChatMessageList, Kind>,
                         &SetCatalogueColumn<ChatMessageList, Kind>>();
}

StaticValuePropertyDescriptor<BoolPDTraits> MakeShowPD(const char16_t* name, const char16_t* description, bool value,
                                                       ValueAccessors<BoolPDTraits> accessors, bool browsable = true)
{
    return StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = name, .description = description, .category = u"COMMON", .browsable = browsable}, value, accessors);
}

StringBuffer YesNo(bool yes) { return StringBuffer(yes ? u"Yes" : u"No"); }

} // namespace

// The position in this array must equal the column kind, because ShowPD and the constructor index
// it by kind. The default of ShowIndex is settled when this array is initialised, by whether a
// debugger is attached at that moment.
StaticValuePropertyDescriptor<BoolPDTraits> ChatMessageList::ShowPDs[kColumnCount] = {
    MakeShowPD(u"ShowIndex", u"True to show the Index column, False to hide it.",
               platform::ProgramInfo::IsDebuggerPresent(), ShowAccessors<kIndex>(), false),
    MakeShowPD(u"ShowSubject", u"True to show the Subject column, False to hide it.", true, ShowAccessors<kSubject>()),
    MakeShowPD(u"ShowSender", u"True to show the Sender column, False to hide it.", true, ShowAccessors<kSender>()),
    MakeShowPD(u"ShowDescription", u"True to show the Description column, False to hide it.", true,
               ShowAccessors<kMessage>()),
    MakeShowPD(u"ShowTime", u"True to show the Time column, False to hide it.", true, ShowAccessors<kTime>()),
    MakeShowPD(u"ShowRead", u"True to show the Read column, False to hide it.", true, ShowAccessors<kRead>()),
    MakeShowPD(u"ShowDone", u"True to show the Done column, False to hide it.", true, ShowAccessors<kDone>()),
};

// The path is kept by the context menu, not by the list; both accessors pass through to it.
PathPropertyDescriptor ChatMessageList::FileNamePD(
    {.name = u"FileName", .category = u"MISC"}, StringBuffer(),
    MemberAccessors<PathPDTraits, &ChatMessageList::GetFileName, &ChatMessageList::SetFileName>(), &GetPageFileFilter);
StaticValuePropertyDescriptor<BoolPDTraits> ChatMessageList::FixedContextMenuPD(
    {.name = u"FixedContextMenu",
     .description = u"If true, position of Context Menu will be fixed at bottom of ChatMessageList",
     .category = u"MISC"},
    true,
    MemberAccessors<BoolPDTraits, &ChatMessageList::GetFixedContextMenu, &ChatMessageList::SetFixedContextMenu>());
StaticValuePropertyDescriptor<UInt32PDTraits> ChatMessageList::TimeOutPD(
    {.name = u"TimeOut", .description = u"Time to show context menu. If is zero, no have timeout", .category = u"MISC"},
    0u, FieldAccessors<UInt32PDTraits, &ChatMessageList::_timeOut>());
StaticValuePropertyDescriptor<BoolPDTraits> ChatMessageList::AllowContextMenuPD(
    {.name = u"AllowContextMenu", .category = u"MISC"}, false,
    MemberAccessors<BoolPDTraits, &ChatMessageList::GetAllowContextMenu, &ChatMessageList::SetAllowContextMenu>());
StaticValuePropertyDescriptor<StringPDTraits> ChatMessageList::WorkstationIDPD(
    {.name = u"WorkstationID", .description = u"Workstation ID to identify workstation", .category = u"MISC"},
    StringBuffer(u"WS1"),
    MemberAccessors<StringPDTraits, &ChatMessageList::GetWorkstationID, &ChatMessageList::SetWorkstationID>());
StaticValuePropertyDescriptor<StringPDTraits> ChatMessageList::ServerIPAddressPD(
    {.name = u"ServerIPAddress", .description = u"IP address of messaging server", .category = u"MISC"},
    StringBuffer(u"localhost"),
    MemberAccessors<StringPDTraits, &ChatMessageList::GetServerIPAddress, &ChatMessageList::SetServerIPAddress>());

namespace {
// The type descriptor below gets its properties from this table, so a new descriptor has to be
// entered here as well as defined above.
PropertyDescriptor* const kChatMessageListPDs[] = {
    &ChatMessageList::ShowPDs[0],        &ChatMessageList::ShowPDs[1],         &ChatMessageList::ShowPDs[2],
    &ChatMessageList::ShowPDs[3],        &ChatMessageList::ShowPDs[4],         &ChatMessageList::ShowPDs[5],
    &ChatMessageList::ShowPDs[6],        &ChatMessageList::FileNamePD,         &ChatMessageList::FixedContextMenuPD,
    &ChatMessageList::TimeOutPD,         &ChatMessageList::AllowContextMenuPD, &ChatMessageList::WorkstationIDPD,
    &ChatMessageList::ServerIPAddressPD,
};
} // namespace

const TypeDescriptor ChatMessageList::StaticType(u"ChatMessageList", nullptr, &ListView::StaticType,
                                                 &ChatMessageList::Create, kChatMessageListPDs);

Object* ChatMessageList::Create() { return CreateObject<ChatMessageList>(); }

// The starting values come from the descriptors' defaults, so a default is changed in one place,
// at the descriptor.
ChatMessageList::ChatMessageList()
    : CatalogueListView(kColumns)
    , _contextMenu(MakeObject<ChatMessageListContextMenu>())
    , _fixedContextMenu(FixedContextMenuPD.GetDefaultValue())
    , _timeOut(TimeOutPD.GetDefaultValue())
    , _allowContextMenu(AllowContextMenuPD.GetDefaultValue())
    , _workstationID(WorkstationIDPD.GetDefaultValue())
    , _serverIPAddress(ServerIPAddressPD.GetDefaultValue())
{
    SetColumnShown(kIndex, platform::ProgramInfo::IsDebuggerPresent(), &ShowPDs[kIndex]);
    // The Index column was dealt with above, so the loop starts at kSubject and adds the remaining
    // kinds in their numeric order.
    for (uint32_t kind = kSubject; kind < kColumnCount; ++kind)
        AddColumn(kind);
}

ChatMessageList::~ChatMessageList()
{
    // A list destroyed while playing must not stay a consumer of the reader thread.
    if (_grpcClient != nullptr)
        GetChatService()->Unregister(_registeredName, this);
}

const TypeDescriptor* ChatMessageList::GetType() const { return &StaticType; }

// A kind out of range gets the first descriptor instead of a read past the array.
PropertyDescriptor* ChatMessageList::ShowPD(uint32_t kind)
{
    return kind < kColumnCount ? &ShowPDs[kind] : &ShowPDs[0];
}

StringBuffer ChatMessageList::GetFileName() const { return _contextMenu->GetFloatingPath(); }

void ChatMessageList::SetFileName(const StringBuffer& path)
{
    // An unchanged path returns before any notification. Otherwise the two notifications must
    // enclose the store, the first while the old path can still be read.
    if (_contextMenu->GetFloatingPath() == path)
        return;
    OnPropertyChanging(&FileNamePD, InvalidationMode::None);
    _contextMenu->SetPath(path);
    OnPropertyChanged(&FileNamePD, InvalidationMode::None);
}

void ChatMessageList::SetFixedContextMenu(bool fixed)
{
    SetNotified(_fixedContextMenu, fixed, &FixedContextMenuPD, InvalidationMode::None);
}

void ChatMessageList::SetAllowContextMenu(bool allow)
{
    SetNotified(_allowContextMenu, allow, &AllowContextMenuPD, InvalidationMode::None);
}

// Read afresh for each status update, so a new ID counts from the next update on, also during
// play.
void ChatMessageList::SetWorkstationID(const StringBuffer& id)
{
    SetNotified(_workstationID, id, &WorkstationIDPD, InvalidationMode::None);
}

// Takes effect at the next OnPlayStarted; a list already playing stays registered under the
// earlier address.
void ChatMessageList::SetServerIPAddress(const StringBuffer& address)
{
    SetNotified(_serverIPAddress, address, &ServerIPAddressPD, InvalidationMode::None);
}

void ChatMessageList::OnAddedToPlayWindow(IPlayWindow* window)
{
    CatalogueListView::OnAddedToPlayWindow(window);
    // A borrowed pointer, used to show and close the context menu. If the list is added to several
    // windows, the last one counts.
    _playWindow = window;
}

void ChatMessageList::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    // From here on CloseContextMenu does nothing, so the base class's removal cannot reach the
    // window through this pointer.
    _playWindow = nullptr;
    CatalogueListView::OnRemovingFromPlayWindow(window);
}

void ChatMessageList::OnPlayStarted()
{
    // Started again (a page attached while playing, then started): the
    // client of the earlier address must not stay behind, still connected.
    if (_grpcClient != nullptr) {
        GetChatService()->Unregister(_registeredName, this);
        _grpcClient = nullptr;
    }
    // A copy of the address as registered. Unregister must be given this one, since the property
    // may have been changed in the meantime.
    _registeredName = std::u16string(_serverIPAddress.View());
    // Register hands back the client through its last argument. From this call on OnChatMessage
    // may run, with this list as its context.
    GetChatService()->Register(_registeredName, &ChatMessageList::OnChatMessage, this, _grpcClient);
    DRAWING_ASSERT(_grpcClient != nullptr);
}

void ChatMessageList::StopPlaying()
{
    if (_grpcClient != nullptr) {
        GetChatService()->Unregister(_registeredName, this);
        _grpcClient = nullptr;
    }
    CatalogueListView::StopPlaying();
}

// Runs on the reader thread, so it touches nothing but the pending table, under the lock. A second
// message for the same index before the next refresh replaces the first.
void ChatMessageList::OnChatMessage(void* context, const std::shared_ptr<ChatMessage>& message, int32_t rowIndex)
{
    auto* list = static_cast<ChatMessageList*>(context);
    std::lock_guard lock(list->_listLock);
    list->_pending[rowIndex] = message;
}

// Brings the collection up to date with what the reader thread has delivered. The requested range
// is ignored, because all messages are held here and BuildRow picks out the visible ones.
void ChatMessageList::Query(uint32_t, uint32_t)
{
    // Without a client the last state is kept, so stopping play does not count as a change and the
    // messages stay.
    const int32_t state = _grpcClient != nullptr ? _grpcClient->GetConnectionState() : _lastConnectionState;
    // The client replays every message after a rejoin.
    if (state != _lastConnectionState && state == IChatServer::kJoined)
        _messageCollection.clear();
    {
        std::lock_guard lock(_listLock);
        for (const auto& [index, message] : _pending) {
            if (index < 0)
                continue;
            // With three messages held, index 3 is appended and index 1 replaces the second
            // message. Appending relies on the pending indices coming in rising order.
            const auto position = static_cast<std::size_t>(index);
            if (position >= _messageCollection.size())
                _messageCollection.push_back(message);
            else
                // The same object unless a rejoin went by unseen between two
                // refreshes; then the replayed object replaces the stale one,
                // whose status the client no longer updates.
                _messageCollection[position] = message;
        }
        _pending.clear();
    }
    // Stored only after the comparison above, which needs the old value. IsNoticeShown reads it
    // too, so the notice follows the last refresh and not the live connection.
    _lastConnectionState = state;
    // A menu left open would show a message that is no longer in the list.
    if (_messageCollection.empty())
        CloseContextMenu();
    ScrollToRow(static_cast<uint32_t>(_messageCollection.size()), false);
}

bool ChatMessageList::IsNoticeShown() const
{
    // A list that is not playing has no client and shows no notice, whatever state was noted last.
    return _grpcClient != nullptr && _lastConnectionState != IChatServer::kJoined;
}

void ChatMessageList::Draw(IRenderer& renderer, const DrawContext& context)
{
    // The rows come first so that the notice lies on top of them.
    CatalogueListView::Draw(renderer, context);
    if (IsNoticeShown())
        DrawNotice(renderer, context);
}

void ChatMessageList::DrawNotice(IRenderer& renderer, const DrawContext& context)
{
    const ObjectRef<ITextLayout> layout
        = CreateLayout(StringBuffer(kNoticeText), Font(StringBuffer(u"Segoe UI"), kNoticeFontSize), 0.0f, false);
    if (!layout)
        return;
    const Rect r = GetRect();
    // 2.5 rather than 2: the text sits slightly below the centre.
    const float x = r.x + r.width * 0.5f - layout->GetWidth() * 0.5f;
    // In a list 100 high, a text 20 high starts at 42, where exact centring would give 40.
    const float y = r.y + r.height * 0.5f - layout->GetHeight() / 2.5f;
    // Red on the list's own fill, kept readable in every theme.
    const uint32_t red = ReadableOn(LookUpColor(context, Color::Red), LookUpColor(context, GetFillColor()));
    renderer.DrawTextLayout(layout.Get(), x, y, red, Matrix::Identity(), nullptr, HorzAlignment::Left);
}

// Rows run against the order of arrival: of five messages, row 0 is index 4 and row 4 is index 0.
// For a row past the end, or an empty list, the unsigned subtraction wraps to a huge index, which
// the check turns into the empty pointer. The result refers into the collection, so copy it if the
// collection may change while it is in use.
const std::shared_ptr<ChatMessage>& ChatMessageList::GetMessageForRow(std::size_t row) const
{
    static const std::shared_ptr<ChatMessage> none;
    const std::size_t index = _messageCollection.size() - 1 - row;
    DRAWING_CHECK_OR_RETURN(index < _messageCollection.size(), none);
    return _messageCollection[index];
}

StringBuffer ChatMessageList::UsualCellText(uint32_t columnId) const
{
    // Has the same shape as the text FormatTime makes, so the two should be changed together.
    return columnId == kTime ? StringBuffer(u"0000-00-00 00:00:00") : StringBuffer();
}

// sendTime counts whole seconds since 1970, UTC. The calendar's years count from 1900 and its
// months from 0, hence the additions.
StringBuffer ChatMessageList::FormatTime(int64_t sendTime)
{
    // The display zone's reading of the moment it was sent, with the zone's
    // offset at that moment, not today's.
    const std::tm calendar
        = platform::CalendarOf(DisplayReading(Host(), std::chrono::sys_seconds{std::chrono::seconds{sendTime}}));
    return StringBuffer::MakeFormatted(u"%d-%02d-%02d %02d:%02d:%02d", calendar.tm_year + 1900, calendar.tm_mon + 1,
                                       calendar.tm_mday, calendar.tm_hour, calendar.tm_min, calendar.tm_sec);
}

std::unique_ptr<ListViewItem> ChatMessageList::BuildRow(uint32_t row)
{
    const uint32_t first = GetRequestedFirstRow();
    // Null for rows outside the requested window: from first row 10 with 5 visible, rows 10 to 14
    // are built. The size check also keeps GetMessageForRow within its range.
    if (row < first || row >= first + GetVisibleRowCount() || row >= _messageCollection.size())
        return nullptr;
    const std::shared_ptr<ChatMessage>& message = GetMessageForRow(row);
    if (!message)
        return nullptr;
    // Loaded once, so that the Read and Done cells of a row agree even if the status changes
    // meanwhile.
    const int32_t status = message->status.load();
    auto item = std::make_unique<ListViewItem>(this);
    // One cell is added per column in the columns' present order, so hidden columns get none. An
    // unknown column still gets an empty cell, or the cells after it would shift to the left.
    for (const std::unique_ptr<ListViewColumn>& column : GetColumns()) {
        switch (static_cast<const CatalogueListColumn&>(*column).GetColumnId()) {
        case kIndex:
            AddCell(*item, FormatNumber(u"%d", static_cast<int32_t>(row)));
            break;
        case kSubject:
            AddCell(*item, StringBuffer(std::u16string_view(message->title)), false);
            break;
        case kSender:
            AddCell(*item, StringBuffer(std::u16string_view(message->sender)), false);
            break;
        case kMessage:
            AddCell(*item, StringBuffer(std::u16string_view(message->content)), false);
            break;
        case kTime:
            AddCell(*item, FormatTime(message->sendTime), false);
            break;
        case kRead:
            // A message that is done counts as read too.
            AddCell(*item, YesNo(status == kChatMessageRead || status == kChatMessageDone));
            break;
        case kDone:
            AddCell(*item, YesNo(status == kChatMessageDone));
            break;
        default:
            AddCell(*item, StringBuffer());
            break;
        }
    }
    return item;
}

// A negative row means no selection. The upper bound matters because the collection can shrink
// after a rejoin while the selected row number stays.
bool ChatMessageList::HasSelectedMessage() const
{
    const int32_t selected = GetSelectedRow();
    return selected >= 0 && static_cast<std::size_t>(selected) < _messageCollection.size();
}

// Sends the request under this workstation's ID and leaves the message object alone; the cells
// follow once the status in that object has changed.
void ChatMessageList::SetSelectedMessageStatus(int32_t status)
{
    if (!HasSelectedMessage() || _grpcClient == nullptr)
        return;
    const std::shared_ptr<ChatMessage>& message = GetMessageForRow(static_cast<std::size_t>(GetSelectedRow()));
    if (message)
        _grpcClient->UpdateStatus(std::u16string(_workstationID.View()), message->id, status);
}

void ChatMessageList::CloseContextMenu()
{
    // Checked first because this is called freely, also with no menu open or with the list in no
    // window.
    if (_playWindow != nullptr && _playWindow->IsFloatingFrameShown(_contextMenu.Get()))
        _playWindow->CloseFloatingFrame(_contextMenu.Get());
}

void ChatMessageList::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (!playMode)
        return;
    // A press outside the list, or while user actions are locked, does not reach the base class
    // and merely closes the menu.
    if (GetRect().Contains(x, y) && !AreUserActionsLocked())
        CatalogueListView::OnMouseDown(window, playMode, x, y, capturingElementOut);
    else
        CloseContextMenu();
}

void ChatMessageList::OnMouseUp(IPlayWindow* window, bool playMode, float x, float y)
{
    // With no message selected the release ends here and is not passed on to the base class.
    if (!HasSelectedMessage()) {
        if (playMode)
            CloseContextMenu();
        return;
    }
    // The menu needs both permission and a page path, and a release over the scroll bar does not
    // open it.
    if (_allowContextMenu && !_contextMenu->GetFloatingPath().IsEmpty() && !GetScrollBarRect().Contains(x, y))
        OpenContextMenu(x, y);
    CatalogueListView::OnMouseUp(window, playMode, x, y);
}

// Expects a selected message, which OnMouseUp has checked. An open menu is closed first, so that
// it is loaded and placed anew for the message now selected.
void ChatMessageList::OpenContextMenu(float x, float y)
{
    CloseContextMenu();
    if (_playWindow == nullptr || _playWindow->GetProject() == nullptr)
        return;
    // A copy of the pointer, not a reference into the collection: it keeps the message and its
    // texts alive until they are handed over below.
    const std::shared_ptr<ChatMessage> message = GetMessageForRow(static_cast<std::size_t>(GetSelectedRow()));
    if (!message)
        return;
    // The menu's texts translate through the shown page's workbook.
    if (RootElement* page = _playWindow->GetProject()->GetRootElement())
        _contextMenu->SetLoadContext(page->GetTranslationTableFile());
    // Has to follow the load context set above, and to precede the questions about the menu's size
    // and exported properties.
    _contextMenu->LoadContent();
    const Rect r = GetRect();
    // The size the window shows the menu at, the first time too.
    const Vector shown = _contextMenu->GetShownSize();
    const float mw = shown.x;
    const float mh = shown.y;
    // The offset runs from the list's centre to the menu's centre. For a list of 400 by 300 and a
    // menu of 200 by 100, the fixed place is (-100, 200).
    Vector offset{};
    if (_fixedContextMenu) {
        // Left edges together, the menu right below the list.
        offset = Vector{(mw - r.width) * 0.5f, (r.height + mh) * 0.5f};
    } else {
        _contextMenu->SetPosition(x, y, true);
        // Puts the menu's top left corner at the pointer. With the same sizes, the list at the
        // origin and the pointer at (50, 60), the offset is (-50, -40), so the menu's centre is at
        // (150, 110).
        offset = Vector{x - (r.x + r.width * 0.5f) + mw * 0.5f, y - (r.y + r.height * 0.5f) + mh * 0.5f};
    }
    _playWindow->ShowFloatingFrame(_contextMenu.Get(), this, offset, 0, _timeOut);
    // The menu page takes the message through exported properties named Subject and Message.
    // Others are passed over, and a page without these two simply shows no message text.
    for (const std::unique_ptr<ValuePropertyDescriptor>& pd : _contextMenu->GetExportedPDs()) {
        const std::u16string_view name(pd->GetName());
        const std::u16string* text = name == u"Subject" ? &message->title
            : name == u"Message"                        ? &message->content
                                                        : nullptr;
        if (text == nullptr)
            continue;
        const bool success = pd->SetValueFromText(_contextMenu.Get(), text->data(), text->data() + text->size());
        DRAWING_ASSERT(success);
    }
    // Comes after the texts are set, so that the menu is drawn again with them.
    _contextMenu->Invalidate();
}

} // namespace Drawing::Windows
