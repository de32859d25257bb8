#pragma once

// Whether this PC is the machine of the main, back-up or local IO server;
// start-up's connection sequence sets them from the configured host names.
struct ServerMachineFlags {
    bool mainServerPc = false;
    bool backupServerPc = false;
    bool localServerPc = false;
};
