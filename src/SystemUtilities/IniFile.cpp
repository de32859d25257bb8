#include "SystemUtilities/IniFile.h"

#include "SystemUtilities/AsciiText.h"
#include "SystemUtilities/FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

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

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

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

// A symbolic link keeps pointing at the file it named.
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
        std::size_t start = 0;
        while (start < content.size()) {
            std::size_t end = content.find('\n', start);
            if (end == std::string_view::npos)
                end = content.size();
            std::string_view line = content.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            doc.lines.emplace_back(line);
            start = end + 1;
        }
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
};

// The writes of the open batches: the file as last read, that content with
// the held changes made, and the changes, kept to be made again over another
// writer's change.
struct IniFile::Pending {
    int depth = 0;
    bool followed = false;
    std::optional<std::string> base;
    std::optional<std::string> content;
    std::vector<Change> changes;

    // Brings the held content up to the file as it is now.
    void Follow(std::optional<std::string> file)
    {
        if (followed && file == base)
            return;
        followed = true;
        base = std::move(file);
        content = base;
        for (const Change& change : changes)
            change(content);
    }
};

IniFile::IniFile(std::filesystem::path path) : _path(std::move(path)) {}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::Exists() const
{
    std::error_code error;
    if (std::filesystem::is_regular_file(_path, error))
        return true;
    if (_pending == nullptr)
        return false;
    // A file the held writes make.
    const bool held = ReadContent().has_value();
    return held && !_pending->base;
}

namespace {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return std::move(content).str();
}

} // namespace

std::optional<std::string> IniFile::ReadContent() const
{
    if (_pending == nullptr)
        return ReadWholeFile(_path);
    _pending->Follow(ReadWholeFile(_path));
    return _pending->content;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const
{
    const auto content = ReadContent();
    if (!content)
        return std::nullopt;
    const Document doc = Document::Parse(*content);
    const auto range = doc.FindSection(section);
    if (!range)
        return std::nullopt;
    const auto index = doc.FindKey(*range, key);
    if (!index)
        return std::nullopt;
    return std::string(KeyLineOf(doc.lines[*index])->value);
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue) const
{
    auto value = Find(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

std::int64_t IniFile::GetInt64(std::string_view section, std::string_view key,
                               std::int64_t defaultValue) const
{
    const auto value = Find(section, key);
    return value ? ParseInt64(*value) : defaultValue;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A line break would let a value add lines (keys, sections) of its own.
    if (Trim(section).empty() || Trim(key).empty() || HasLineBreak(section) || HasLineBreak(key)
        || HasLineBreak(value) || section.find(']') != std::string_view::npos
        || key.find('=') != std::string_view::npos) {
        return false;
    }
    // The change owns its texts: a batch makes it again later.
    return Modify([section = std::string(section), key = std::string(key),
                   value = std::string(value)](Document& doc) {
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
    });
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

std::vector<std::string> IniFile::SectionNames() const
{
    std::vector<std::string> names;
    const auto content = ReadContent();
    if (!content)
        return names;
    for (const std::string& line : Document::Parse(*content).lines) {
        if (const auto name = SectionNameOf(line))
            names.emplace_back(*name);
    }
    return names;
}

std::vector<IniFile::Entry> IniFile::ReadSection(std::string_view section) const
{
    std::vector<Entry> entries;
    const auto content = ReadContent();
    if (!content)
        return entries;
    const Document doc = Document::Parse(*content);
    const auto range = doc.FindSection(section);
    if (!range)
        return entries;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (const auto entry = KeyLineOf(doc.lines[i]))
            entries.emplace_back(std::string(entry->key), std::string(entry->value));
    }
    return entries;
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
        if (std::filesystem::exists(_path, error) || std::filesystem::is_symlink(_path, error)
            || ReadContent().has_value()) {
            return false;
        }
        return Hold([created = std::move(created)](std::optional<std::string>& content) {
            if (content)
                return false;
            content = created;
            return true;
        });
    }
    const FolderLock lock(FolderOf(_path));
    if (std::filesystem::exists(_path, error) || std::filesystem::is_symlink(_path, error))
        return false;
    return WriteFileAtomically(_path, created);
}

bool IniFile::Modify(std::function<bool(Document&)> change)
{
    if (_pending != nullptr) {
        return Hold([change = std::move(change)](std::optional<std::string>& content) {
            Document doc = content ? Document::Parse(*content) : Document{};
            if (!change(doc))
                return false;
            content = doc.Serialize();
            return true;
        });
    }
    const FolderLock lock(FolderOf(_path));
    const auto content = ReadWholeFile(_path);
    Document doc = content ? Document::Parse(*content) : Document{};
    if (!change(doc))
        return true;
    return WriteFileAtomically(_path, doc.Serialize());
}

bool IniFile::Hold(Change change)
{
    _pending->Follow(ReadWholeFile(_path));
    change(_pending->content);
    _pending->changes.push_back(std::move(change));
    return true;
}

bool IniFile::CommitBatch()
{
    if (_pending->changes.empty())
        return true;
    // Under the lock, so that a change another writer made meanwhile stays.
    const FolderLock lock(FolderOf(_path));
    _pending->Follow(ReadWholeFile(_path));
    // Changes that leave the file as it is need no replacement.
    const bool ok = !_pending->content || _pending->content == _pending->base
        || WriteFileAtomically(_path, *_pending->content);
    _pending->followed = false;
    _pending->changes.clear();
    return ok;
}

IniFile::Batch::Batch(IniFile& ini) : _ini(&ini)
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

bool IniFile::Batch::Commit()
{
    return _ini->_pending->depth > 1 || _ini->CommitBatch();
}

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

bool IniFile::WriteFileAtomically(const std::filesystem::path& path, std::string_view content)
{
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path target = WriteTarget(path);
    const std::filesystem::path folder = FolderOf(target);
    const std::filesystem::path temporary = folder
        / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_"
           + std::to_string(counter.fetch_add(1)));

    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.Get() < 0)
        return false;
    struct stat previous {};
    if (::stat(target.c_str(), &previous) == 0)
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
