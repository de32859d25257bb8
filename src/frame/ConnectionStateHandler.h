#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CBottomBarDlg;
class CConnLostDlg;
class QWidget;

// The IO-server client's connection-state message: the connection-lost
// notice and the bottom bar's "Quit" button while the servers are lost, and
// the local page list while the preferred server is not connected. GUI
// thread.
class ConnectionStateHandler {
public:
    static constexpr uint32_t kStatusConnected = 0;
    static constexpr uint32_t kStatusLastProblem = 99;
    static constexpr uint32_t kStatusConfigError = 3;
    static constexpr uint32_t kStatusPreferredConnected = 100;
    static constexpr uint32_t kStatusPreferredLost = 101;
    static constexpr int32_t kTextConnectionLost = 10859;
    static constexpr int32_t kTextSwitchOverQuestion = 10862;
    static constexpr int kQuitButtonIndex = 7;
    static constexpr uint8_t kQuitFunction = 7;

    // Every member may be empty.
    struct Services {
        std::function<bool()> firstTickPending;
        // The Panel-PC device's horn on and its dimming raised to the EAS
        // panel's level, when both are in use.
        std::function<void()> raisePanelPcAlarm;
        // A caption text by id; empty when it has none.
        std::function<std::u16string(int32_t textId)> text;
        std::function<void()> runLayout;
        // 0 main, 1 back-up, 2 local.
        std::function<int32_t()> preferredServer;
        // The address text of a server slot (1..3).
        std::function<std::u16string(int32_t slot)> serverAddress;
        // A Yes/No question with the stop icon; true for Yes.
        std::function<bool(const std::u16string& text)> askYesNo;
        std::function<void()> switchOver;
        // Shows the last page again when the active view is a page.
        std::function<void()> redisplayLastPage;
        std::function<bool()> usingLocalPageList;
        std::function<void(bool use)> useLocalPageList;
        // m_iConnectionState, which the device mirrors share: 0 no channel
        // data yet, 1 data seen, 2 connection lost.
        std::function<int32_t()> connectionState;
        std::function<void(int32_t state)> setConnectionState;
    };

    // frame: the notice's parent; bottomBar may be null.
    ConnectionStateHandler(QWidget* frame, CBottomBarDlg* bottomBar, Services services);
    ~ConnectionStateHandler();
    ConnectionStateHandler(const ConnectionStateHandler&) = delete;
    ConnectionStateHandler& operator=(const ConnectionStateHandler&) = delete;

    void OnConnectionState(uint32_t status, int32_t slot);

    // Null while the servers are fine.
    CConnLostDlg* Notice() const noexcept { return _notice.get(); }

private:
    void OnProblem(uint32_t status, int32_t slot);
    void OnConnected();
    void OnPreferredLost(int32_t slot);
    std::u16string Text(int32_t textId, std::u16string_view fallback) const;
    // A lost connection ends the data-seen state.
    void MarkConnectionLost();
    void SetConnectionState(int32_t state);

    QWidget* _frame;
    CBottomBarDlg* _bottomBar;
    Services _services;
    std::unique_ptr<CConnLostDlg> _notice;
};
