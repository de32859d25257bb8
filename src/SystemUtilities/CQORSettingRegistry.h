#pragma once

#include "SystemUtilities/CQORSettingBase.h"
#include "SystemUtilities/IniRegistry.h"

#include <string>
#include <string_view>

// A setting kept as one value of the current user's registry. The path is
// the key path and the value name joined by a backslash. Reads at
// construction; a missing value (or one of another type) keeps the default.
// Writes and deletes ignore failures.
class CQORSettingRegistry : public CQORSettingBase {
public:
    CQORSettingRegistry(std::string defaultValue, int32_t kind, std::string_view registryPath,
                        IniRegistry registry = IniRegistry());

    void SetValue(const std::string& text) override;
    void Reset(const std::string& text) override;
    void Read() override;

private:
    IniRegistry _registry;
    std::string _keyPath;
    std::string _valueName;
};
