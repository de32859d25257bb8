#pragma once

#include "frame/IBarCommands.h"
#include "frame/IFullScreenBars.h"

class CMainFrame;
class IShellState;

// What the bars ask of the main frame itself. The frame owns it. GUI thread.
class MainFrameBarServices : public IBarCommands, public IFullScreenBars {
public:
    // shell: the bars of full-screen pages as the operator left them; it
    // outlives the services.
    MainFrameBarServices(CMainFrame& frame, const IShellState& shell);

    std::u16string Text(int32_t textId) const override;
    void RunCommand(int32_t commandId) override;
    void ShowSystemInformation() override;
    bool PageFullScreen() const override;
    std::pair<bool, bool> FullScreenBars() const override;

private:
    CMainFrame& _frame;
    const IShellState& _shell;
};
