#pragma once

#include <cstdint>
#include <string>

// What the outside programs ask of the IO servers before they start. GUI
// thread.
class IChildProgramServer {
public:
    virtual ~IChildProgramServer() = default;
    // The IO-server client's inverse mode.
    virtual bool InverseMode() const = 0;
    // A server folder by number as the server writes it; false when the
    // query failed.
    virtual bool ServerPath(int32_t pathNumber, std::string& path) const = 0;
    // True when the configuration is locked; holder: who holds it.
    virtual bool ConfigLock(std::u16string& holder) const = 0;
    // The address of the IO server on this PC; empty on a client PC.
    virtual std::string OwnServerAddress() const = 0;
};
