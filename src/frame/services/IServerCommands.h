#pragma once

#include <cstdint>

// The active IO server's state and the commands forced on it. GUI thread.
class IServerCommands {
public:
    virtual ~IServerCommands() = default;
    virtual bool HasActiveServer() const = 0;
    // Some server, the local one included, is marked active and usable.
    virtual bool HasUsableConnection() const = 0;
    // False when the server refused the command or could not be asked.
    virtual bool ForceCommand(int32_t command, int32_t argument) = 0;
    // The server's replay flag and the logging state; false when the
    // server details cannot be read.
    virtual bool ReadLoggingState(bool& replay, bool& logging) = 0;
    virtual void ToggleInverseMode() = 0;
    // This station is a server machine.
    virtual bool IsServerMachine() const = 0;
    // The replay the /AUTOREPLAY switch asks for, once when the timers start.
    virtual void StartAutoReplay() = 0;
};
