#include "app/servers/LinkTlsSetting.h"

#include <utility>

LinkTlsSetting::LinkTlsSetting(Read read, Report report)
    : _read(std::move(read))
    , _report(std::move(report))
{}

IoLinkTls LinkTlsSetting::ForLink()
{
    const std::lock_guard lock(_mutex);
    if (_held)
        return *_held;
    std::string error;
    const IniValue<IoLinkTls> read = _read(error);
    if (!read.Read()) {
        if (!_unreadableReported)
            _report("the station INI cannot be read; no IO server is connected until it can be");
        _unreadableReported = true;
        return IoLinkTls::Refused();
    }
    _held = *read;
    // An answer that is off says what it left unused; one that is on
    // without a CA refuses every link.
    if (!error.empty())
        _report(_held->enabled ? error + "; no IO server is connected" : error);
    return *_held;
}
