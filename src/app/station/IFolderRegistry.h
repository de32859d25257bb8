#pragma once

#include "SystemUtilities/IniValue.h"

#include <string>
#include <string_view>

// The two per-user registry values behind the folder set, handled as named
// settings: a value may refer to another named setting as %NAME%.
class IFolderRegistry {
public:
    virtual ~IFolderRegistry() = default;

    // Registers the named setting over value valueName of key keyPath (created
    // with defaultText when absent, without storing it) and returns its value
    // with references expanded; unreadable while the registry cannot be read.
    virtual IniValue<std::string> RegisterAndRead(std::string_view name, std::string_view keyPath,
                                                  std::string_view valueName, std::string_view defaultText)
        = 0;
    // Stores the text in the named setting's registry value.
    virtual void Write(std::string_view name, std::string_view value) = 0;
};
