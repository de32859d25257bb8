#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One computer of the installation by IPv4 address; its host name is looked
// up on demand, at most kMaxResolveAttempts times. Not thread-safe.
class CComputer {
public:
    // The host name of an address (network order); empty when unknown.
    using Resolver = std::function<std::string(uint32_t ipv4Address)>;

    static constexpr int32_t kMaxResolveAttempts = 10;

    CComputer();
    explicit CComputer(Resolver resolver);
    virtual ~CComputer() = default;

    void SetAddress(std::string_view text);
    void ResolveHostName();
    bool GetAddressText(std::string& text) const;
    bool GetHostName(std::string& name);
    bool IsHostName(std::string_view name);
    void SetHostName(std::string_view name);

    // The reverse look-up of the system resolver.
    static std::string LookUpHostName(uint32_t ipv4Address);

private:
    Resolver _resolver;
    std::string _hostName;
    uint32_t _address = 0;
    int32_t _attempts = 0;
};
