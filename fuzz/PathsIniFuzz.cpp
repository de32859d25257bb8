// PATHS.ini, which may move the station's folders: the bytes are the file,
// applied to a station root in the scratch folder. A value that would name a
// folder outside the scratch folder (an absolute path, a drive, "..") is not
// tried: the reader makes the folders it names, and the fuzzer must not make
// folders anywhere else. The working folder is the scratch folder too, for
// relative values.

#include "FuzzSupport.h"
#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/PathMapping.h"
#include "app/station/AppFolders.h"
#include "app/station/IFolderRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

class FixedRegistry : public IFolderRegistry {
public:
    IniValue<std::string> RegisterAndRead(std::string_view name, std::string_view, std::string_view,
                                          std::string_view defaultText) override
    {
        if (name == AppFolders::kRootSetting)
            return IniValue<std::string>(root);
        if (name == AppFolders::kPathsIniSetting)
            return IniValue<std::string>(pathsIni);
        return IniValue<std::string>(std::string(defaultText));
    }
    void Write(std::string_view, std::string_view) override {}

    std::string root;
    std::string pathsIni;
};

// Whether a value stays below the share root (a UNC path) or the working
// folder (a relative one); quotes the INI reading may drop do not count.
bool StaysInside(std::string_view value)
{
    while (!value.empty()
           && (value.front() == ' ' || value.front() == '\t' || value.front() == '"' || value.front() == '\''))
        value.remove_prefix(1);
    if (value.find("..") != std::string_view::npos || value.find(':') != std::string_view::npos)
        return false;
    if (PathMapping::IsUnc(value))
        return true;
    return value.empty() || (value.front() != '/' && value.front() != '\\');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::filesystem::path scratch = [] {
        const std::filesystem::path folder = ZvFuzz::ScratchFolder() / "paths";
        std::error_code error;
        std::filesystem::create_directories(folder / "share", error);
        std::filesystem::current_path(folder, error);
        return folder;
    }();
    const std::filesystem::path shareRoot = scratch / "share";
    std::string_view text = ZvFuzz::AsText(data, size);
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            if (!StaysInside(line.substr(equals + 1)))
                return 0;
        }
    }
    const auto path = ZvFuzz::WriteScratchFile("paths/PATHS.ini", data, size);
    FixedRegistry registry;
    registry.root = (scratch / "root").string();
    registry.pathsIni = path.string();
    const IniFile ini(path);
    for (int screen = 1; screen <= 3; ++screen) {
        AppFolders defaults(registry, screen, scratch / "root", shareRoot);
        defaults.ReadRootPath();
        AppFolders folders(registry, screen, scratch / "root", shareRoot);
        folders.ReadRootPath();
        folders.ReadPathsIni();
        folders.FormatPluginPath("x.dll");
        // A folder moved by the file is the one its value names in full,
        // never a cut of a longer value.
        const std::string section = "CLIENT_" + std::to_string(screen);
        const std::string sentinel = "\x01unset";
        std::string value = screen > 1 ? ini.GetString(section, "MIMICS", sentinel).Or(sentinel) : sentinel;
        if (value == sentinel)
            value = ini.GetString("Path", "MIMICS", sentinel).Or(sentinel);
        if (value == sentinel || value.empty() || folders.Mimics() == defaults.Mimics())
            continue;
        const std::filesystem::path named = PathMapping::ToNative(value, shareRoot);
        if (folders.Mimics() != named && folders.Mimics() != PathMapping::FindCaseInsensitive(named))
            std::abort();
    }
    return 0;
}
