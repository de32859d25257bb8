#pragma once

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"

#include <cstdint>
#include <functional>
#include <utility>

class CServerConnection;

// Channel value writes of the host: the channel's current record is read,
// given the new value and its digital state, and written back to every
// usable server. GUI thread.
class ChannelValueWrites {
public:
    static constexpr int32_t kModeAdd = 1;
    static constexpr int32_t kModeSubtract = 2;
    static constexpr int32_t kModeAddPercent = 3;
    static constexpr int32_t kModeSubtractPercent = 4;
    static constexpr int32_t kModeToggle = 5;
    static constexpr int32_t kModeApplicationNumber = 6;

    using LockedChannelMap = Drawing::IEditorZentavialApplication::LockedChannelMap;

    // connection may be null: every write then fails. writtenValue is the
    // channel collector's value update (none without a collector).
    struct Services {
        CServerConnection* connection = nullptr;
        int32_t applicationNumber = 0;
        std::function<void(int32_t channelNumber, double value)> writtenValue;
    };

    explicit ChannelValueWrites(Services services)
        : _services(std::move(services))
    {}

    HRESULT SetChannelValueDouble(int32_t channelNumber, double value);
    // Also hands the written value to the channel collector.
    HRESULT SetChannelValue(int32_t channelNumber, float value);
    HRESULT ChangeChannelValue(int32_t mode, int32_t channelNumber, float amount);
    // Writes the seconds like SetChannelValue; a successful write enters the
    // channel into the table (seconds > 0, an entry already there stays) or
    // removes it (0).
    HRESULT SetChannelLock(int32_t channelNumber, int32_t seconds, LockedChannelMap& lockedChannels);
    // The server a write reaches now (CServerConnection::WritingSlot), to be
    // handed back with the release of the press it writes; 0 without a
    // connection.
    int32_t PressServer() const;
    // A release (a pulse's second value) of a press written when
    // PressServer answered pressServer: written as SetChannelValue writes,
    // and also to the server that took the press where a server switch has
    // since moved the writes away from it (a press written to every server,
    // to each one connected). S_OK only when each took it: the press's
    // server without a connection takes nothing and the release waits for it.
    HRESULT WriteRelease(int32_t pressServer, int32_t channelNumber, float value);
    // The same for a lock's 0, which then ends the station's lock of the channel.
    HRESULT ReleaseChannelLock(int32_t pressServer, int32_t channelNumber, LockedChannelMap& lockedChannels);

private:
    HRESULT Write(int32_t channelNumber, double value);
    HRESULT WriteRecord(int32_t channelNumber, _CHANUPDATERECORD& record, double value);
    HRESULT WriteAtSlot(int32_t slotNumber, int32_t channelNumber, double value);

    Services _services;
};
