#pragma once

#include <cstdint>
#include <string>

// The preferred IO server as the application keeps it. GUI thread.
class IPreferredServer {
public:
    virtual ~IPreferredServer() = default;
    // 0 main, 1 back-up, 2 local.
    virtual int32_t PreferredServer() const = 0;
    virtual void SetPreferredServer(int32_t server) = 0;
    virtual bool HasLocalServer() const = 0;
    // The address text of a server slot (1..3).
    virtual std::u16string ServerAddress(int32_t slot) const = 0;
};
