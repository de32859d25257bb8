#pragma once

#include "connection/ServerRecords.h"
#include "ioserver-sim/SimulatedChannel.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SimulatedUser {
    std::u16string name;
    std::u16string password; // the installation's scrambled form, as the client compares it
    int32_t level = 0;
    std::vector<int32_t> roles; // answered by _AuthenticateUser, at most kUserRightsCount
    bool expired = false;       // _AuthenticateUser answers 2
    bool listed = true;         // false: accepted by _AuthenticateUser, left out of _GetPasswords
};

// Everything a channel file sets up: the server's role, the channels, the
// groups, the users and the required levels.
struct SimulatorSetup {
    int32_t serverState = 3;
    // The health record's words 8 (non-zero: not redundant) and 16 (non-zero:
    // no role switching).
    int32_t healthWord8 = 0;
    int32_t healthWord16 = 0;
    char16_t designation = u'A';
    int32_t serverNumber = 1;
    std::u16string configLastChange;
    int32_t configCounter = 0;
    std::map<int32_t, SimulatedChannelConfig> channels;
    std::map<int32_t, std::vector<int32_t>> groups;
    std::vector<SimulatedUser> users;
    RequiredLevelTable requiredLevels{};
};
