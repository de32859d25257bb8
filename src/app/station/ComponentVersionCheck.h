#pragma once

#include "app/station/IComponentInfoReader.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// The components of an installation must come from matching releases:
// versions.csv in the BIN folder lists, per component, one product version or
// a range "min,max". The first mismatch ends start-up with its message.
class ComponentVersionCheck {
public:
    struct Result {
        bool passed = true;
        std::string message;
    };

    // What start-up knows when it checks, deciding which components are checked.
    struct StartupComponents {
        std::string ownExecutable;
        bool redundantNetworkRunning = false;
        bool allowConfig = false;
        bool allowEditor = false;
        std::string proxyStubLibrary;
        bool useDpKeyboard = false;
        std::string dpKeyboardPlugin; // full path in the plug-in folder
        bool useCheckYoqMekt = false;
        std::filesystem::path yoqMektFolder;
    };

    // The name our executable is built as.
    static constexpr std::string_view kOwnOriginalFileName = "zentavial";

    // Reads versions.csv; a file that cannot be read fails with
    // "Can NOT Load Version File Name: <path>."
    Result LoadVersionFile(const std::filesystem::path& path);
    void ParseVersionFile(std::string_view text);
    // The entry of an upper-case name, if listed.
    const std::string* Find(std::string_view upperName) const;

    Result CheckProductVersion(const ComponentInfo& file) const;
    Result CheckYoqMektVersion(const std::filesystem::path& yoqMektFolder) const;
    // All checks of start-up, in their order; the first failure is the answer.
    Result CheckStartupComponents(const StartupComponents& components, IComponentInfoReader& reader) const;

    // "1.2.3.4" -> 0x0001000200030004; stops at the first empty part.
    static std::uint64_t VersionFromText(std::string_view text);
    static std::string FormatVersion(std::uint64_t version);
    // This build's version (the CMake project version).
    static std::uint64_t OwnProductVersion();

private:
    std::map<std::string, std::string, std::less<>> _table;
};
