#pragma once

#include <cstdint>

// The channels of independent-servers mode: the switch channel that
// chooses the preferred server and the status channel that shows it. GUI
// thread; the reads and writes block until the server answers.
class IIndependentServerChannels {
public:
    virtual ~IIndependentServerChannels() = default;
    // INDEPENDENT_SERVERS_SWITCH_CHANNEL and _STATUS_CHANNEL; 0 for none.
    virtual int32_t SwitchChannel() const = 0;
    virtual int32_t StatusChannel() const = 0;
    // False when the channel cannot be read or written.
    virtual bool ReadChannelInt(int32_t channel, int32_t& value) = 0;
    virtual bool SetChannelData(int32_t channel, double value) = 0;
};
