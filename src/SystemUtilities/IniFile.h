#pragma once

#include "SystemUtilities/IniFileIo.h"
#include "SystemUtilities/IniRead.h"
#include "SystemUtilities/IniValue.h"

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
// the reads keep one parsed copy of the file only while the file's identity,
// size and times stay the same, and parse it again, once, after any change;
// so a station INI of huge lines costs one pass, not one per key. Every
// write replaces the file as a whole through a temporary file in the same
// folder (flushed, then renamed), so a crash leaves either the old or the new
// file, never a half-written one. A Batch holds the writes of one step and
// replaces the file once at its end; reads in it see the held writes.
// Only a file that is not there reads as empty: when the file is there but
// cannot be read whole (refused, not a plain file, an error partway) a write
// changes nothing, answers false and is logged, and every read answers
// unreadable (IniRead, IniValue), never a default.
// Values are 8-bit text (UTF-8); integers are 64-bit decimal text that does
// not depend on the process locale.
class IniFile {
public:
    using Entry = std::pair<std::string, std::string>;

    explicit IniFile(std::filesystem::path path, const IniFileIo& io = IniFileIo::System());
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // While a batch is open, writes through this object are held and the
    // file is replaced once, when the outermost batch ends or commits: the
    // same content as writing each value, one flushed replacement instead of
    // one per value. Reads through the object see the held writes on top of
    // the file as it is; should another writer change the file meanwhile,
    // the held writes are made again over its change. One thread at a time.
    class Batch {
    public:
        explicit Batch(IniFile& ini);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Writes what the batch holds; false when the file could not be
        // written. A batch inside another leaves the writing to the outer one.
        bool Commit();

    private:
        IniFile* _ini;
    };

    const std::filesystem::path& Path() const { return _path; }
    bool Exists() const;

    // The value of the key, absent when the key (or the file) is not there,
    // or unreadable. A key written with nothing after its equals sign is
    // present and empty.
    IniRead Find(std::string_view section, std::string_view key) const;
    // GetPrivateProfileString: the value, or the default when absent.
    IniValue<std::string> GetString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const;
    // The value parsed as a 64-bit decimal (ParseInt64), or the default when absent.
    IniValue<std::int64_t> GetInt64(std::string_view section, std::string_view key, std::int64_t defaultValue) const;

    // WritePrivateProfileString: replaces the key's value or adds the key at
    // the end of its section (the section is appended when missing).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInt64(std::string_view section, std::string_view key, std::int64_t value);
    // Writing a null value: removes the key; true also when it was absent.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Writing a null key: removes the section with its lines.
    bool DeleteSection(std::string_view section);

    // Section names in file order, as spelled in the file (none without a file).
    IniValue<std::vector<std::string>> SectionNames() const;
    // The key=value entries of the section in file order (first section of
    // that name only, as the lookups use); comments and blank lines left out.
    IniValue<std::vector<Entry>> ReadSection(std::string_view section) const;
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

    // What a symbolic link at the path names: the file it leads to (a station
    // INI kept as a link), or the link itself, replaced by the file (a folder
    // another account may write).
    enum class LinkAtPath { Follow, Replace };

    // Replaces the file's content through a temporary file in the same folder,
    // made anew under a name nobody can guess, flushed to disk and renamed
    // over the target.
    static bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                                    LinkAtPath link = LinkAtPath::Follow);

private:
    struct Document;
    struct Pending;
    struct Snapshot;
    // Changes the held document (none: no file); true when it changed something.
    using Change = std::function<bool(std::optional<Document>& doc)>;
    struct ReadCache;

    // The parsed file as it is now, with the held writes in a batch; null
    // when there is no file to read.
    struct Current {
        std::shared_ptr<const Snapshot> snapshot;
        bool unreadable = false;
    };
    Current CurrentSnapshot() const;

    // Reads the file, applies the change and writes it back when the change
    // answers true; the whole step holds the folder's lock. In a batch the
    // change is held instead; held, when given, makes the same change in the
    // batch's index for reads (false: the index is made again).
    bool Modify(std::function<bool(Document&)> change, std::function<bool(Snapshot&)> held = {});
    bool Hold(Change change, std::function<bool(Snapshot&)> held = {});
    // In a batch: whether the held writes leave a file (the file's or theirs).
    bool HoldsContent() const;
    bool CommitBatch();

    std::filesystem::path _path;
    const IniFileIo* _io;
    std::unique_ptr<Pending> _pending;
    std::shared_ptr<ReadCache> _readCache;
};
