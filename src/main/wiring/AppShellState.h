#pragma once

#include "frame/services/IFrameLog.h"
#include "frame/services/ILanguageTexts.h"
#include "frame/services/IShellState.h"
#include "frame/services/IStationSettingsSource.h"

class CZentavialApp;

// The station settings, the shell's state, the texts and the log as the
// main frame reads them, over the application object and its lifecycle;
// each looks them up when called, so it may be made before start-up. app
// must outlive it. GUI thread.
class AppShellState : public IStationSettingsSource, public IShellState, public ILanguageTexts, public IFrameLog {
public:
    explicit AppShellState(CZentavialApp& app);

    const StationSettings* Settings() const override;

    bool IsStartupComplete() const override;
    bool IsQuitting() const override;
    int32_t ScreenNumber() const override;
    void SetMonitorRect(int32_t screen, const QRect& rect) override;
    std::string CommandLine() const override;
    std::pair<bool, bool> FullScreenBars() const override;
    void RaiseFlashEvent(int32_t counter) override;
    void SetFlashState(int32_t state) override;
    void SwitchScreenSaverOff() override;

    TextTable* Texts() const override;
    std::u16string Text(int32_t textId) const override;
    int32_t UseAltLanguage() const override;
    bool AltLanguageOffered() const override;
    std::u16string AltFontFace() const override;

    void LogInformation(const std::string& text) override;
    void LogRefusedCommand(int32_t command, int32_t argument) override;
    void LogError(const std::string& text, const char* source) override;

private:
    CZentavialApp& _app;
};
