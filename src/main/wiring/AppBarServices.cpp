/*
 * Answers what the main frame's bars ask of the application. Services hands out this object under
 * several interfaces, with _settings and _channels for the others. Methods that need the running
 * application ask Started() or GetLifecycle() at the time of the call and keep no pointer, so they
 * follow the application as it starts and ends. Where the answer is null they return a neutral
 * value such as false, an empty text or the unchanged colour. FetchEasGlobalData stores its record
 * in started->eas, the object the other attendance and dead-man queries then ask.
 */
#include "main/wiring/AppBarServices.h"

#include "platform/Utf.h"

#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/desktop/IMainFrame.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/EasState.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/servers/ServerList.h"
#include "app/station/AppFolders.h"
#include "app/station/ColorDimming.h"
#include "app/station/LanguageSettings.h"
#include "app/station/ScreenInstance.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelLineRules.h"
#include "platform/ProgramInfo.h"

#include <QGuiApplication>

#include <cstdint>
#include <string>

namespace {

// The time-stamp text of the status bar's date and time format.
constexpr int32_t kStatusBarTimeKind = 3;

int32_t AltLanguageOf(const CZentavialApp& app)
{
    const CZentavialAppServices* started = app.Started();
    return started != nullptr ? started->language.UseAltLanguage() : 0;
}

// The lifecycle takes precedence: once there is one, its answer counts even when null, and the
// started services are not tried.
const LanguageSettings* Language(const CZentavialApp& app)
{
    if (const ShellLifecycle* lifecycle = app.GetLifecycle())
        return lifecycle->Language();
    const CZentavialAppServices* started = app.Started();
    return started != nullptr ? &started->language : nullptr;
}

const ColorDimming* Dimming(const CZentavialApp& app)
{
    const ShellLifecycle* lifecycle = app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->Dimming() : nullptr;
}

} // namespace

AppBarServices::AppBarServices(CZentavialApp& app)
    : _app(app)
    , _settings(app)
    , _channels(app)
    , _popupScreen(app)
    , _popupBox(_popupScreen)
{}

// The answer refers to this object and its members, so this object must outlive its users.
// _channels serves both the channels and the single acknowledgement. The full-screen and command
// entries stay null because nothing here provides them.
BarServices AppBarServices::Services()
{
    return BarServices{.settings = _settings,
                       .channels = _channels,
                       .acknowledge = _channels,
                       .acknowledgeAll = *this,
                       .server = *this,
                       .display = *this,
                       .activity = *this,
                       .popup = *this,
                       .station = *this,
                       .eas = *this,
                       .fullScreen = nullptr,
                       .commands = nullptr,
                       .listFonts = this};
}

void AppBarServices::AcknowledgeAllOrPanel()
{
    if (const CZentavialAppServices* started = _app.Started())
        started->acknowledge.AcknowledgeAllOrPanel();
}

IServerState::ActiveServer AppBarServices::ReadActiveServer() const
{
    ActiveServer server;
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return server;
    // These starting values also decide the answer if the call changes nothing: index 1, state 0,
    // not active, named X.
    int32_t slot = 1;
    int32_t active = 0;
    int32_t inverse = 0;
    std::u16string designation;
    int32_t number = 0;
    started->serverCalls.GetActiveServerName(slot, active, inverse, designation, &number);
    // Any state other than 0 counts as active, while the number itself is kept in state: 2 gives
    // active true and state 2.
    server.active = active != 0;
    server.index = slot;
    server.name = designation.empty() ? std::u16string(u"X") : designation;
    server.state = active;
    server.inverseMode = inverse != 0;
    return server;
}

void AppBarServices::ClearInverseMode()
{
    // The mode can only be toggled, so it is read first; toggling while it is off would switch it
    // on.
    const CZentavialAppServices* started = _app.Started();
    if (started != nullptr && started->connection.GetInverseMode())
        started->connection.ToggleInverseMode();
}

bool AppBarServices::ReadBottomButtons(std::array<BottomButtonDescription, kBottomButtonCount>& buttons)
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->connection.GetBotButtonsDesc(AltLanguageOf(_app), buttons.data());
}

std::u16string AppBarServices::ButtonCaption(int32_t button) const
{
    const Drawing::StringBuffer text = _app.GetTopButtonDescription(button);
    // The text is copied because the buffer behind the view ends with this method.
    return std::u16string(text.View());
}

bool AppBarServices::LoadTopButtonConfig()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr && lifecycle->LoadTopButtonConfig();
}

bool AppBarServices::DisplayLocalTime() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->printTexts.LocalTime();
}

std::u16string AppBarServices::TimeStampText()
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? started->printTexts.FormatDateTime(kStatusBarTimeKind, 0) : std::u16string();
}

uint32_t AppBarServices::DimColor(uint32_t color) const
{
    const ColorDimming* dimming = Dimming(_app);
    return dimming != nullptr ? dimming->DimColorRef(color) : color;
}

uint32_t AppBarServices::NotAvailableColor() const
{
    const ColorDimming* dimming = Dimming(_app);
    // Without dimming, the colour is the default a fresh ChannelStatusContext carries.
    return dimming != nullptr ? dimming->GetDimmedColorOrRaw(true) : ChannelStatusContext{}.notAvailableColor;
}

bool AppBarServices::DimmingBeyondDefault() const
{
    const ColorDimming* dimming = Dimming(_app);
    return dimming != nullptr && dimming->IsDimmingSchemeBeyondDefault();
}

void AppBarServices::MarkUserActivity()
{
    if (const CZentavialAppServices* started = _app.Started())
        started->stationServices.MarkUserActivity();
}

void AppBarServices::WakeScreenSaver() { _app.WakeScreenSaver(); }

void AppBarServices::WriteBarSettings(bool bottom, bool top)
{
    if (const CZentavialAppServices* started = _app.Started())
        started->stationServices.WriteBarSettings(bottom, top);
}

bool AppBarServices::OtherProgramInForeground() const
{
    // Hidden, inactive and suspended all count as not active, so this is also true when the
    // program has merely lost the focus.
    return QGuiApplication::applicationState() != Qt::ApplicationActive;
}

IAlarmPopupBox* AppBarServices::AlarmPopupBox() { return &_popupBox; }

std::filesystem::path AppBarServices::LogoFolder() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // The application's own folders are asked only while there is no lifecycle; a lifecycle
    // without folders gives an empty path.
    const AppFolders* folders = lifecycle != nullptr ? lifecycle->Folders() : _app.Folders();
    return folders != nullptr ? folders->Logo() : std::filesystem::path();
}

std::filesystem::path AppBarServices::ProgramFolder() const
{
    return platform::ProgramInfo::ProgramPath().parent_path();
}

int32_t AppBarServices::ScreenNumber() const
{
    const CZentavialAppServices* started = _app.Started();
    // Before the services have started, the client counts as screen 1.
    return started != nullptr ? started->screenNumber : 1;
}

void AppBarServices::OpenDateTimeSettings()
{
    // This desktop has no date and time panel of its own to open.
    CQORLog::AddLog("The date and time settings are not available on this system", CQORLog::kReportInformation,
                    "CMainFrame");
}

bool AppBarServices::EasFunctionAvailable() const { return _app.IsEasFunctionAvailable(); }

bool AppBarServices::FetchEasGlobalData()
{
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr)
        return false;
    EasGlobalRecord record{};
    const bool fetched = started->connection.GetEASGlobalData(record);
    // A failed call may have filled the record in part. It is emptied and still stored below, so
    // that the values of an earlier fetch do not stay in use.
    if (!fetched)
        record = EasGlobalRecord{};
    started->eas.SetEasGlobalData(record);
    if (fetched) {
        std::u16string text;
        int32_t warning = 0;
        // The record has to be stored before this call, which works on started->eas. Only the
        // warning is wanted here and the text is dropped; after a failed fetch the main frame is
        // not told anything.
        started->eas.FormatAttendanceCountdown(text, warning);
        started->mainFrame.FollowPatrolWarning(warning != 0);
    }
    return fetched;
}

// False means there is no countdown to show, either because services or language are missing or
// because the job message setting turns it off; text is then left as it was.
bool AppBarServices::EasRemainingTime(std::u16string& text)
{
    const LanguageSettings* language = Language(_app);
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr || language == nullptr || language->GetJobMessage().attendanceCountdownShown == 0)
        return false;
    int32_t warning = 0;
    // The warning is not passed on here, as FetchEasGlobalData already reports it to the main
    // frame.
    started->eas.FormatAttendanceCountdown(text, warning);
    return true;
}

int32_t AppBarServices::EasDeadManReset() const
{
    const CZentavialAppServices* started = _app.Started();
    if (started == nullptr || !_app.IsResetKubAllowed())
        return 0;
    // Gives 1 for the first alarm, 2 for the second and 0 for neither; the first wins if both are
    // set. When the reset is not allowed, the check above has already answered 0, even during an
    // alarm.
    return started->eas.IsFirstDeadManAlarm() ? 1 : started->eas.IsSecondDeadManAlarm() ? 2 : 0;
}

bool AppBarServices::EasButtonCaption(int32_t index, std::u16string& caption, int32_t& stateByte) const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->eas.GetCabinTextRemote(index, caption, stateByte);
}

bool AppBarServices::CreateListFont(platform::LogFont& font, int32_t size, bool bold, bool large)
{
    const CZentavialAppServices* started = _app.Started();
    // Without started services the answer is false and font is left untouched, so the caller needs
    // a font of its own to fall back on.
    return started != nullptr && started->printTexts.CreateListFont(font, size, bold, large);
}

bool AppBarServices::CreateDialogFont(platform::LogFont& font, int32_t pointSizeTenths, bool bold, bool italic)
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->printTexts.CreateDialogFont(font, pointSizeTenths, bold, italic);
}

int32_t AppBarServices::UseAltLanguage() const { return AltLanguageOf(_app); }
