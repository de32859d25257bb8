/*
 * Puts a folder's registry value into the process-wide named-setting table and reads and writes it
 * there by name. RegisterAndRead ties the name to its registry path, and Write then needs only the
 * name.
 */
#include "app/station/NamedSettingsFolderRegistry.h"

#include "SystemUtilities/CQORSettingRegistry.h"
#include "SystemUtilities/NamedSettings.h"

#include <memory>

NamedSettingsFolderRegistry::NamedSettingsFolderRegistry(IniRegistry registry)
    : _registry(std::move(registry))
{}

IniValue<std::string> NamedSettingsFolderRegistry::RegisterAndRead(std::string_view name, std::string_view keyPath,
                                                                   std::string_view valueName,
                                                                   std::string_view defaultText)
{
    // The setting takes key and value name as one path: key "A\B" with value "C" becomes "A\B\C".
    const std::string path = std::string(keyPath) + "\\" + std::string(valueName);
    RegisterNamedSetting(
        std::string(name),
        std::make_unique<CQORSettingRegistry>(std::string(defaultText), CQORSettingBase::kText, path, _registry));
    // The setting keeps its default for a value it could not read: that
    // default is no answer.
    if (!_registry.Read(IniRegistry::Root::kCurrentUser, keyPath, valueName).Read())
        return IniValue<std::string>::Unreadable();
    // The text comes from the named setting, so a missing value yields the default; the direct
    // read above only tells whether the registry could be read.
    return IniValue<std::string>(GetNamedSettingValue(std::string(name)).text);
}

void NamedSettingsFolderRegistry::Write(std::string_view name, std::string_view value)
{
    SetNamedSettingValue(std::string(name), SettingValue{std::string(value), 0});
}
