#pragma once

#include "SystemUtilities/IniRegistry.h"
#include "app/station/IFolderRegistry.h"

// The folder registry values as named registry settings in the process-wide
// named-setting table, so %NAME% references expand.
class NamedSettingsFolderRegistry : public IFolderRegistry {
public:
    explicit NamedSettingsFolderRegistry(IniRegistry registry = IniRegistry());

    IniValue<std::string> RegisterAndRead(std::string_view name, std::string_view keyPath, std::string_view valueName,
                                          std::string_view defaultText) override;
    void Write(std::string_view name, std::string_view value) override;

private:
    IniRegistry _registry;
};
