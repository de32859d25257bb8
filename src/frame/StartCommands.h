#pragma once

#include "frame/CommandChannel.h"
#include "frame/StartCommandServices.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class CMainFrame;
class ClientSettingsCommands;
class ConnectionStateHandler;
class RegisteredMessages;
class ServerSelection;
class StartCommandsBridge;
class TimeChangeWatch;

// The main frame's start and settings work: start switches (command line
// and command channel), the connection-state message, the preferred server,
// the configuration tool's messages and the language, time and colour
// commands, joined to the frame and the application. GUI thread.
class StartCommands {
public:
    static constexpr int32_t kEditedPageCountdownStartMs = 1000;

    StartCommands(CMainFrame& frame, StartCommandServices services);
    ~StartCommands();
    StartCommands(const StartCommands&) = delete;
    StartCommands& operator=(const StartCommands&) = delete;

    // The start switches of a command line or the command channel; true when
    // one selected a page. An empty text runs nothing.
    bool RunStartSwitches(const std::string& text);
    void OnChannelMessage(const CommandChannel::Message& message);
    // Listens for other programs of this user; false (logged) when it cannot.
    bool OpenCommandChannel(const std::filesystem::path& socketPath);
    CommandChannel* Channel() const noexcept { return _channel.get(); }
    // Clock changes run OnTimeChange.
    void StartTimeChangeWatch();
    TimeChangeWatch* TimeWatch() const noexcept { return _timeWatch.get(); }

    void OnConnectionState(uint32_t status, int32_t slot);
    void SelectServer(int32_t server);
    void HandleIndependentServerChannels();
    // Timer 4: the local page list in independent-servers mode.
    void BuildLocalPageListIfWanted();
    void OnUseAlternativeLanguage();
    void ApplyLanguageToActiveView(int32_t useAltLanguage);
    void OnDisplayLocalTime();
    void OnTimeChange();
    void OnSelectColorScheme(int32_t commandId);
    void ApplyDimming(int32_t dimming);

    ConnectionStateHandler& Connection() const noexcept { return *_connection; }
    ServerSelection& Servers() const noexcept { return *_servers; }
    // The command text being parsed; empty between parses.
    const std::string& Command() const noexcept { return _command; }
    // Milliseconds counted since the configuration tool reported ready; 0
    // while it does not run.
    int32_t EditedPageCountdown() const noexcept { return _editedPageCountdown; }
    void SetEditedPageCountdown(int32_t value) noexcept { _editedPageCountdown = value; }

private:
    void Log(const std::string& text) const;

    CMainFrame& _frame;
    StartCommandServices _services;
    std::unique_ptr<StartCommandsBridge> _bridge;
    std::unique_ptr<ConnectionStateHandler> _connection;
    std::unique_ptr<ServerSelection> _servers;
    std::unique_ptr<ClientSettingsCommands> _settings;
    std::unique_ptr<RegisteredMessages> _messages;
    std::unique_ptr<CommandChannel> _channel;
    std::unique_ptr<TimeChangeWatch> _timeWatch;
    std::string _command;
    int32_t _editedPageCountdown = 0;
};
