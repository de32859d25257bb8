#pragma once

#include <array>
#include <string>

class CServerConnection;

// The IO server the device mirrors write to, looked up at each call. GUI
// thread.
class IMirrorServer {
public:
    virtual ~IMirrorServer() = default;
    // The IO-server client every channel read and write goes through; null
    // while there is none.
    virtual CServerConnection* Connection() const = 0;
    // The main and back-up server's IPv4 address texts, empty when not
    // configured.
    virtual std::array<std::string, 2> ServerAddresses() const = 0;
};
