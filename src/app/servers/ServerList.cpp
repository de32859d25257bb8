#include "app/servers/ServerList.h"

#include <cstdio>

namespace {

constexpr std::array<std::string_view, 6> kLegacyServerKeys
    = {"MAINSERVER", "MAINSERVERNAME", "MAINSERVERPORTNR", "BACKUPSERVER", "BACKUPSERVERNAME", "BACKUPSERVERPORTNR"};
constexpr std::array<std::string_view, ServerList::kSlotCount> kDialogEntries
    = {"MAINSERVER", "BACKUPSERVER", "CLIENT01"};

} // namespace

ServerList::Slot ServerList::MakeSlot(const std::string& name, const std::string& addressText)
{
    Slot slot;
    slot.set = true;
    slot.name = name;
    // A text that does not parse stays whole: it is no IPv4 address, so the
    // slot's server is never started.
    const std::optional<IoServerAddress> parsed = IoServerAddress::Parse(addressText);
    slot.address = parsed ? parsed->host : addressText;
    if (parsed)
        slot.port = parsed->port;
    return slot;
}

ServerList::Slot ServerList::FromEntry(StationIni& ini, std::string_view entry, std::string_view legacyAddressKey,
                                       std::string_view legacyNameKey, std::string_view legacyEntry)
{
    Slot slot;
    const StationIni::ServerEntry read = ini.ReadServerEntry(entry);
    if (StationIni::IsAddressSet(read.address))
        return MakeSlot(read.name, read.address);
    const std::string address = ini.GetProfileString(kSection, legacyAddressKey, "", false);
    if (!StationIni::IsAddressSet(address)) {
        // Not set, yet named: the connection dialog shows the name.
        slot.name = read.name;
        return slot;
    }
    slot = MakeSlot(ini.GetProfileString(kSection, legacyNameKey, "", false), address);
    ini.WriteServerEntry(legacyEntry, slot.name, address);
    return slot;
}

ServerList::Slots ServerList::ReadSlots(StationIni& ini, bool independentServers)
{
    const IniFile::Batch batch = ini.HoldWrites();
    Slots slots;
    slots[0]
        = FromEntry(ini, independentServers ? "SERVER1" : "MAINSERVER", "MAINSERVER", "MAINSERVERNAME", "MAINSERVER");
    slots[1] = FromEntry(ini, independentServers ? "SERVER2" : "BACKUPSERVER", "BACKUPSERVER", "BACKUPSERVERNAME",
                         "BACKUPSERVER");
    if (independentServers) {
        const StationIni::ServerEntry third = ini.ReadServerEntry("SERVER3");
        if (StationIni::IsAddressSet(third.address))
            slots[2] = MakeSlot(third.name, third.address);
        else
            slots[2].name = third.name;
    } else {
        const StationIni::ClientEntry client = ini.FindClientEntry();
        if (client.found)
            slots[2] = MakeSlot(client.name, client.address);
        else
            slots[2].name = ini.ReadServerEntry(kDialogEntries[2]).name;
    }
    return slots;
}

bool ServerList::IsAnySet(const Slots& slots)
{
    for (const Slot& slot : slots) {
        if (slot.set)
            return true;
    }
    return false;
}

bool ServerList::AskForServers(StationIni& ini, Slots& slots, const ConnectDialog& dialog)
{
    Entries entries;
    for (std::size_t i = 0; i < kSlotCount; ++i)
        entries[i].name = slots[i].name;
    if (!dialog || !dialog(entries))
        return false;
    const IniFile::Batch batch = ini.HoldWrites();
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        if (!StationIni::IsAddressSet(entries[i].address))
            continue;
        slots[i] = MakeSlot(entries[i].name, entries[i].address);
        ini.WriteServerEntry(kDialogEntries[i], entries[i].name, entries[i].address);
    }
    return true;
}

bool ServerList::RemoveLegacyKeys(StationIni& ini)
{
    if (ini.GetProfileString(kSection, "MAINSERVER", "", false).empty())
        return false;
    const IniFile::Batch batch = ini.HoldWrites();
    for (std::string_view key : kLegacyServerKeys)
        ini.DeleteProfileKey(kSection, key);
    ini.DeleteProfileKey("Settings", "PROCESSORCORENR");
    return true;
}
