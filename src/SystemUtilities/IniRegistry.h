#pragma once

#include "SystemUtilities/IniValue.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A value as the registry held it: text, or a 32-bit number.
struct RegistryValue {
    enum class Type { kString, kDword };
    Type type = Type::kString;
    std::string text;
    uint32_t dword = 0;
};

// The registry stand-in: one INI file in which a section is a key path and
// a key is a value name (both without regard to case). Keys of the current
// user are sections named by their path; other roots put the root's name in
// front ("HKEY_LOCAL_MACHINE\..."). Numbers are stored as "dword:" and eight
// hex digits, so they read back as numbers.
class IniRegistry {
public:
    enum class Root { kCurrentUser, kLocalMachine, kCurrentConfig };

    // $HALVEX_REGISTRY, else $XDG_CONFIG_HOME/halvex/registry.ini, else
    // $HOME/.config/halvex/registry.ini.
    static std::filesystem::path DefaultPath();

    IniRegistry();
    explicit IniRegistry(std::filesystem::path path);

    const std::filesystem::path& Path() const { return _path; }
    // Both unreadable while the file is there and cannot be read.
    IniValue<bool> KeyExists(Root root, std::string_view keyPath) const;
    // Nothing inside when the value is absent.
    IniValue<std::optional<RegistryValue>> Read(Root root, std::string_view keyPath, std::string_view valueName) const;
    bool WriteString(Root root, std::string_view keyPath, std::string_view valueName, std::string_view text);
    bool WriteDword(Root root, std::string_view keyPath, std::string_view valueName, uint32_t value);
    bool DeleteValue(Root root, std::string_view keyPath, std::string_view valueName);

    static std::string SectionName(Root root, std::string_view keyPath);

private:
    std::filesystem::path _path;
};
