/*
 * Supplies the bars' service interfaces to tests, either with fixed do-nothing answers or with
 * answers a test plugs in. Services() on both classes packs references to the object itself, so
 * later changes to its fields reach whoever holds the set. The overriding class tries a test's
 * callable first, where there is one, and then the base set, which does nothing until SetBase is
 * called. Commands and full-screen state go one step further: the base's own, then the adapter
 * built by FollowFrame, then nothing. Either object must stay at one address and outlive the
 * services it handed out.
 */
#pragma once

#include "frame/MainFrameBarServices.h"
#include "frame/bars/BarServices.h"
#include "frame/bars/IAcknowledgeAll.h"
#include "frame/bars/IAlarmPopupHost.h"
#include "frame/bars/IBarActivity.h"
#include "frame/bars/IBarCommands.h"
#include "frame/bars/IBarDisplay.h"
#include "frame/bars/IEasDisplay.h"
#include "frame/bars/IFullScreenBars.h"
#include "frame/bars/IServerState.h"
#include "frame/bars/IStationInformation.h"
#include "frame/services/IChannelAcknowledger.h"
#include "frame/services/IChannelRecordSource.h"
#include "frame/services/IStationSettingsSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CMainFrame;
class IShellState;

namespace FrameFakes {

// The bars' services of an application that has none to give: nothing is
// read, nothing is done; only the station settings are what a test sets.
class NoBarServices final : public IStationSettingsSource,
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
    // Commands and full-screen state left to the frame.
    BarServices Services()
    {
        // The two null pointers matter to BarServicesOverride as well: with this set as its base,
        // FrameCommands and FrameFullScreen take null to mean that the base has none and go on to
        // the frame. Putting this object there would end the search at its empty answers.
        return BarServices{.settings = *this,
                           .channels = *this,
                           .acknowledge = *this,
                           .acknowledgeAll = *this,
                           .server = *this,
                           .display = *this,
                           .activity = *this,
                           .popup = *this,
                           .station = *this,
                           .eas = *this,
                           .fullScreen = nullptr,
                           .commands = nullptr};
    }

    const StationSettings* Settings() const override { return settings; }
    BlockRead ReadConfigurations(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>&) override
    {
        // Refused gets the number of channels asked for: three ids give Refused(3), an empty list
        // Refused(0). The record vector is not touched, so it keeps whatever the caller had in it.
        return BlockRead::Refused(static_cast<int32_t>(channels.size()));
    }
    BlockRead ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>&) override
    {
        return BlockRead::Refused(static_cast<int32_t>(channels.size()));
    }
    bool CanAcknowledge() const override { return false; }
    bool AcknowledgeChannels(const std::vector<int32_t>&, const std::vector<uint16_t>&) override { return false; }
    void AcknowledgeAllOrPanel() override {}
    ActiveServer ReadActiveServer() const override { return {}; }
    void ClearInverseMode() override {}
    bool ReadBottomButtons(std::array<BottomButtonDescription, kBottomButtonCount>&) override { return false; }
    std::u16string ButtonCaption(int32_t) const override { return {}; }
    // Reports success although nothing is loaded, unlike the other bool reads of this class.
    bool LoadTopButtonConfig() override { return true; }
    bool DisplayLocalTime() const override { return false; }
    std::u16string TimeStampText() override { return {}; }
    uint32_t DimColor(uint32_t color) const override { return color; }
    uint32_t NotAvailableColor() const override { return 0x808080; }
    bool DimmingBeyondDefault() const override { return false; }
    void MarkUserActivity() override {}
    void WakeScreenSaver() override {}
    void WriteBarSettings(bool, bool) override {}
    bool OtherProgramInForeground() const override { return false; }
    IAlarmPopupBox* AlarmPopupBox() override { return nullptr; }
    std::filesystem::path LogoFolder() const override { return {}; }
    std::filesystem::path ProgramFolder() const override { return {}; }
    int32_t ScreenNumber() const override { return 1; }
    void OpenDateTimeSettings() override {}
    bool EasFunctionAvailable() const override { return false; }
    bool FetchEasGlobalData() override { return false; }
    // This read and EasButtonCaption return false without writing their output parameters, so a
    // caller has to check the result before using them.
    bool EasRemainingTime(std::u16string&) override { return false; }
    int32_t EasDeadManReset() const override { return 0; }
    bool EasButtonCaption(int32_t, std::u16string&, int32_t&) const override { return false; }
    bool PageFullScreen() const override { return false; }
    std::pair<bool, bool> FullScreenBars() const override { return {}; }
    std::u16string Text(int32_t) const override { return {}; }
    void RunCommand(int32_t) override {}
    // EasPageShown, OnActiveServerChanged and OlderPageLockState, which BarServicesOverride
    // overrides, are left here to the bodies the interface provides; were they pure, this class
    // could not be instantiated.
    void ShowSystemInformation() override {}

    // Not owned, so the settings must live as long as anyone may ask for them. Settings() reads
    // the pointer on each call, which lets a test set or swap it after the services were handed
    // out.
    const StationSettings* settings = nullptr;
};

// The bars' services with a test's own answers: each call a test sets is
// answered here, the others go on to the base services (the application's,
// or none). The frame is given these at construction; a test may set its
// answers and base later.
class BarServicesOverride final : public IStationSettingsSource,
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
    // The services the calls a test leaves go on to.
    void SetBase(BarServices base) { _base.emplace(base); }

    // frameParts: the commands and full-screen state come here too, and what
    // a test leaves of them goes to the frame given by FollowFrame.
    BarServices Services(bool frameParts = false)
    {
        // Callables and base are looked up when a call comes in, not captured here. Without
        // frameParts the last two pointers are null, so pageFullScreen, fullScreenBars, runCommand
        // and olderPageLockState are not reached through this set, whatever a test assigns to
        // them.
        return BarServices{.settings = *this,
                           .channels = *this,
                           .acknowledge = *this,
                           .acknowledgeAll = *this,
                           .server = *this,
                           .display = *this,
                           .activity = *this,
                           .popup = *this,
                           .station = *this,
                           .eas = *this,
                           .fullScreen = frameParts ? this : nullptr,
                           .commands = frameParts ? this : nullptr};
    }

    // The frame's own commands and full-screen state, for Services(true).
    void FollowFrame(CMainFrame& frame, const IShellState& shell)
    {
        // The adapter takes the frame, yet the frame takes these services at construction. Hence
        // the order: Services(true), construct the frame, then FollowFrame. Calls that arrive
        // before the last step end at _none unless a callable or the base answers them. A second
        // call replaces the adapter.
        _frame = std::make_unique<MainFrameBarServices>(frame, shell, *this);
    }

    // An empty std::function tests as false, and that is the switch: assigned, the test answers;
    // empty, the call goes on. A callable replaces the base's answer altogether, so one that only
    // wants to watch has to call the base itself.
    std::function<bool()> canAcknowledge;
    std::function<ActiveServer()> activeServer;
    std::function<bool(std::array<BottomButtonDescription, kBottomButtonCount>&)> readBottomButtons;
    std::function<uint32_t(uint32_t)> dimColor;
    std::function<bool()> dimmingBeyondDefault;
    std::function<uint32_t()> notAvailableColor;
    std::function<void()> markUserActivity;
    std::function<void()> wakeScreenSaver;
    std::function<bool()> otherProgramInForeground;
    // Not owned, and null means not set. A test cannot use it to say that there is no box; for
    // that the base has to answer null, as NoBarServices does.
    IAlarmPopupBox* alarmPopupBox = nullptr;
    std::function<std::filesystem::path()> logoFolder;
    std::function<void()> openDateTimeSettings;
    std::function<bool()> loadTopButtonConfig;
    std::function<bool()> pageFullScreen;
    std::function<std::pair<bool, bool>()> fullScreenBars;
    std::function<void(int32_t)> runCommand;
    std::function<int32_t()> olderPageLockState;

    // There is no callable for the settings. A test gives them through the base, for instance by
    // setting the pointer of a NoBarServices and passing its Services() to SetBase.
    const StationSettings* Settings() const override { return Base().settings.Settings(); }
    BlockRead ReadConfigurations(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records) override
    {
        return Base().channels.ReadConfigurations(channels, records);
    }
    BlockRead ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records) override
    {
        return Base().channels.ReadValues(channels, records);
    }
    bool CanAcknowledge() const override
    {
        return canAcknowledge ? canAcknowledge() : Base().acknowledge.CanAcknowledge();
    }
    bool AcknowledgeChannels(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks) override
    {
        // canAcknowledge does not cover this call: a test that answers true there still gets the
        // base's result here, which is false as long as no base is set.
        return Base().acknowledge.AcknowledgeChannels(channels, masks);
    }
    void AcknowledgeAllOrPanel() override { Base().acknowledgeAll.AcknowledgeAllOrPanel(); }
    ActiveServer ReadActiveServer() const override
    {
        return activeServer ? activeServer() : Base().server.ReadActiveServer();
    }
    void ClearInverseMode() override { Base().server.ClearInverseMode(); }
    bool ReadBottomButtons(std::array<BottomButtonDescription, kBottomButtonCount>& buttons) override
    {
        return readBottomButtons ? readBottomButtons(buttons) : Base().server.ReadBottomButtons(buttons);
    }
    std::u16string ButtonCaption(int32_t button) const override { return Base().display.ButtonCaption(button); }
    bool LoadTopButtonConfig() override
    {
        return loadTopButtonConfig ? loadTopButtonConfig() : Base().display.LoadTopButtonConfig();
    }
    bool DisplayLocalTime() const override { return Base().display.DisplayLocalTime(); }
    std::u16string TimeStampText() override { return Base().display.TimeStampText(); }
    uint32_t DimColor(uint32_t color) const override
    {
        return dimColor ? dimColor(color) : Base().display.DimColor(color);
    }
    uint32_t NotAvailableColor() const override
    {
        return notAvailableColor ? notAvailableColor() : Base().display.NotAvailableColor();
    }
    bool DimmingBeyondDefault() const override
    {
        return dimmingBeyondDefault ? dimmingBeyondDefault() : Base().display.DimmingBeyondDefault();
    }
    void MarkUserActivity() override { markUserActivity ? markUserActivity() : Base().activity.MarkUserActivity(); }
    void WakeScreenSaver() override { wakeScreenSaver ? wakeScreenSaver() : Base().activity.WakeScreenSaver(); }
    void WriteBarSettings(bool bottom, bool top) override { Base().activity.WriteBarSettings(bottom, top); }
    bool OtherProgramInForeground() const override
    {
        return otherProgramInForeground ? otherProgramInForeground() : Base().popup.OtherProgramInForeground();
    }
    IAlarmPopupBox* AlarmPopupBox() override
    {
        return alarmPopupBox != nullptr ? alarmPopupBox : Base().popup.AlarmPopupBox();
    }
    std::filesystem::path LogoFolder() const override
    {
        return logoFolder ? logoFolder() : Base().station.LogoFolder();
    }
    std::filesystem::path ProgramFolder() const override { return Base().station.ProgramFolder(); }
    int32_t ScreenNumber() const override { return Base().station.ScreenNumber(); }
    void OpenDateTimeSettings() override
    {
        openDateTimeSettings ? openDateTimeSettings() : Base().station.OpenDateTimeSettings();
    }
    bool EasFunctionAvailable() const override { return Base().eas.EasFunctionAvailable(); }
    bool FetchEasGlobalData() override { return Base().eas.FetchEasGlobalData(); }
    bool EasRemainingTime(std::u16string& text) override { return Base().eas.EasRemainingTime(text); }
    int32_t EasDeadManReset() const override { return Base().eas.EasDeadManReset(); }
    bool EasButtonCaption(int32_t index, std::u16string& caption, int32_t& stateByte) const override
    {
        return Base().eas.EasButtonCaption(index, caption, stateByte);
    }
    bool PageFullScreen() const override
    {
        return pageFullScreen ? pageFullScreen() : FrameFullScreen().PageFullScreen();
    }
    std::pair<bool, bool> FullScreenBars() const override
    {
        return fullScreenBars ? fullScreenBars() : FrameFullScreen().FullScreenBars();
    }
    std::u16string Text(int32_t textId) const override { return FrameCommands().Text(textId); }
    void RunCommand(int32_t commandId) override
    {
        // With runCommand empty, no commands in the base and a followed frame, command 5 goes
        // through FrameCommands to the frame's adapter. With runCommand set, the adapter does not
        // get the command.
        runCommand ? runCommand(commandId) : FrameCommands().RunCommand(commandId);
    }
    void ShowSystemInformation() override { FrameCommands().ShowSystemInformation(); }
    bool EasPageShown() const override { return FrameCommands().EasPageShown(); }
    void OnActiveServerChanged() override { FrameCommands().OnActiveServerChanged(); }
    int32_t OlderPageLockState() const override
    {
        return olderPageLockState ? olderPageLockState() : FrameCommands().OlderPageLockState();
    }

private:
    // Evaluated on every call, so SetBase takes effect at once, even for services already handed
    // out. The base must not be this object's own Services(): a forwarded call would come straight
    // back here and recurse without end.
    const BarServices& Base() const { return _base.has_value() ? *_base : _noneServices; }
    // The base's own, else the frame's, else none while the frame is built.
    IBarCommands& FrameCommands() const
    {
        if (Base().commands != nullptr)
            return *Base().commands;
        // The cast gives both operands a common type, the interface; the adapter and NoBarServices
        // are separate classes.
        return _frame != nullptr ? static_cast<IBarCommands&>(*_frame) : _none;
    }
    IFullScreenBars& FrameFullScreen() const
    {
        if (Base().fullScreen != nullptr)
            return *Base().fullScreen;
        return _frame != nullptr ? static_cast<IFullScreenBars&>(*_frame) : _none;
    }

    // Mutable because the const lookups above return it as a non-const interface reference. It has
    // to be declared before _noneServices, whose initializer takes references to it. Those
    // references stay with this address, so the whole object must not be moved.
    mutable NoBarServices _none;
    BarServices _noneServices = _none.Services();
    // The set holds references, which assignment cannot rebind, so SetBase uses emplace to drop
    // the old set and construct the new one.
    std::optional<BarServices> _base;
    std::unique_ptr<MainFrameBarServices> _frame;
};

} // namespace FrameFakes
