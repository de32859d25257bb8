#include "frame/MainFrameBarServices.h"

#include "frame/CMainFrame.h"
#include "frame/IShellState.h"

MainFrameBarServices::MainFrameBarServices(CMainFrame& frame, const IShellState& shell)
    : _frame(frame)
    , _shell(shell)
{
}

std::u16string MainFrameBarServices::Text(int32_t textId) const { return _frame.GetCaption(textId); }

void MainFrameBarServices::RunCommand(int32_t commandId) { _frame.OnBarCommand(commandId); }

void MainFrameBarServices::ShowSystemInformation() { _frame.OnSystemInformation(); }

bool MainFrameBarServices::PageFullScreen() const { return _frame.IsActiveViewReady(); }

std::pair<bool, bool> MainFrameBarServices::FullScreenBars() const { return _shell.FullScreenBars(); }
