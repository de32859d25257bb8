/*
 * Expresses one rooted path relative to another by comparing components. PathMakeRelative first
 * tries a cheap prefix test that yields the rest of the path as it stands, and otherwise splits
 * both texts, skips the components they share, and writes ".." for each folder component left
 * over. The prefix test may only accept input for which the split would give the same text. The
 * result is written last, so each failure leaves it untouched.
 */
#include "Mimics/DrawingLib/Text/RelativePath.h"

#include "Mimics/DrawingLib/Text/PathUtilities.h"

#include <string>
#include <vector>

namespace Drawing {

namespace {

bool IsPathSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

char16_t Lower(char16_t unit)
{
    // Folds ASCII letters only; other letters must match exactly.
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// The non-empty components; the first one carries the root ("C:", "" for "\").
std::vector<std::u16string_view> Split(std::u16string_view path)
{
    std::vector<std::u16string_view> parts;
    std::size_t begin = 0;
    // Runs one step past the last unit so that the final component is flushed too.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsPathSeparator(path[i])) {
            // Empty components from doubled or trailing separators are skipped, except the first.
            // So there is at least one part, and "\a" gives "" and "a".
            if (i > begin || parts.empty())
                parts.push_back(path.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

// The part of path after folder and a separator, when path starts with
// folder itself and that part holds only separator between non-empty
// components: then it is the relative path as the components give it.
bool IsPlainRestOf(std::u16string_view folder, std::u16string_view path, char16_t separator)
{
    // The size test also keeps the read of path[folder.size()] in range. The comparison is exact,
    // so a path differing only in case goes the longer way through the components.
    if (folder.empty() || IsPathSeparator(folder.back()) || path.size() <= folder.size() + 1
        || path.compare(0, folder.size(), folder) != 0 || !IsPathSeparator(path[folder.size()]))
        return false;
    const std::u16string_view rest = path.substr(folder.size() + 1);
    // Starts as true so that a separator at the very beginning of the rest is refused like a
    // doubled one.
    bool afterSeparator = true;
    for (const char16_t unit : rest) {
        const bool isSeparator = IsPathSeparator(unit);
        if (isSeparator && (afterSeparator || unit != separator))
            return false;
        afterSeparator = isSeparator;
    }
    return !afterSeparator;
}

} // namespace

bool PathMakeRelative(std::u16string_view folder, std::u16string_view path, StringBuffer& result)
{
    if (PathIsRelative(folder) || PathIsRelative(path))
        return false;
    const bool hasSlash = folder.find(u'/') != std::u16string_view::npos;
    const char16_t separator = hasSlash && folder.find(u'\\') == std::u16string_view::npos ? u'/' : u'\\';
    // Nearly always a file under the page's folder.
    if (IsPlainRestOf(folder, path, separator)) {
        const std::u16string_view rest = path.substr(folder.size() + 1);
        result.Assign(rest.data(), rest.data() + rest.size());
        return true;
    }
    const std::vector<std::u16string_view> from = Split(folder);
    const std::vector<std::u16string_view> to = Split(path);
    if (from.empty() || to.empty() || !EqualsIgnoringCase(from[0], to[0]))
        return false;
    // The roots already match, so counting starts behind them. For folder "C:\a\b" and path
    // "C:\a\c\d.txt" common ends at 2, giving one ".." and then "c\d.txt".
    std::size_t common = 1;
    while (common < from.size() && common < to.size() && EqualsIgnoringCase(from[common], to[common]))
        ++common;
    // The path is the folder itself or one of its parents, so no component is left to name.
    if (common == to.size())
        return false;
    std::u16string text;
    for (std::size_t i = common; i < from.size(); ++i) {
        text += u"..";
        text += separator;
    }
    for (std::size_t i = common; i < to.size(); ++i) {
        text += to[i];
        if (i + 1 < to.size())
            text += separator;
    }
    // Assigned only now because path may be a view of result's own text, which the components in
    // to still point at.
    result = StringBuffer(std::u16string_view(text));
    return true;
}

} // namespace Drawing
