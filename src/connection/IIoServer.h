#pragma once

#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"
#include "connection/ServerRecords.h"
#include "connection/TextRecords.h"
#include "connection/TimeRecords.h"
#include "connection/VariableRecords.h"

#include <cstdint>

// The IO server's interface: one method per position of the method table,
// positions 3 to 96 in order (IUnknown's three come first on the original
// wire), declared from IoMethods.def, where the signatures are. Every method
// returns the server's 32-bit status, 0 for success. A pointer names a block
// of the table's fixed size (arrays: the count the table names); texts are
// UTF-16 blocks of the given length in units.
class IIoServer {
public:
    virtual ~IIoServer() = default;

#define IO_METHOD(position, label, operation, call, timeout, parameters, ...) virtual int32_t operation parameters = 0;
#define IO_RESERVED(position, operation) virtual int32_t operation() = 0;
#include "connection/IoMethods.def"
};
