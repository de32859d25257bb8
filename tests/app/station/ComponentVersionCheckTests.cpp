/*
 * Checks how component versions are compared with the entries of a versions.csv text, and in which
 * order a station's components are read at start-up. A ComponentVersionCheck gets its entries
 * through ParseVersionFile or LoadVersionFile first and is then asked for a result, whose message
 * must mostly match word for word. For the start-up order, FakeComponents takes the place of the
 * real reader, so the versions come from a map and the names read can be compared afterwards.
 */
#include "app/station/ComponentVersionCheck.h"

#include "app/AppTestFolder.h"

#include <map>

namespace {

// Answers from the map a test fills and notes the names in call order, so a test sees both the
// sequence and where it stopped. A name that is not in the map comes back as its own path, with no
// version and an empty original name.
class FakeComponents : public IComponentInfoReader {
public:
    ComponentInfo Read(const std::string& name) override
    {
        read.push_back(name);
        const auto it = components.find(name);
        return it != components.end() ? it->second : ComponentInfo{name, std::nullopt, ""};
    }
    std::map<std::string, ComponentInfo> components;
    std::vector<std::string> read;
};

// Packs four 16-bit parts with the first in the highest bits, so comparing two numbers compares
// the versions part by part: V(1, 2, 5, 7) lies below V(1, 2, 99, 0). A part above 65535 would
// spill into its neighbour.
constexpr std::uint64_t V(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
{
    return (a << 48) | (b << 32) | (c << 16) | d;
}

TEST(ComponentVersionCheck, VersionTexts)
{
    EXPECT_EQ(ComponentVersionCheck::VersionFromText("1.2.3.4"), V(1, 2, 3, 4));
    EXPECT_EQ(ComponentVersionCheck::VersionFromText("1.2"), V(0, 0, 1, 2));
    EXPECT_EQ(ComponentVersionCheck::VersionFromText("1..3"), 1u);
    EXPECT_EQ(ComponentVersionCheck::FormatVersion(V(1, 2, 65535, 0)), "1.2.65535.0");
}

TEST(ComponentVersionCheck, ExactAndRangeEntries)
{
    ComponentVersionCheck check;
    // Blanks around a name and its case must not matter, the line without a name must not match a
    // file without an original name, and the second dup.so line replaces the first.
    check.ParseVersionFile(" zentavial.exe , 1.2.3.4\r\n"
                           "RANGE.so,1.2.0.0,1.2.99.0\r\n"
                           "short.so,1.2,1.3\r\n"
                           "comma.so,,1.2.3.4\r\n"
                           ",9.9.9.9\r\n"
                           "dup.so,1.0.0.0\r\ndup.so,2.0.0.0\r\n");
    struct Case {
        ComponentInfo file;
        const char* message; // empty: passes
    };
    const Case cases[] = {
        {{"/bin/z", V(1, 2, 3, 4), "Zentavial.exe"}, ""},
        {{"/bin/z", V(1, 2, 3, 5), "Zentavial.exe"},
         "Productversion conflict /bin/z: 1.2.3.5 should be version: 1.2.3.4"},
        {{"/lib/r", V(1, 2, 5, 7), "range.so"}, ""},
        {{"/lib/r", V(1, 3, 0, 0), "range.so"},
         "Productversion conflict /lib/r: 1.3.0.0 should be version: >=1.2.0.0 AND <=1.2.99.0"},
        {{"/lib/r", V(1, 1, 9, 9), "range.so"},
         "Productversion conflict /lib/r: 1.1.9.9 should be version: >=1.2.0.0 AND <=1.2.99.0"},
        {{"/lib/s", V(1, 2, 0, 0), "short.so"},
         "Productversion conflict /lib/s: 1.2.0.0 should be version: >=1.2 AND <=1.3"},
        {{"/lib/c", V(1, 2, 3, 4), "comma.so"}, "Productversion conflict /lib/c: 1.2.3.4 should be version: ,1.2.3.4"},
        {{"/lib/d", V(2, 0, 0, 0), "dup.so"}, ""},
        {{"/lib/n", std::nullopt, "range.so"},
         "GetProductVersion was not able to retreive versioninfo of File: /lib/n."},
        {{"/lib/o", V(1, 0, 0, 0), ""}, "GetOriginalFileName was not able to retreive Original File Name: /lib/o."},
        {{"/lib/u", V(1, 0, 0, 0), "unknown.so"},
         "Unable to retreive version info of: /lib/u, file not listed in versions.csv."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.path + " " + c.file.originalFileName);
        const auto result = check.CheckProductVersion(c.file);
        EXPECT_EQ(result.passed, *c.message == '\0');
        EXPECT_EQ(result.message, c.message);
    }
}

class ComponentVersionFileTest : public AppTestFolder {};

TEST_F(ComponentVersionFileTest, MissingFileAndYoqMekt)
{
    ComponentVersionCheck check;
    const auto missing = check.LoadVersionFile(_dir / "versions.csv");
    EXPECT_FALSE(missing.passed);
    EXPECT_EQ(missing.message, "Can NOT Load Version File Name: " + (_dir / "versions.csv").string() + ".");

    WriteText(_dir / "versions.csv", "YOQMEKT.EXE,4.1\r\n");
    ASSERT_TRUE(check.LoadVersionFile(_dir / "versions.csv").passed);
    const auto noKey = check.CheckYoqMektVersion(_dir / "YOQMEKT");
    // The YOQMEKT folder does not exist yet, so the version found is empty and the message has two
    // spaces in a row.
    EXPECT_EQ(noKey.message, "Productversion conflict YOQMEKT.EXE:  should be version: 4.1");
    WriteText(_dir / "YOQMEKT" / "YOQMEKTROM.ini", "[INSTALL]\r\nSetupSpecVersion=4.1\r\n");
    EXPECT_TRUE(check.CheckYoqMektVersion(_dir / "YOQMEKT").passed);

    ComponentVersionCheck empty;
    // An empty expected version equals the empty one of a missing ini file and passes, while a
    // missing entry fails.
    empty.ParseVersionFile("YOQMEKT.EXE,\r\n");
    EXPECT_TRUE(empty.CheckYoqMektVersion(_dir / "none").passed);
    ComponentVersionCheck unlisted;
    EXPECT_EQ(unlisted.CheckYoqMektVersion(_dir / "none").message,
              "Unable to retreive version info of: YOQMEKT.EXE, file not listed in versions.csv.");
}

TEST(ComponentVersionCheck, StartupOrderStopsAtFirstFailure)
{
    ComponentVersionCheck check;
    check.ParseVersionFile("zentavial,1.0.0.0\nyoq.exe,1.0.0.0\nEditor.exe,1.0.0.0\n"
                           "KIVO.exe,1.0.0.0\nioserver-proxy.so,1.0.0.0\nDPKeyboard.so,1.0.0.0\n");
    FakeComponents reader;
    for (const char* name : {"zentavial", "yoq.exe", "Editor.exe", "KIVO.exe", "ioserver-proxy.so"})
        reader.components[name] = {name, V(1, 0, 0, 0), name};
    reader.components["/p/DPKeyboard.so"] = {"/p/DPKeyboard.so", V(1, 0, 0, 1), "DPKeyboard.so"};

    ComponentVersionCheck::StartupComponents components;
    components.ownExecutable = "zentavial";
    components.allowConfig = true;
    components.allowEditor = true;
    components.proxyStubLibrary = "ioserver-proxy.so";
    components.useDpKeyboard = true;
    components.dpKeyboardPlugin = "/p/DPKeyboard.so";
    const auto result = check.CheckStartupComponents(components, reader);
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.message, "Productversion conflict /p/DPKeyboard.so: 1.0.0.1 should be version: 1.0.0.0");
    EXPECT_EQ(reader.read,
              (std::vector<std::string>{"zentavial", "yoq.exe", "Editor.exe", "KIVO.exe", "ioserver-proxy.so",
                                        "/p/DPKeyboard.so"}));

    // allowConfig stays true, yet turning allowEditor off drops both Editor.exe and KIVO.exe. The
    // wrong plug-in no longer matters because it is not read.
    components.useDpKeyboard = false;
    components.allowEditor = false;
    reader.read.clear();
    EXPECT_TRUE(check.CheckStartupComponents(components, reader).passed);
    EXPECT_EQ(reader.read, (std::vector<std::string>{"zentavial", "yoq.exe", "ioserver-proxy.so"}));
}

TEST(ComponentVersionCheck, OwnVersionIsTheBuildVersion)
{
    ComponentVersionCheck check;
    check.ParseVersionFile(std::string(ComponentVersionCheck::kOwnOriginalFileName) + "," + ZV_TEST_OWN_VERSION + "\n");
    EXPECT_TRUE(check
                    .CheckProductVersion({"zentavial", ComponentVersionCheck::OwnProductVersion(),
                                          std::string(ComponentVersionCheck::kOwnOriginalFileName)})
                    .passed);
}

} // namespace
