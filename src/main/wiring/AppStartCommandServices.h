#pragma once

#include "frame/start/IConfigToolLink.h"
#include "frame/start/ILanguageChoice.h"
#include "frame/start/IMouseMoveState.h"
#include "frame/start/IServerPreference.h"

class CServerConnection;
class CZentavialApp;
class MimicPageWindows;
class ShellLifecycle;

// The start and settings work's services over the application object and
// its lifecycle; each looks them up when called, so it may be made before
// start-up. app must outlive it. GUI thread.
class AppStartCommandServices : public IServerPreference,
                                public IConfigToolLink,
                                public IMouseMoveState,
                                public ILanguageChoice {
public:
    explicit AppStartCommandServices(CZentavialApp& app);

    // The page windows, whose active page is told the language; null while
    // there are none.
    void SetPageWindows(MimicPageWindows* pages) { _pages = pages; }

    int32_t PreferredServer() const override;
    void SetPreferredServer(const ServerSwitchKey& key, int32_t server) override;
    bool HasLocalServer() const override;
    std::u16string ServerAddress(int32_t slot) const override;
    void ReadDeskKeyboardSection(int32_t server) override;
    void RaisePanelPcAlarm() override;

    int64_t ConfigToolProcessId() const override;
    void ForgetConfigTool() override;
    void LockConfig() override;
    void UnlockConfig() override;

    bool MouseMoving() const override;
    void SetMouseMoving(bool moving) override;
    void MarkMouseMoveChange() override;

    void WriteUseAltLanguage(int32_t value) override;
    bool QueryPageLanguage(int32_t page, int32_t& answer) override;
    void TellPageLanguage(int32_t useAltLanguage) override;
    void SetEngineLanguage(int32_t useAltLanguage) override;

private:
    ShellLifecycle* Lifecycle() const;
    CServerConnection* Connection() const;

    CZentavialApp& _app;
    MimicPageWindows* _pages = nullptr;
};
