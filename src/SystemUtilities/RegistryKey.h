#pragma once

#include "SystemUtilities/IniRegistry.h"

#include <optional>
#include <string>
#include <string_view>

namespace Config::Windows {

// One registry key open for reading; throws RegistryError on failure.
// One thread at a time.
class RegistryKey {
public:
    // Throws "Cannot open registry key: RegOpenKeyEx failed." with code 2
    // when the key does not exist.
    RegistryKey(IniRegistry::Root root, std::string_view subKey, IniRegistry registry = IniRegistry());
    ~RegistryKey() = default;

    void Open(IniRegistry::Root root, std::string_view subKey);
    // Throws "Cannot read string from registry" with code 2 for a missing
    // value; the value's type is not checked.
    std::string ReadString(std::string_view valueName) const;
    void Close();
    bool IsOpen() const { return _section.has_value(); }

private:
    IniRegistry _registry;
    IniRegistry::Root _root = IniRegistry::Root::kCurrentUser;
    std::optional<std::string> _section;
};

} // namespace Config::Windows

// One-shot readers of start-up: they report and throw nothing.
// The value's text (at most 2048 bytes), empty when it cannot be read.
std::string ReadRegistryStringHKLM(std::string_view keyPath, std::string_view valueName);
// The 32-bit number, 0 when it cannot be read or is no number.
uint32_t ReadRegistryDwordHKCC(std::string_view keyPath, std::string_view valueName);
