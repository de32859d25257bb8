#pragma once

#include "frame/bars/IBarCommands.h"
#include "frame/bars/IChannelLineFormat.h"
#include "frame/bars/IFullScreenBars.h"

#include <ctime>

class CMainFrame;
class IBarDisplay;
class IShellState;

// What the bars (and the alarm line's channel lines, which the text pages
// copy) ask of the main frame itself. The frame owns it. GUI thread.
class MainFrameBarServices : public IBarCommands, public IFullScreenBars, public IChannelLineFormat {
public:
    // shell: the bars of full-screen pages as the operator left them;
    // display: local time or GMT. Both outlive the services.
    MainFrameBarServices(CMainFrame& frame, const IShellState& shell, const IBarDisplay& display);

    std::u16string Text(int32_t textId) const override;
    void RunCommand(int32_t commandId) override;
    void ShowSystemInformation() override;
    bool EasPageShown() const override;
    void OnActiveServerChanged() override;
    int32_t OlderPageLockState() const override;
    bool PageFullScreen() const override;
    std::pair<bool, bool> FullScreenBars() const override;
    bool FlashOn() const override;
    // In the status bar's date format.
    std::u16string DateText(uint64_t ms) const override;
    // With tenths of a second.
    std::u16string TimeText(uint64_t ms) const override;

private:
    std::tm TimeParts(uint64_t ms) const;

    CMainFrame& _frame;
    const IShellState& _shell;
    const IBarDisplay& _display;
};
