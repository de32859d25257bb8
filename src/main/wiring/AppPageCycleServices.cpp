/*
 * Serves the page and group choosers by implementing four of their interfaces in one object, with
 * texts and warnings as separate members. Most calls look up the lifecycle and one of its parts
 * afresh, and fall back to a refusing or empty answer when either is null. WireAppPageCycle joins
 * this object to the main frame's page cycle, and does so only once a lifecycle exists.
 */
#include "main/wiring/AppPageCycleServices.h"

#include "platform/IMessageBox.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/host/HostConfiguration.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/LanguageSettings.h"
#include "app/station/TextTable.h"
#include "frame/CMainFrame.h"
#include "main/wiring/ServerLists.h"

#include <vector>

AppPageCycleServices::AppPageCycleServices(CZentavialApp& app, platform::IMessageBox& messageBox)
    : _app(app)
    , _messageBox(messageBox)
    , _texts(app)
    , _warnings(&messageBox, "CMainFrame::OnChooseItems")
{}

// The same object fills four of the fields and its members the other two, so the result is usable
// only while this object lives.
PageChooser::Services AppPageCycleServices::ChooserServices()
{
    return PageChooser::Services{
        .access = *this, .lists = *this, .database = *this, .texts = _texts, .language = *this, .warnings = _warnings};
}

bool AppPageCycleServices::CheckConfigDatabase()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    ConfigDatabaseAccess* access = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr;
    // A missing accessor reads as a failed check.
    return access != nullptr && access->CheckConfigDatabase();
}

PasswordAnswer AppPageCycleServices::AskPassword(int32_t action)
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    IPasswordPrompt* prompt = lifecycle != nullptr ? lifecycle->PasswordPrompt() : nullptr;
    // With no prompt to ask, the answer is the one PasswordAnswer defines for the case without a
    // dialog.
    return prompt != nullptr ? prompt->Ask(action, PasswordMode::Action) : PasswordAnswer::WithoutDialog();
}

void AppPageCycleServices::ShowNotAllowed()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (TextTable* texts = lifecycle != nullptr ? lifecycle->Texts() : nullptr)
        texts->ShowTextItemMessage();
}

// Appends to items without clearing them. The list is first read into a local, so a failed read
// returns false with items unchanged.
bool AppPageCycleServices::EnumMimics(std::vector<CChooseItemDlg::Item>& items)
{
    std::vector<ServerLists::Item> listed;
    if (!ServerLists::Mimics(_app, listed))
        return false;
    // The loop variable is a non-const reference so that each name can be moved out of the local
    // list, which is not used again.
    for (ServerLists::Item& item : listed)
        items.push_back(CChooseItemDlg::Item{.number = item.number, .name = std::move(item.name)});
    return true;
}

// Works as EnumMimics does, but also carries the two flags of each group: holdsGroup becomes
// firstFlag and carried becomes secondFlag.
bool AppPageCycleServices::EnumGroups(std::vector<CChooseItemDlg::Item>& items)
{
    std::vector<ServerLists::Item> listed;
    if (!ServerLists::Groups(_app, listed))
        return false;
    for (ServerLists::Item& item : listed) {
        items.push_back(CChooseItemDlg::Item{.number = item.number,
                                             .firstFlag = item.holdsGroup,
                                             .secondFlag = item.carried,
                                             .name = std::move(item.name)});
    }
    return true;
}

// The accessor's connection string is taken as a path; without an accessor the path is empty.
std::filesystem::path AppPageCycleServices::DatabasePath() const
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    ConfigDatabaseAccess* access = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr;
    return access != nullptr ? std::filesystem::path(access->GetODBCConnectionString()) : std::filesystem::path();
}

int32_t AppPageCycleServices::ClientId() const
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    const ConfigDatabaseAccess* access = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr;
    return access != nullptr ? access->ClientID() : 0;
}

// Read from the started services, not the lifecycle; before start-up the number is 1, whereas
// ClientId falls back to 0.
int32_t AppPageCycleServices::ScreenNumber() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? started->screenNumber : 1;
}

void AppPageCycleServices::ClearPendingConfiguration()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    // Without an accessor there is no server database use to end, so the call does nothing.
    if (ConfigDatabaseAccess* access = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr)
        access->EndServerDatabaseUse();
}

bool AppPageCycleServices::UsesServerDatabase() const
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    const ConfigDatabaseAccess* access = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr;
    return access != nullptr && access->UsesServerDatabase();
}

// The marker is made by opening the accessor's setup changes; false means that failed or there was
// no accessor.
bool AppPageCycleServices::AddChangeMarker()
{
    ShellLifecycle* lifecycle = _app.GetLifecycle();
    ConfigDatabaseAccess* access = lifecycle != nullptr ? lifecycle->ConfigDatabaseAccessor() : nullptr;
    return access != nullptr && access->OpenSetupChanges();
}

bool AppPageCycleServices::AskRemove(const std::u16string& question)
{
    // Only an explicit yes allows the removal; any other result of the box counts as no.
    return _messageBox.Show(question, platform::kMbYesNo | platform::kMbIconQuestion) == platform::kIdYes;
}

bool AppPageCycleServices::ReloadGroupTables(const std::filesystem::path& database)
{
    return _app.LoadGroupConfigFrom(database);
}

// Hands on the setting's integer unchanged, not reduced to 0 or 1; 0 also stands for missing
// language settings.
int32_t AppPageCycleServices::UseAltLanguage() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
    return language != nullptr ? language->UseAltLanguage() : 0;
}

std::u16string AppPageCycleServices::AltFontFace() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
    return language != nullptr ? language->AltFaceName() : std::u16string();
}

void WireAppPageCycle(CZentavialApp& app, CMainFrame& frame, AppPageCycleServices& services)
{
    ShellLifecycle* lifecycle = app.GetLifecycle();
    // Without a lifecycle the frame is left as it was, so this has to be called after the
    // lifecycle has been set.
    if (lifecycle == nullptr)
        return;
    // This struct is local to the function, while the objects it refers to belong to services and
    // stay valid after the return.
    const PageChooser::Services chooser = services.ChooserServices();
    HostConfiguration& configuration = app.GetHostConfiguration();
    frame.SetPageCycleTables(configuration.GetPagePositions(), configuration.GetGroupPositions(), &chooser);
}
