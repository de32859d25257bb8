/*
 * Stands in for twelve service interfaces at once, one for each service pointer in BarServices. A
 * bar keeps its interface reference or pointer for good, while Set exchanges the whole bundle
 * behind it. The overrides look their pointer up again on each call and keep nothing of earlier
 * answers, so the change takes effect with the next call.
 */
#pragma once

#include "frame/BarServices.h"
#include "frame/IAcknowledgeAll.h"
#include "frame/IAlarmPopupHost.h"
#include "frame/IBarActivity.h"
#include "frame/IBarCommands.h"
#include "frame/IBarDisplay.h"
#include "frame/IChannelAcknowledger.h"
#include "frame/IChannelRecordSource.h"
#include "frame/IEasDisplay.h"
#include "frame/IFullScreenBars.h"
#include "frame/IServerState.h"
#include "frame/IStationInformation.h"
#include "frame/IStationSettingsSource.h"

// The frame builds its bars before the application's services reach it, so
// the bars hold this one: it passes each call on to the services set last,
// and until they are set reads nothing and does nothing. The frame owns it.
// GUI thread.
class BarServiceRelay final : public IStationSettingsSource,
                              public IChannelRecordSource,
                              public IChannelAcknowledger,
                              public IAcknowledgeAll,
                              public IServerState,
                              public IBarDisplay,
                              public IBarActivity,
                              public IAlarmPopupHost,
                              public IStationInformation,
                              public IEasDisplay,
                              public IFullScreenBars,
                              public IBarCommands {
public:
    // Replaces the bundle as a whole: a pointer left null in the new one switches that service off
    // even if it was set before. The raw pointers are assigned before owner, which is declared
    // last, so the old services are let go after nothing here points to them. Pointers got earlier
    // through Settings() or AlarmPopupBox() must not be kept across this call. The relay must not
    // be put into its own bundle, since its calls would then recurse without end.
    void Set(BarServices services) { _services = std::move(services); }

    const StationSettings* Settings() const override;
    bool ReadConfigurations(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records) override;
    bool ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records) override;
    bool CanAcknowledge() const override;
    bool AcknowledgeChannels(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks) override;
    void AcknowledgeAllOrPanel() override;
    ActiveServer ReadActiveServer() const override;
    void ClearInverseMode() override;
    bool ReadBottomButtons(std::array<BottomButtonDescription, kBottomButtonCount>& buttons) override;
    std::u16string ButtonCaption(int32_t button) const override;
    bool DisplayLocalTime() const override;
    uint32_t DimColor(uint32_t color) const override;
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
    SystemInformation ReadSystemInformation() const override;
    bool EasFunctionAvailable() const override;
    bool FetchEasGlobalData() override;
    bool EasRemainingTime(std::u16string& text) override;
    int32_t EasDeadManReset() const override;
    bool EasButtonCaption(int32_t index, std::u16string& caption, int32_t& stateByte) const override;
    bool PageFullScreen() const override;
    std::pair<bool, bool> FullScreenBars() const override;
    std::u16string Text(int32_t textId) const override;
    void RunCommand(int32_t commandId) override;
    void ShowSystemInformation() override;

private:
    // Starts with null pointers, which is the state the bars meet before the first Set.
    BarServices _services;
};
