#pragma once

#include <cstdint>

struct OperatorLogEntry;

// Where the login session's operator-log records go: the IO servers' operator
// log, stamped with this station's client id. GUI thread.
class IOperatorLogSender {
public:
    virtual ~IOperatorLogSender() = default;
    // The station's client id for the record; 0 before start-up has read it.
    virtual int32_t ClientId() = 0;
    // To the first usable server; a failed call is not reported and the
    // entry is lost.
    virtual void Send(const OperatorLogEntry& entry) = 0;
};
