#pragma once

#include "dialogs/IReplayServer.h"
#include "dialogs/IReplayStation.h"

class CServerConnection;
class CZentavialApp;
class ServerCallWrappers;

namespace platform {
class IMessageBox;
}

// What the replay player and the replay-server dialog ask of the active IO
// server and of the station, over the application object; each call looks
// the started shell up, so it may be made before start-up. app and
// messageBox must outlive it. GUI thread.
class AppReplayServices : public IReplayServer, public IReplayStation {
public:
    AppReplayServices(CZentavialApp& app, platform::IMessageBox& messageBox);

    bool ForceCommand(int32_t command, int32_t argument) override;
    bool SetReplayServerSingleFile(std::u16string_view path) override;
    bool SetReplayTime(int32_t item, int64_t value) override;
    bool GetReplayTime(int32_t item, int64_t& value, int32_t& bias) override;
    bool RefreshServerDetails(IoServerDetails& details) override;
    bool GetGroupLogPath(int32_t pathNumber, std::u16string& path) override;

    int32_t DisplayLocalTime() const override;
    int64_t ToLocalMs(int64_t utcMs) const override;
    int64_t FromLocalMs(int64_t localMs) const override;
    int64_t NowUtcMs() const override;
    std::u16string TimeFormat(TimeForm form) const override;
    std::u16string CaptionText(int32_t id, std::u16string_view fallback) const override;
    std::filesystem::path MimicsFolder() const override;
    std::filesystem::path GroupLogFolder() const override;
    std::filesystem::path NativePath(std::u16string_view serverPath) const override;
    std::u16string ServerPath(const std::filesystem::path& local) const override;
    void ReturnButtonPosition(int32_t& x, int32_t& y) const override;
    void OnTimeChange() override;
    void ShowMessage(std::u16string_view message) override;
    int32_t RefreshTimeMs() const override;
    int32_t StartStopLogChannel() const override;
    int32_t NmeaReplayComPort() const override;
    void SaveReplaySettings(int32_t startStopLogChannel, int32_t nmeaComPort) override;
    void SetNmeaView(IReplayServerView* view) override;
    bool NmeaComError() const override;

private:
    CServerConnection* Connection() const;
    ServerCallWrappers* ServerCalls() const;

    CZentavialApp& _app;
    platform::IMessageBox& _messageBox;
};
