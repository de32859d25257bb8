#pragma once

#include "connection/ChannelRecords.h"

#include <cstdint>
#include <memory>

namespace Drawing::Windows {

// What the channel collector keeps of one collected channel. A record the
// server has not sent yet is no record: the collection answers none for it,
// so no binding shows its zeros as the channel's.
struct ChannelCollectorEntry {
    // The configuration record and the RD text: large and seldom changed,
    // so kept apart from the entry, which every cycle reads for every
    // channel, and the cycle's walk over the entries stays small. Made with
    // the first of them the server sends, so that the entries made
    // together lie together.
    struct Texts {
        _CHANTEXTRECORD textRecord{};
        _CHANNELRDTEXT rdText{};
    };

    // Bindings and value histories that need the channel.
    uint32_t usageCount = 0;
    // The configuration record must be (re)fetched.
    bool wantConfiguration = true;
    // Whether the server's value record and configuration record have come.
    bool valueCame = false;
    bool configurationCame = false;
    // The server's last record, or the operator's written value over it
    // until the server's next differing record.
    _CHANUPDATERECORD updateRecord{};
    std::unique_ptr<Texts> texts;
};

} // namespace Drawing::Windows
