#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Drawing::Windows {

// A trend log file opened for reading by path; reads complete lines only.
class TrendLineFile {
public:
    // Error: the file could not be read on; not an end of the file.
    enum class Result { Line, End, TooLong, Error };

    static constexpr std::size_t kDefaultMaxLineBytes = 64 * 1024;

    explicit TrendLineFile(const std::filesystem::path& path, std::size_t maxLineBytes = kDefaultMaxLineBytes)
        : _file(std::fopen(path.c_str(), "rb"))
        , _maxLineBytes(maxLineBytes)
    {}
    ~TrendLineFile()
    {
        if (_file != nullptr)
            std::fclose(_file);
    }
    TrendLineFile(const TrendLineFile&) = delete;
    TrendLineFile& operator=(const TrendLineFile&) = delete;

    bool IsOpen() const { return _file != nullptr; }
    bool Seek(int64_t offset) { return fseeko(_file, static_cast<off_t>(offset), SEEK_SET) == 0; }
    int64_t Tell() const { return static_cast<int64_t>(ftello(_file)); }
    int64_t Size()
    {
        const int64_t here = Tell();
        if (fseeko(_file, 0, SEEK_END) != 0)
            return -1;
        const int64_t size = Tell();
        Seek(here);
        return size;
    }

    // A line without its line end. A line the file does not end yet is End:
    // the logger may be writing it.
    Result ReadLine(std::string& line)
    {
        line.clear();
        for (;;) {
            const int c = getc_unlocked(_file);
            if (c == EOF)
                return ferror_unlocked(_file) != 0 ? Result::Error : Result::End;
            if (c == '\n')
                break;
            if (line.size() >= _maxLineBytes)
                return Result::TooLong;
            line.push_back(static_cast<char>(c));
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return Result::Line;
    }

    // After TooLong: past the rest of that line. End when the file does not
    // end it yet.
    Result SkipRestOfLine()
    {
        for (;;) {
            const int c = getc_unlocked(_file);
            if (c == EOF)
                return ferror_unlocked(_file) != 0 ? Result::Error : Result::End;
            if (c == '\n')
                return Result::Line;
        }
    }

    // The next row: a line longer than the limit is a damaged row, left out
    // alone, since the rows after it are good. Never TooLong.
    Result ReadRow(std::string& line)
    {
        for (;;) {
            const Result result = ReadLine(line);
            if (result != Result::TooLong)
                return result;
            if (const Result skipped = SkipRestOfLine(); skipped != Result::Line)
                return skipped;
        }
    }

private:
    std::FILE* _file;
    std::size_t _maxLineBytes;
};

// The fields of a line that a comma ends; the text after the last comma
// does not count.
inline std::vector<std::string_view> TrendCsvFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', start)) {
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

inline std::string_view TrendCsvTrimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// As "%lf" reads a field, but without the locale: empty or unreadable is 0.
inline double TrendCsvNumber(std::string_view field)
{
    field = TrendCsvTrimmed(field);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    double value = 0.0;
    if (std::from_chars(field.data(), field.data() + field.size(), value).ec != std::errc())
        return 0.0;
    return value;
}

} // namespace Drawing::Windows
