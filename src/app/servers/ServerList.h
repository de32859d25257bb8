#pragma once

#include "app/station/StationIni.h"
#include "connection/IoLinkTls.h"
#include "connection/IoServerAddress.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The station's three IO servers (main, back-up, local) as the station INI
// names them in section ServerConnection: each slot from its entry, an
// older single-key form converted to the entry on the way, the connect
// dialog when none is set, and the removal of the older keys. GUI thread.
class ServerList {
public:
    static constexpr std::string_view kSection = "ServerConnection";
    static constexpr std::size_t kSlotCount = 3;

    struct Slot {
        bool set = false;
        // Also the name of an entry whose address is not set, for the
        // connection dialog.
        std::string name;
        // The IPv4 address; a setting "a.b.c.d:port" gives the port.
        std::string address;
        uint16_t port = IoServerAddress::kDefaultPort;
    };
    using Slots = std::array<Slot, kSlotCount>;
    using Entries = std::array<StationIni::ServerEntry, kSlotCount>;
    // Shows the three names; on OK answers true with three addresses
    // ("a.b.c.d" or "none") and three names.
    using ConnectDialog = std::function<bool(Entries& entries)>;

    // independentServers: INDEPENDENT_SERVERS_LOGIN. Unreadable when an
    // entry could not be read: no slot stands for a server not read.
    static IniValue<Slots> ReadSlots(StationIni& ini, bool independentServers);
    static bool IsAnySet(const Slots& slots);
    // When no slot is set: asks the dialog and writes the confirmed
    // addresses as the entries MAINSERVER, BACKUPSERVER and CLIENT01.
    // False when the dialog was not confirmed (or there is none).
    static bool AskForServers(StationIni& ini, Slots& slots, const ConnectDialog& dialog);
    // Deletes the older keys once MAINSERVER still holds a value and the
    // file holds every older address in the entry start-up reads; true when
    // it did.
    static bool RemoveLegacyKeys(StationIni& ini, bool independentServers);

    // TLS on the IO link: TLS=1 with TLSCAFILE (the CA the servers'
    // certificates must chain to) and, for servers that ask for one, the
    // station's TLSCERTFILE and TLSKEYFILE; absent or 0: plaintext (error
    // names a TLS file left unused); another value than 0 and 1 refuses
    // every link, and error says why. Nothing is written back. On with files that cannot be read, the answer stays
    // on without a CA, so no server is connected, and error says why.
    // Unreadable while the station INI cannot be read: nobody knows then
    // whether TLS is asked for (LinkTlsSetting refuses the link).
    static IniValue<IoLinkTls> ReadLinkTls(StationIni& ini, std::string& error);

    // A set slot from a setting's name and address text.
    static Slot MakeSlot(const std::string& name, const std::string& addressText);

private:
    static IniValue<Slot> FromEntry(StationIni& ini, std::string_view entry, std::string_view legacyAddressKey,
                                    std::string_view legacyNameKey);
};
