/*
 * Answers the bars by passing their calls to the main frame, to the shell state for the
 * full-screen bars, and to the bar display for the choice between local time and GMT. No reply is
 * cached here, so each call asks the object behind it again. DateText and TimeText both split a
 * millisecond time with TimeParts first, which keeps them in the same time zone.
 */
#include "frame/MainFrameBarServices.h"

#include "frame/CMainFrame.h"

#include "MimicServer/CMimicView.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/IBarDisplay.h"
#include "frame/services/IShellState.h"

#include <array>
#include <cstdio>
#include <string>

MainFrameBarServices::MainFrameBarServices(CMainFrame& frame, const IShellState& shell, const IBarDisplay& display)
    : _frame(frame)
    , _shell(shell)
    , _display(display)
{}

std::u16string MainFrameBarServices::Text(int32_t textId) const { return _frame.GetCaption(textId); }

void MainFrameBarServices::RunCommand(int32_t commandId) { _frame.OnBarCommand(commandId); }

void MainFrameBarServices::ShowSystemInformation() { _frame.OnSystemInformation(); }

bool MainFrameBarServices::EasPageShown() const
{
    // Without a page display the answer is false, not an error.
    const PageDisplay* display = _frame.GetPageDisplay();
    return display != nullptr && display->IsEasPageShown();
}

void MainFrameBarServices::OnActiveServerChanged() { _frame.RestartActiveOlderPage(); }

int32_t MainFrameBarServices::OlderPageLockState() const
{
    // The cast gives null when no view is active or the active one is of another class; both
    // cases, like NotAllowed, read as 0. Other states go out as their enumerator's number.
    const auto* older = dynamic_cast<const CMimicView*>(_frame.ActiveView());
    if (older == nullptr || older->GetControlState() == CMimicView::ControlState::NotAllowed)
        return 0;
    return static_cast<int32_t>(older->GetControlState());
}

bool MainFrameBarServices::PageFullScreen() const { return _frame.IsActiveViewReady(); }

std::pair<bool, bool> MainFrameBarServices::FullScreenBars() const { return _shell.FullScreenBars(); }

bool MainFrameBarServices::FlashOn() const { return _frame.FlashState() != 0; }

std::tm MainFrameBarServices::TimeParts(uint64_t ms) const
{
    // The fraction is dropped here: 1234567 ms gives 1234 seconds.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    if (_display.DisplayLocalTime())
        localtime_r(&seconds, &parts);
    else
        gmtime_r(&seconds, &parts);
    return parts;
}

std::u16string MainFrameBarServices::DateText(uint64_t ms) const
{
    const std::tm parts = TimeParts(ms);
    const std::u16string& format = _frame.GetStatusBar()->GetDateFormat();
    // strftime works on char, so the format is narrowed unit by unit, which keeps ASCII intact,
    // and the result is widened the same way.
    const std::string narrow(format.begin(), format.end());
    std::array<char, 64> text{};
    std::strftime(text.data(), text.size(), narrow.c_str(), &parts);
    return std::u16string(text.data(), text.data() + std::char_traits<char>::length(text.data()));
}

std::u16string MainFrameBarServices::TimeText(uint64_t ms) const
{
    const std::tm parts = TimeParts(ms);
    std::array<char, 32> text{};
    // Tenths are cut, not rounded: for 1234567 ms, 567 / 100 gives 5, and in GMT the text is
    // 00:20:34.5.
    std::snprintf(text.data(), text.size(), "%02d:%02d:%02d.%d", parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(ms % 1000 / 100));
    return std::u16string(text.data(), text.data() + std::char_traits<char>::length(text.data()));
}
