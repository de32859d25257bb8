#include "SystemUtilities/IniFile.h"

#include "SystemUtilities/AsciiText.h"
#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/FileDescriptor.h"
#include "platform/ProgramClock.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <unordered_map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// "[name]" with blanks allowed around; a missing ']' takes the rest of the line.
std::optional<std::string_view> SectionNameOf(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = line.find(']');
    if (close != std::string_view::npos)
        line = line.substr(0, close);
    return Trim(line);
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> KeyLineOf(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#' || trimmed.front() == '[')
        return std::nullopt;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    KeyLine result{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
    if (result.key.empty())
        return std::nullopt;
    // A value quoted at both ends loses its quotes, as the profile functions do.
    if (result.value.size() >= 2 && (result.value.front() == '"' || result.value.front() == '\'')
        && result.value.back() == result.value.front()) {
        result.value = result.value.substr(1, result.value.size() - 2);
    }
    return result;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Holds the folder's lock for a read-modify-write, so two writers (threads or
// screen instances) do not lose each other's change.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
    {
        _fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (_fd >= 0) {
            while (::flock(_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int _fd = -1;
};

std::filesystem::path FolderOf(const std::filesystem::path& path)
{
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Calls f with each line of the content, without its line break (LF or CR LF).
template <typename F>
void ForEachLine(std::string_view content, F&& f)
{
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        f(line);
        start = end + 1;
    }
}

// A symbolic link keeps pointing at the file it named.
// 64 bits from the system's random source, in hex.
std::string UnguessableName()
{
    std::random_device source;
    const uint64_t value = (uint64_t{source()} << 32) ^ source();
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::filesystem::path WriteTarget(const std::filesystem::path& path)
{
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
        if (!error)
            return target;
    }
    return path;
}

} // namespace

struct IniFile::Document {
    bool bom = false;
    std::string eol = std::string(kCrLf);
    bool finalEol = true;
    std::vector<std::string> lines;

    static Document Parse(std::string_view content)
    {
        Document doc;
        if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
            doc.bom = true;
            content.remove_prefix(kUtf8Bom.size());
        }
        const std::size_t firstBreak = content.find('\n');
        if (firstBreak != std::string_view::npos)
            doc.eol = (firstBreak > 0 && content[firstBreak - 1] == '\r') ? "\r\n" : "\n";
        doc.finalEol = content.empty() || content.back() == '\n';
        ForEachLine(content, [&doc](std::string_view line) { doc.lines.emplace_back(line); });
        return doc;
    }

    std::string Serialize() const
    {
        std::string out;
        if (bom)
            out += kUtf8Bom;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out += lines[i];
            if (i + 1 < lines.size() || finalEol)
                out += eol;
        }
        return out;
    }

    // [header, end): the header line of the first section of that name and
    // the line where the next section starts.
    struct Range {
        std::size_t header;
        std::size_t end;
    };

    std::optional<Range> FindSection(std::string_view name) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto found = SectionNameOf(lines[i]);
            if (!found || !AsciiText::EqualsNoCase(*found, name))
                continue;
            std::size_t end = i + 1;
            while (end < lines.size() && !SectionNameOf(lines[end]))
                ++end;
            return Range{i, end};
        }
        return std::nullopt;
    }

    std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const
    {
        for (std::size_t i = range.header + 1; i < range.end; ++i) {
            const auto entry = KeyLineOf(lines[i]);
            if (entry && AsciiText::EqualsNoCase(entry->key, key))
                return i;
        }
        return std::nullopt;
    }

    // Appending to a file that did not end with a line break starts a new line.
    void Append(std::string line)
    {
        finalEol = true;
        lines.push_back(std::move(line));
    }

    friend bool operator==(const Document&, const Document&) = default;

    // Whether writing this document and reading it back gives it again. Lines
    // only a read makes (a stray CR, a last empty line without its break) can
    // change on the way; the held writes of a batch go that way between two
    // changes, as separate writes would.
    bool ReadsBackAsItIs() const { return Parse(Serialize()) == *this; }
    // The same for the parts a change can touch: its ends.
    bool EndsReadBackAsTheyAre() const
    {
        if (lines.empty())
            return finalEol;
        if (!finalEol && lines.back().empty())
            return false;
        const std::string& first = lines.front();
        if (!bom && first.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            return false;
        return eol != "\n" || first.empty() || first.back() != '\r';
    }
};

namespace {

std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = AsciiText::ToUpper(c);
    return folded;
}

// File times are as coarse as a clock tick (two seconds on some file
// systems): a change in the same tick as the read can keep the stamp, so a
// copy read that soon after the last change is not reused.
constexpr std::chrono::seconds kStampGranularity{2};

} // namespace

// What tells one version of the file from another without reading it. Outside
// the anonymous namespace: the parsed copy, a member type, holds one.
struct IniFileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static IniFileStamp Of(const struct stat& info)
    {
        return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    friend bool operator==(const IniFileStamp& a, const IniFileStamp& b)
    {
        return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec
            && a.modified.tv_nsec == b.modified.tv_nsec && a.changed.tv_sec == b.changed.tv_sec
            && a.changed.tv_nsec == b.changed.tv_nsec;
    }
};

namespace {

// What one read of the file gave. Only a file that is not there reads as
// empty: any other failure (an open refused, not a plain file, an error
// partway) leaves nothing that a change may be written over.
struct FileRead {
    enum class Outcome { Content, Absent, Failed };
    Outcome outcome = Outcome::Failed;
    int error = 0;
    std::string content;
    struct stat info {};
};

FileRead ReadFile(const IniFileIo& io, const std::filesystem::path& path)
{
    FileRead result;
    const FileDescriptor file(io.OpenForReading(path));
    if (file.Get() < 0) {
        result.error = errno;
        if (result.error == ENOENT)
            result.outcome = FileRead::Outcome::Absent;
        return result;
    }
    if (::fstat(file.Get(), &result.info) != 0) {
        result.error = errno;
        return result;
    }
    if (!S_ISREG(result.info.st_mode)) {
        result.error = S_ISDIR(result.info.st_mode) ? EISDIR : EINVAL;
        return result;
    }
    result.content.reserve(static_cast<std::size_t>(result.info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = io.Read(file.Get(), buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = errno;
            result.content.clear();
            return result;
        }
        if (n == 0)
            break;
        result.content.append(buffer, static_cast<std::size_t>(n));
    }
    result.outcome = FileRead::Outcome::Content;
    return result;
}

// A copy read within a clock tick of the file's last change is not trusted
// by its stamp alone.
bool StampReusable(const struct stat& info)
{
    const auto modifiedAt
        = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    return platform::WallNow() - modifiedAt >= kStampGranularity;
}

void ReportUnreadable(const std::filesystem::path& path, int error, std::string_view source)
{
    CQORLog::AddLog("Not written, the file could not be read whole: " + path.string() + ": " + std::strerror(error),
                    CQORLog::kReportError, source);
}

} // namespace

// One version of the file, parsed once for every read until it changes:
// the values by folded section and key name, first occurrence winning as
// in the line-by-line lookup.
struct IniFile::Snapshot {
    struct Section {
        std::vector<Entry> entries;
        std::unordered_map<std::string, std::size_t> firstEntry;
    };

    IniFileStamp stamp;
    bool reusable = false;
    std::vector<std::string> sectionNames;
    std::unordered_map<std::string, Section> sections;

    // Null when the file is absent (absent set) or could not be read whole.
    static std::shared_ptr<const Snapshot> Read(const IniFileIo& io, const std::filesystem::path& path, bool& absent)
    {
        const FileRead file = ReadFile(io, path);
        absent = file.outcome == FileRead::Outcome::Absent;
        if (file.outcome != FileRead::Outcome::Content)
            return nullptr;
        auto snapshot = std::make_shared<Snapshot>();
        snapshot->stamp = IniFileStamp::Of(file.info);
        snapshot->reusable = StampReusable(file.info);
        const std::string& content = file.content;
        snapshot->Index(content);
        return snapshot;
    }

    // One pass over the lines, as Document::Parse splits them.
    void Index(std::string_view content)
    {
        if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            content.remove_prefix(kUtf8Bom.size());
        Section* current = nullptr;
        ForEachLine(content, [this, &current](std::string_view line) { IndexLine(line, current); });
    }

    // A batch's held document, already split into lines.
    static std::shared_ptr<Snapshot> Parse(const Document& doc)
    {
        auto snapshot = std::make_shared<Snapshot>();
        Section* current = nullptr;
        for (const std::string& line : doc.lines)
            snapshot->IndexLine(line, current);
        return snapshot;
    }

    void IndexLine(std::string_view line, Section*& current)
    {
        if (const auto name = SectionNameOf(line)) {
            sectionNames.emplace_back(*name);
            // Later sections of a name the file had already are not read.
            const auto [it, inserted] = sections.try_emplace(FoldedName(*name));
            current = inserted ? &it->second : nullptr;
            return;
        }
        if (current == nullptr)
            return;
        if (const auto entry = KeyLineOf(line)) {
            current->firstEntry.try_emplace(FoldedName(entry->key), current->entries.size());
            current->entries.emplace_back(std::string(entry->key), std::string(entry->value));
        }
    }

    // Makes in place what WriteString made of the held document: the value
    // replaced, or the key added at the end of its section (or of a section
    // added at the end). False when the written line would not read back as
    // that key of that section; the caller then parses the document again.
    bool ApplyWrite(std::string_view section, std::string_view key, std::string_view value)
    {
        if (Trim(section) != section || Trim(key) != key)
            return false;
        const std::string line = std::string(key) + "=" + std::string(value);
        const auto entry = KeyLineOf(line);
        if (SectionNameOf(line) || !entry || entry->key != key)
            return false;
        const std::string foldedKey = FoldedName(key);
        auto found = sections.find(FoldedName(section));
        if (found == sections.end()) {
            const std::string header = "[" + std::string(section) + "]";
            const auto name = SectionNameOf(header);
            if (!name || *name != section)
                return false;
            sectionNames.emplace_back(*name);
            found = sections.try_emplace(FoldedName(*name)).first;
        }
        Section& target = found->second;
        const auto known = target.firstEntry.find(foldedKey);
        if (known != target.firstEntry.end()) {
            target.entries[known->second].second = std::string(entry->value);
            return true;
        }
        target.firstEntry.emplace(foldedKey, target.entries.size());
        target.entries.emplace_back(std::string(entry->key), std::string(entry->value));
        return true;
    }

    const Section* FindSection(std::string_view name) const
    {
        const auto found = sections.find(FoldedName(name));
        return found != sections.end() ? &found->second : nullptr;
    }
};

struct IniFile::ReadCache {
    std::mutex mutex;
    std::shared_ptr<const Snapshot> snapshot;
};

// The writes of the open batches: the file as last read, that content as a
// document with the held changes made, and the changes, kept to be made again
// over another writer's change. The file is read and parsed once while it
// stays as it was; the reads look the held document up in its index.
struct IniFile::Pending {
    int depth = 0;
    bool followed = false;
    std::optional<IniFileStamp> stamp;
    bool stampReusable = false;
    std::optional<std::string> base;
    // errno of the last read when the file was there but not read whole.
    int readError = 0;
    std::optional<Document> doc;
    // Known to read back as it is, so a change need only check its ends.
    bool stable = false;
    std::vector<Change> changes;
    // The held document indexed for reads, until a change it cannot follow.
    std::shared_ptr<Snapshot> parsed;

    // Brings the held document up to the file as it is now. Reads trust the
    // file's identity, size and times as the read cache does (not within a
    // clock tick of the last change); otherwise, and at the commit, the
    // content is compared. Only a changed file is parsed again. A file that
    // is there but could not be read leaves no document and sets readError:
    // nothing may be written over it.
    void Follow(const IniFileIo& io, const std::filesystem::path& path, bool compareContent)
    {
        std::optional<IniFileStamp> now;
        struct stat info {};
        const bool statted = ::stat(path.c_str(), &info) == 0;
        const bool known = statted || errno == ENOENT;
        if (statted && S_ISREG(info.st_mode))
            now = IniFileStamp::Of(info);
        if (followed && !compareContent && known && readError == 0 && now == stamp && (!now || stampReusable))
            return;
        FileRead file = ReadFile(io, path);
        std::optional<std::string> content;
        if (file.outcome == FileRead::Outcome::Content)
            content = std::move(file.content);
        const int error = file.outcome == FileRead::Outcome::Failed ? file.error : 0;
        stamp.reset();
        stampReusable = false;
        if (content) {
            stamp = IniFileStamp::Of(file.info);
            stampReusable = StampReusable(file.info);
        }
        if (followed && error == 0 && readError == 0 && content == base)
            return;
        followed = true;
        readError = error;
        base = std::move(content);
        doc.reset();
        if (base)
            doc = Document::Parse(*base);
        stable = !doc || doc->ReadsBackAsItIs();
        parsed.reset();
        if (readError != 0)
            return;
        for (const Change& change : changes)
            Apply(change);
    }

    bool Apply(const Change& change)
    {
        if (!change(doc))
            return false;
        // Between two changes the document goes through the file's text, as
        // separate writes would take it.
        if (doc && (!stable || !doc->EndsReadBackAsTheyAre())) {
            doc = Document::Parse(doc->Serialize());
            stable = doc->ReadsBackAsItIs();
            parsed.reset();
        }
        return true;
    }
};

IniFile::IniFile(std::filesystem::path path, const IniFileIo& io)
    : _path(std::move(path))
    , _io(&io)
    , _readCache(std::make_shared<ReadCache>())
{}

IniFile::Current IniFile::CurrentSnapshot() const
{
    if (_pending != nullptr) {
        // Reads in a batch see its held writes, indexed once, not copied.
        _pending->Follow(*_io, _path, false);
        if (_pending->readError != 0)
            return {nullptr, true};
        if (!_pending->doc)
            return {};
        if (_pending->parsed == nullptr)
            _pending->parsed = Snapshot::Parse(*_pending->doc);
        return {_pending->parsed, false};
    }
    const std::lock_guard<std::mutex> lock(_readCache->mutex);
    struct stat info {};
    if (::stat(_path.c_str(), &info) != 0) {
        const bool absent = errno == ENOENT;
        if (absent)
            _readCache->snapshot.reset();
        return {nullptr, !absent};
    }
    const std::shared_ptr<const Snapshot>& cached = _readCache->snapshot;
    if (cached && cached->reusable && cached->stamp == IniFileStamp::Of(info))
        return {cached, false};
    bool absent = false;
    std::shared_ptr<const Snapshot> read = Snapshot::Read(*_io, _path, absent);
    if (read == nullptr)
        return {nullptr, !absent};
    _readCache->snapshot = read;
    return {read, false};
}

IniFile::~IniFile() = default;

bool IniFile::Exists() const
{
    std::error_code error;
    if (std::filesystem::is_regular_file(_path, error))
        return true;
    if (_pending == nullptr)
        return false;
    // A file the held writes make.
    return HoldsContent() && !_pending->base;
}

bool IniFile::HoldsContent() const
{
    _pending->Follow(*_io, _path, false);
    return _pending->doc.has_value();
}

IniRead IniFile::Find(std::string_view section, std::string_view key) const
{
    const Current current = CurrentSnapshot();
    if (current.unreadable)
        return IniRead::Unreadable();
    const Snapshot::Section* found = current.snapshot ? current.snapshot->FindSection(section) : nullptr;
    if (found == nullptr)
        return IniRead::Absent();
    const auto entry = found->firstEntry.find(FoldedName(key));
    if (entry == found->firstEntry.end())
        return IniRead::Absent();
    return IniRead::Value(found->entries[entry->second].second);
}

IniValue<std::string> IniFile::GetString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) const
{
    return Find(section, key).Or(defaultValue);
}

IniValue<std::int64_t> IniFile::GetInt64(std::string_view section, std::string_view key,
                                         std::int64_t defaultValue) const
{
    const IniRead read = Find(section, key);
    if (read.IsUnreadable())
        return IniValue<std::int64_t>::Unreadable();
    return IniValue<std::int64_t>(read.IsValue() ? ParseInt64(read.Text()) : defaultValue);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A line break would let a value add lines (keys, sections) of its own.
    if (Trim(section).empty() || Trim(key).empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)
        || section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos) {
        return false;
    }
    // The change owns its texts: a batch makes it again later.
    const auto held = [section = std::string(section), key = std::string(key), value = std::string(value)](
                          Snapshot& snapshot) { return snapshot.ApplyWrite(section, key, value); };
    return Modify(
        [section = std::string(section), key = std::string(key), value = std::string(value)](Document& doc) {
            const auto range = doc.FindSection(section);
            if (!range) {
                doc.Append("[" + std::string(section) + "]");
                doc.Append(std::string(key) + "=" + std::string(value));
                return true;
            }
            if (const auto index = doc.FindKey(*range, key)) {
                const std::string storedKey(KeyLineOf(doc.lines[*index])->key);
                doc.lines[*index] = storedKey + "=" + std::string(value);
                return true;
            }
            // After the section's last non-blank line, so blank separator lines
            // stay between this section and the next.
            std::size_t insertAt = range->header + 1;
            for (std::size_t i = range->header + 1; i < range->end; ++i) {
                if (!Trim(doc.lines[i]).empty())
                    insertAt = i + 1;
            }
            if (insertAt == doc.lines.size())
                doc.Append(std::string(key) + "=" + std::string(value));
            else
                doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                                 std::string(key) + "=" + std::string(value));
            return true;
        },
        held);
}

bool IniFile::WriteInt64(std::string_view section, std::string_view key, std::int64_t value)
{
    return WriteString(section, key, FormatInt64(value));
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    return Modify([section = std::string(section), key = std::string(key)](Document& doc) {
        const auto range = doc.FindSection(section);
        if (!range)
            return false;
        const auto index = doc.FindKey(*range, key);
        if (!index)
            return false;
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*index));
        return true;
    });
}

bool IniFile::DeleteSection(std::string_view section)
{
    return Modify([section = std::string(section)](Document& doc) {
        const auto range = doc.FindSection(section);
        if (!range)
            return false;
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        return true;
    });
}

IniValue<std::vector<std::string>> IniFile::SectionNames() const
{
    const Current current = CurrentSnapshot();
    if (current.unreadable)
        return IniValue<std::vector<std::string>>::Unreadable();
    return IniValue<std::vector<std::string>>(current.snapshot ? current.snapshot->sectionNames
                                                               : std::vector<std::string>());
}

IniValue<std::vector<IniFile::Entry>> IniFile::ReadSection(std::string_view section) const
{
    const Current current = CurrentSnapshot();
    if (current.unreadable)
        return IniValue<std::vector<Entry>>::Unreadable();
    const Snapshot::Section* found = current.snapshot ? current.snapshot->FindSection(section) : nullptr;
    return IniValue<std::vector<Entry>>(found != nullptr ? found->entries : std::vector<Entry>());
}

bool IniFile::WriteSection(std::string_view section, const std::vector<std::string>& lines)
{
    if (Trim(section).empty() || HasLineBreak(section) || section.find(']') != std::string_view::npos)
        return false;
    for (const std::string& line : lines) {
        if (HasLineBreak(line))
            return false;
    }
    return Modify([section = std::string(section), lines](Document& doc) {
        const auto range = doc.FindSection(section);
        if (!range) {
            doc.Append("[" + std::string(section) + "]");
            for (const std::string& line : lines)
                doc.Append(line);
            return true;
        }
        const auto first = doc.lines.begin() + static_cast<std::ptrdiff_t>(range->header + 1);
        const auto last = doc.lines.begin() + static_cast<std::ptrdiff_t>(range->end);
        const bool atEnd = range->end == doc.lines.size();
        doc.lines.insert(doc.lines.erase(first, last), lines.begin(), lines.end());
        if (atEnd)
            doc.finalEol = true;
        return true;
    });
}

bool IniFile::CreateNew(const std::vector<std::string>& lines)
{
    Document doc;
    doc.lines = lines;
    std::string created = doc.Serialize();
    std::error_code error;
    if (_pending != nullptr) {
        if (std::filesystem::exists(_path, error) || std::filesystem::is_symlink(_path, error) || HoldsContent())
            return false;
        return Hold([created = std::move(created)](std::optional<Document>& doc) {
            if (doc)
                return false;
            doc = Document::Parse(created);
            return true;
        });
    }
    const FolderLock lock(FolderOf(_path));
    if (std::filesystem::exists(_path, error) || std::filesystem::is_symlink(_path, error))
        return false;
    return WriteFileAtomically(_path, created);
}

bool IniFile::Modify(std::function<bool(Document&)> change, std::function<bool(Snapshot&)> held)
{
    if (_pending != nullptr) {
        return Hold(
            [change = std::move(change)](std::optional<Document>& doc) {
                if (doc)
                    return change(*doc);
                Document fresh;
                if (!change(fresh))
                    return false;
                doc = std::move(fresh);
                return true;
            },
            std::move(held));
    }
    const FolderLock lock(FolderOf(_path));
    const FileRead file = ReadFile(*_io, _path);
    if (file.outcome == FileRead::Outcome::Failed) {
        ReportUnreadable(_path, file.error, "IniFile::Modify");
        return false;
    }
    Document doc = file.outcome == FileRead::Outcome::Content ? Document::Parse(file.content) : Document{};
    if (!change(doc))
        return true;
    return WriteFileAtomically(_path, doc.Serialize());
}

bool IniFile::Hold(Change change, std::function<bool(Snapshot&)> held)
{
    Pending& pending = *_pending;
    pending.Follow(*_io, _path, false);
    if (pending.readError != 0) {
        ReportUnreadable(_path, pending.readError, "IniFile::Batch");
        return false;
    }
    if (pending.Apply(change) && pending.parsed != nullptr && (!held || !held(*pending.parsed)))
        pending.parsed.reset();
    pending.changes.push_back(std::move(change));
    return true;
}

bool IniFile::CommitBatch()
{
    if (_pending->changes.empty())
        return true;
    // Under the lock, so that a change another writer made meanwhile stays.
    const FolderLock lock(FolderOf(_path));
    _pending->Follow(*_io, _path, true);
    bool ok = true;
    if (_pending->readError != 0) {
        ReportUnreadable(_path, _pending->readError, "IniFile::Batch");
        ok = false;
    } else if (_pending->doc) {
        // Changes that leave the file as it is need no replacement.
        const std::string content = _pending->doc->Serialize();
        ok = content == _pending->base || WriteFileAtomically(_path, content);
    }
    _pending->followed = false;
    _pending->changes.clear();
    return ok;
}

IniFile::Batch::Batch(IniFile& ini)
    : _ini(&ini)
{
    if (_ini->_pending == nullptr)
        _ini->_pending = std::make_unique<Pending>();
    ++_ini->_pending->depth;
}

IniFile::Batch::~Batch()
{
    if (--_ini->_pending->depth == 0) {
        _ini->CommitBatch();
        _ini->_pending.reset();
    }
}

bool IniFile::Batch::Commit() { return _ini->_pending->depth > 1 || _ini->CommitBatch(); }

std::int64_t IniFile::ParseInt64(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that INT64_MIN fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (value < (kMin + digit) / 10)
            return negative ? kMin : kMax;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    return value == kMin ? kMax : -value;
}

std::string IniFile::FormatInt64(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

bool IniFile::WriteFileAtomically(const std::filesystem::path& path, std::string_view content, LinkAtPath link)
{
    const std::filesystem::path target = link == LinkAtPath::Follow ? WriteTarget(path) : path;
    const std::filesystem::path folder = FolderOf(target);
    const std::filesystem::path temporary
        = folder / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" + UnguessableName());

    // Made here and now: nothing planted at the name is written through.
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.Get() < 0)
        return false;
    struct stat previous {};
    if (::lstat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode))
        ::fchmod(file.Get(), previous.st_mode & 07777);

    bool ok = true;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(file.Get(), content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(file.Get()) == 0;
    ok = file.Close() && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0)
        ::fsync(directory.Get());
    return true;
}
