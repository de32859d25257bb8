#pragma once

#include "SystemUtilities/SettingValue.h"

#include <memory>
#include <string>

class CQORSettingBase;

// The process-wide table of settings by name (case-sensitive). A text value
// may refer to another setting as %NAME%; the first reference is replaced
// by that setting's expanded value. All functions may be called from any
// thread; the table is made on first use and owns its settings.

// Replaces (and destroys) a setting already registered under the name.
void RegisterNamedSetting(const std::string& name, std::unique_ptr<CQORSettingBase> setting);
// The expanded value; for an unregistered name "-1" with flag 1.
SettingValue GetNamedSettingValue(const std::string& name);
// Unregistered names are ignored.
void SetNamedSettingValue(const std::string& name, const SettingValue& value);
// Destroys every setting; a later use starts a new, empty table.
void DestroyNamedSettings();
// References nest up to a fixed depth; a chain that goes deeper (a setting
// that names itself, directly or not) is left unexpanded.
SettingValue ExpandNamedSettingValue(const SettingValue& value);
