/*
 * Reads values from an IniRegistry, either through a key object that remembers root and section,
 * or through one-shot functions that build a registry for a single read. An open key is just a
 * remembered section name; failures become exceptions in the class and empty or zero results in
 * the functions.
 */
#include "SystemUtilities/RegistryKey.h"

#include "SystemUtilities/RegistryError.h"

namespace {

constexpr uint32_t kErrorFileNotFound = 2;
constexpr std::size_t kMaxOneShotBytes = 2048;

} // namespace

namespace Config::Windows {

RegistryKey::RegistryKey(IniRegistry::Root root, std::string_view subKey, IniRegistry registry)
    : _registry(std::move(registry))
{
    Open(root, subKey);
}

void RegistryKey::Open(IniRegistry::Root root, std::string_view subKey)
{
    // Closing first means that a failed Open leaves the key closed, not still on the previous
    // section.
    Close();
    // A registry that cannot be read opens no key.
    if (!_registry.KeyExists(root, subKey).Or(false))
        throw RegistryError("Cannot open registry key: RegOpenKeyEx failed.", kErrorFileNotFound);
    _root = root;
    _section = std::string(subKey);
}

std::string RegistryKey::ReadString(std::string_view valueName) const
{
    // A closed key behaves like a missing value and ends in the same exception.
    const std::optional<RegistryValue> value
        = _section ? _registry.Read(_root, *_section, valueName).Or(std::nullopt) : std::nullopt;
    if (!value)
        throw RegistryError("Cannot read string from registry", kErrorFileNotFound);
    return value->text;
}

void RegistryKey::Close() { _section.reset(); }

} // namespace Config::Windows

std::string ReadRegistryStringHKLM(std::string_view keyPath, std::string_view valueName)
{
    const std::optional<RegistryValue> value
        = IniRegistry().Read(IniRegistry::Root::kLocalMachine, keyPath, valueName).Or(std::nullopt);
    if (!value)
        return {};
    return value->text.substr(0, kMaxOneShotBytes);
}

uint32_t ReadRegistryDwordHKCC(std::string_view keyPath, std::string_view valueName)
{
    const std::optional<RegistryValue> value
        = IniRegistry().Read(IniRegistry::Root::kCurrentConfig, keyPath, valueName).Or(std::nullopt);
    // A stored 0, a missing value and a value of another type all give the same result.
    return value && value->type == RegistryValue::Type::kDword ? value->dword : 0;
}
