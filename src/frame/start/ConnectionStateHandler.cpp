/*
 * Maps each connection status of the IO-server client to a notice, bar buttons, the page list and
 * the frame's connection state. Problems and the all-clear share the notice pointer: while it is
 * set, the function buttons are disabled and further problems just update it. Loss of the
 * preferred server runs separately, guarded by the frame's local-page-list flag, and may lead to a
 * switch of server.
 */
#include "frame/start/ConnectionStateHandler.h"

#include "connection/TextRecords.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/services/ITextSource.h"
#include "frame/start/CConnLostDlg.h"
#include "frame/start/IConnectionAlerts.h"
#include "frame/start/IConnectionStateFrame.h"
#include "frame/start/IServerPreference.h"
#include "frame/start/IServerSwitch.h"
#include "frame/start/ServerSelection.h"

#include <QWidget>

#include <algorithm>

ConnectionStateHandler::ConnectionStateHandler(QWidget* frame, CBottomBarDlg* bottomBar, const Services& services)
    : _frame(frame)
    , _bottomBar(bottomBar)
    , _services(services)
{}

// Defined here because the header knows CConnLostDlg by a forward declaration, and deleting the
// notice needs the full type.
ConnectionStateHandler::~ConnectionStateHandler() = default;

std::u16string ConnectionStateHandler::Text(int32_t textId, std::u16string_view fallback) const
{
    std::u16string text = _services.texts.Text(textId);
    return text.empty() ? std::u16string(fallback) : text;
}

void ConnectionStateHandler::OnConnectionState(uint32_t status, int32_t slot)
{
    // Until the start logic ran only a configuration error is worth telling.
    if (status != kStatusConfigError && _services.frame.FirstTickPending())
        return;
    // Status 3, the configuration error let through above, falls in this range and is handled like
    // the other problems.
    if (status >= 1 && status <= kStatusLastProblem)
        OnProblem(status, slot);
    else if (status == kStatusConnected)
        OnConnected();
    else if (status == kStatusPreferredConnected) {
        // Clearing the flag also arms OnPreferredLost again for the next loss.
        _services.frame.UseLocalPageList(false);
        SetConnectionState(0);
    } else if (status == kStatusPreferredLost)
        OnPreferredLost(slot);
}

void ConnectionStateHandler::OnProblem(uint32_t status, int32_t slot)
{
    _services.alerts.RaisePanelPcAlarm();
    // The first problem builds the notice and changes the bar. Later ones keep its position and
    // replace its state, for example when another slot fails.
    if (_notice == nullptr) {
        _notice = std::make_unique<CConnLostDlg>(_services.texts, _frame);
        // The state is set before adjustSize, so that the size and the centring below fit the text
        // shown.
        _notice->SetState(static_cast<int32_t>(status), slot);
        if (_frame != nullptr) {
            _notice->adjustSize();
            const QRect area = _frame->geometry();
            _notice->move(area.center() - QPoint(_notice->width() / 2, _notice->height() / 2));
        }
        _notice->show();
        if (_bottomBar != nullptr) {
            // Function 0 marks a free button. A button already in use keeps its function.
            if (_bottomBar->GetButtonFunction(kQuitButtonIndex) == 0) {
                // Zeroed first, so the characters after the four copied ones end the text.
                BottomButtonDescription quit{};
                quit.state = kQuitFunction;
                constexpr std::u16string_view kQuit = u"Quit";
                std::copy(kQuit.begin(), kQuit.end(), quit.text);
                _bottomBar->SetButton(kQuitButtonIndex, quit);
            }
            _bottomBar->EnableFunctionButtons(false);
        }
        _services.frame.RunLayout();
    } else {
        _notice->SetState(static_cast<int32_t>(status), slot);
        _notice->show();
    }
    MarkConnectionLost();
}

void ConnectionStateHandler::OnConnected()
{
    // Without a notice nothing was disabled, so a repeated connected status leaves the connection
    // state alone.
    if (_notice == nullptr)
        return;
    _notice.reset();
    if (_bottomBar != nullptr) {
        _bottomBar->EnableFunctionButtons(true);
        // Writes the button texts anew once the buttons work again.
        _bottomBar->RefreshButtonTexts();
    }
    SetConnectionState(0);
}

void ConnectionStateHandler::OnPreferredLost(int32_t slot)
{
    // A repeated loss asks nothing until status 100 has cleared the flag.
    if (_services.frame.UsingLocalPageList())
        return;
    // Set before the question, so a second loss reported while it is open returns at the check
    // above.
    _services.frame.UseLocalPageList(true);
    const int32_t preferred = _services.server.PreferredServer();
    std::u16string address;
    // Slots count from 1 and servers from 0: preferred server 1 matches slot 2. For another slot
    // the address stays empty in the text.
    if (slot == preferred + 1)
        address = _services.server.ServerAddress(slot);
    const std::u16string text = Text(kTextConnectionLost, u"Connection to server(s) lost.") + u" : " + address + u"\n"
        + Text(kTextSwitchOverQuestion, u"");
    // Marked before the question, so the state doesn't wait for the operator's answer.
    MarkConnectionLost();
    if (_services.alerts.AskYesNo(text))
        _services.servers.SelectServer(ServerSelection::kSwitchOver);
    else
        _services.frame.RedisplayLastPage();
}

void ConnectionStateHandler::MarkConnectionLost()
{
    // State 1 alone becomes 2. With 0 no data was seen that could be lost, and 2 is already set.
    if (_services.frame.ConnectionState() == 1)
        SetConnectionState(2);
}

void ConnectionStateHandler::SetConnectionState(int32_t state) { _services.frame.SetConnectionState(state); }
