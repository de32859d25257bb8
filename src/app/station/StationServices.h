#pragma once

#include "app/desktop/IUserActivitySink.h"
#include "app/station/IAcknowledgePassword.h"
#include "app/station/IFullScreenBarTimer.h"
#include "app/station/MachineAutoLogin.h"
#include "app/system/SystemTickSource.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CServerConnection;
class IEasPanel;
class IPasswordPrompt;
class IReplayInput;
class IReplayServerView;
class IReplayInputFactory;
class ITextItems;
class ITickSource;
class StationIni;
struct ServerMachineFlags;
struct StationSettings;

namespace platform {
class IMessageBox;
}

// Small services of the station that other parts of the shell call: the
// timed password re-confirmation, the mouse-activity channel, the time-out
// of the full-screen bars, server and EAS state queries, the automatic-login
// setting and the replay input. GUI thread, except CheckBarTimeout, which the
// server set-up check thread calls: the bar flags and their time are shared
// under one lock.
class StationServices : public IFullScreenBarTimer, public IUserActivitySink, public IAcknowledgePassword {
public:
    static constexpr int32_t kAcknowledgeAccessIndex = 19;
    static constexpr int32_t kSkipChannelAccessIndex = 21;
    static constexpr int32_t kPasswordRefusedTextId = 10803;
    static constexpr uint32_t kMouseMoveCheckPeriodMs = 2500;
    // A station setting (section Settings) that once marked the station for
    // automatic login; the program writes that file itself, so it is refused.
    static constexpr const char* kAutoLoginKey = "AUTOLOGIN";

    // Every pointer may be null and must outlive this object.
    struct Services {
        StationIni* ini = nullptr;
        CServerConnection* connection = nullptr;
        IPasswordPrompt* passwordPrompt = nullptr;
        platform::IMessageBox* messageBox = nullptr;
        // The system's tick count when null.
        const ITickSource* ticks = nullptr;
        IEasPanel* easPanel = nullptr;
        const ServerMachineFlags* serverMachine = nullptr;
        // Without it there is no replay input.
        IReplayInputFactory* replayInputs = nullptr;
        // The machine's automatic-login mark (MachineAutoLogin).
        std::filesystem::path autoLoginMarker = MachineAutoLogin::kDefaultPath;
    };

    struct BarFlags {
        bool bottom = false;
        bool top = false;
    };

    // The bars start as start-up read them. texts must outlive this object.
    StationServices(const StationSettings& settings, const ITextItems& texts, Services services);
    // Stops the replay input if it still runs.
    ~StationServices();
    StationServices(const StationServices&) = delete;
    StationServices& operator=(const StationServices&) = delete;

    // What became of a skip: the operator needs to know which it was.
    enum class SkipOutcome { kSkipped, kPasswordRefused, kServerFailed };

    bool CheckAcknowledgePassword() override;
    SkipOutcome SetChannelSkipWithPassword(int32_t channelNumber, int32_t skipState);

    // The message filter's view of the operator: moving or still, and the
    // mark that the state must reach the channel at the next check.
    void SetMouseMoving(bool moving) { _mouseMoving = moving; }
    bool IsMouseMoving() const { return _mouseMoving; }
    void MarkMouseMoveChange() { _mouseMoveChangeMarked = true; }
    // The operator's activity marks the mouse moving and its change.
    void OnUserActivity(bool active) override
    {
        SetMouseMoving(active);
        MarkMouseMoveChange();
    }
    bool IsUserActive() const override { return _mouseMoving; }
    UserActivitySwitches ActivitySwitches() const override;
    void UpdateMouseMoveChannel();

    void WriteBarSettings(bool bottom, bool top);
    void MarkUserActivity();
    void CheckBarTimeout() override;
    BarFlags GetBarFlags() const;

    bool IsServerMachine() const;
    bool IsEasPanelActive() const;
    void StartStopEasPanel();
    // The machine's mark, read once and logged once; a station INI that asks
    // for automatic login is logged as refused.
    bool IsAutoLoginMarked() const;
    void StartReplayInput();
    void StopReplayInput();
    bool HasReplayInput() const { return _replayInput != nullptr; }
    bool IsReplayInputComError() const;
    // The replay-server dialog the input shows its values on, now and after a restart.
    void SetReplayView(IReplayServerView* view);

private:
    bool ConfirmPassword(uint32_t& lastAcceptedTick, int32_t refreshSeconds, int32_t accessIndex);
    uint32_t Now() const;

    const StationSettings& _settings;
    const ITextItems& _texts;
    Services _services;
    SystemTickSource _systemTicks;

    uint32_t _lastAckPasswordTick = 0; // 0: never
    uint32_t _lastSkipPasswordTick = 0;

    bool _mouseMoving = false;
    bool _mouseMoveChangeMarked = false;
    uint32_t _lastMouseMoveCheckTick = 0;

    mutable std::mutex _barMutex; // guards the three below
    BarFlags _bars;
    bool _barsTimeNoted = false;
    uint32_t _barsShownTick = 0;

    mutable std::optional<bool> _autoLoginMarked;

    std::unique_ptr<IReplayInput> _replayInput;
    IReplayServerView* _replayView = nullptr;
};
