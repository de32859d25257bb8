/*
 * Supplies the page display with file names from the server connection, with station settings and
 * with texts. Services bundles this object with the frame's own parts, and the display then calls
 * back through the interfaces. Settings are read at each call, with built-in defaults when there
 * are none. The connection and the language likewise have a second source for the time before the
 * lifecycle exists.
 */
#include "main/wiring/AppPageDisplayServices.h"

#include "platform/Utf.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationSettings.h"
#include "app/station/TextTable.h"
#include "connection/CServerConnection.h"
#include "connection/ServerSelector.h"
#include "frame/windows/CMultiLingText.h"

#include <array>
#include <string_view>

namespace {

// Settings returns a reference to this object, so it has to outlive every call; hence a constant
// at namespace scope and not a local.
const StationSettings kDefaultSettings{};

} // namespace

AppPageDisplayServices::AppPageDisplayServices(CZentavialApp& app, platform::IMessageBox& messageBox)
    : _app(app)
    , _settings(app)
    , _warnings(&messageBox, "CMainFrame::OnDisplayMimic")
{}

// This object fills the files, settings and texts fields; frame and texts are passed as pointers,
// the other parts directly.
PageDisplayServices AppPageDisplayServices::Services(IPageCyclePositions& cycle, IPageOpener& opener,
                                                     IPageDisplayFrame& frame)
{
    return PageDisplayServices{.files = *this,
                               .settings = *this,
                               .cycle = cycle,
                               .opener = opener,
                               .warnings = _warnings,
                               .frame = &frame,
                               .texts = this};
}

// Lets the getters below read a field without a null check of their own.
const StationSettings& AppPageDisplayServices::Settings() const
{
    const StationSettings* settings = _settings.Settings();
    return settings != nullptr ? *settings : kDefaultSettings;
}

CServerConnection* AppPageDisplayServices::Connection() const
{
    // Once a lifecycle exists its answer is final, even when null; the started services count only
    // before that.
    if (const ShellLifecycle* lifecycle = _app.GetLifecycle())
        return lifecycle->Connection();
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? &started->connection : nullptr;
}

// The language comes from the caller's flag, not from UseAltLanguage. With no connection, fileName
// and kind stay untouched and the no-server status is returned.
int32_t AppPageDisplayServices::GetFileName(bool useAltLanguage, int32_t page, std::u16string& fileName, int32_t& kind)
{
    CServerConnection* connection = Connection();
    if (connection == nullptr)
        return PageDisplay::kStatusNoServer;
    // Zero-filled, so the text below is empty if the call writes nothing.
    std::array<char16_t, PageDisplay::kMaxFileNameLength> buffer{};
    const int32_t status = connection->GetMimicFilename(useAltLanguage ? 1 : 0, page, buffer.data(), kind);
    const std::u16string_view text(buffer.data(), buffer.size());
    // Cuts at the first NUL: "ab" followed by zeros gives two characters. With no NUL in the
    // buffer, find returns npos and substr takes the whole buffer, so the read stays within its
    // bounds. The name is assigned whatever the status says.
    fileName.assign(text.substr(0, text.find(u'\0')));
    return status;
}

bool AppPageDisplayServices::HasActiveServer() const
{
    CServerConnection* connection = Connection();
    return connection != nullptr && connection->HasActiveServer(kSelectActive);
}

std::u16string AppPageDisplayServices::TextItem(int32_t textId) const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // A null text table is passed on, leaving GetText to deal with it.
    return CMultiLingText::GetText(lifecycle != nullptr ? lifecycle->Texts() : nullptr, UseAltLanguage() ? 1 : 0,
                                   textId);
}

// The language in use, which the server's job message may also switch.
bool AppPageDisplayServices::UseAltLanguage() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
    // The live language settings win; the station setting is consulted only while they are
    // missing.
    return language != nullptr ? language->UseAltLanguage() != 0 : Settings().useAltLanguage != 0;
}

int32_t AppPageDisplayServices::StartItem() const { return Settings().startItem; }

std::string AppPageDisplayServices::StartPage() const { return Settings().startPage; }

std::u16string AppPageDisplayServices::EasFileName() const { return platform::ToUtf16(Settings().easMimicFileName); }

AlarmPageSettings AppPageDisplayServices::AlarmPages() const
{
    // One reference serves all four fields, so they come from the same settings; each integer
    // becomes true when nonzero.
    const StationSettings& settings = Settings();
    return AlarmPageSettings{settings.enableAlarmPage != 0, settings.enableAlarmPageSort != 0,
                             settings.defaultAlarmPage != 0, settings.defaultAlarmPageSort != 0};
}

bool AppPageDisplayServices::EasFunctionAvailable() const { return _app.IsEasFunctionAvailable(); }
