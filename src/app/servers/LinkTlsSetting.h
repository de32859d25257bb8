#pragma once

#include "SystemUtilities/IniValue.h"
#include "connection/IoLinkTls.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

// The IO link's TLS as the connect threads make links with it. While the
// station INI cannot be read nobody knows whether TLS is asked for: each link
// is refused, never made in plaintext, and the next one reads again, so a
// file that reads again lets the links come up. Once read, the answer holds
// for the run. Any thread.
class LinkTlsSetting {
public:
    // read: the keys as the file holds them now (ServerList::ReadLinkTls);
    // error names what makes a read answer refuse the link, or, with TLS
    // off, the TLS keys it leaves unused.
    using Read = std::function<IniValue<IoLinkTls>(std::string& error)>;
    // Told why links are refused: once while the file cannot be read, once
    // for a read answer that refuses them or names files TLS off leaves unused.
    using Report = std::function<void(const std::string& reason)>;

    LinkTlsSetting(Read read, Report report);

    // The settings the next link is made with.
    IoLinkTls ForLink();

private:
    std::mutex _mutex;
    Read _read;
    Report _report;
    std::optional<IoLinkTls> _held;
    bool _unreadableReported = false;
};
