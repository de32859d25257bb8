#pragma once

#include "platform/Win32Constants.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_set>

// Records of the IO server's interface; the host's side knows their layout.
struct _CHANUPDATERECORD;
struct _CHANTEXTRECORD;
struct _CHANNELRDTEXT;

namespace Drawing {

// The host's bulk reads of channel records for the channel collector. Each
// read cuts the set into batches, makes one server call per batch (more
// where a short answer is split to find the channels the server does not
// know) and reports every channel once, on the calling thread.
// The keep-going flag belongs to the caller, who may clear it from another
// thread to stop before the next batch. A record passed to a callback lives
// only for that call; one delivered with a failure code must not be read.
// Any thread.
class IChannelReader {
public:
    using ChannelSet = std::unordered_set<int32_t>;
    using ChannelUpdateCallback = std::function<void(HRESULT, int32_t, const _CHANUPDATERECORD*)>;
    using ChannelConfigurationCallback = std::function<void(HRESULT, int32_t, const _CHANTEXTRECORD*)>;
    using ChannelTextCallback = std::function<void(HRESULT, int32_t, const _CHANNELRDTEXT*)>;

    // Current values; a channel the server did not answer gets E_FAIL and null.
    virtual void UpdateBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                        ChannelUpdateCallback callback)
        = 0;
    // Configuration records in the station's language.
    virtual void GetBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                     ChannelConfigurationCallback callback)
        = 0;
    // RD texts; every channel gets its batch's result and a record.
    virtual void GetChannelTextValue(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                     ChannelTextCallback callback)
        = 0;

protected:
    ~IChannelReader() = default;
};

} // namespace Drawing
