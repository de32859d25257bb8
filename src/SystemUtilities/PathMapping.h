#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Windows paths as INI files, pages and servers hold them, mapped onto this
// system: "\" becomes "/", a drive letter is dropped ("D:\x" is "/x"), and a
// UNC path "\\server\share\x" lies below a share root ("<root>/server/share/x").
class PathMapping {
public:
    static constexpr std::string_view kDefaultShareRoot = "/net";

    static std::filesystem::path
    ToNative(std::string_view text, const std::filesystem::path& shareRoot = std::filesystem::path(kDefaultShareRoot));
    // The inverse: a path below the share root as "\\server\share\x", any
    // other with "\" for "/" ("/x" is "\x").
    static std::string ToServer(const std::filesystem::path& native,
                                const std::filesystem::path& shareRoot = std::filesystem::path(kDefaultShareRoot));
    // "\\server\..." or "//server/...".
    static bool IsUnc(std::string_view text);
    // The server part of a UNC path, else empty.
    static std::string UncServer(std::string_view text);
    // An absolute path that is the folder or lies below it, as written (no
    // link is followed); an empty folder holds nothing.
    static bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& folder);

    // The path as it is when it exists; otherwise each missing component is
    // looked up without regard to case (files copied from Windows keep their
    // own spelling). Falls back to the path as given.
    static std::filesystem::path FindCaseInsensitive(const std::filesystem::path& path);
};
