/*
 * Lets AppFolders start from a root folder chosen by the test. Other settings read as not set, and
 * writes are dropped, so nothing is remembered between calls.
 */
#pragma once

#include "app/station/AppFolders.h"
#include "app/station/IFolderRegistry.h"

#include <string>
#include <string_view>
#include <utility>

// A folder registry that knows only the root folder.
class FixedRootRegistry : public IFolderRegistry {
public:
    explicit FixedRootRegistry(std::string root)
        : _root(std::move(root))
    {}
    IniValue<std::string> RegisterAndRead(std::string_view, std::string_view, std::string_view valueName,
                                          std::string_view) override
    {
        // Only the value name decides; the section, key and default arguments are ignored.
        return IniValue<std::string>(valueName == AppFolders::kRootSetting ? _root : std::string(AppFolders::kNotSet));
    }
    void Write(std::string_view, std::string_view) override {}

private:
    std::string _root;
};
