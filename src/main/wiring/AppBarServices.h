#pragma once

#include "frame/bars/BarServices.h"
#include "frame/bars/IAcknowledgeAll.h"
#include "frame/bars/IAlarmPopupHost.h"
#include "frame/bars/IBarActivity.h"
#include "frame/bars/IBarDisplay.h"
#include "frame/bars/IEasDisplay.h"
#include "frame/bars/IListFonts.h"
#include "frame/bars/IServerState.h"
#include "frame/bars/IStationInformation.h"
#include "frame/bars/QtAlarmPopupBox.h"
#include "main/wiring/AppChannelRecords.h"
#include "main/wiring/AppDlgMsgBoxScreen.h"
#include "main/wiring/AppStationSettings.h"

class CZentavialApp;

// The bars' services over the application object and its IO-server client;
// each looks the application's part up when called, so it may be made before
// app is. app must outlive it, and it the frame. GUI thread.
class AppBarServices : public IAcknowledgeAll,
                       public IServerState,
                       public IBarDisplay,
                       public IBarActivity,
                       public IAlarmPopupHost,
                       public IStationInformation,
                       public IEasDisplay,
                       public IListFonts {
public:
    explicit AppBarServices(CZentavialApp& app);
    AppBarServices(const AppBarServices&) = delete;
    AppBarServices& operator=(const AppBarServices&) = delete;

    // Its services, by concern; the frame's own commands and full-screen state.
    BarServices Services();

    void AcknowledgeAllOrPanel() override;
    ActiveServer ReadActiveServer() const override;
    void ClearInverseMode() override;
    bool ReadBottomButtons(std::array<BottomButtonDescription, kBottomButtonCount>& buttons) override;
    std::u16string ButtonCaption(int32_t button) const override;
    bool LoadTopButtonConfig() override;
    bool DisplayLocalTime() const override;
    std::u16string TimeStampText() override;
    uint32_t DimColor(uint32_t color) const override;
    uint32_t NotAvailableColor() const override;
    bool DimmingBeyondDefault() const override;
    void MarkUserActivity() override;
    void WakeScreenSaver() override;
    void WriteBarSettings(bool bottom, bool top) override;
    bool OtherProgramInForeground() const override;
    IAlarmPopupBox* AlarmPopupBox() override;
    std::filesystem::path LogoFolder() const override;
    std::filesystem::path ProgramFolder() const override;
    int32_t ScreenNumber() const override;
    void OpenDateTimeSettings() override;
    bool EasFunctionAvailable() const override;
    bool FetchEasGlobalData() override;
    bool EasRemainingTime(std::u16string& text) override;
    int32_t EasDeadManReset() const override;
    bool EasButtonCaption(int32_t index, std::u16string& caption, int32_t& stateByte) const override;
    // Before start-up there are none: the lines keep their own face.
    bool CreateListFont(platform::LogFont& font, int32_t size, bool bold, bool large) override;
    bool CreateDialogFont(platform::LogFont& font, int32_t pointSizeTenths, bool bold, bool italic) override;
    int32_t UseAltLanguage() const override;

private:
    CZentavialApp& _app;
    AppStationSettings _settings;
    AppChannelRecords _channels;
    AppDlgMsgBoxScreen _popupScreen;
    QtAlarmPopupBox _popupBox;
};
