/*
 * Supplies the log file windows with folders, server data, language and screen format, and bundles
 * these with helpers for settings, texts, printing and warnings. Services hands out one bundle in
 * which this object fills four of the eight places and its members the others, so it has to live
 * as long as the bundle is used. The started services are looked up at each call, and fixed
 * defaults or a false result stand in until they exist.
 */
#include "main/wiring/AppLogFileServices.h"

#include "platform/Utf.h"

#include "SystemUtilities/PathMapping.h"
#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/AppFolders.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kDefaultLogPixels = 96;

} // namespace

AppLogFileServices::AppLogFileServices(CZentavialApp& app, platform::IMessageBox* messageBox)
    : _app(app)
    , _settings(app)
    , _texts(app)
    , _printing(app)
    , _warnings(messageBox, "CLogFileView", "CDialogSelectLogFile")
{}

LogFileServices AppLogFileServices::Services()
{
    return LogFileServices{.settings = _settings,
                           .folders = *this,
                           .server = *this,
                           .texts = _texts,
                           .language = *this,
                           .screen = *this,
                           .printing = _printing,
                           .warnings = _warnings};
}

bool AppLogFileServices::ServerGroupLogFolder(std::filesystem::path& folder) const
{
    const CZentavialAppServices* started = _app.Started();
    std::u16string text;
    // Asks for the log path of group 0. An empty path counts as a failure like a failed call, and
    // folder is then left untouched.
    if (started == nullptr || !started->serverCalls.GetGroupLogPathRemote(0, text) || text.empty())
        return false;
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // The share root can be set through the lifecycle; the built-in default applies only without
    // one.
    const std::filesystem::path shareRoot
        = lifecycle != nullptr ? lifecycle->ShareRoot() : std::filesystem::path(PathMapping::kDefaultShareRoot);
    // The server's path is first mapped to a native one below the share root, then looked up
    // without regard to case, because a case-sensitive file system would otherwise miss a folder
    // spelt differently.
    folder = PathMapping::FindCaseInsensitive(PathMapping::ToNative(platform::ToUtf8(text), shareRoot));
    return true;
}

std::filesystem::path AppLogFileServices::LocalGroupLogFolder() const
{
    const AppFolders* folders = _app.Folders();
    return folders != nullptr ? folders->GroupLog() : std::filesystem::path();
}

bool AppLogFileServices::EnumGroups(int32_t useAltLanguage, std::vector<GroupListEntry>& groups)
{
    const CZentavialAppServices* started = _app.Started();
    // The connection fills a plain array, so the full capacity is laid out before the call.
    groups.assign(kGroupListCapacity, GroupListEntry{});
    int32_t count = 0;
    if (started == nullptr || !started->connection.EnumGroups(1, useAltLanguage, groups.data(), count)) {
        // Drops the blank entries again, so a failed call leaves an empty list and not a row of
        // nameless groups.
        groups.clear();
        return false;
    }
    // Cuts the list to the entries received. The clamp keeps a negative or oversized count from
    // giving a wrong length.
    groups.resize(static_cast<std::size_t>(std::clamp(count, 0, kGroupListCapacity)));
    return true;
}

bool AppLogFileServices::FillSummaryRecords(int32_t useAltLanguage, const SummaryTextLines& lines,
                                            EventRecords& records)
{
    const CZentavialAppServices* started = _app.Started();
    // The connection writes straight into the caller's records; without started services they stay
    // as they were.
    return started != nullptr && started->connection.FillSummaryRecords(useAltLanguage, lines, records.data());
}

int32_t AppLogFileServices::UseAltLanguage() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? started->language.UseAltLanguage() : 0;
}

std::u16string AppLogFileServices::AltFontFace() const
{
    const CZentavialAppServices* started = _app.Started();
    // An empty name means that no alternative font face is known.
    return started != nullptr ? started->language.AltFaceName() : std::u16string();
}

int32_t AppLogFileServices::LogPixels() const
{
    const CZentavialAppServices* started = _app.Started();
    // Before start-up the default of 96 pixels per inch keeps size calculations away from zero.
    return started != nullptr ? started->printTexts.LogPixels() : kDefaultLogPixels;
}

std::u16string AppLogFileServices::DecimalSeparator() const
{
    const CZentavialAppServices* started = _app.Started();
    // The fallback comes from freshly made settings, so the default separator is defined in one
    // place, StationSettings.
    return started != nullptr ? started->settings.decimalSeparator : StationSettings().decimalSeparator;
}
