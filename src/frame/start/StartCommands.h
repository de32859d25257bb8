#pragma once

#include "frame/start/CommandChannel.h"
#include "frame/start/IClientSettingsTarget.h"
#include "frame/start/ICommandChannelListener.h"
#include "frame/start/IStartWork.h"
#include "frame/start/ITimeChangeListener.h"
#include "frame/start/StartCommandServices.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class ClientSettingsCommands;
class ConnectionStateHandler;
class IStartCommandTarget;
class RegisteredMessages;
class ServerSelection;
class StartCommandsBridge;
class ITimeZoneSystem;
class TimeChangeWatch;
class ZoneChangeWatch;
struct StationSettings;

// The main frame's start and settings work: start switches (command line
// and command channel), the connection-state message, the preferred server,
// the configuration tool's messages and the language, time and colour
// commands, joined to the frame and the application. GUI thread.
class StartCommands : public IStartWork,
                      private IClientSettingsTarget,
                      private ICommandChannelListener,
                      private ITimeChangeListener {
public:
    static constexpr int32_t kEditedPageCountdownStartMs = 1000;

    using Services = StartCommandServices;

    StartCommands(IStartCommandTarget& frame, Services services);
    ~StartCommands() override;
    StartCommands(const StartCommands&) = delete;
    StartCommands& operator=(const StartCommands&) = delete;

    // The start switches of a command line or the command channel; true when
    // one selected a page. An empty text runs nothing.
    bool RunStartSwitches(const std::string& text) override;
    void OnChannelMessage(const CommandChannel::Message& message) override;
    // Listens for other programs of this user; false (logged) when it cannot.
    bool OpenCommandChannel(const std::filesystem::path& socketPath);
    // The program calls it once start-up is over: until then start-up owns
    // the alarms, so the connection messages raise none.
    void EnableServices() noexcept { _servicesEnabled = true; }
    bool ServicesEnabled() const noexcept override { return _servicesEnabled; }
    // Clock and zone changes run OnTimeChange; zones (may be null, else it
    // outlives these commands) tells of every zone it applies.
    void StartTimeChangeWatch(ITimeZoneSystem* zones = nullptr);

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

    ConnectionStateHandler& Connection() const noexcept { return *_connection; }
    // Milliseconds counted since the configuration tool reported ready; 0
    // while it does not run.
    int32_t EditedPageCountdown() const noexcept { return _editedPageCountdown; }
    void SetEditedPageCountdown(int32_t value) noexcept { _editedPageCountdown = value; }
    void StartEditedPageCountdown() noexcept override { _editedPageCountdown = kEditedPageCountdownStartMs; }

private:
    void Log(const std::string& text) const;
    const StationSettings& Settings() const;

    ActiveView CurrentView() const override;
    int32_t LastPage() const override;
    void DisplayPage(int32_t page) override;
    int32_t LoadCaptionTexts() override;
    void RetryTextTables() override;
    void RetryGroupTables() override;
    void RefreshBarsAndView() override;
    void RedrawActiveView() override;
    void AnnounceTimeBaseChange() override;
    void SkipNextDimmingSync() override;
    void RecolourBars() override;
    int32_t OlderPageToRedisplay() const override;
    void LogCommandChannel(const std::string& text) override { Log(text); }
    void OnClockChanged() override { OnTimeChange(); }
    void OnZoneChanged() override { OnTimeChange(); }
    void LogClockWatch(const std::string& text) override { Log(text); }

    IStartCommandTarget& _frame;
    Services _services;
    std::unique_ptr<StartCommandsBridge> _bridge;
    std::unique_ptr<ConnectionStateHandler> _connection;
    std::unique_ptr<ServerSelection> _servers;
    std::unique_ptr<ClientSettingsCommands> _settings;
    std::unique_ptr<RegisteredMessages> _messages;
    std::unique_ptr<CommandChannel> _channel;
    std::unique_ptr<TimeChangeWatch> _timeWatch;
    std::unique_ptr<ZoneChangeWatch> _zoneWatch;
    std::string _command;
    int32_t _editedPageCountdown = 0;
    bool _servicesEnabled = false;
};
