/*
 * Checks the conversion of path text from Windows and UNC form to native form and back, then the
 * file search that ignores case and the computer name made from a host name. The conversions work
 * on text alone, with "/shares" as the folder below which servers appear, while the search needs a
 * small real folder tree.
 */
#include "SystemUtilities/ComputerName.h"
#include "SystemUtilities/PathMapping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(PathMapping, WindowsPathsBecomeNative)
{
    struct Case {
        const char* text;
        const char* native;
    };
    // A drive letter is dropped, and what follows starts at the root even if it was relative. Two
    // leading slashes of either kind put the path below the share root.
    const Case cases[] = {
        {"Icons\\osk.ico", "Icons/osk.ico"},
        {"D:\\Software\\System", "/Software/System"},
        {"c:relative", "/relative"},
        {"\\\\192.168.1.10\\share\\MIMICS", "/shares/192.168.1.10/share/MIMICS"},
        {"//server/share", "/shares/server/share"},
        {"/already/native", "/already/native"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathMapping::ToNative(c.text, "/shares"), fs::path(c.native)) << c.text;
    EXPECT_EQ(PathMapping::UncServer("\\\\srv01\\x"), "srv01");
    EXPECT_EQ(PathMapping::UncServer("\\single"), "");
}

// A path here as a server names it: below the share root a UNC path, and
// back again the same.
TEST(PathMapping, NativePathsGoBackToTheServersForm)
{
    struct Case {
        const char* native;
        const char* server;
    };
    // The path is normalised before it is compared with the share root, so "/shares/../etc" lies
    // outside it. "/sharesX" merely begins with the same letters and is no share.
    const Case cases[] = {
        {"/shares/192.168.1.10/share/REPLAYLOG/GMT_A.QOR", "\\\\192.168.1.10\\share\\REPLAYLOG\\GMT_A.QOR"},
        {"/shares/srv/../srv/x", "\\\\srv\\x"},
        {"/home/op/REPLAYLOG", "\\home\\op\\REPLAYLOG"},
        {"/sharesX/srv", "\\sharesX\\srv"},
        {"/shares/../etc", "\\etc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathMapping::ToServer(c.native, "/shares"), c.server) << c.native;
        EXPECT_EQ(PathMapping::ToNative(PathMapping::ToServer(c.native, "/shares"), "/shares"),
                  fs::path(c.native).lexically_normal())
            << c.native;
    }
}

TEST(PathMapping, FindsFilesThatDifferOnlyInCase)
{
    const fs::path dir = fs::temp_directory_path() / ("pathmap-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "setup" / "SYSCONFIG");
    std::ofstream(dir / "setup" / "SYSCONFIG" / "timezone.INI") << "";
    // Each folder on the way is matched without case, and the result carries the spelling on disk.
    EXPECT_EQ(PathMapping::FindCaseInsensitive(dir / "SETUP" / "SysConfig" / "TIMEZONE.ini"),
              dir / "setup" / "SYSCONFIG" / "timezone.INI");
    // If one part is missing, the whole path comes back as asked, even "SETUP", which exists as
    // "setup".
    EXPECT_EQ(PathMapping::FindCaseInsensitive(dir / "SETUP" / "Missing" / "x"), dir / "SETUP" / "Missing" / "x");
    fs::remove_all(dir);
}

TEST(ComputerName, AsWindowsReportsIt)
{
    EXPECT_EQ(ComputerName::FromHostName("bridge-pc1.example.org"), "BRIDGE-PC1");
    EXPECT_EQ(ComputerName::FromHostName("pc_2"), "PC_2");
    // The name ends at the first dot, leaving "a/", and the slash becomes an underscore.
    EXPECT_EQ(ComputerName::FromHostName("a/../b"), "A_");
    EXPECT_EQ(ComputerName::FromHostName(""), "LOCALHOST");
    EXPECT_FALSE(ComputerName::Read().empty());
}

} // namespace
