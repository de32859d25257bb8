/*
 * Sorts connection status codes into lost, connected, preferred server back and preferred server
 * lost. The notice doubles as the memory of an outage: the first problem creates it and disables
 * the function buttons, later ones only update it, and the connected status removes it and enables
 * them again. The preferred server's loss takes a separate path, with the local page list and a
 * question but no notice.
 */
#include "frame/ConnectionStateHandler.h"

#include "connection/TextRecords.h"
#include "frame/CBottomBarDlg.h"
#include "frame/CConnLostDlg.h"

#include <QWidget>

#include <algorithm>

ConnectionStateHandler::ConnectionStateHandler(QWidget* frame, CBottomBarDlg* bottomBar, Services services)
    : _frame(frame)
    , _bottomBar(bottomBar)
    , _services(std::move(services))
{
}

ConnectionStateHandler::~ConnectionStateHandler() = default;

// The fallback serves both an empty callback and an id without a text.
std::u16string ConnectionStateHandler::Text(int32_t textId, std::u16string_view fallback) const
{
    std::u16string text = _services.text ? _services.text(textId) : std::u16string();
    return text.empty() ? std::u16string(fallback) : text;
}

void ConnectionStateHandler::OnConnectionState(uint32_t status, int32_t slot)
{
    // Until the start logic ran only a configuration error is worth telling.
    if (status != kStatusConfigError && _services.firstTickPending && _services.firstTickPending())
        return;
    // Codes 1 to 99 are problems, the configuration error 3 among them; codes above 101 match no
    // branch and are ignored.
    if (status >= 1 && status <= kStatusLastProblem)
        OnProblem(status, slot);
    else if (status == kStatusConnected)
        OnConnected();
    else if (status == kStatusPreferredConnected) {
        if (_services.useLocalPageList)
            _services.useLocalPageList(false);
        SetConnectionState(0);
    } else if (status == kStatusPreferredLost)
        OnPreferredLost(slot);
}

void ConnectionStateHandler::OnProblem(uint32_t status, int32_t slot)
{
    if (_services.raisePanelPcAlarm)
        _services.raisePanelPcAlarm();
    // The bar and the layout are changed only when the notice is created, so repeated problem
    // codes don't redo that work.
    if (_notice == nullptr) {
        _notice = std::make_unique<CConnLostDlg>(_services.text, _frame);
        _notice->SetState(static_cast<int32_t>(status), slot);
        if (_frame != nullptr) {
            // The size must be settled first, because the centring below uses the notice's width
            // and height.
            _notice->adjustSize();
            const QRect area = _frame->geometry();
            _notice->move(area.center() - QPoint(_notice->width() / 2, _notice->height() / 2));
        }
        _notice->show();
        if (_bottomBar != nullptr) {
            // A button that already has a function keeps it; only a free place is given "Quit".
            if (_bottomBar->GetButtonFunction(kQuitButtonIndex) == 0) {
                BottomButtonDescription quit{};
                quit.state = kQuitFunction;
                constexpr std::u16string_view kQuit = u"Quit";
                std::copy(kQuit.begin(), kQuit.end(), quit.text);
                _bottomBar->SetButton(kQuitButtonIndex, quit);
            }
            _bottomBar->EnableFunctionButtons(false);
        }
        if (_services.runLayout)
            _services.runLayout();
    } else {
        _notice->SetState(static_cast<int32_t>(status), slot);
        _notice->show();
    }
    MarkConnectionLost();
}

void ConnectionStateHandler::OnConnected()
{
    // Without a notice this status changes nothing, not even the connection state.
    if (_notice == nullptr)
        return;
    _notice.reset();
    if (_bottomBar != nullptr) {
        _bottomBar->EnableFunctionButtons(true);
        _bottomBar->RefreshButtonTexts();
    }
    SetConnectionState(0);
}

void ConnectionStateHandler::OnPreferredLost(int32_t slot)
{
    // While the local page list is in use the question has been dealt with, so a repeated loss
    // isn't asked again.
    if (_services.usingLocalPageList && _services.usingLocalPageList())
        return;
    // Switched before the question opens, so a repeat of this status arriving meanwhile can be
    // stopped by the test above.
    if (_services.useLocalPageList)
        _services.useLocalPageList(true);
    const int32_t preferred = _services.preferredServer ? _services.preferredServer() : 0;
    std::u16string address;
    // The preferred server counts from 0 and slots from 1: back-up is 1 and matches slot 2. For
    // another slot the address stays empty.
    if (slot == preferred + 1 && _services.serverAddress)
        address = _services.serverAddress(slot);
    const std::u16string text =
        Text(kTextConnectionLost, u"Connection to server(s) lost.") + u" : " + address + u"\n" + Text(kTextSwitchOverQuestion, u"");
    MarkConnectionLost();
    // A missing question callback counts as No, which shows the last page again.
    const bool yes = _services.askYesNo && _services.askYesNo(text);
    if (yes) {
        if (_services.switchOver)
            _services.switchOver();
    } else if (_services.redisplayLastPage) {
        _services.redisplayLastPage();
    }
}

void ConnectionStateHandler::MarkConnectionLost()
{
    // Only state 1 becomes 2; with no data seen yet, state 0 stays as it is.
    if (_services.connectionState && _services.connectionState() == 1)
        SetConnectionState(2);
}

void ConnectionStateHandler::SetConnectionState(int32_t state)
{
    if (_services.setConnectionState)
        _services.setConnectionState(state);
}
