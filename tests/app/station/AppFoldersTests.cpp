#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/NamedSettings.h"
#include "app/station/AppFolders.h"
#include "app/station/NamedSettingsFolderRegistry.h"

#include "TestSupport/FailingIniReads.h"
#include "app/AppTestFolder.h"
#include "app/station/IFolderRegistry.h"

#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class AppFoldersTest : public AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        _root = _dir / "root";
        fs::create_directories(_root / "BIN");
        fs::create_directories(_root / "Data");
        fs::create_directories(_root / "SETUP" / "SysConfig");
        fs::create_directories(_root / "SETUP" / "MIMICS");
        IniFile(_dir / "registry.ini").WriteString("Software\\Halvex", "TALVO_ES-PathRoot", _root.string());
    }
    void TearDown() override
    {
        DestroyNamedSettings();
        AppTestFolder::TearDown();
    }
    AppFolders Read(NamedSettingsFolderRegistry& registry, int screen)
    {
        AppFolders folders(registry, screen, _dir / "default-root", _dir / "shares");
        folders.ReadRootPath();
        folders.ReadPathsIni();
        return folders;
    }
    static std::string WindowsStyle(const fs::path& path)
    {
        std::string text = path.string();
        for (char& c : text) {
            if (c == '/')
                c = '\\';
        }
        return text;
    }

    fs::path _root;
};

TEST_F(AppFoldersTest, MissingRootValueGetsTheDefaultAndIsStored)
{
    fs::remove(_dir / "registry.ini");
    fs::create_directories(_dir / "default-root");
    NamedSettingsFolderRegistry registry(IniRegistry(_dir / "registry.ini"));
    AppFolders folders(registry, 1, _dir / "default-root", _dir / "shares");
    EXPECT_EQ(folders.ReadRootPath(), _dir / "default-root");
    EXPECT_EQ(*IniFile(_dir / "registry.ini").GetString("Software\\Halvex", "TALVO_ES-PathRoot", ""),
              (_dir / "default-root").string());
    EXPECT_EQ(folders.IniFiles(), _dir / "default-root" / "SETUP" / "SysConfig");
    EXPECT_EQ(folders.PathsIni(), _dir / "default-root" / "PATHS.ini");
}

TEST_F(AppFoldersTest, StandardFoldersAndCaseInsensitiveFallback)
{
    fs::rename(_root / "SETUP", _root / "setup");
    fs::rename(_root / "setup" / "SysConfig", _root / "setup" / "sysconfig");
    NamedSettingsFolderRegistry registry(IniRegistry(_dir / "registry.ini"));
    const AppFolders folders = Read(registry, 1);
    EXPECT_EQ(folders.Root(), _root);
    EXPECT_EQ(folders.Bin(), _root / "BIN");
    EXPECT_EQ(folders.IniFiles(), _root / "setup" / "sysconfig");
    EXPECT_EQ(folders.Setup(), _root / "setup");
    EXPECT_EQ(folders.HourCounter(), _root / "Data");
    EXPECT_EQ(folders.Logo(), _root / "Logo");
    EXPECT_EQ(folders.YoqMekt(), _root / "YOQMEKT");
    // Without PATHS.ini the defaults are made, one level deep only.
    EXPECT_TRUE(fs::is_directory(_root / "Data" / "DIAGNOSTICLOG"));
    EXPECT_TRUE(fs::is_directory(_root / "Data" / "TRENDINGLOG"));
    EXPECT_EQ(folders.FormatBinPath("versions.csv"), _root / "BIN" / "versions.csv");
}

TEST_F(AppFoldersTest, PathsIniOverridesPerScreenInstance)
{
    fs::create_directories(_dir / "snap-all");
    fs::create_directories(_dir / "snap-2");
    fs::create_directories(_dir / "mimics");
    WriteText(_root / "PATHS.ini",
              "[Path]\r\n"
              "SNAPSHOTS="
                  + WindowsStyle(_dir / "snap-all")
                  + "\r\n"
                    "MIMICS="
                  + WindowsStyle(_dir / "mimics")
                  + "\r\n"
                    "GROUPLOG=\\\\192.168.1.10\\logs\\GROUPLOG\r\n"
                    "TRENDINGLOG=\\\\fileserver\\logs\\TRENDINGLOG\r\n"
                    "INIFILES="
                  + WindowsStyle(_dir / "a" / "b" / "c")
                  + "\r\n"
                    "HOURCOUNTER="
                  + WindowsStyle(_dir / "hours")
                  + "\r\n"
                    "[CLIENT_2]\r\nSNAPSHOTS="
                  + WindowsStyle(_dir / "snap-2")
                  + "\r\n"
                    "[CLIENT_3]\r\n");
    struct Case {
        int screen;
        fs::path snapshots;
    };
    const Case cases[] = {{1, _dir / "snap-all"}, {2, _dir / "snap-2"}, {3, _dir / "snap-all"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        NamedSettingsFolderRegistry registry(IniRegistry(_dir / "registry.ini"));
        const AppFolders folders = Read(registry, c.screen);
        EXPECT_EQ(folders.Snapshots(), c.snapshots);
        EXPECT_EQ(folders.Mimics(), _dir / "mimics");
        // A server given by address is taken without any check.
        EXPECT_EQ(folders.GroupLog(), _dir / "shares" / "192.168.1.10" / "logs" / "GROUPLOG");
        // Neither reachable nor creatable: the defaults stay.
        EXPECT_EQ(folders.TrendingLog(), _root / "Data" / "TRENDINGLOG");
        EXPECT_EQ(folders.IniFiles(), _root / "SETUP" / "SysConfig");
        EXPECT_FALSE(fs::exists(_dir / "a"));
        // One missing level is created.
        EXPECT_EQ(folders.HourCounter(), _dir / "hours");
        EXPECT_TRUE(fs::is_directory(_dir / "hours"));
    }
}

TEST_F(AppFoldersTest, PathsIniValuesAreCutByCharacters)
{
    const std::string e = "\xC3\xA9";
    const std::string smile = "\xF0\x9F\x98\x80";
    std::string twoByte;
    for (int i = 0; i < 300; ++i)
        twoByte += e;
    struct Case {
        const char* key;
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {"SNAPSHOTS", twoByte, twoByte.substr(0, 254 * e.size())},
        {"MIMICS", std::string(253, 'x') + smile, std::string(253, 'x')},
        {"SETUP", std::string(252, 'x') + smile + "y", std::string(252, 'x') + smile},
        {"GROUPLOG", std::string(300, 'x'), std::string(254, 'x')},
    };
    std::string text = "[Path]\r\n";
    for (const Case& c : cases)
        text += std::string(c.key) + "=" + c.value + "\r\n";
    WriteText(_root / "PATHS.ini", text);
    NamedSettingsFolderRegistry registry(IniRegistry(_dir / "registry.ini"));
    AppFolders folders(registry, 1, _dir / "default-root", _dir / "shares");
    folders.ReadRootPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(folders.ReadScreenPathSection(c.key), c.expected);
    }
}

// A value longer than a path may be is refused whole and logged; its cut
// form is never made as a folder (a 5 MB name once made 254 "x" in the
// current folder).
TEST_F(AppFoldersTest, PathsIniValueLongerThanAPathIsRefused)
{
    std::string deep = WindowsStyle(_dir);
    while (deep.size() < 5000)
        deep += "\\abcdefgh";
    struct Case {
        const char* key;
        std::string value;
    };
    // In the order the folders are read.
    const Case cases[] = {
        {"GROUPLOG", deep},
        {"MIMICS", std::string(5 * 1024 * 1024, 'x')},
        {"SNAPSHOTS", WindowsStyle(_dir) + "\\" + std::string(300, 'y')},
    };
    std::string text = "[Path]\r\n";
    for (const Case& c : cases)
        text += std::string(c.key) + "=" + c.value + "\r\n";
    // One acceptable value beside them still applies.
    text += "HOURCOUNTER=" + WindowsStyle(_dir / "hours") + "\r\n";
    WriteText(_root / "PATHS.ini", text);
    fs::create_directories(_dir / "cwd");
    const fs::path previous = fs::current_path();
    fs::current_path(_dir / "cwd");
    NamedSettingsFolderRegistry registry(IniRegistry(_dir / "registry.ini"));
    AppFolders folders(registry, 1, _dir / "default-root", _dir / "shares");
    folders.ReadRootPath();
    folders.ReadPathsIni();
    fs::current_path(previous);
    EXPECT_EQ(folders.Mimics(), _root / "SETUP" / "MIMICS");
    EXPECT_EQ(folders.Snapshots(), _root / "Data" / "SNAPSHOTS");
    EXPECT_EQ(folders.GroupLog(), _root / "Data" / "GROUPLOG");
    EXPECT_EQ(folders.HourCounter(), _dir / "hours");
    EXPECT_TRUE(fs::is_empty(_dir / "cwd"));
    for (const auto& entry : fs::directory_iterator(_dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("yyyy")) << entry.path();
    ASSERT_EQ(folders.RefusedValues().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(folders.RefusedValues()[i].find(cases[i].key), std::string::npos);
        EXPECT_NE(folders.RefusedValues()[i].find("longer than a path"), std::string::npos);
    }
}

TEST_F(AppFoldersTest, PathsIniLocationFromTheRegistry)
{
    fs::create_directories(_root / "conf");
    fs::create_directories(_dir / "elsewhere");
    WriteText(_root / "conf" / "PATHS.ini", "[Path]\r\nMIMICS=" + (_dir / "elsewhere").string() + "\r\n");
    struct Case {
        std::string value;
        fs::path expected;
    };
    const Case cases[] = {
        {"%TALVO_ES-PathRoot%\\conf\\PATHS.ini", _root / "conf" / "PATHS.ini"},
        {"%NOT_REGISTERED%\\conf\\PATHS.ini", _root / "PATHS.ini"},
        {(_dir / "missing.ini").string(), _root / "PATHS.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        IniFile(_dir / "registry.ini").WriteString("Software\\Halvex", "PathIni_ES", c.value);
        NamedSettingsFolderRegistry registry(IniRegistry(_dir / "registry.ini"));
        const AppFolders folders = Read(registry, 1);
        EXPECT_EQ(folders.PathsIni(), c.expected);
    }
}

// The registry's answers, but the named setting's value cannot be read.
class UnreadableValueRegistry : public IFolderRegistry {
public:
    UnreadableValueRegistry(IFolderRegistry& registry, std::string_view unreadable)
        : _registry(registry)
        , _unreadable(unreadable)
    {}
    IniValue<std::string> RegisterAndRead(std::string_view name, std::string_view keyPath, std::string_view valueName,
                                          std::string_view defaultText) override
    {
        if (name == _unreadable)
            return IniValue<std::string>::Unreadable();
        return _registry.RegisterAndRead(name, keyPath, valueName, defaultText);
    }
    void Write(std::string_view name, std::string_view value) override { _registry.Write(name, value); }

private:
    IFolderRegistry& _registry;
    std::string _unreadable;
};

// A PATHS.ini that cannot be read is read as a missing one (every folder
// the built-in one), and the diagnostic log says so.
TEST_F(AppFoldersTest, APathsIniThatCannotBeReadIsLoggedAndReadAsMissing)
{
    using Road = TestSupport::FailingIniReads::Road;
    fs::create_directories(_dir / "elsewhere");
    WriteText(_root / "PATHS.ini", "[Path]\r\nMIMICS=" + (_dir / "elsewhere").string() + "\r\n");
    struct Case {
        const char* name;
        std::optional<Road> road;
        bool registryUnreadable;
        bool moved;
        const char* logged; // empty: nothing
    };
    const Case cases[] = {
        {"read", std::nullopt, false, true, ""},
        {"open refused", Road::OpenRefused, false, false, "PATHS.ini cannot be read: every folder is the built-in one"},
        {"error partway", Road::ErrorPartway, false, false,
         "PATHS.ini cannot be read: every folder is the built-in one"},
        {"the registry value naming it unreadable", std::nullopt, true, true,
         "The registry value PathIni_ES that names PATHS.ini cannot be read"},
    };
    const fs::path log = _dir / "log";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(log);
        CQORLog::SetLogPath(log);
        TestSupport::FailingIniReads failing(c.road.value_or(Road::OpenRefused));
        failing.failing = c.road.has_value();
        NamedSettingsFolderRegistry named(IniRegistry(_dir / "registry.ini"));
        UnreadableValueRegistry registry(named, c.registryUnreadable ? AppFolders::kPathsIniSetting : "");
        AppFolders folders(registry, 1, _dir / "default-root", _dir / "shares", failing);
        folders.ReadRootPath();
        folders.ReadPathsIniLocation();
        folders.ReadPathsIni();
        CQORLog::SetLogPath({});
        EXPECT_EQ(folders.Mimics(), c.moved ? _dir / "elsewhere" : _root / "SETUP" / "MIMICS");
        std::string text;
        for (const auto& entry : fs::directory_iterator(log))
            text += ReadText(entry.path());
        if (*c.logged == 0)
            EXPECT_EQ(text, "");
        else
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
    }
}

TEST_F(AppFoldersTest, PluginPathReplacesEveryBin)
{
    IniFile(_dir / "registry.ini").WriteString("Software\\Halvex", "TALVO_ES-PathRoot", "D:\\BIN");
    NamedSettingsFolderRegistry registry(IniRegistry(_dir / "registry.ini"));
    AppFolders folders(registry, 1, _dir / "default-root", _dir / "shares");
    folders.ReadRootPath();
    EXPECT_EQ(folders.Bin(), fs::path("/BIN/BIN"));
    EXPECT_EQ(folders.FormatPluginPath("DPKeyboard.so"), fs::path("/Plugins/Plugins/DPKeyboard.so"));
}

} // namespace
