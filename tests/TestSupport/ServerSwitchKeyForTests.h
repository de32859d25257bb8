#pragma once

#include "connection/ServerSwitchKey.h"

// A test choosing a server by hand stands in for the station's switch.
struct ServerSwitchKeyForTests {
    static const ServerSwitchKey& Key()
    {
        static const ServerSwitchKey key;
        return key;
    }
};
