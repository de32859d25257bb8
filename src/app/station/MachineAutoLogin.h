#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The machine's mark that every password dialog accepts without a password.
// Only the machine's administrator may set it, so it lives where the
// station's own user cannot write: a regular file owned by root, written by
// root alone, in a folder owned by root and written by root alone, that
// holds the word "AutoLogin". Anything else, a symbolic link included, is no
// mark. The station INI, which the program writes itself, cannot set it.
class MachineAutoLogin {
public:
    static constexpr const char* kDefaultPath = "/etc/halvex/autologin";
    static constexpr std::string_view kMarker = "AutoLogin";

    // What the file system says of the marker file and its folder.
    struct FileFacts {
        bool exists = false;
        bool regular = false;
        uint32_t ownerUid = 0;
        uint32_t mode = 0;
        bool folderExists = false;
        uint32_t folderOwnerUid = 0;
        uint32_t folderMode = 0;
        std::string content;
    };

    // Opens without following a link; at most a few bytes are read.
    static FileFacts Read(const std::filesystem::path& file);
    // Empty when the facts mark the machine, else why they do not.
    static std::string Refusal(const FileFacts& facts);
};
