#pragma once

#include "connection/ChannelRecords.h"

#include <cstdint>
#include <memory>
#include <string>

// One channel of an older page: its value and configuration records as the
// view last read them, the alarm state derived from them and the zone value
// of the module-data read. The view keeps these sorted by channel number.
// GUI thread.
class CMimicChannel {
public:
    static constexpr int32_t kColorCodeOffset = 309;
    static constexpr uint16_t kStatusSensorFailed = 0x0040;
    static constexpr uint16_t kStatusNotAvailableMask = 0x0180;

    explicit CMimicChannel(uint32_t channelNumber);
    virtual ~CMimicChannel();
    CMimicChannel(const CMimicChannel&) = delete;
    CMimicChannel& operator=(const CMimicChannel&) = delete;

    // The view's search key.
    uint32_t ChannelNumber() const { return _channelNumber; }

    // The limit-flag word as Update left it: bit 0 very low, 1 low, 2 high,
    // 3 very high.
    virtual uint16_t GetLimitFlags() const;
    virtual int32_t GetZoneValue() const { return _zoneValue; }
    virtual std::u16string GetDescription() const;
    virtual std::u16string GetSpecialText() const;
    virtual uint16_t GetStatus() const { return _value->status; }
    virtual double GetValue() const { return _value->value; }
    virtual double GetSecondLimit() const { return _value->limit2; }
    virtual double GetFirstLimit() const { return _value->limit1; }
    virtual int32_t GetLimitType() const { return _config->limitType; }
    // 0 normal, 1 very low, 2 low, 3 high, 4 very high.
    virtual int32_t GetAlarmState() const { return _alarmState; }
    virtual double GetRangeHigh() const { return _config->rangeHigh; }
    virtual double GetRangeLow() const { return _config->rangeLow; }
    virtual uint32_t GetColor() const;
    virtual bool IsAvailable() const { return (_value->status & kStatusNotAvailableMask) == 0; }
    virtual uint8_t GetSensorFailFlag() const { return _config->sensorFailIndication; }
    // 0 or 0x40, not 1.
    virtual uint16_t IsSensorFailed() const { return _value->status & kStatusSensorFailed; }
    virtual uint8_t HasSpecialValue() const { return _config->specialValue; }
    virtual void SetZoneValue(int32_t value)
    {
        _zoneValue = value;
        _hasZoneValue = true;
    }
    virtual void SetConfiguration(const _CHANTEXTRECORD& record);
    virtual void Update(const _CHANUPDATERECORD& record);
    // Windows colour (0x00BBGGRR) of a configuration colour code; 0 for an
    // unknown code.
    static uint32_t ColorFromCode(int32_t code);

    const _CHANUPDATERECORD& ValueRecord() const { return *_value; }

    // Whether each record has come since the channel was made: until then
    // its fields are zeros that no server sent.
    bool HasValue() const { return _hasValue; }
    bool HasConfiguration() const { return _hasConfiguration; }
    bool HasZoneValue() const { return _hasZoneValue; }

private:
    // The alarm state and limit-flag word of the value record and the
    // configuration's limit type.
    void DeriveAlarmState();

    uint32_t _channelNumber;
    std::unique_ptr<_CHANUPDATERECORD> _value;
    std::unique_ptr<_CHANTEXTRECORD> _config;
    uint16_t _receivedAcknowledge = 0;
    int32_t _alarmState = 0;
    int32_t _zoneValue = 0;
    bool _hasValue = false;
    bool _hasConfiguration = false;
    bool _hasZoneValue = false;
};
