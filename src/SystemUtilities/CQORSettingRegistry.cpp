/*
 * Keeps one setting in step with a value of the current user's registry. The constructor splits
 * the path and reads the stored value over the default; SetValue and Reset change the text in
 * memory and the registry together.
 */
#include "SystemUtilities/CQORSettingRegistry.h"

#include "SystemUtilities/IniFile.h"

#include <algorithm>
#include <charconv>
#include <limits>

CQORSettingRegistry::CQORSettingRegistry(std::string defaultValue, int32_t kind, std::string_view registryPath,
                                         IniRegistry registry)
    : CQORSettingBase(std::move(defaultValue), kind)
    , _registry(std::move(registry))
{
    // The last backslash parts key from value: "A\B\C" gives key "A\B" and value name "C"; without
    // a backslash the key path stays empty.
    const std::size_t separator = registryPath.rfind('\\');
    if (separator == std::string_view::npos) {
        _valueName = std::string(registryPath);
    } else {
        _keyPath = std::string(registryPath.substr(0, separator));
        _valueName = std::string(registryPath.substr(separator + 1));
    }
    // Needs _keyPath and _valueName, so it comes last.
    Read();
}

void CQORSettingRegistry::Read()
{
    // Absent or not readable: the value stays as it was.
    const std::optional<RegistryValue> stored
        = _registry.Read(IniRegistry::Root::kCurrentUser, _keyPath, _valueName).Or(std::nullopt);
    if (!stored)
        return;
    // The stored type, not _kind, picks the conversion. The cast restores the sign: 0xFFFFFFFF
    // reads as "-1".
    if (stored->type == RegistryValue::Type::kDword) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof(digits), static_cast<int32_t>(stored->dword));
        _value.assign(digits, result.ptr);
    } else {
        _value = stored->text;
    }
}

void CQORSettingRegistry::SetValue(const std::string& text)
{
    // Memory keeps the text unclamped: "3000000000" stays so here while the registry gets
    // 2147483647, which the next Read brings back.
    _value = text;
    if (_kind == kText) {
        _registry.WriteString(IniRegistry::Root::kCurrentUser, _keyPath, _valueName, text);
        return;
    }
    // The C library's long conversion on a 32-bit long: saturates.
    const int64_t parsed = std::clamp<int64_t>(IniFile::ParseInt64(text), std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    _registry.WriteDword(IniRegistry::Root::kCurrentUser, _keyPath, _valueName,
                         static_cast<uint32_t>(static_cast<int32_t>(parsed)));
}

void CQORSettingRegistry::Reset(const std::string& text)
{
    // With the stored value gone, a later Read leaves this text in place.
    _registry.DeleteValue(IniRegistry::Root::kCurrentUser, _keyPath, _valueName);
    _value = text;
}
