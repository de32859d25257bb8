#include "Mimics/DrawingLib/Text/RelativePath.h"

#include "Mimics/DrawingLib/Text/PathUtilities.h"

#include <string>
#include <vector>

namespace Drawing {

namespace {

bool IsPathSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

char16_t Lower(char16_t unit)
{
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
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsPathSeparator(path[i])) {
            if (i > begin || parts.empty())
                parts.push_back(path.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

} // namespace

bool PathMakeRelative(std::u16string_view folder, std::u16string_view path, StringBuffer& result)
{
    if (PathIsRelative(folder) || PathIsRelative(path))
        return false;
    const std::vector<std::u16string_view> from = Split(folder);
    const std::vector<std::u16string_view> to = Split(path);
    if (from.empty() || to.empty() || !EqualsIgnoringCase(from[0], to[0]))
        return false;
    std::size_t common = 1;
    while (common < from.size() && common < to.size() && EqualsIgnoringCase(from[common], to[common]))
        ++common;
    if (common == to.size())
        return false;
    const bool hasSlash = folder.find(u'/') != std::u16string_view::npos;
    const char16_t separator = hasSlash && folder.find(u'\\') == std::u16string_view::npos ? u'/' : u'\\';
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
    result = StringBuffer(std::u16string_view(text));
    return true;
}

} // namespace Drawing
