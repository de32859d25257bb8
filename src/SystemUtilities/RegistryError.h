#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Config::Windows {

// A failed registry call: the message and the system error code it gave.
class RegistryError : public std::runtime_error {
public:
    RegistryError(const std::string& message, uint32_t code)
        : std::runtime_error(message)
        , _code(code)
    {}
    uint32_t Code() const noexcept { return _code; }

private:
    uint32_t _code;
};

} // namespace Config::Windows
