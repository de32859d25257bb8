/*
 * Turns the station INI's server settings into three slots and writes back what it converts or
 * what the operator enters. ReadSlots prefers the current entries and falls back to the older
 * keys, which FromEntry copies into the current form; RemoveLegacyKeys then deletes the older
 * keys, but only after checking that the copy is in the file. Read failures travel up as
 * Unreadable, so a caller can tell a setting that is absent from one that could not be read. The
 * link's TLS settings are read separately and touch no slot.
 */
#include "app/servers/ServerList.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace {

constexpr std::array<std::string_view, 6> kLegacyServerKeys
    = {"MAINSERVER", "MAINSERVERNAME", "MAINSERVERPORTNR", "BACKUPSERVER", "BACKUPSERVERNAME", "BACKUPSERVERPORTNR"};
// Indexed by slot, in the order main, back-up, local; the third also names the entry ReadSlots
// falls back on for the local slot's name.
constexpr std::array<std::string_view, ServerList::kSlotCount> kDialogEntries
    = {"MAINSERVER", "BACKUPSERVER", "CLIENT01"};

// The entry name depends on the login mode, so reading and legacy removal must be given the same
// independentServers value, or the removal checks another entry than the one converted.
std::string_view MainEntry(bool independentServers) { return independentServers ? "SERVER1" : "MAINSERVER"; }

std::string_view BackupEntry(bool independentServers) { return independentServers ? "SERVER2" : "BACKUPSERVER"; }

} // namespace

ServerList::Slot ServerList::MakeSlot(const std::string& name, const std::string& addressText)
{
    Slot slot;
    // Set even when the address text does not parse, so such a slot counts in IsAnySet and does
    // not look like a missing one.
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

IniValue<ServerList::Slot> ServerList::FromEntry(StationIni& ini, std::string_view entry,
                                                 std::string_view legacyAddressKey, std::string_view legacyNameKey)
{
    Slot slot;
    StationIni::ServerEntry read;
    std::string address;
    // Both forms are read before either is used: an unreadable older key makes the slot unreadable
    // even if the entry itself holds an address.
    if (!ini.ReadServerEntry(entry).Into(read)
        || !ini.GetProfileString(kSection, legacyAddressKey, "", false).Into(address))
        return IniValue<Slot>::Unreadable();
    // The current entry wins; the older keys matter only while it has no address.
    if (StationIni::IsAddressSet(read.address))
        return IniValue<Slot>(MakeSlot(read.name, read.address));
    if (!StationIni::IsAddressSet(address)) {
        // Not set, yet named: the connection dialog shows the name.
        slot.name = read.name;
        return IniValue<Slot>(slot);
    }
    std::string name;
    if (!ini.GetProfileString(kSection, legacyNameKey, "", false).Into(name))
        return IniValue<Slot>::Unreadable();
    // The slot takes the parsed host and port, but the entry written below gets the original text,
    // because slot.address no longer contains a port given as "a.b.c.d:port".
    slot = MakeSlot(name, address);
    // Under the entry the next start reads, or the server is lost once the
    // older key goes.
    ini.WriteServerEntry(entry, slot.name, address);
    return IniValue<Slot>(slot);
}

IniValue<ServerList::Slots> ServerList::ReadSlots(StationIni& ini, bool independentServers)
{
    // Holds the writes for the whole read, since FromEntry may convert two entries on the way.
    const IniFile::Batch batch = ini.HoldWrites();
    Slots slots;
    if (!FromEntry(ini, MainEntry(independentServers), "MAINSERVER", "MAINSERVERNAME").Into(slots[0])
        || !FromEntry(ini, BackupEntry(independentServers), "BACKUPSERVER", "BACKUPSERVERNAME").Into(slots[1]))
        return IniValue<Slots>::Unreadable();
    // The third server has no older key to convert. With independent logins it is the SERVER3
    // entry, otherwise the client entry found in the INI.
    if (independentServers) {
        StationIni::ServerEntry third;
        if (!ini.ReadServerEntry("SERVER3").Into(third))
            return IniValue<Slots>::Unreadable();
        if (StationIni::IsAddressSet(third.address))
            slots[2] = MakeSlot(third.name, third.address);
        else
            slots[2].name = third.name;
    } else {
        StationIni::ClientEntry client;
        if (!ini.FindClientEntry().Into(client))
            return IniValue<Slots>::Unreadable();
        StationIni::ServerEntry dialogEntry;
        // Without a client entry the slot stays unset and only borrows the dialog entry's name, so
        // the connection dialog has something to show.
        if (client.found)
            slots[2] = MakeSlot(client.name, client.address);
        else if (ini.ReadServerEntry(kDialogEntries[2]).Into(dialogEntry))
            slots[2].name = dialogEntry.name;
        else
            return IniValue<Slots>::Unreadable();
    }
    return IniValue<Slots>(slots);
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
    // Only the names are filled in; the addresses start out empty and have to come from the
    // dialog.
    for (std::size_t i = 0; i < kSlotCount; ++i)
        entries[i].name = slots[i].name;
    if (!dialog || !dialog(entries))
        return false;
    const IniFile::Batch batch = ini.HoldWrites();
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        // An address left unset changes neither the slot nor the INI.
        if (!StationIni::IsAddressSet(entries[i].address))
            continue;
        slots[i] = MakeSlot(entries[i].name, entries[i].address);
        ini.WriteServerEntry(kDialogEntries[i], entries[i].name, entries[i].address);
    }
    // True says that the dialog was confirmed, not that a slot is now set: all three addresses may
    // have been left unset.
    return true;
}

bool ServerList::RemoveLegacyKeys(StationIni& ini, bool independentServers)
{
    std::string mainServer;
    // A missing, empty or unreadable MAINSERVER ends it here, so after a successful removal later
    // calls do nothing.
    if (!ini.GetProfileString(kSection, "MAINSERVER", "", false).Into(mainServer) || mainServer.empty())
        return false;
    // An older address goes only once the file holds it in the entry
    // start-up reads: a conversion that could not be written is done again
    // at the next start.
    const std::array<std::pair<std::string_view, std::string_view>, 2> converted
        = {{{"MAINSERVER", MainEntry(independentServers)}, {"BACKUPSERVER", BackupEntry(independentServers)}}};
    // Checks both servers before deleting anything. With independent logins, for example, an
    // address in MAINSERVER needs one in SERVER1_IP; if that is not set, all the older keys stay.
    for (const auto& [legacyKey, entry] : converted) {
        const IniValue<std::string> older = ini.GetProfileString(kSection, legacyKey, "", false);
        const IniValue<std::string> stored = ini.GetProfileString(kSection, std::string(entry) + "_IP", "", false);
        if (!older.Read() || !stored.Read())
            return false;
        if (StationIni::IsAddressSet(*older) && !StationIni::IsAddressSet(*stored))
            return false;
    }
    const IniFile::Batch batch = ini.HoldWrites();
    for (std::string_view key : kLegacyServerKeys)
        ini.DeleteProfileKey(kSection, key);
    ini.DeleteProfileKey("Settings", "PROCESSORCORENR");
    return true;
}

IniValue<IoLinkTls> ServerList::ReadLinkTls(StationIni& ini, std::string& error)
{
    error.clear();
    const IniValue<std::string> on = ini.GetProfileString(kSection, "TLS", "", false);
    const IniValue<std::string> ca = ini.GetProfileString(kSection, "TLSCAFILE", "", false);
    const IniValue<std::string> cert = ini.GetProfileString(kSection, "TLSCERTFILE", "", false);
    const IniValue<std::string> key = ini.GetProfileString(kSection, "TLSKEYFILE", "", false);
    // All four are checked before any is interpreted, so an unreadable file name cannot pass for
    // an absent one.
    if (!on.Read() || !ca.Read() || !cert.Read() || !key.Read())
        return IniValue<IoLinkTls>::Unreadable();
    // Only 0 and 1 are understood: "yes" read as a number would be off, and
    // every link would run in plaintext while TLS was meant.
    if (!on->empty() && *on != "0" && *on != "1") {
        error = "TLS=" + *on + " is neither 0 (off) nor 1 (on)";
        return IniValue<IoLinkTls>(IoLinkTls::Refused());
    }
    // Reached with TLS absent, empty or 0. The answer is a valid plaintext setting even when error
    // is filled: the text is then a warning, not a refusal. TLS=0 with a CA and a key file named
    // lists "TLSCAFILE, TLSKEYFILE".
    if (*on != "1") {
        std::string named;
        for (const auto& [name, value] : {std::pair{"TLSCAFILE", &ca}, {"TLSCERTFILE", &cert}, {"TLSKEYFILE", &key}}) {
            if (!(*value)->empty())
                named += named.empty() ? name : std::string(", ") + name;
        }
        if (!named.empty())
            error = "TLS is off while " + named + " is named: the IO link runs in plaintext";
        return IniValue<IoLinkTls>(IoLinkTls{});
    }
    std::optional<IoLinkTls> tls = IoLinkTls::Read(*ca, *cert, *key, error);
    if (tls && tls->caPem.empty())
        error = "TLS is on without TLSCAFILE";
    // Any error text refuses the link, even if the files gave a value, so TLS that was asked for
    // never falls back to plaintext.
    if (!tls || !error.empty())
        return IniValue<IoLinkTls>(IoLinkTls::Refused());
    return IniValue<IoLinkTls>(*tls);
}
