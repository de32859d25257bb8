/*
 * Gives the main frame its settings, start-up and quitting state, texts and log by passing each
 * call on to the application, its lifecycle or its started services. A query made while the object
 * it needs is still null answers with a neutral value: null, false, 0 or an empty string.
 * IsQuitting() and FullScreenBars() draw on both the lifecycle and the started services. The two
 * flash calls go straight to the application, while SetMonitorRect() and SwitchScreenSaverOff() do
 * nothing until there is a lifecycle.
 */
#include "main/wiring/AppShellState.h"

#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/station/LanguageSettings.h"
#include "app/station/ScreenInstance.h"
#include "app/station/StationMachineServices.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "app/station/TextTable.h"

#include <QRect>

AppShellState::AppShellState(CZentavialApp& app)
    : _app(app)
{}

// Null until there is a lifecycle, so callers must test it; AppStationSettings falls back on the
// started services' settings in that case, this one does not.
const StationSettings* AppShellState::Settings() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr ? &lifecycle->Settings() : nullptr;
}

bool AppShellState::IsStartupComplete() const
{
    return _app.GetLifecycle() != nullptr && _app.GetLifecycle()->IsStartupComplete();
}

// Closing too once the machine's power-off the shutdown channel asked for
// was accepted; a refused one leaves the station running as it was.
bool AppShellState::IsQuitting() const
{
    if (_app.GetLifecycle() != nullptr && _app.GetLifecycle()->IsQuitting())
        return true;
    // Reached only while the lifecycle is not quitting; machineServices is a pointer of its own
    // and is tested apart from started.
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->machineServices != nullptr && started->machineServices->IsPoweringOff();
}

// The screen (1..3) a /SCREENn switch chose, 0 without one.
int32_t AppShellState::ScreenNumber() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (lifecycle == nullptr)
        return 0;
    const ScreenInstance& screen = lifecycle->Screen();
    return screen.IsScreen1() ? 1 : screen.IsScreen2() ? 2 : screen.IsScreen3() ? 3 : 0;
}

void AppShellState::SetMonitorRect(int32_t screen, const QRect& rect)
{
    // Right and bottom are built from the size, since QRect's right() is left + width - 1: a
    // screen 1920 wide at x 1920 has right() 3839, while the lifecycle gets 3840, one past the
    // last pixel.
    if (ShellLifecycle* lifecycle = _app.GetLifecycle())
        lifecycle->SetMonitorRect(screen,
                                  {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
}

std::string AppShellState::CommandLine() const
{
    return _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->CommandLine() : std::string();
}

std::pair<bool, bool> AppShellState::FullScreenBars() const
{
    const CZentavialAppServices* started = _app.Started();
    // Before the services start the plain settings stand in, where non-zero means true; afterwards
    // the station services' flags decide. The pair holds the bottom bar first and the top bar
    // second in both cases.
    if (started == nullptr) {
        const StationSettings* settings = Settings();
        if (settings == nullptr)
            return {false, false};
        return {settings->useBottomBarOnFsm != 0, settings->useTopDlgBarOnFsm != 0};
    }
    const StationServices::BarFlags flags = started->stationServices.GetBarFlags();
    return {flags.bottom, flags.top};
}

void AppShellState::RaiseFlashEvent(int32_t counter) { _app.RaiseFlashEvent(counter); }

void AppShellState::SetFlashState(int32_t state) { _app.SetFlashState(state); }

void AppShellState::SwitchScreenSaverOff()
{
    if (ShellLifecycle* lifecycle = _app.GetLifecycle())
        lifecycle->SwitchScreenSaverOff();
}

TextTable* AppShellState::Texts() const
{
    return _app.GetLifecycle() != nullptr ? _app.GetLifecycle()->Texts() : nullptr;
}

// An empty string also comes back while there is no table, so it does not prove that the id has no
// text.
std::u16string AppShellState::Text(int32_t textId) const
{
    const TextTable* texts = Texts();
    return texts != nullptr ? texts->GetTextItem(textId, true) : std::u16string();
}

int32_t AppShellState::UseAltLanguage() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
    return language != nullptr ? language->UseAltLanguage() : 0;
}

// Reads the job message's flag, a different value from UseAltLanguage(); the lifecycle and its
// language settings may each be null, and both cases give false.
bool AppShellState::AltLanguageOffered() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
    return language != nullptr && language->GetJobMessage().alternativeLanguage != 0;
}

std::u16string AppShellState::AltFontFace() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
    return language != nullptr ? language->AltFaceName() : std::u16string();
}

void AppShellState::LogInformation(const std::string& text)
{
    CQORLog::AddLog(text, CQORLog::kReportInformation, "CMainFrame");
}

void AppShellState::LogError(const std::string& text, const char* source)
{
    CQORLog::AddLog(text, CQORLog::kReportError, source);
}

void AppShellState::LogRefusedCommand(int32_t command, int32_t argument)
{
    // The timer's and the settings commands' refusals have always been
    // logged under the timer's name.
    CQORLog::AddLog("The server refused the command", CQORLog::kReportError, "CMainFrame::HandleTimerPart3", command,
                    argument);
}
