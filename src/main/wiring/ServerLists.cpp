/*
 * Asks the server connection for its mimics or groups and turns the fixed-size records into Items.
 * Both functions take the same path: find the connection through the lifecycle, let the server
 * fill a buffer of full capacity, then append one Item per record. Nothing is appended before the
 * server has answered, which keeps the caller's list untouched on failure.
 */
#include "main/wiring/ServerLists.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/host/HostConfiguration.h"
#include "app/station/LanguageSettings.h"
#include "connection/CServerConnection.h"
#include "connection/ConfigurationRecords.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t UseAltLanguageOf(const ShellLifecycle& lifecycle)
{
    const LanguageSettings* language = lifecycle.Language();
    return language != nullptr ? language->UseAltLanguage() : 0;
}

} // namespace

namespace ServerLists {

bool Mimics(CZentavialApp& app, std::vector<Item>& items)
{
    ShellLifecycle* lifecycle = app.GetLifecycle();
    CServerConnection* connection = lifecycle != nullptr ? lifecycle->Connection() : nullptr;
    std::vector<MimicListEntry> entries(kMimicListCapacity);
    int32_t count = 0;
    // The null test must come first: a non-null connection implies a non-null lifecycle, which the
    // arguments of the call dereference.
    if (connection == nullptr || !connection->EnumMimics(UseAltLanguageOf(*lifecycle), entries.data(), count))
        return false;
    // The reported count is held to the buffer: -1 gives no items, and kMimicListCapacity + 5
    // reads just kMimicListCapacity entries.
    for (int32_t i = 0; i < std::clamp(count, 0, kMimicListCapacity); ++i) {
        const MimicListEntry& entry = entries[static_cast<std::size_t>(i)];
        // The name travels in the entry's carried bytes.
        char16_t name[sizeof entry.carried / sizeof(char16_t)] = {};
        // Copying avoids reading the bytes through a char16_t pointer.
        std::memcpy(name, entry.carried, sizeof name);
        items.push_back(Item{.number = entry.pageNumber, .name = std::u16string(platform::TextOfField(name))});
    }
    return true;
}

bool Groups(CZentavialApp& app, std::vector<Item>& items)
{
    ShellLifecycle* lifecycle = app.GetLifecycle();
    CServerConnection* connection = lifecycle != nullptr ? lifecycle->Connection() : nullptr;
    std::vector<GroupListEntry> entries(kGroupListCapacity);
    int32_t count = 0;
    if (connection == nullptr
        || !connection->EnumGroups(HostConfiguration::kLocalCopySelector, UseAltLanguageOf(*lifecycle), entries.data(),
                                   count))
        return false;
    for (int32_t i = 0; i < std::clamp(count, 0, kGroupListCapacity); ++i) {
        const GroupListEntry& entry = entries[static_cast<std::size_t>(i)];
        // Goes behind whatever the caller's list already holds.
        items.push_back(Item{.number = entry.groupNumber,
                             .holdsGroup = entry.holdsGroup,
                             .carried = entry.carried,
                             .name = std::u16string(platform::TextOfField(entry.name))});
    }
    return true;
}

} // namespace ServerLists
