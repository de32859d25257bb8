/*
 * Converts path text between the Windows spelling and this system's spelling, and finds files
 * whose stored names differ only in case. All but the case lookup work on the text alone and never
 * touch the disk. The conversions meet at the share root: ToNative puts server names below it, and
 * ToServer recognises paths below it and turns them back into UNC form. A dropped drive letter
 * cannot be restored.
 */
#include "SystemUtilities/PathMapping.h"

#include "SystemUtilities/AsciiText.h"

#include <system_error>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

} // namespace

bool PathMapping::IsUnc(std::string_view text)
{
    // The third character must not be a separator, so "//" alone and "///x" count as ordinary
    // paths.
    return text.size() > 2 && IsSeparator(text[0]) && IsSeparator(text[1]) && !IsSeparator(text[2]);
}

std::string PathMapping::UncServer(std::string_view text)
{
    if (!IsUnc(text))
        return {};
    text.remove_prefix(2);
    std::size_t end = 0;
    while (end < text.size() && !IsSeparator(text[end]))
        ++end;
    return std::string(text.substr(0, end));
}

bool PathMapping::IsBelow(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    if (folder.empty() || !path.is_absolute())
        return false;
    // Compares whole components: "/a/bc" against folder "/a/b" gives "../bc" and is refused,
    // though the text starts alike. The folder itself gives "." and is accepted.
    const std::filesystem::path relative = path.lexically_relative(folder.lexically_normal());
    if (relative.empty())
        return false;
    const std::filesystem::path& first = *relative.begin();
    return first != ".." && !relative.is_absolute();
}

std::filesystem::path PathMapping::ToNative(std::string_view text, const std::filesystem::path& shareRoot)
{
    std::string native;
    if (IsUnc(text)) {
        native = shareRoot.string();
        if (native.empty() || native.back() != '/')
            native += '/';
        text.remove_prefix(2);
    } else if (text.size() >= 2 && text[1] == ':'
               && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
        // "D:\x" keeps its own separator and becomes "/x", a bare "D:" becomes "/", and the
        // drive-relative "D:x" becomes the relative "x".
        text.remove_prefix(2);
        if (text.empty() || !IsSeparator(text.front()))
            native = "/";
    }
    for (char c : text)
        native += (c == '\\') ? '/' : c;
    return std::filesystem::path(native);
}

std::string PathMapping::ToServer(const std::filesystem::path& native, const std::filesystem::path& shareRoot)
{
    const std::filesystem::path path = native.lexically_normal();
    const std::filesystem::path root = shareRoot.lexically_normal();
    const std::filesystem::path relative = root.empty() ? std::filesystem::path() : path.lexically_relative(root);
    // The share root itself gives "." and names no server, so it takes the plain branch, as does
    // every path when the root is empty.
    const bool belowShareRoot
        = !relative.empty() && *relative.begin() != ".." && *relative.begin() != "." && !relative.is_absolute();
    // With root "/net", "/net/srv/a" is relative "srv/a", then "//srv/a", and the loop below makes
    // it "\\srv\a".
    std::string text = belowShareRoot ? "//" + relative.generic_string() : path.generic_string();
    for (char& c : text)
        c = c == '/' ? '\\' : c;
    return text;
}

std::filesystem::path PathMapping::FindCaseInsensitive(const std::filesystem::path& path)
{
    std::error_code error;
    if (path.empty() || std::filesystem::exists(path, error))
        return path;
    std::filesystem::path found = path.root_path();
    for (const std::filesystem::path& part : path.relative_path()) {
        // The exact spelling wins; a folder is listed only for a component that is missing as
        // written.
        std::filesystem::path next = found / part;
        if (!std::filesystem::exists(next, error)) {
            const std::filesystem::path folder = found.empty() ? std::filesystem::path(".") : found;
            bool matched = false;
            for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
                const std::string name = it->path().filename().string();
                if (AsciiText::EqualsNoCase(name, part.string())) {
                    next = found / name;
                    matched = true;
                    break;
                }
            }
            // One component without a match ends the search with the caller's path, not a
            // half-corrected one.
            if (!matched)
                return path;
        }
        found = std::move(next);
    }
    return found;
}
