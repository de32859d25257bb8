#pragma once

#include "connection/ServerRecords.h"

// The active IO server's details, fetched anew at each call.
class IServerDetails {
public:
    virtual ~IServerDetails() = default;
    // False, with details unchanged or cleared, when no server answered.
    virtual bool RefreshServerDetails(IoServerDetails& details) = 0;
};
