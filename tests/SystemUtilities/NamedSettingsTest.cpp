/*
 * Writes values into a registry file of the test's own and reads them back through several layers:
 * IniRegistry itself, CQORSettingRegistry as one setting bound to a path, the table of named
 * settings with its %Name% expansion, and RegistryKey with the ReadRegistry helpers. The fixture
 * also names that file in HALVEX_REGISTRY, so calls that take no registry argument see what the
 * test wrote. Named settings are shared by the whole process, so they are destroyed after each
 * test.
 */
#include "SystemUtilities/NamedSettings.h"
#include "SystemUtilities/CQORSettingRegistry.h"
#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/IniRegistry.h"
#include "SystemUtilities/RegistryError.h"
#include "SystemUtilities/RegistryKey.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A registry file of the test's own, also as HALVEX_REGISTRY for the
// readers that take the default.
class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and counter together keep the folder apart from parallel runs and from
        // earlier tests in this process. The folder is not created here; the first write has to
        // make it.
        static int counter = 0;
        _folder
            = fs::temp_directory_path() / ("zv-registry-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        _path = _folder / "halvex" / "registry.ini";
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // getenv returned.
        const char* previous = std::getenv("HALVEX_REGISTRY");
        if (previous != nullptr)
            _previous = previous;
        setenv("HALVEX_REGISTRY", _path.c_str(), 1);
    }
    void TearDown() override
    {
        DestroyNamedSettings();
        if (_previous)
            setenv("HALVEX_REGISTRY", _previous->c_str(), 1);
        else
            unsetenv("HALVEX_REGISTRY");
        fs::remove_all(_folder);
    }

    void Register(const std::string& name, const std::string& value, int32_t kind = CQORSettingBase::kText)
    {
        RegisterNamedSetting(name, std::make_unique<CQORSettingBase>(value, kind));
    }

    fs::path _folder;
    fs::path _path;
    // Empty when the variable was not set, so that TearDown removes it instead of leaving it
    // empty.
    std::optional<std::string> _previous;
};

TEST_F(RegistryFileTest, RegistrySettingKeepsTextAndNumbers)
{
    IniRegistry registry(_path);
    EXPECT_EQ(IniRegistry::DefaultPath(), _path);
    ASSERT_TRUE(registry.WriteDword(IniRegistry::Root::kCurrentUser, "Software\\Halvex\\Client", "Count", 42));
    ASSERT_TRUE(
        registry.WriteDword(IniRegistry::Root::kCurrentUser, "Software\\Halvex\\Client", "Negative", 0xFFFFFFFFu));

    // The last backslash divides key from value name: this path means value "Count" in key
    // "Software\Halvex\Client".
    CQORSettingRegistry count("7", CQORSettingBase::kNumber, "Software\\Halvex\\Client\\Count", registry);
    // The second member tells the kind: 1 with a number, 0 with text.
    EXPECT_EQ(count.GetValue(), (SettingValue{"42", 1}));
    CQORSettingRegistry negative("0", CQORSettingBase::kNumber, "Software\\Halvex\\Client\\Negative", registry);
    // A number is read as signed 32 bits, so the stored 0xFFFFFFFF comes back as "-1".
    EXPECT_EQ(negative.GetValue().text, "-1");
    CQORSettingRegistry missing("D:\\Software\\System", CQORSettingBase::kText, "Software\\Halvex\\Client\\Root",
                                registry);
    EXPECT_EQ(missing.GetValue(), (SettingValue{"D:\\Software\\System", 0}));

    // Leading blanks are skipped and reading stops at the first character that is no digit, so 19
    // is stored.
    count.SetValue("  19xyz");
    // The lower-case spelling finds what was written as "Count": keys and value names ignore case.
    const auto stored = *registry.Read(IniRegistry::Root::kCurrentUser, "software\\halvex\\client", "count");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, RegistryValue::Type::kDword);
    EXPECT_EQ(stored->dword, 19u);
    missing.SetValue("/srv/halvex");
    CQORSettingRegistry reread("", CQORSettingBase::kText, "Software\\Halvex\\Client\\Root", registry);
    EXPECT_EQ(reread.GetValue().text, "/srv/halvex");

    // Reset removes the stored value and makes its argument the new default, which the next read
    // then returns.
    reread.Reset("fallback");
    EXPECT_EQ(reread.GetValue().text, "fallback");
    EXPECT_FALSE(*registry.Read(IniRegistry::Root::kCurrentUser, "Software\\Halvex\\Client", "Root"));
}

TEST_F(RegistryFileTest, NamedSettingExpansion)
{
    Register("A", "C:");
    Register("Number", "5", CQORSettingBase::kNumber);
    Register("Nested", "%A%\\Nested");
    // Self names itself, and Ping and Pong name each other, so expansion has to notice the circle
    // and stop.
    Register("Self", "x%Self%y");
    Register("Ping", "%Pong%");
    Register("Pong", "%Ping%");

    struct Case {
        const char* text;
        const char* expected;
    };
    // One name in a text is expanded and the rest stays: "%A%\%A%" becomes "C:\%A%". The value put
    // in is itself expanded first, so "%Nested%\deeper" goes through "%A%\Nested" to
    // "C:\Nested\deeper". Unknown names, number settings and circular names are left as written.
    const Case cases[] = {
        {"%A%\\x", "C:\\x"},
        {"%A%%B%", "C:%B%"},
        {"%A%\\%A%", "C:\\%A%"},
        {"%Unknown%\\x", "%Unknown%\\x"},
        {"%Number%\\x", "%Number%\\x"},
        {"100% sure", "100% sure"},
        {"%Nested%\\deeper", "C:\\Nested\\deeper"},
        {"%Self%", "%Self%"},
        {"%Ping%", "%Ping%"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(ExpandNamedSettingValue({item.text, 0}), (SettingValue{item.expected, 0}));
    }
    // A value flagged as a number is handed back without expansion.
    EXPECT_EQ(ExpandNamedSettingValue({"%A%", 1}), (SettingValue{"%A%", 1}));
    EXPECT_EQ(GetNamedSettingValue("Nested"), (SettingValue{"C:\\Nested", 0}));
    EXPECT_EQ(GetNamedSettingValue("Self"), (SettingValue{"x%Self%y", 0}));
    // An unknown name answers "-1" with flag 1, and writing to it below does not create it.
    EXPECT_EQ(GetNamedSettingValue("Missing"), (SettingValue{"-1", 1}));
    SetNamedSettingValue("Missing", {"ignored", 0});
    EXPECT_EQ(GetNamedSettingValue("Missing").flag, 1);

    // Registering a name again replaces its setting. Nested follows at once, because expansion
    // happens on reading and not on registering.
    Register("A", "E:");
    EXPECT_EQ(GetNamedSettingValue("Nested").text, "E:\\Nested");
    DestroyNamedSettings();
    EXPECT_EQ(GetNamedSettingValue("A"), (SettingValue{"-1", 1}));
}

TEST_F(RegistryFileTest, SetNamedSettingWritesThroughItsSetting)
{
    IniRegistry registry(_path);
    RegisterNamedSetting("RootFolder",
                         std::make_unique<CQORSettingRegistry>("default", CQORSettingBase::kText,
                                                               "Software\\Halvex\\RootFolder", registry));
    SetNamedSettingValue("RootFolder", {"/data/root", 0});
    EXPECT_EQ(GetNamedSettingValue("RootFolder").text, "/data/root");
    EXPECT_EQ((*registry.Read(IniRegistry::Root::kCurrentUser, "Software\\Halvex", "RootFolder"))->text, "/data/root");
}

TEST_F(RegistryFileTest, RegistryKeyReadsStringsAndThrows)
{
    IniRegistry registry(_path);
    registry.WriteString(IniRegistry::Root::kCurrentUser, "Control Panel\\International", "sDecimal", ",");
    registry.WriteString(IniRegistry::Root::kCurrentUser, "Control Panel\\International", "sEmpty", "");
    registry.WriteString(IniRegistry::Root::kLocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage", "ACP",
                         "1252");
    registry.WriteDword(IniRegistry::Root::kCurrentConfig, "Software\\Fonts", "LogPixels", 96);

    Config::Windows::RegistryKey key(IniRegistry::Root::kCurrentUser, "Control Panel\\International", registry);
    EXPECT_EQ(key.ReadString("sDecimal"), ",");
    // A stored empty string is a valid answer; a missing value throws instead.
    EXPECT_EQ(key.ReadString("sEmpty"), "");
    try {
        key.ReadString("sMissing");
        ADD_FAILURE() << "no exception";
    } catch (const Config::Windows::RegistryError& error) {
        EXPECT_STREQ(error.what(), "Cannot read string from registry");
        EXPECT_EQ(error.Code(), 2u);
    }
    try {
        key.Open(IniRegistry::Root::kCurrentUser, "Software\\Nowhere");
        ADD_FAILURE() << "no exception";
    } catch (const Config::Windows::RegistryError& error) {
        EXPECT_STREQ(error.what(), "Cannot open registry key: RegOpenKeyEx failed.");
        EXPECT_EQ(error.Code(), 2u);
    }
    // The failed Open has also given up the key that was open before, and Close has to accept that
    // state.
    EXPECT_FALSE(key.IsOpen());
    key.Close();

    EXPECT_EQ(ReadRegistryStringHKLM("SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage", "ACP"), "1252");
    // Unlike RegistryKey, these helpers do not throw: a missing value gives an empty string or 0,
    // so a caller cannot tell it from a stored one.
    EXPECT_EQ(ReadRegistryStringHKLM("SYSTEM\\Missing", "ACP"), "");
    EXPECT_EQ(ReadRegistryDwordHKCC("Software\\Fonts", "LogPixels"), 96u);
    EXPECT_EQ(ReadRegistryDwordHKCC("Software\\Fonts", "Missing"), 0u);
}

} // namespace
