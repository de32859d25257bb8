/*
 * Checks how the version of an installed component is found and read. The fixture lays out a
 * program folder in which a component may have a text record beside it, named after the program
 * file with ".version" added, and the reader is then asked for components by name or path. The
 * version text in a record becomes one 64-bit number, and anything unusable gives an empty
 * optional.
 */
#include "app/station/InstalledComponentInfoReader.h"

#include "app/AppTestFolder.h"
#include "app/station/ComponentVersionCheck.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t Quad(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
{
    return (a << 48) | (b << 32) | (c << 16) | d;
}

class InstalledComponentInfoReaderTest : public AppTestFolder {
protected:
    std::filesystem::path Bin() const { return _dir / "BIN"; }
    // An empty record text means that no record file is written at all, which is different from a
    // record without content.
    void Install(const std::filesystem::path& file, const std::string& record)
    {
        WriteText(file, "program");
        if (!record.empty())
            WriteText(file.string() + ".version", record);
    }
};

TEST(InstalledComponentVersion, ProductVersionTexts)
{
    struct Case {
        const char* text;
        std::optional<std::uint64_t> version;
    };
    const Case cases[] = {
        {"1.2.3.4", Quad(1, 2, 3, 4)},
        {"0.0.0.0", Quad(0, 0, 0, 0)},
        {"65535.65535.65535.65535", Quad(65535, 65535, 65535, 65535)},
        {"65536.0.0.0", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1..3.4", std::nullopt},
        {"1.2.3.x", std::nullopt},
        {"-1.2.3.4", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999.0.0.0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstalledComponentInfoReader::ParseProductVersion(c.text), c.version) << c.text;
}

TEST_F(InstalledComponentInfoReaderTest, ReadsTheRecordBesideTheInstalledComponent)
{
    // Has CRLF line ends while the other records use a bare LF; both must read alike, with no
    // carriage return left in the name.
    const std::string record = "[Version]\r\nProductVersion=5.0.0.1\r\nOriginalFileName=yoq.exe\r\n";
    Install(Bin() / "yoq.exe", record);
    Install(Bin() / "KIVO.EXE", "[Version]\nProductVersion=7.2.0.0\nOriginalFileName=KIVO.exe\n");
    Install(Bin() / "Editor.exe", "");
    Install(Bin() / "Broken.exe", "[Version]\nProductVersion=7.2\nOriginalFileName=Broken.exe\n");
    Install(Bin() / "Nameless.exe", "[Version]\nProductVersion=1.0.0.0\n");
    // The x's alone fill the size limit, so the record as a whole exceeds it. Its valid lines come
    // first, yet neither version nor name may be taken from it.
    Install(Bin() / "Huge.exe",
            "[Version]\nProductVersion=1.0.0.0\nOriginalFileName=Huge.exe\n;"
                + std::string(InstalledComponentInfoReader::kMaxRecordBytes, 'x') + "\n");
    Install(_dir / "Plugins" / "DPKeyboard.so", "[Version]\nProductVersion=2.0.0.0\nOriginalFileName=DPKeyboard.dll\n");
    // A record without its program: the component counts as not installed.
    WriteText(Bin() / "Orphan.exe.version", "[Version]\nProductVersion=1.0.0.0\nOriginalFileName=Orphan.exe\n");
    struct Case {
        std::string name;
        std::optional<std::uint64_t> version;
        std::string originalFileName;
    };
    // Lies outside the program folder and is asked for by its path, not by a bare name.
    const std::string plugin = (_dir / "Plugins" / "DPKeyboard.so").string();
    // The first two names are those given to the reader below. They have no files here and answer
    // with the running program's own version. Version and name are read independently: Broken.exe
    // keeps its name though "7.2" is no version, and Nameless.exe keeps its version.
    const Case cases[] = {
        {"zentavial", ComponentVersionCheck::OwnProductVersion(), "zentavial"},
        {"ioserver-proxy", ComponentVersionCheck::OwnProductVersion(), "ioserver-proxy"},
        {"yoq.exe", Quad(5, 0, 0, 1), "yoq.exe"},
        // Found the way the station finds its files, without regard to case.
        {"KIVO.exe", Quad(7, 2, 0, 0), "KIVO.exe"},
        {plugin, Quad(2, 0, 0, 0), "DPKeyboard.dll"},
        // Installed without a record, not installed, or a record that is not one.
        {"Editor.exe", std::nullopt, ""},
        {"Missing.exe", std::nullopt, ""},
        {"Orphan.exe", std::nullopt, ""},
        {"Broken.exe", std::nullopt, "Broken.exe"},
        {"Nameless.exe", Quad(1, 0, 0, 0), ""},
        {"Huge.exe", std::nullopt, ""},
    };
    InstalledComponentInfoReader reader(Bin(), "zentavial", "ioserver-proxy");
    for (const Case& c : cases) {
        const ComponentInfo info = reader.Read(c.name);
        // The path is the name as it was asked for, even where the file on disk is spelled
        // differently or does not exist.
        EXPECT_EQ(info.path, c.name);
        EXPECT_EQ(info.productVersion, c.version) << c.name;
        EXPECT_EQ(info.originalFileName, c.originalFileName) << c.name;
    }
}

} // namespace
