/*
 * Answers the service console's questions from the application's lifecycle, its started services
 * or its own tables. Nothing is kept between calls, so an answer follows the program through
 * start-up and shutdown. Where the part asked for does not exist, the answer is null, false, 0 or
 * empty.
 */
#include "main/wiring/AppDebugConsoleServices.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/desktop/IMainFrame.h"
#include "app/host/CZentavialAppServices.h"
#include "app/station/AppFolders.h"
#include "app/station/ComponentVersionCheck.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"

#include <iterator>

AppDebugConsoleServices::AppDebugConsoleServices(CZentavialApp& app)
    : _app(app)
{}

CServerConnection* AppDebugConsoleServices::Connection()
{
    // Once there is a lifecycle its connection is the answer, even if that is null. The started
    // services are asked only when there is no lifecycle.
    if (const ShellLifecycle* lifecycle = _app.GetLifecycle())
        return lifecycle->Connection();
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? &started->connection : nullptr;
}

bool AppDebugConsoleServices::IsServerConfigured(int32_t slot) const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // Slots count from 1 while the list counts from 0. With two slots, 1 and 2 read entries 0 and
    // 1, and 0 or 3 gives false.
    if (lifecycle == nullptr || slot < 1 || slot > static_cast<int32_t>(lifecycle->ServerSlots().size()))
        return false;
    return lifecycle->ServerSlots()[static_cast<std::size_t>(slot - 1)].set;
}

int32_t AppDebugConsoleServices::UseAltLanguage() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
    return language != nullptr ? language->UseAltLanguage() : 0;
}

bool AppDebugConsoleServices::IsSkipChannelAllowed() const
{
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr && started->permissions.IsSkipChannelAllowed();
}

int32_t AppDebugConsoleServices::RequiredLevel(int32_t action) const
{
    const RequiredLevelTable& table = _app.GetActionLevelTable();
    // Actions count from 0, and the limit follows the size of the table itself. An action outside
    // it gives level 0, the same value a table entry may hold.
    if (action < 0 || action >= static_cast<int32_t>(std::size(table.levels)))
        return 0;
    return table.levels[action];
}

std::u16string AppDebugConsoleServices::CaptionText(int32_t textId) const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    // Captions come from the main frame, so until there is one the text is empty.
    const IMainFrame* frame = lifecycle != nullptr ? lifecycle->MainFrame() : nullptr;
    return frame != nullptr ? frame->GetCaption(textId) : std::u16string();
}

std::filesystem::path AppDebugConsoleServices::BinFolder() const
{
    const AppFolders* folders = _app.Folders();
    return folders != nullptr ? folders->Bin() : std::filesystem::path();
}

std::string AppDebugConsoleServices::ModuleName() const
{
    return std::string(ComponentVersionCheck::kOwnOriginalFileName);
}
