/*
 * Checks the path helpers against tables of inputs and expected results: telling relative paths
 * from rooted ones, cutting off the last segment, joining a folder with a file, and expressing a
 * path relative to a folder. The tables mix drive paths, server shares and paths rooted at a
 * forward slash, since each kind has a root of its own that the helpers must not cut into.
 */
#include "Mimics/DrawingLib/Text/PathUtilities.h"
#include "Mimics/DrawingLib/Text/RelativePath.h"

#include <gtest/gtest.h>

#include <string>

using namespace Drawing;

namespace {

TEST(PathUtilitiesTest, RelativePaths)
{
    struct Case {
        std::u16string_view path;
        bool relative;
    };
    // A drive letter with a colon is enough to make a path not relative, even without a separator
    // after it, as in c:x.png. 1:\x stays relative because 1 is not a letter.
    const Case cases[] = {
        {u"img\\a.png", true}, {u"a.png", true},    {u"..\\a", true},     {u"", true},
        {u"C:\\x.png", false}, {u"c:x.png", false}, {u"\\x.png", false},  {u"\\\\server\\s", false},
        {u"/srv/x", false},    {u"1:\\x", true},    {u"img/a.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathIsRelative(c.path), c.relative) << testing::PrintToString(std::u16string(c.path));
}

TEST(PathUtilitiesTest, RemoveFileSpec)
{
    struct Case {
        std::u16string_view path;
        std::u16string_view result;
        bool removed;
    };
    const Case cases[] = {
        {u"D:\\pages\\p.vemx", u"D:\\pages", true},
        {u"D:\\p.vemx", u"D:\\", true},
        {u"D:\\", u"D:\\", false},
        {u"\\p.vemx", u"\\", true},
        {u"p.vemx", u"", true},
        {u"", u"", false},
        {u"\\\\server\\share\\p.vemx", u"\\\\server\\share", true},
        {u"/srv/pages/p.vemx", u"/srv/pages", true},
        {u"D:\\pages\\", u"D:\\pages", true},
    };
    for (const Case& c : cases) {
        StringBuffer path(c.path);
        EXPECT_EQ(PathRemoveFileSpec(path), c.removed) << testing::PrintToString(std::u16string(c.path));
        EXPECT_EQ(path.View(), c.result) << testing::PrintToString(std::u16string(c.path));
    }
}

TEST(PathUtilitiesTest, Combine)
{
    struct Case {
        std::u16string_view directory;
        std::u16string_view file;
        std::u16string_view result;
    };
    // A rooted file replaces the folder but takes over its drive if it names none. Steps up stop
    // at the root: three from D:\pages\sub still end at D:\, and on a server the share is the
    // limit. With an empty folder there is nothing to step out of, so ..\a.png keeps its dots.
    const Case cases[] = {
        {u"D:\\pages", u"img\\a.png", u"D:\\pages\\img\\a.png"},
        {u"D:\\pages\\", u"a.png", u"D:\\pages\\a.png"},
        {u"D:\\pages", u"C:\\x.png", u"C:\\x.png"},
        {u"D:\\pages", u"\\x.png", u"D:\\x.png"},
        {u"D:\\pages\\sub", u"..\\..\\..\\x.png", u"D:\\x.png"},
        {u"D:\\pages", u".\\a\\.\\b.png", u"D:\\pages\\a\\b.png"},
        {u"D:\\pages", u"", u"D:\\pages"},
        {u"", u"img\\a.png", u"img\\a.png"},
        {u"", u"..\\a.png", u"..\\a.png"},
        {u"/srv/pages", u"img/a.png", u"/srv/pages/img/a.png"},
        {u"/srv/pages", u"../x.png", u"/srv/x.png"},
        {u"/srv/pages", u"/abs/x.png", u"/abs/x.png"},
        {u"\\\\server\\share\\pages", u"..\\..\\x.png", u"\\\\server\\share\\x.png"},
        {u"D:\\pages", u"sub\\..", u"D:\\pages"},
        // Dots that are no segment of their own stay; those that are go,
        // in the folder as in the name.
        {u"D:\\pages", u"a..b\\.x.png", u"D:\\pages\\a..b\\.x.png"},
        {u"D:\\pages\\.\\sub", u"a.png", u"D:\\pages\\sub\\a.png"},
        {u"/srv/pages/..", u"a.png", u"/srv/a.png"},
        {u"/srv/pages", u"a/../b.png", u"/srv/pages/b.png"},
        {u"D:", u"a.png", u"D:\\a.png"},
        {u"/srv//pages", u"img//a.png", u"/srv//pages/img//a.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathCombine(c.directory, c.file).View(), c.result)
            << testing::PrintToString(std::u16string(c.directory)) << " + "
            << testing::PrintToString(std::u16string(c.file));
    }
}

TEST(PathUtilitiesTest, MakeRelative)
{
    struct Case {
        std::u16string_view folder;
        std::u16string_view path;
        bool made;
        std::u16string_view result;
    };
    // Whole segments are compared, on a drive without regard to case, so D:\pagesX shares only D:
    // with D:\pages and needs one step up. The call fails across drives, from a relative folder
    // and for the folder itself.
    const Case cases[] = {
        {u"D:\\pages", u"D:\\pages\\img\\a.png", true, u"img\\a.png"},
        {u"D:\\pages", u"d:\\PAGES\\a.png", true, u"a.png"},
        {u"D:\\pages", u"D:\\pages\\img/a.png", true, u"img\\a.png"},
        {u"/srv/pages", u"/srv/pages/img//a.png", true, u"img/a.png"},
        {u"D:\\pages\\", u"D:\\pages\\a.png", true, u"a.png"},
        {u"D:\\pages\\sub", u"D:\\pages\\a.png", true, u"..\\a.png"},
        {u"D:\\pages", u"D:\\pagesX\\a.png", true, u"..\\pagesX\\a.png"},
        {u"D:\\pages", u"D:\\pages\\a.png\\", true, u"a.png"},
        {u"D:", u"D:\\a.png", true, u"a.png"},
        {u"\\\\server\\share", u"\\\\server\\share\\a.png", true, u"a.png"},
        {u"D:\\pages", u"E:\\pages\\a.png", false, u"kept"},
        {u"D:\\pages", u"D:\\pages", false, u"kept"},
        {u"pages", u"D:\\x.png", false, u"kept"},
    };
    for (const Case& c : cases) {
        // Preset so that a failed call can be seen to leave the output as it was.
        StringBuffer result(u"kept");
        EXPECT_EQ(PathMakeRelative(c.folder, c.path, result), c.made) << testing::PrintToString(std::u16string(c.path));
        EXPECT_EQ(result.View(), c.result) << testing::PrintToString(std::u16string(c.path));
    }
}

} // namespace
