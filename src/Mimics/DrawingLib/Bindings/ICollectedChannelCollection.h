#pragma once

#include <cstdint>

// Records of the IO server's interface; the host's side knows their layout.
struct _CHANUPDATERECORD;
struct _CHANTEXTRECORD;
struct _CHANNELRDTEXT;

namespace Drawing {

// The channel collector's records as its bindings read them during a write
// pass. GUI thread only, and only while the collector hands a pass to its
// bindings; a record pointer lives until the pass ends. A channel without an
// entry (never collected, or an invalid number) gives null.
class ICollectedChannelCollection {
public:
    virtual const _CHANUPDATERECORD* GetUpdateRecord(int32_t channel) const = 0;
    virtual const _CHANTEXTRECORD* GetTextRecord(int32_t channel) const = 0;
    // Asking for a remote-data text keeps those texts collected.
    virtual const _CHANNELRDTEXT* GetRDText(int32_t channel) const = 0;

protected:
    ~ICollectedChannelCollection() = default;
};

} // namespace Drawing
