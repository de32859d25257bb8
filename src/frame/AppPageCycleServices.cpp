/*
 * Equips the main frame's page cycle with the two position tables, the services for choosing pages
 * and groups, and a query for whether the program is quitting. The lifecycle is fetched once and
 * its pointer kept in the closures, so this must run after the lifecycle is created, and the
 * lifecycle must outlive their use. Without one the function returns and leaves the frame
 * untouched. Apart from the password prompt, the objects inside the lifecycle are looked up on
 * each use.
 */
#include "frame/AppPageCycleServices.h"

#include "platform/Utf.h"

#include "app/CZentavialApp.h"
#include "app/ConfigDatabaseAccess.h"
#include "app/HostConfiguration.h"
#include "app/LanguageSettings.h"
#include "app/ShellLifecycle.h"
#include "app/TextTable.h"
#include "SystemUtilities/CQORLog.h"
#include "connection/CServerConnection.h"
#include "connection/ConfigurationRecords.h"
#include "frame/CMainFrame.h"
#include "platform/IMessageBox.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

void WireAppPageCycle(CZentavialApp& app, CMainFrame& frame, platform::IMessageBox& messageBox)
{
    ShellLifecycle* lifecycle = app.GetLifecycle();
    if (lifecycle == nullptr)
        return;
    // Both list entries ask this at the time of the call, so a language switch shows in the next
    // list. Without language settings the answer is 0.
    auto useAltLanguage = [lifecycle]() -> int32_t {
        const LanguageSettings* language = lifecycle->Language();
        return language != nullptr ? language->UseAltLanguage() : 0;
    };

    PageChooser::Services chooser;
    chooser.checkConfigDatabase = [lifecycle] {
        ConfigDatabaseAccess* access = lifecycle->ConfigDatabaseAccessor();
        return access != nullptr && access->CheckConfigDatabase();
    };
    // Taken once as a pointer, unlike the entries around it: a prompt installed in the lifecycle
    // later would not reach the chooser.
    chooser.passwordPrompt = lifecycle->PasswordPrompt();
    chooser.showNotAllowed = [lifecycle] {
        if (TextTable* texts = lifecycle->Texts())
            texts->ShowTextItemMessage();
    };
    // Items are appended and never cleared here, so the caller passes an empty vector to get just
    // this list. On failure nothing is added.
    chooser.enumMimics = [lifecycle, useAltLanguage](std::vector<CChooseItemDlg::Item>& items) {
        CServerConnection* connection = lifecycle->Connection();
        // EnumMimics gets no buffer size, so the vector must have the full list capacity. The
        // clamp in the loop then bounds the reads: a negative count gives no pass, and too large a
        // count stops at the capacity.
        std::vector<MimicListEntry> entries(kMimicListCapacity);
        int32_t count = 0;
        if (connection == nullptr || !connection->EnumMimics(useAltLanguage(), entries.data(), count))
            return false;
        for (int32_t i = 0; i < std::clamp(count, 0, kMimicListCapacity); ++i) {
            const MimicListEntry& entry = entries[static_cast<std::size_t>(i)];
            // The name lies in the entry as raw storage, so its bytes are copied into a real
            // char16_t array instead of being read through a cast pointer. The array length is the
            // byte size halved: 64 bytes would give 32 units. The item then takes its own string,
            // since this array ends with the loop pass.
            char16_t name[sizeof entry.carried / sizeof(char16_t)] = {};
            std::memcpy(name, entry.carried, sizeof name);
            items.push_back(CChooseItemDlg::Item{.number = entry.pageNumber, .name = std::u16string(platform::TextOfField(name))});
        }
        return true;
    };
    chooser.enumGroups = [lifecycle, useAltLanguage](std::vector<CChooseItemDlg::Item>& items) {
        CServerConnection* connection = lifecycle->Connection();
        std::vector<GroupListEntry> entries(kGroupListCapacity);
        int32_t count = 0;
        if (connection == nullptr
            || !connection->EnumGroups(HostConfiguration::kLocalCopySelector, useAltLanguage(), entries.data(), count))
            return false;
        for (int32_t i = 0; i < std::clamp(count, 0, kGroupListCapacity); ++i) {
            const GroupListEntry& entry = entries[static_cast<std::size_t>(i)];
            // Designated initialisers must follow the order in which Item declares its members.
            // The page list sets just number and name and leaves both flags at their defaults.
            items.push_back(CChooseItemDlg::Item{.number = entry.groupNumber,
                                                 .firstFlag = entry.holdsGroup,
                                                 .secondFlag = entry.carried,
                                                 .name = std::u16string(platform::TextOfField(entry.name))});
        }
        return true;
    };
    // The string from GetODBCConnectionString is used directly as a file path; an empty path means
    // there is no database access object.
    chooser.databasePath = [lifecycle]() -> std::filesystem::path {
        ConfigDatabaseAccess* access = lifecycle->ConfigDatabaseAccessor();
        return access != nullptr ? std::filesystem::path(access->GetODBCConnectionString()) : std::filesystem::path();
    };
    chooser.clientId = [lifecycle] {
        const ConfigDatabaseAccess* access = lifecycle->ConfigDatabaseAccessor();
        return access != nullptr ? access->ClientID() : 0;
    };
    chooser.screenNumber = [&app] { return app.GetServices().screenNumber; };
    chooser.text = [lifecycle](int32_t textId) {
        const TextTable* texts = lifecycle->Texts();
        return texts != nullptr ? texts->GetTextItem(textId, true) : std::u16string();
    };
    chooser.altFontFace = [lifecycle] {
        const LanguageSettings* language = lifecycle->Language();
        return language != nullptr ? language->AltFaceName() : std::u16string();
    };
    chooser.showMessage = [&messageBox](const std::u16string& text) {
        messageBox.Show(text, platform::kMbOk | platform::kMbIconExclamation);
    };
    chooser.logError = [](const std::string& text) {
        CQORLog::AddLog(text, CQORLog::kReportError, "CMainFrame::OnChooseItems");
    };
    chooser.clearPendingConfiguration = [lifecycle] {
        if (ConfigDatabaseAccess* access = lifecycle->ConfigDatabaseAccessor())
            access->EndServerDatabaseUse();
    };
    // Loads the group configuration from the database the chooser names, where the plain reload
    // entries elsewhere call LoadGroupConfig without a path.
    chooser.reloadGroupTables = [&app](const std::filesystem::path& database) { app.LoadGroupConfigFrom(database); };

    HostConfiguration& configuration = app.GetHostConfiguration();
    // The chooser is moved away here, so its entries must all be set before this call.
    frame.SetPageCycleTables(configuration.GetPagePositions(), configuration.GetGroupPositions(), std::move(chooser),
                             [lifecycle] { return lifecycle->IsQuitting(); });
}
