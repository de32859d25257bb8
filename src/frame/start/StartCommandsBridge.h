#pragma once

#include "frame/services/IShellLog.h"
#include "frame/services/ITextSource.h"
#include "frame/start/IConnectionAlerts.h"
#include "frame/start/IConnectionStateFrame.h"
#include "frame/start/IIndependentServerChannels.h"
#include "frame/start/IRegisteredMessageHost.h"
#include "frame/start/IServerSwitchFollowUp.h"
#include "frame/start/StartCommandServices.h"

class IStartCommandTarget;
class IStartWork;

// The services of the connection-state message, the server selection and
// the command channel's messages over the main frame, the start work and
// the start work's services (the preferred server they take from the
// services themselves). Owned by the start work; the frame and the services
// outlive it. GUI thread.
class StartCommandsBridge : public IConnectionStateFrame,
                            public ITextSource,
                            public IConnectionAlerts,
                            public IServerSwitchFollowUp,
                            public IIndependentServerChannels,
                            public IRegisteredMessageHost,
                            public IShellLog {
public:
    StartCommandsBridge(IStartCommandTarget& frame, IStartWork& start, const StartCommandServices& services);

    bool FirstTickPending() const override;
    void RunLayout() override;
    void RedisplayLastPage() override;
    bool UsingLocalPageList() const override;
    void UseLocalPageList(bool use) override;
    int32_t ConnectionState() const override;
    void SetConnectionState(int32_t state) override;
    std::u16string Text(int32_t textId) const override;
    void RaisePanelPcAlarm() override;
    bool AskYesNo(const std::u16string& text) override;
    void EndHeldControls() override;
    void ReadDeskKeyboardSection(int32_t server) override;
    void RunTimerPart4() override;
    void RestartActiveOlderPage() override;
    int32_t SwitchChannel() const override;
    int32_t StatusChannel() const override;
    bool ReadChannelInt(int32_t channel, int32_t& value) override;
    bool SetChannelData(int32_t channel, double value) override;
    void RunStartSwitches(const std::string& text) override;
    void StartEditedPageCountdown() override;
    int32_t MouseMoveChannel() const override;
    void Log(const std::string& text) override;

private:
    IStartCommandTarget& _frame;
    IStartWork& _start;
    StartCommandServices _services;
};
