#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Private-profile INI access: sections and keys match without regard to
// case, a missing key gives the caller's default, and a write changes only
// the line it concerns (order, comments and unknown lines stay as they are).
// Files from Windows (CR LF, a UTF-8 byte-order mark) are read and written
// back in their own style; new files get CR LF.
//
// Like the system's profile functions every read sees the file as it is now:
// the reads keep one parsed copy of the file (shared by copies of the object)
// only while the file's identity, size and times stay the same, and parse
// it again, once, after any change; so a station INI of huge lines costs one
// pass, not one per key. Every write replaces the file as a whole through a
// temporary file in the same folder (flushed, then renamed), so a crash
// leaves either the old or the new file, never a half-written one.
// Values are 8-bit text (UTF-8); integers are 64-bit decimal text that does
// not depend on the process locale.
class IniFile {
public:
    using Entry = std::pair<std::string, std::string>;

    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return _path; }
    bool Exists() const;

    // The value of the key, or nothing when the key (or the file) is absent.
    // A key written with nothing after its equals sign is present and empty.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // GetPrivateProfileString: the value, or the default when absent.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;
    // The value parsed as a 64-bit decimal (ParseInt64), or the default when absent.
    std::int64_t GetInt64(std::string_view section, std::string_view key,
                          std::int64_t defaultValue) const;

    // WritePrivateProfileString: replaces the key's value or adds the key at
    // the end of its section (the section is appended when missing).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInt64(std::string_view section, std::string_view key, std::int64_t value);
    // Writing a null value: removes the key; true also when it was absent.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Writing a null key: removes the section with its lines.
    bool DeleteSection(std::string_view section);

    // Section names in file order, as spelled in the file.
    std::vector<std::string> SectionNames() const;
    // The key=value entries of the section in file order (first section of
    // that name only, as the lookups use); comments and blank lines left out.
    std::vector<Entry> ReadSection(std::string_view section) const;
    // WritePrivateProfileSection: replaces every line of the section with the
    // given lines, written as they are (an empty line stays an empty line).
    // The section is appended when missing.
    bool WriteSection(std::string_view section, const std::vector<std::string>& lines);

    // Creates the file with the given lines when no file exists. False when a
    // file exists already or it cannot be created.
    bool CreateNew(const std::vector<std::string>& lines);

    // _wtoi64 rules: leading blanks, an optional sign, then digits up to the
    // first other character; no digits gives 0, overflow saturates.
    static std::int64_t ParseInt64(std::string_view text);
    static std::string FormatInt64(std::int64_t value);

    // Replaces the file's content through a temporary file in the same folder
    // that is flushed to disk and renamed over the target.
    static bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

private:
    struct Document;
    struct Snapshot;
    struct ReadCache;

    // The parsed file as it is now; null when it cannot be read.
    std::shared_ptr<const Snapshot> CurrentSnapshot() const;

    // Reads the file, applies the change and writes it back when the change
    // answers true; the whole step holds the folder's lock.
    bool Modify(const std::function<bool(Document&)>& change);

    std::filesystem::path _path;
    std::shared_ptr<ReadCache> _readCache;
};
