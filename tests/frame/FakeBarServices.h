#pragma once

#include "frame/BarServiceRelay.h"
#include "frame/BarServices.h"

#include <functional>
#include <utility>

namespace FrameFakes {

// The bars' services with a test's own answers: each call a test sets is
// answered here, the others go on to the base services (the application's,
// or none). Services() points only the concerns a test changed here.
class BarServicesOverride final : public IChannelAcknowledger,
                                  public IServerState,
                                  public IBarDisplay,
                                  public IBarActivity,
                                  public IAlarmPopupHost,
                                  public IStationInformation,
                                  public IFullScreenBars,
                                  public IBarCommands {
public:
    // The services the calls a test leaves go on to.
    void SetBase(BarServices base)
    {
        _base = base;
        _relay.Set(std::move(base));
    }

    BarServices Services()
    {
        BarServices services = _base;
        if (canAcknowledge)
            services.acknowledge = this;
        if (activeServer || readBottomButtons)
            services.server = this;
        if (dimColor || dimmingBeyondDefault)
            services.display = this;
        if (markUserActivity || wakeScreenSaver)
            services.activity = this;
        if (otherProgramInForeground || alarmPopupBox != nullptr)
            services.popup = this;
        if (logoFolder || openDateTimeSettings)
            services.station = this;
        if (pageFullScreen || fullScreenBars)
            services.fullScreen = this;
        if (runCommand)
            services.commands = this;
        return services;
    }

    std::function<bool()> canAcknowledge;
    std::function<ActiveServer()> activeServer;
    std::function<bool(std::array<BottomButtonDescription, kBottomButtonCount>&)> readBottomButtons;
    std::function<uint32_t(uint32_t)> dimColor;
    std::function<bool()> dimmingBeyondDefault;
    std::function<void()> markUserActivity;
    std::function<void()> wakeScreenSaver;
    std::function<bool()> otherProgramInForeground;
    IAlarmPopupBox* alarmPopupBox = nullptr;
    std::function<std::filesystem::path()> logoFolder;
    std::function<void()> openDateTimeSettings;
    std::function<bool()> pageFullScreen;
    std::function<std::pair<bool, bool>()> fullScreenBars;
    std::function<void(int32_t)> runCommand;

    bool CanAcknowledge() const override { return canAcknowledge ? canAcknowledge() : _relay.CanAcknowledge(); }
    bool AcknowledgeChannels(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks) override
    {
        return _relay.AcknowledgeChannels(channels, masks);
    }
    ActiveServer ReadActiveServer() const override
    {
        return activeServer ? activeServer() : _relay.ReadActiveServer();
    }
    void ClearInverseMode() override { _relay.ClearInverseMode(); }
    bool ReadBottomButtons(std::array<BottomButtonDescription, kBottomButtonCount>& buttons) override
    {
        return readBottomButtons ? readBottomButtons(buttons) : _relay.ReadBottomButtons(buttons);
    }
    std::u16string ButtonCaption(int32_t button) const override { return _relay.ButtonCaption(button); }
    bool DisplayLocalTime() const override { return _relay.DisplayLocalTime(); }
    uint32_t DimColor(uint32_t color) const override { return dimColor ? dimColor(color) : _relay.DimColor(color); }
    bool DimmingBeyondDefault() const override
    {
        return dimmingBeyondDefault ? dimmingBeyondDefault() : _relay.DimmingBeyondDefault();
    }
    void MarkUserActivity() override { markUserActivity ? markUserActivity() : _relay.MarkUserActivity(); }
    void WakeScreenSaver() override { wakeScreenSaver ? wakeScreenSaver() : _relay.WakeScreenSaver(); }
    void WriteBarSettings(bool bottom, bool top) override { _relay.WriteBarSettings(bottom, top); }
    bool OtherProgramInForeground() const override
    {
        return otherProgramInForeground ? otherProgramInForeground() : _relay.OtherProgramInForeground();
    }
    IAlarmPopupBox* AlarmPopupBox() override
    {
        return alarmPopupBox != nullptr ? alarmPopupBox : _relay.AlarmPopupBox();
    }
    std::filesystem::path LogoFolder() const override { return logoFolder ? logoFolder() : _relay.LogoFolder(); }
    std::filesystem::path ProgramFolder() const override { return _relay.ProgramFolder(); }
    int32_t ScreenNumber() const override { return _relay.ScreenNumber(); }
    void OpenDateTimeSettings() override
    {
        openDateTimeSettings ? openDateTimeSettings() : _relay.OpenDateTimeSettings();
    }
    SystemInformation ReadSystemInformation() const override { return _relay.ReadSystemInformation(); }
    bool PageFullScreen() const override { return pageFullScreen ? pageFullScreen() : _relay.PageFullScreen(); }
    std::pair<bool, bool> FullScreenBars() const override
    {
        return fullScreenBars ? fullScreenBars() : _relay.FullScreenBars();
    }
    std::u16string Text(int32_t textId) const override { return _relay.Text(textId); }
    void RunCommand(int32_t commandId) override { runCommand ? runCommand(commandId) : _relay.RunCommand(commandId); }
    void ShowSystemInformation() override { _relay.ShowSystemInformation(); }

private:
    BarServices _base;
    BarServiceRelay _relay;
};

} // namespace FrameFakes
