/*
 * Checks the functions that turn script text, layer names and image names into numbers, strings
 * and local paths, and the one that refreshes a local image from a remote copy. The parsers report
 * unusable input through their result (-1, 0, a default, false or an empty string), and the cases
 * fix which result belongs to which kind of damage. The path tests keep a picture name inside one
 * folder. The copy test works on real files in a temporary directory, because its outcome depends
 * on write times.
 */
#include "MimicServer/MimicPageScripts.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(MimicPageScripts, VersionLayer)
{
    struct Case {
        const char* layer;
        int32_t version;
    };
    // -1 means that "Ver" does not occur in the name, case included. 0 means that it occurs but
    // gives no number, as in "Ver" and "XVer5".
    const Case cases[]
        = {{"Ver5", 5}, {"Ver05", 5}, {"ver5", -1}, {"XVer5", 0}, {"Ver", 0}, {nullptr, -1}, {"Ver4", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseMimicVersion(c.layer), c.version) << (c.layer != nullptr ? c.layer : "(none)");
}

TEST(MimicPageScripts, AnimationIntervalFromLayerFour)
{
    // The value 4 falls back to the default of 50, while 5 is taken as it is, so 5 is the smallest
    // interval accepted. A missing or non-numeric text also gives the default.
    EXPECT_EQ(ParseAnimationInterval("4", 50), 50);
    EXPECT_EQ(ParseAnimationInterval("200", 50), 200);
    EXPECT_EQ(ParseAnimationInterval("5", 50), 5);
    EXPECT_EQ(ParseAnimationInterval(nullptr, 50), 50);
    EXPECT_EQ(ParseAnimationInterval("fast", 50), 50);
}

TEST(MimicPageScripts, BareObjectCodes)
{
    EXPECT_TRUE(IsBareObjectCode(u"BG12"));
    EXPECT_TRUE(IsBareObjectCode(u"PB"));
    EXPECT_FALSE(IsBareObjectCode(u"bg12"));
    // The shape alone is not enough: AB12 looks like BG12 but is refused because of its letters.
    EXPECT_FALSE(IsBareObjectCode(u"AB12"));
    EXPECT_FALSE(IsBareObjectCode(u"MO:BG:0012"));
    EXPECT_FALSE(IsBareObjectCode(u"B"));
}

TEST(MimicPageScripts, CabinNumber)
{
    EXPECT_EQ(ParseCabinScript(u"object.string=VAL;\nA=12;\n"), 12);
    EXPECT_EQ(ParseCabinScript(u"object.string=VAL;\nA=;\n"), 0);
    // Too short for the cuts: nothing is read past the text.
    for (const auto* shortScript : {u"", u"x", u"x;", u"x;\n", u"x;\nA=7"})
        EXPECT_EQ(ParseCabinScript(shortScript), 0) << Narrow(shortScript);
}

TEST(MimicPageScripts, AlternativeTexts)
{
    // `found` needs both texts to be non-empty, yet `a` is filled in even when the second text is
    // missing. The second line's letter is not checked, so "C=Sluiten;" counts as well, but a text
    // without its closing semicolon is dropped.
    struct Case {
        std::u16string script;
        bool found;
        std::string a;
        std::string b;
    };
    const Case cases[] = {
        {u"object.string=VAL;\nA=Close;\nB=Sluiten;\n", true, "Close", "Sluiten"},
        {u"object.string=VAL;\nA=Close;\nC=Sluiten;\n", true, "Close", "Sluiten"},
        {u"object.string=VAL;\nA=Close;\nB=;\n", false, "Close", ""},
        {u"object.string=VAL;\nA=Close;\n", false, "Close", ""},
        {u"", false, "", ""},
        {u"x;", false, "", ""},
        {u"x;\nA", false, "", ""},
        {u"x;\nA=Close;\nB=", false, "Close", ""},
        {u"x;\nA=Close;\nB=S", false, "Close", ""},
    };
    for (const auto& c : cases) {
        std::u16string a;
        std::u16string b;
        EXPECT_EQ(ParseAltTextScript(c.script, a, b), c.found) << Narrow(c.script);
        EXPECT_EQ(Narrow(a), c.a) << Narrow(c.script);
        EXPECT_EQ(Narrow(b), c.b) << Narrow(c.script);
    }
}

TEST(MimicPageScripts, PixmapChannel)
{
    EXPECT_EQ(Narrow(ParsePixmapScript(u"FRAME=FRAME+0;\nA=4711;")), "4711");
    // The first line is skipped whatever it says. The value after "A=" counts only when a
    // semicolon closes it.
    EXPECT_EQ(Narrow(ParsePixmapScript(u"x;\nA=4711;")), "4711");
    EXPECT_EQ(Narrow(ParsePixmapScript(u"FRAME=FRAME+0;")), "");
    EXPECT_EQ(Narrow(ParsePixmapScript(u"FRAME=FRAME+0;\nA=4711")), "");
}

TEST(MimicPageScripts, ImageNamesStayInTheImagesFolder)
{
    const std::filesystem::path folder = "/root/MIMICS/Images";
    // Both kinds of slash separate folders, and only the last component is kept. An empty, "." or
    // ".." component yields no path.
    EXPECT_EQ(LocalImagePath(folder, u"C:\\pics\\pump.png"), folder / "pump.png");
    EXPECT_EQ(LocalImagePath(folder, u"../../etc/pump.png"), folder / "pump.png");
    EXPECT_EQ(LocalImagePath(folder, u"pump.png"), folder / "pump.png");
    for (const auto* refused : {u"", u"pics\\", u"..", u"a/..", u"a\\."})
        EXPECT_FALSE(LocalImagePath(folder, refused).has_value()) << Narrow(refused);
}

TEST(MimicPageScripts, NewerRemoteImageReplacesTheLocalOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path root = dir.path().toStdString();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // write times are set.
    const auto write = [](const std::filesystem::path& path, const char* text) { std::ofstream(path) << text; };
    write(root / "remote.png", "new");
    write(root / "local.png", "old");
    const auto now = std::filesystem::file_time_type::clock::now();
    // Explicit times make the remote file one hour newer, whatever the order of the writes or the
    // clock resolution of the file system.
    std::filesystem::last_write_time(root / "local.png", now - std::chrono::hours(2));
    std::filesystem::last_write_time(root / "remote.png", now - std::chrono::hours(1));

    EXPECT_TRUE(CopyNewerImage(root / "remote.png", root / "local.png"));
    std::string text;
    std::ifstream(root / "local.png") >> text;
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(std::filesystem::exists(root / "local.png.part"));
    // Now the local copy is the newer one.
    EXPECT_FALSE(CopyNewerImage(root / "remote.png", root / "local.png"));
    // A missing remote file is an ordinary false, not an exception.
    EXPECT_FALSE(CopyNewerImage(root / "missing.png", root / "local.png"));
}

} // namespace
