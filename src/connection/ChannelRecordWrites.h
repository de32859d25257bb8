#pragma once

#include "connection/ChannelRecords.h"

#include <cstdint>

// What the client changes in a channel's current-value record before it
// writes the record back: every path that sets a value or a digital state
// goes through here, so the servers see one rule.
class ChannelRecordWrites {
public:
    // The value, with bit 0x0001 set when it lies strictly between 0.9999 and
    // 1.0001 and cleared otherwise (the digital state a value of one means).
    static void SetValue(_CHANUPDATERECORD& record, double value);
    static bool IsDigitalOne(double value);
    // The low four status bits become the state; the others stay.
    static void SetDigitalState(_CHANUPDATERECORD& record, uint16_t state);
    static uint16_t DigitalState(const _CHANUPDATERECORD& record);
};
