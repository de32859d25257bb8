#pragma once

#include "SystemUtilities/IniFileIo.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class IFolderRegistry;

// The folder set of the workstation: everything lies below one root folder
// named in the per-user registry; PATHS.ini may move eight folders elsewhere,
// with sections of their own for screen instances 2 and 3. Fixed during
// start-up, read-only afterwards.
class AppFolders {
public:
    static constexpr std::string_view kRegistryKey = "Software\\Halvex";
    static constexpr std::string_view kRootSetting = "TALVO_ES-PathRoot";
    static constexpr std::string_view kPathsIniSetting = "PathIni_ES";
    static constexpr std::string_view kNotSet = "REGISTRY_KEY_NOT_SET";

    // screenNumber 1..3 (the default instance is 1); defaultRoot stands for
    // "D:\Software\System"; UNC values of PATHS.ini lie below shareRoot;
    // io reads PATHS.ini and must outlive this object.
    AppFolders(IFolderRegistry& registry, int screenNumber, std::filesystem::path defaultRoot,
               std::filesystem::path shareRoot, const IniFileIo& io = IniFileIo::System());

    // $HOME/Software/System.
    static std::filesystem::path DefaultRootFolder();

    // Reads the root (writing the default when the value is not set) and
    // derives every folder from it.
    std::filesystem::path ReadRootPath();
    void ReadPathsIniLocation();
    // Applies PATHS.ini (after ReadPathsIniLocation) to the eight folders;
    // one that cannot be read is logged and read as a missing one.
    void ReadPathsIni();
    // This instance's value of a PATHS.ini key, or empty.
    std::string ReadScreenPathSection(std::string_view key) const;
    // The PATHS.ini values ReadPathsIni refused, one log line each: they
    // are read before the diagnostic log's folder is known.
    const std::vector<std::string>& RefusedValues() const { return _refusedValues; }

    std::filesystem::path FormatBinPath(std::string_view fileName) const;
    // The BIN folder with every "/BIN" turned into "/Plugins".
    std::filesystem::path FormatPluginPath(std::string_view fileName) const;
    // True when the folder exists or was created (one level only).
    static bool EnsureFolder(const std::filesystem::path& path);

    const std::filesystem::path& Root() const { return _root; }
    const std::filesystem::path& Bin() const { return _bin; }
    const std::filesystem::path& DiagnosticLog() const { return _diagnosticLog; }
    const std::filesystem::path& GroupLog() const { return _groupLog; }
    const std::filesystem::path& HourCounter() const { return _hourCounter; }
    const std::filesystem::path& IniFiles() const { return _iniFiles; }
    const std::filesystem::path& Mimics() const { return _mimics; }
    const std::filesystem::path& Setup() const { return _setup; }
    const std::filesystem::path& Snapshots() const { return _snapshots; }
    const std::filesystem::path& TrendingLog() const { return _trendingLog; }
    const std::filesystem::path& Logo() const { return _logo; }
    const std::filesystem::path& YoqMekt() const { return _yoqMekt; }
    const std::filesystem::path& PathsIni() const { return _pathsIni; }

private:
    void DeriveFolders();
    // The value before the cut to the profile buffer.
    std::string ReadWholeScreenValue(std::string_view key) const;
    void ApplyValue(std::filesystem::path& folder, const std::string& value) const;
    std::filesystem::path Below(std::initializer_list<const char*> parts) const;

    IFolderRegistry& _registry;
    int _screenNumber;
    std::filesystem::path _defaultRoot;
    std::filesystem::path _shareRoot;
    const IniFileIo& _io;

    std::filesystem::path _root;
    std::filesystem::path _bin;
    std::filesystem::path _diagnosticLog;
    std::filesystem::path _groupLog;
    std::filesystem::path _hourCounter;
    std::filesystem::path _iniFiles;
    std::filesystem::path _mimics;
    std::filesystem::path _setup;
    std::filesystem::path _snapshots;
    std::filesystem::path _trendingLog;
    std::filesystem::path _logo;
    std::filesystem::path _yoqMekt;
    std::filesystem::path _pathsIni;
    std::vector<std::string> _refusedValues;
};
