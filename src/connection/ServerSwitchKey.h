#pragma once

// Only the station's server switch (ServerSelection) can make one, so a
// change of the preferred server cannot go around it: the switch lets go of
// what the operator holds on the old server first.
class ServerSwitchKey {
public:
    ServerSwitchKey(const ServerSwitchKey&) = delete;
    ServerSwitchKey& operator=(const ServerSwitchKey&) = delete;

private:
    friend class ServerSelection;
    friend struct ServerSwitchKeyForTests;
    ServerSwitchKey() = default;
};
