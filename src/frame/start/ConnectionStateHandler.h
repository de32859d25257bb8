#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CBottomBarDlg;
class CConnLostDlg;
class IConnectionAlerts;
class IConnectionStateFrame;
class IServerPreference;
class IServerSwitch;
class ITextSource;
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

    // Every service outlives the handler.
    struct Services {
        IConnectionStateFrame& frame;
        // Caption texts by id; empty when it has none.
        const ITextSource& texts;
        IServerPreference& server;
        IConnectionAlerts& alerts;
        // The switch-over to the next server.
        IServerSwitch& servers;
    };

    // frame: the notice's parent; bottomBar may be null.
    ConnectionStateHandler(QWidget* frame, CBottomBarDlg* bottomBar, const Services& services);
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
