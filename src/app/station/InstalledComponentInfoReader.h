#pragma once

#include "app/station/IComponentInfoReader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What the version check reads of the installed components. This program
// and the IO-server interface built into it answer with the build's version.
// Every other component is looked for in the programs folder (a full path is
// taken as it is), and its version comes from the record installed beside
// it, "<file>.version":
//   [Version]
//   ProductVersion=1.2.3.4
//   OriginalFileName=yoq.exe
// A component that is not installed, or has no readable record, has no
// version information.
class InstalledComponentInfoReader : public IComponentInfoReader {
public:
    static constexpr std::string_view kRecordSuffix = ".version";
    static constexpr std::string_view kRecordSection = "Version";
    // A record is a few lines; a larger file is not one.
    static constexpr std::uintmax_t kMaxRecordBytes = 4096;

    InstalledComponentInfoReader(std::filesystem::path programsFolder, std::string ownExecutable,
                                 std::string builtInLibrary);

    ComponentInfo Read(const std::string& name) override;

    // "1.2.3.4": four decimal parts of 0 to 65535; anything else is none.
    static std::optional<std::uint64_t> ParseProductVersion(std::string_view text);

private:
    std::filesystem::path _programsFolder;
    std::string _ownExecutable;
    std::string _builtInLibrary;
};
