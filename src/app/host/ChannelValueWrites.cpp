/*
 * Writes channel values by reading the channel's record, changing its value and sending the record
 * back. The plain setters and the change modes meet in WriteRecord, while WriteAtSlot does the
 * same steps against one given server. A lock is an ordinary value write followed by an update of
 * the caller's table. Releases build on SetChannelValue and then also visit servers the normal
 * write no longer reaches, so the caller must keep the PressServer answer from the time of the
 * press.
 */
#include "app/host/ChannelValueWrites.h"

#include "connection/CServerConnection.h"
#include "connection/ChannelRecordWrites.h"
#include "connection/ChannelRecords.h"
#include "connection/ServerSelector.h"

namespace {

constexpr double kPercent = 100.0;
constexpr int32_t kConfigurationInFirstLanguage = 0;

} // namespace

HRESULT ChannelValueWrites::Write(int32_t channelNumber, double value)
{
    if (_services.connection == nullptr)
        return E_FAIL;
    _CHANUPDATERECORD record{};
    if (!_services.connection->UpdateChannelData(channelNumber, record))
        return E_FAIL;
    return WriteRecord(channelNumber, record, value);
}

// Expects a record just read from the channel, because everything in it besides the new value is
// sent back too; the connection must not be null.
HRESULT ChannelValueWrites::WriteRecord(int32_t channelNumber, _CHANUPDATERECORD& record, double value)
{
    ChannelRecordWrites::SetValue(record, value);
    return _services.connection->SetChannelData(channelNumber, record) ? S_OK : E_FAIL;
}

HRESULT ChannelValueWrites::SetChannelValueDouble(int32_t channelNumber, double value)
{
    return Write(channelNumber, value);
}

HRESULT ChannelValueWrites::SetChannelValue(int32_t channelNumber, float value)
{
    const double widened = static_cast<double>(value);
    const HRESULT hr = Write(channelNumber, widened);
    // The collector hears of a value only after the write succeeded, so it does not show one that
    // was refused.
    if (hr == S_OK && _services.writtenValue)
        _services.writtenValue(channelNumber, widened);
    return hr;
}

// Computes the new value from the record just read and writes that same record back. An unknown
// mode writes the amount itself.
HRESULT ChannelValueWrites::ChangeChannelValue(int32_t mode, int32_t channelNumber, float amount)
{
    if (_services.connection == nullptr)
        return E_FAIL;
    _CHANUPDATERECORD record{};
    if (!_services.connection->UpdateChannelData(channelNumber, record))
        return E_FAIL;
    const double current = record.value;
    const double a = static_cast<double>(amount);
    double value = a;
    switch (mode) {
    case kModeAdd:
        value = current + a;
        break;
    case kModeSubtract:
        value = current - a;
        break;
    case kModeAddPercent:
    case kModeSubtractPercent: {
        _CHANTEXTRECORD configuration{};
        // If the channel's range cannot be read, the current value is written back unchanged.
        value = current;
        if (_services.connection->GetChannelData(kConfigurationInFirstLanguage, channelNumber, configuration)) {
            // The percentage is of the channel's range, not of its current value: with a range of
            // 0 to 200, an amount of 10 gives a step of 20, so 50 becomes 70 or 30.
            const double step = a * (configuration.rangeHigh - configuration.rangeLow) / kPercent;
            value = mode == kModeAddPercent ? current + step : current - step;
        }
        break;
    }
    case kModeToggle:
        // Any value other than zero counts as on, so 5 toggles to 0 and not to 1.
        value = current != 0.0 ? 0.0 : 1.0;
        break;
    case kModeApplicationNumber:
        value = static_cast<double>(_services.applicationNumber);
        break;
    default:
        break;
    }
    return WriteRecord(channelNumber, record, value);
}

HRESULT ChannelValueWrites::SetChannelLock(int32_t channelNumber, int32_t seconds, LockedChannelMap& lockedChannels)
{
    const HRESULT hr = SetChannelValue(channelNumber, static_cast<float>(seconds));
    if (hr != S_OK)
        return hr;
    // Negative seconds are written but leave the table as it is.
    if (seconds > 0)
        lockedChannels.emplace(channelNumber, seconds);
    else if (seconds == 0)
        lockedChannels.erase(channelNumber);
    return S_OK;
}

int32_t ChannelValueWrites::PressServer() const
{
    return _services.connection != nullptr ? _services.connection->WritingSlot() : 0;
}

// Reads the record from the same slot it writes to, so one server's record is not carried to
// another. The caller has checked the connection.
HRESULT ChannelValueWrites::WriteAtSlot(int32_t slotNumber, int32_t channelNumber, double value)
{
    _CHANUPDATERECORD record{};
    if (!_services.connection->UpdateChannelData(channelNumber, record, slotNumber))
        return E_FAIL;
    ChannelRecordWrites::SetValue(record, value);
    return _services.connection->SetChannelDataAtSlot(slotNumber, channelNumber, record) ? S_OK : E_FAIL;
}

HRESULT ChannelValueWrites::WriteRelease(int32_t pressServer, int32_t channelNumber, float value)
{
    HRESULT hr = SetChannelValue(channelNumber, value);
    if (_services.connection == nullptr)
        return hr;
    // Outside the preferred-server mode the write reached every server a
    // press could have.
    const int32_t now = _services.connection->WritingSlot();
    // Zero means the write above went to every server; an equal slot means it went to the one that
    // took the press. Neither needs a further write.
    if (now == 0 || pressServer == now)
        return hr;
    for (int32_t slot = CServerConnection::kMainSlot; slot <= CServerConnection::kLocalSlot; ++slot) {
        if (slot == now)
            continue;
        // A known press server is tried even if it is not connected, so that its failure reaches
        // the caller.
        if (pressServer != 0 && slot != pressServer)
            continue;
        // A press written to every server: it cannot be told whether one
        // without a connection took it.
        if (pressServer == 0
            && (slot == CServerConnection::kLocalSlot
                || !_services.connection->IsSlotSelected(slot, kSelectAny, ServerTestKind::Usable)))
            continue;
        // One failure marks the whole release as failed, but the loop goes on so the remaining
        // servers still get the value.
        if (WriteAtSlot(slot, channelNumber, static_cast<double>(value)) != S_OK)
            hr = E_FAIL;
    }
    return hr;
}

HRESULT ChannelValueWrites::ReleaseChannelLock(int32_t pressServer, int32_t channelNumber,
                                               LockedChannelMap& lockedChannels)
{
    const HRESULT hr = WriteRelease(pressServer, channelNumber, 0.0F);
    // The entry stays until the release has fully succeeded, so the station keeps its lock and the
    // release can be tried again.
    if (hr == S_OK)
        lockedChannels.erase(channelNumber);
    return hr;
}
