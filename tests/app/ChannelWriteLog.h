/*
 * Turns a simulated server's call log into the channel records, or just their values, that tests
 * compare, keeping log order.
 */
#pragma once

#include "connection/ChannelRecords.h"
#include "connection/IoMethodTable.h"
#include "ioserver-sim/IoServerSimulator.h"

#include <cstring>
#include <utility>
#include <vector>

// The records of the channel writes a simulated server received, in order.
inline std::vector<_CHANUPDATERECORD> WrittenRecords(const IoServerSimulator& server)
{
    std::vector<_CHANUPDATERECORD> records;
    for (const auto& call : server.CallLog()) {
        if (call.position != IoPosition::SetChannelData || call.request.size() < sizeof(_CHANUPDATERECORD))
            continue;
        _CHANUPDATERECORD record{};
        // The record is the last part of the request, so any bytes before it are skipped. The size
        // check above keeps this subtraction from wrapping below zero.
        std::memcpy(&record, call.request.data() + call.request.size() - sizeof(record), sizeof(record));
        records.push_back(record);
    }
    return records;
}

inline std::vector<double> WrittenValues(const IoServerSimulator& server)
{
    std::vector<double> values;
    for (const _CHANUPDATERECORD& record : WrittenRecords(server))
        values.push_back(record.value);
    return values;
}
