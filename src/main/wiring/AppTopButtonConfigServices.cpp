/*
 * Gives the set-up of the top buttons its database access, texts, font, server lists and config
 * icon settings. Database calls go through the accessor that Access() finds, texts and icon
 * settings through the lifecycle, and the group and mimic lists through ServerLists. What a method
 * finds is not kept for the next call; when it is missing, the method returns a default or does
 * nothing. The file choosers belong to this object, so ChooseFile() looks up neither the lifecycle
 * nor the started services.
 */
#include "main/wiring/AppTopButtonConfigServices.h"

#include "MimicServer/PickActionChoosers.h"
#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/host/CZentavialAppServices.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationSettings.h"
#include "app/station/TextTable.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomBarDlg.h"
#include "main/wiring/ServerLists.h"
#include "platform/IMessageBox.h"
#include "platform/LogFont.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QFont>

#include <cstdlib>

namespace {

// Null without a lifecycle and also when the lifecycle has no accessor, so one test at the caller
// covers both.
ConfigDatabaseAccess* Access(CZentavialApp& app)
{
    ShellLifecycle* lifecycle = app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr;
}

// GetBottomBar() is called on the concrete CMainFrame, hence the cast; it gives null when the
// services hold another kind of frame.
CMainFrame* FrameOf(CZentavialApp& app)
{
    const CZentavialAppServices* started = app.Started();
    return started != nullptr ? dynamic_cast<CMainFrame*>(&started->mainFrame) : nullptr;
}

} // namespace

AppTopButtonConfigServices::AppTopButtonConfigServices(CZentavialApp& app, platform::IMessageBox& messageBox)
    : _app(app)
    , _messageBox(messageBox)
    , _choosers(std::make_unique<PickActionChoosers>())
{}

// Defined here, where PickActionChoosers is a complete type, which destroying it through a
// unique_ptr needs.
AppTopButtonConfigServices::~AppTopButtonConfigServices() = default;

std::filesystem::path AppTopButtonConfigServices::DatabasePath()
{
    ConfigDatabaseAccess* access = Access(_app);
    // The accessor's string is used as a file path here, whatever its name suggests; without an
    // accessor the path is empty.
    return access != nullptr ? std::filesystem::path(access->GetODBCConnectionString()) : std::filesystem::path();
}

int32_t AppTopButtonConfigServices::ClientId() const
{
    const ConfigDatabaseAccess* access = Access(_app);
    return access != nullptr ? access->ClientID() : 0;
}

int32_t AppTopButtonConfigServices::ScreenNumber() const
{
    const CZentavialAppServices* started = _app.Started();
    // Falls back to screen 1, unlike AppShellState::ScreenNumber(), which answers 0 when it knows
    // of no screen.
    return started != nullptr ? started->screenNumber : 1;
}

bool AppTopButtonConfigServices::UsesServerDatabase() const
{
    const ConfigDatabaseAccess* access = Access(_app);
    return access != nullptr && access->UsesServerDatabase();
}

// Without an accessor the call is dropped and not remembered for later, and UsesServerDatabase()
// answers false.
void AppTopButtonConfigServices::SetServerDatabaseUse(bool on)
{
    if (ConfigDatabaseAccess* access = Access(_app)) {
        if (on)
            access->ResumeServerDatabaseUse();
        else
            access->EndServerDatabaseUse();
    }
}

bool AppTopButtonConfigServices::AddChangeMarker()
{
    ConfigDatabaseAccess* access = Access(_app);
    return access != nullptr && access->OpenSetupChanges();
}

void AppTopButtonConfigServices::ShowException(const std::string& reason)
{
    if (ConfigDatabaseAccess* access = Access(_app))
        access->ShowException(reason);
}

std::u16string AppTopButtonConfigServices::Text(int32_t textId, std::u16string_view fallback) const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const TextTable* texts = lifecycle != nullptr ? lifecycle->Texts() : nullptr;
    std::u16string text = texts != nullptr ? texts->GetTextItem(textId, true) : std::u16string();
    // The fallback covers both a missing table and an id whose text is empty, so the result is
    // empty only if the fallback is too.
    return text.empty() ? std::u16string(fallback) : text;
}

bool AppTopButtonConfigServices::DialogFont(QFont& font) const
{
    const CZentavialAppServices* started = _app.Started();
    // False leaves font untouched. The font is set only when the services have started, the
    // alternative language is in use and it has a face name.
    if (started == nullptr || started->language.UseAltLanguage() == 0 || started->language.AltFaceName().empty())
        return false;
    // The server gives the height in points; Qt scales points to the screen.
    const platform::LogFont& log = started->language.AltLogFont();
    font = QFont(platform::ToQString(started->language.AltFaceName()));
    // The sign of the height is dropped, so -12 and 12 both give 12 points; 0 keeps QFont's
    // default size, as setPointSize() needs a size above 0.
    if (log.height != 0)
        font.setPointSize(std::abs(log.height));
    font.setBold(log.weight >= platform::kFontWeightBold);
    font.setItalic(log.italic != 0);
    return true;
}

bool AppTopButtonConfigServices::EasFunctionOn() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
    return language != nullptr && language->IsEasFunctionAvailable();
}

std::vector<ITopButtonConfigServices::ListItem> AppTopButtonConfigServices::ServerGroups()
{
    std::vector<ServerLists::Item> listed;
    std::vector<ListItem> items;
    ServerLists::Groups(_app, listed);
    for (ServerLists::Item& item : listed) {
        // Entries without a group are left out, but the others keep their numbers: with groups
        // only at 1 and 3 the list holds 1 and 3, not 1 and 2. The names can be moved, as listed
        // is thrown away on return.
        if (item.holdsGroup != 0)
            items.push_back(ListItem{item.number, std::move(item.name)});
    }
    return items;
}

std::vector<ITopButtonConfigServices::ListItem> AppTopButtonConfigServices::ServerMimics()
{
    std::vector<ServerLists::Item> listed;
    std::vector<ListItem> items;
    ServerLists::Mimics(_app, listed);
    // Every listed mimic is passed on, without the filter ServerGroups() has.
    for (ServerLists::Item& item : listed)
        items.push_back(ListItem{item.number, std::move(item.name)});
    return items;
}

void AppTopButtonConfigServices::LoadTopButtonConfig()
{
    if (ShellLifecycle* lifecycle = _app.GetLifecycle())
        lifecycle->LoadTopButtonConfig();
}

void AppTopButtonConfigServices::RefreshTopBar()
{
    const CZentavialAppServices* started = _app.Started();
    if (started != nullptr)
        started->mainFrame.RefreshBarsAndView();
}

std::string AppTopButtonConfigServices::Application() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->Settings().cfgIconApp : std::string();
}

std::string AppTopButtonConfigServices::Title() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->Settings().cfgIconTitle : std::string();
}

std::string AppTopButtonConfigServices::Icon() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr ? lifecycle->Settings().cfgIconIcon : std::string();
}

void AppTopButtonConfigServices::WriteSetting(std::string_view key, const std::string& value)
{
    if (ShellLifecycle* lifecycle = _app.GetLifecycle())
        lifecycle->WriteConfigIconSetting(key, value);
}

void AppTopButtonConfigServices::ReloadBottomBarIcons()
{
    // Needs the services started, a CMainFrame and a bottom bar in it; if one is missing, nothing
    // is reloaded.
    if (CMainFrame* frame = FrameOf(_app)) {
        if (CBottomBarDlg* bar = frame->GetBottomBar())
            bar->ReloadButtonIcons();
    }
}

bool AppTopButtonConfigServices::ChooseFile(QWidget* parent, const std::u16string& filter, std::u16string& chosen)
{
    return _choosers->ChooseFile(parent, std::u16string(), filter, chosen);
}
