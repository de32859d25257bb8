#pragma once

#include <cstdint>
#include <string>

class ServerSwitchKey;

// The preferred server and what a switch between servers touches. GUI
// thread.
class IServerPreference {
public:
    virtual ~IServerPreference() = default;
    // 0 main, 1 back-up, 2 local; -1 without a server client.
    virtual int32_t PreferredServer() const = 0;
    // ServerSelection's alone (the key), after the holds ended.
    virtual void SetPreferredServer(const ServerSwitchKey& key, int32_t server) = 0;
    virtual bool HasLocalServer() const = 0;
    // The address text of a server slot (1..3).
    virtual std::u16string ServerAddress(int32_t slot) const = 0;
    virtual void ReadDeskKeyboardSection(int32_t server) = 0;
    // The Panel-PC device's horn on and its dimming raised to the EAS
    // panel's level, when both are in use.
    virtual void RaisePanelPcAlarm() = 0;
};
