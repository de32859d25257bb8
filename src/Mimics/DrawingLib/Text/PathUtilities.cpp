/*
 * Splits, joins and normalises path text without touching a file system. Canonicalize finds the
 * root first and resolves segments only after it, which is what keeps ".." from climbing above the
 * root. PathCombine has two routes: a direct join when neither side holds a dot segment, and
 * otherwise building the whole text and passing it through Canonicalize. Both routes must choose
 * the separator alike, so a change to one belongs in the other. PathRemoveFileSpec does its own
 * single scan and edits the caller's buffer in place.
 */
#include "Mimics/DrawingLib/Text/PathUtilities.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Drawing {

namespace {

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

bool IsAsciiLetter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }

bool HasDrive(std::u16string_view path) { return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == u':'; }

bool IsUnc(std::u16string_view path) { return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]); }

// Length of the root: "C:\", "C:", "\\server\share\", "\" or nothing.
std::size_t RootLength(std::u16string_view path)
{
    // The drive test comes first. "C:\a" gives 3, while "C:a" gives 2 because the separator is not
    // there to be counted.
    if (HasDrive(path))
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    if (IsUnc(path)) {
        std::size_t i = 2;
        // Two rounds take in the server and then the share, each with the separator after it.
        // "\\server\share\x" gives 15, and "\\server" ends early with its full length, 8.
        for (int part = 0; part < 2 && i < path.size(); ++part) {
            while (i < path.size() && !IsSeparator(path[i]))
                ++i;
            if (i < path.size())
                ++i;
        }
        return i;
    }
    if (!path.empty() && IsSeparator(path[0]))
        return 1;
    return 0;
}

// The separator the path already uses, "\" when it uses none.
char16_t SeparatorOf(std::u16string_view path)
{
    const bool hasBackslash = path.find(u'\\') != std::u16string_view::npos;
    const bool hasSlash = path.find(u'/') != std::u16string_view::npos;
    // Text that mixes both kinds gets "\", as does text with neither.
    return hasSlash && !hasBackslash ? u'/' : u'\\';
}

// Whether a segment after the root is "." or "..": without one the
// canonical form is the path itself.
bool HasDotSegment(std::u16string_view path, std::size_t rootLength)
{
    for (std::size_t i = path.find(u'.', rootLength); i != std::u16string_view::npos; i = path.find(u'.', i + 1)) {
        const bool starts = i == rootLength || IsSeparator(path[i - 1]);
        // Steps over one or two dots, so that the test below sees what follows them. "a\..\b"
        // matches, but "..." does not, since a third dot is neither the end nor a separator, and
        // "a.b" fails because its dot does not start a segment.
        const std::size_t after = i + 1 < path.size() && path[i + 1] == u'.' ? i + 2 : i + 1;
        if (starts && (after == path.size() || IsSeparator(path[after])))
            return true;
    }
    return false;
}

// Keeps a stack of segments in which ".." pops the one before it. The segments are views into
// path, so path must stay alive until the result is built. Each keeps its own separator, so mixed
// separators survive. "C:\a\.\b\..\c" becomes "C:\a\c".
std::u16string Canonicalize(std::u16string_view path)
{
    const std::size_t rootLength = RootLength(path);
    struct Segment {
        std::u16string_view name;
        std::u16string_view separator; // the one after it, if any
    };
    std::vector<Segment> segments;
    // Tells whether the last segment read was resolved away. If so, the separator before it goes
    // too: "a\b\.." gives "a", whereas "a\b\" keeps its trailing separator.
    bool droppedLast = false;
    std::size_t i = rootLength;
    while (i < path.size()) {
        std::size_t end = i;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::u16string_view name = path.substr(i, end - i);
        const std::u16string_view separator = path.substr(end, end < path.size() ? 1 : 0);
        i = end + separator.size();
        droppedLast = false;
        if (name == u".") {
            droppedLast = true;
            continue;
        }
        if (name == u"..") {
            // A ".." already on the stack could not be resolved, so another one must not cancel
            // it: "..\..\x" stays as it is.
            if (!segments.empty() && segments.back().name != u"..") {
                segments.pop_back();
                droppedLast = true;
                continue;
            }
            // Above a root ".." has no meaning and is dropped, so "C:\..\a" gives "C:\a". Without
            // a root it falls through and is kept as a segment.
            if (rootLength != 0) {
                droppedLast = true;
                continue;
            }
        }
        segments.push_back({name, separator});
    }
    std::u16string result(path.substr(0, rootLength));
    for (std::size_t k = 0; k < segments.size(); ++k) {
        result += segments[k].name;
        if (k + 1 < segments.size() || !droppedLast)
            result += segments[k].separator;
    }
    return result;
}

} // namespace

bool PathIsRelative(std::u16string_view path) noexcept
{
    return !(HasDrive(path) || (!path.empty() && IsSeparator(path[0])));
}

// Remembers in fileSpec where the cut would fall, moving it to each separator met. "C:\a\b.txt" is
// cut at 4 and leaves "C:\a"; "C:\a" is cut at 3 and leaves "C:\".
bool PathRemoveFileSpec(StringBuffer& path)
{
    const std::u16string_view text = path.View();
    std::size_t fileSpec = 0;
    std::size_t i = 0;
    // A leading "\" or "\\" stays.
    if (i < text.size() && IsSeparator(text[i]))
        fileSpec = ++i;
    if (i < text.size() && IsSeparator(text[i]))
        fileSpec = ++i;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            fileSpec = i;
        } else if (text[i] == u':') {
            // A drive's root separator stays with the drive.
            fileSpec = ++i;
            if (i < text.size() && IsSeparator(text[i]))
                fileSpec = ++i;
            continue;
        }
        ++i;
    }
    // Nothing lies behind the root, or the text is empty: "C:\" has its cut at 3, which is also
    // its size.
    if (fileSpec >= text.size())
        return false;
    path.Erase(static_cast<uint32_t>(fileSpec), static_cast<uint32_t>(text.size() - fileSpec));
    return true;
}

bool PathHasDotSegment(std::u16string_view path) noexcept { return HasDotSegment(path, RootLength(path)); }

char16_t PathJoinSeparator(std::u16string_view directory) noexcept
{
    return !directory.empty() && IsSeparator(directory.back()) ? char16_t(0) : SeparatorOf(directory);
}

StringBuffer PathJoin(std::u16string_view directory, char16_t separator, std::u16string_view file)
{
    // The exact length is known beforehand, so GetBuffer reserves once and ReleaseBuffer gets the
    // count instead of searching for a NUL.
    const auto length = static_cast<uint32_t>(directory.size() + (separator != 0 ? 1 : 0) + file.size());
    StringBuffer joined;
    char16_t* out = std::copy(directory.begin(), directory.end(), joined.GetBuffer(length));
    if (separator != 0)
        *out++ = separator;
    std::copy(file.begin(), file.end(), out);
    joined.ReleaseBuffer(static_cast<int32_t>(length));
    return joined;
}

StringBuffer PathCombine(std::u16string_view directory, std::u16string_view file)
{
    // Nearly always a plain name under the page's folder: joined as it is.
    if (!file.empty() && !directory.empty() && PathIsRelative(file) && !HasDotSegment(file, 0)
        && !HasDotSegment(directory, RootLength(directory))) {
        return PathJoin(directory, PathJoinSeparator(directory), file);
    }
    std::u16string combined;
    if (file.empty()) {
        combined = directory;
    } else if (directory.empty() || !PathIsRelative(file)) {
        // A file such as "\b" has a root but no drive. With directory "C:\a" it becomes "C:\b"; a
        // "\\server" path names its own root and is taken unchanged.
        if (!directory.empty() && IsSeparator(file[0]) && !IsUnc(file) && HasDrive(directory)) {
            combined = directory.substr(0, 2);
            combined += file;
        } else {
            combined = file;
        }
    } else {
        combined = directory;
        if (!IsSeparator(combined.back()))
            combined += SeparatorOf(directory);
        combined += file;
    }
    // With "C:\pages\sub" and "..\img.png" the joined text is "C:\pages\sub\..\img.png", which
    // resolves to "C:\pages\img.png".
    return StringBuffer(std::u16string_view(Canonicalize(combined)));
}

} // namespace Drawing
