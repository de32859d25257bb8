/*
 * Builds the station's folder paths from one root and lets an INI file replace eight of them.
 * ReadRootPath has to come first, because it derives the built-in folders that ReadPathsIni later
 * falls back on. ReadPathsIni settles which PATHS.ini applies and passes each value to ApplyValue,
 * which keeps the built-in folder unless the value names one that exists, can be created or lies
 * on a server given by number. Problems with the INI file or its values are logged or collected,
 * and start-up goes on with the built-in paths.
 */
#include "app/station/AppFolders.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/PathMapping.h"
#include "app/station/IFolderRegistry.h"
#include "platform/Utf.h"

#include <climits>
#include <cstdlib>
#include <system_error>

namespace {

constexpr std::string_view kSentinel = "ITEM_NOT_FOUND";
constexpr std::string_view kPathsIniSource = "AppFolders::ReadPathsIni";
// UTF-16 units, as the profile functions' 255-character buffer holds them.
constexpr std::size_t kMaxValueLength = 254;

bool IsDirectory(const std::filesystem::path& path)
{
    // The error_code form does not throw on a file system error; a path that cannot be examined
    // counts as no directory.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// A server given as an IPv4 address is taken without touching the network.
bool IsNumericUncServer(std::string_view value)
{
    const std::string server = PathMapping::UncServer(value);
    if (server.empty())
        return false;
    int dots = 0;
    int digits = 0;
    for (char c : server) {
        if (c == '.')
            ++dots;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    // Three dots and at least four digits, one for each part. How the digits are spread over the
    // parts, and their ranges, are not checked.
    return dots == 3 && digits > 3;
}

// A value no file system takes as a path: longer than a path may be, or
// with a name longer than a name may be. Such a value is never cut down to
// something that would then be made as a folder.
bool TooLongForAPath(const std::string& value, const std::filesystem::path& native)
{
    // Both forms are measured, because mapping a value below the share root can make the native
    // path longer than the text it came from.
    if (value.size() >= PATH_MAX || native.native().size() >= PATH_MAX)
        return true;
    const std::string& text = native.native();
    std::size_t start = 0;
    // The bound includes the size so that the last name is measured too: "a/b" gives the pieces 0
    // to 1 and 2 to 3, then start becomes 4, past the size of 3, and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start > NAME_MAX)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

AppFolders::AppFolders(IFolderRegistry& registry, int screenNumber, std::filesystem::path defaultRoot,
                       std::filesystem::path shareRoot, const IniFileIo& io)
    : _registry(registry)
    , _screenNumber(screenNumber)
    , _defaultRoot(std::move(defaultRoot))
    , _shareRoot(std::move(shareRoot))
    , _io(io)
{}

std::filesystem::path AppFolders::DefaultRootFolder()
{
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME are treated alike and give /Software/System.
    return std::filesystem::path(home && *home ? home : "/") / "Software" / "System";
}

std::filesystem::path AppFolders::ReadRootPath()
{
    std::string value;
    if (!_registry.RegisterAndRead(kRootSetting, kRegistryKey, kRootSetting, kNotSet).Into(value)) {
        // The root stored stays for the next start: this one runs from the
        // default without writing it over that.
        CQORLog::AddLog("The root path cannot be read from the registry: the default root is used",
                        CQORLog::kReportError, "AppFolders::ReadRootPath");
        _root = _defaultRoot;
    } else if (value == kNotSet) {
        _registry.Write(kRootSetting, _defaultRoot.string());
        _root = _defaultRoot;
    } else {
        _root = PathMapping::ToNative(value, _shareRoot);
    }
    // Runs after all three branches, since each of them sets _root and every folder below is
    // computed from it.
    DeriveFolders();
    return _root;
}

std::filesystem::path AppFolders::Below(std::initializer_list<const char*> parts) const
{
    std::filesystem::path path = _root;
    for (const char* part : parts)
        path /= part;
    // Looked up without regard to case, because the names come from a system that ignores it and
    // the folders on disk may be spelled otherwise.
    return PathMapping::FindCaseInsensitive(path);
}

void AppFolders::DeriveFolders()
{
    _bin = Below({"BIN"});
    _diagnosticLog = Below({"Data", "DIAGNOSTICLOG"});
    _mimics = Below({"SETUP", "MIMICS"});
    _logo = Below({"Logo"});
    _setup = Below({"SETUP"});
    _groupLog = Below({"Data", "GROUPLOG"});
    // The hour counter uses the Data folder itself, while the logs and snapshots have subfolders
    // in it.
    _hourCounter = Below({"Data"});
    _pathsIni = Below({"PATHS.ini"});
    _iniFiles = Below({"SETUP", "SysConfig"});
    _snapshots = Below({"Data", "SNAPSHOTS"});
    _yoqMekt = Below({"YOQMEKT"});
    _trendingLog = Below({"Data", "TRENDINGLOG"});
}

void AppFolders::ReadPathsIniLocation()
{
    std::string value;
    // On failure _pathsIni keeps the path DeriveFolders gave it, which is why the root has to be
    // read before this.
    if (!_registry.RegisterAndRead(kPathsIniSetting, kRegistryKey, kPathsIniSetting, kNotSet).Into(value)) {
        CQORLog::AddLog("The registry value " + std::string(kPathsIniSetting)
                            + " that names PATHS.ini cannot be read: " + _pathsIni.string() + " is used",
                        CQORLog::kReportError, kPathsIniSource);
        return;
    }
    if (value == kNotSet)
        return;
    const std::filesystem::path file = PathMapping::FindCaseInsensitive(PathMapping::ToNative(value, _shareRoot));
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
        _pathsIni = file;
    } else if (error) {
        CQORLog::AddLog("The PATHS.ini the registry names, " + file.string() + ", cannot be read (" + error.message()
                            + "): " + _pathsIni.string() + " is used",
                        CQORLog::kReportError, kPathsIniSource);
    }
}

std::string AppFolders::ReadScreenPathSection(std::string_view key) const
{
    std::string value = ReadWholeScreenValue(key);
    // The limit counts UTF-16 units but the string holds UTF-8 bytes: 254 letters of two bytes
    // each, such as é, keep all their 508 bytes.
    value.resize(platform::CutUtf8ToUtf16Units(value, kMaxValueLength).size());
    return value;
}

std::string AppFolders::ReadWholeScreenValue(std::string_view key) const
{
    const IniFile ini(_pathsIni, _io);
    std::string value;
    const auto read = [&](std::string_view section) {
        // A PATHS.ini that cannot be read gives the built-in folders, as one
        // without the key.
        value = ini.GetString(section, key, kSentinel).Or(std::string(kSentinel));
        return value != kSentinel;
    };
    // Screens 2 and 3 ask their own section first and go on to "Path" only when the sentinel comes
    // back, so a key can be overridden for one screen and shared for the rest.
    if (_screenNumber == 2 && read("CLIENT_2"))
        return value;
    if (_screenNumber == 3 && read("CLIENT_3"))
        return value;
    return read("Path") ? value : std::string();
}

void AppFolders::ReadPathsIni()
{
    // Emptied first, so that a second call does not report the values of the first again.
    _refusedValues.clear();
    // Has to precede the checks below, as it may point _pathsIni at another file.
    ReadPathsIniLocation();
    std::error_code error;
    bool exists = std::filesystem::is_regular_file(_pathsIni, error);
    // Taken as a missing one, and said: every folder is then the built-in one.
    if (error || (exists && IniFile(_pathsIni, _io).Find("Path", "DIAGNOSTICLOG").IsUnreadable())) {
        CQORLog::AddLog(_pathsIni.string() + " cannot be read" + (error ? " (" + error.message() + ")" : std::string())
                            + ": every folder is the built-in one",
                        CQORLog::kReportError, kPathsIniSource);
        exists = false;
    }
    // The pointers lead to the members themselves, which still hold the built-in folders here;
    // ApplyValue overwrites them in place or leaves them.
    const std::pair<const char*, std::filesystem::path*> folders[] = {
        {"DIAGNOSTICLOG", &_diagnosticLog}, {"GROUPLOG", &_groupLog},       {"HOURCOUNTER", &_hourCounter},
        {"INIFILES", &_iniFiles},           {"MIMICS", &_mimics},           {"SETUP", &_setup},
        {"SNAPSHOTS", &_snapshots},         {"TRENDINGLOG", &_trendingLog},
    };
    for (const auto& [key, folder] : folders) {
        if (!exists) {
            // An empty value makes ApplyValue keep the built-in folder and create it where needed.
            ApplyValue(*folder, std::string());
            continue;
        }
        const std::string whole = ReadWholeScreenValue(key);
        // The whole value is measured, because the cut to 254 units in ReadScreenPathSection would
        // hide the excess.
        if (!whole.empty() && TooLongForAPath(whole, PathMapping::ToNative(whole, _shareRoot))) {
            _refusedValues.push_back(std::string("PATHS.ini: ") + key + " value of " + std::to_string(whole.size())
                                     + " bytes is longer than a path may be; the default folder is used");
            ApplyValue(*folder, std::string());
            continue;
        }
        ApplyValue(*folder, ReadScreenPathSection(key));
    }
}

void AppFolders::ApplyValue(std::filesystem::path& folder, const std::string& value) const
{
    if (value.empty()) {
        EnsureFolder(folder);
        return;
    }
    const std::filesystem::path path = PathMapping::ToNative(value, _shareRoot);
    // Must stay ahead of the directory tests below, since those would reach for the network.
    if (IsNumericUncServer(value)) {
        folder = path;
        return;
    }
    // An existing folder whose name differs only in case is preferred to creating a second one
    // beside it.
    const std::filesystem::path found = PathMapping::FindCaseInsensitive(path);
    if (IsDirectory(found)) {
        folder = found;
        return;
    }
    // Only the last level is created, so a value whose parent folder is missing fails here and the
    // built-in folder stays.
    if (EnsureFolder(path)) {
        folder = path;
        return;
    }
    EnsureFolder(folder);
}

std::filesystem::path AppFolders::FormatBinPath(std::string_view fileName) const
{
    return _bin / std::string(fileName);
}

std::filesystem::path AppFolders::FormatPluginPath(std::string_view fileName) const
{
    std::string folder = _bin.string();
    constexpr std::string_view kFrom = "/BIN";
    constexpr std::string_view kTo = "/Plugins";
    // The search resumes behind the inserted text. Longer names that begin with BIN change too:
    // "/x/BIN/BIN2" becomes "/x/Plugins/Plugins2".
    for (std::size_t at = folder.find(kFrom); at != std::string::npos; at = folder.find(kFrom, at + kTo.size()))
        folder.replace(at, kFrom.size(), kTo);
    return std::filesystem::path(folder) / std::string(fileName);
}

bool AppFolders::EnsureFolder(const std::filesystem::path& path)
{
    if (IsDirectory(path))
        return true;
    std::error_code error;
    return std::filesystem::create_directory(path, error) && !error;
}
