/*
 * Reads one group's CSV trend log: the constructor checks the header and fills the channel table,
 * and ReadRows then turns rows into sample records, one batch per call. The batches are joined by
 * the cursor, whose offset says where the next read starts and whose time is the reference for the
 * next row's moment. The file is opened anew for each operation, so no handle is kept between
 * calls. ParseStamp and ParseValues work on a single line and touch no state.
 */
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"

#include "Mimics/DrawingD2D/WindowsElements/TrendLineFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"

#include "platform/Utf.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace Drawing::Windows {

namespace {

// The last stamp field is the milliseconds at positions 20 to 22, so 23 characters keep each
// substr in ParseStamp within the line.
constexpr std::size_t kStampLength = 23;

int64_t Seconds(int64_t milliseconds) { return milliseconds / 1000; }

// Takes digits only: a sign, a blank or an empty text fails. Overflow is not checked, so callers
// pass short fields, here four digits at most.
bool DigitsOf(std::string_view text, int& value)
{
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return !text.empty();
}

// Cuts after the conversion, so the limit counts UTF-16 units and not the bytes of the field.
std::u16string TextOf(std::string_view field, std::size_t units)
{
    std::u16string text = platform::ToUtf16(field);
    if (text.size() > units)
        text.resize(units);
    return text;
}

} // namespace

CCollectTrendLogFile::CCollectTrendLogFile(std::filesystem::path path, int32_t group)
    : TrendLogFile(std::move(path), group)
{
    // Runs in this class's constructor body, where a virtual call already reaches the RowStamp
    // override below. When it fails, RefreshLastTime and ReadRows return at once.
    _headerValid = ReadHeader();
}

bool CCollectTrendLogFile::GetChannelInfo(int32_t index, TrendChannelInfo& info) const
{
    // The bound is the array size, not _channelCount: index 11 succeeds for a file with four
    // columns and gives an entry the header did not number.
    if (index < 0 || index >= kMaxColumns)
        return false;
    info = _channels[static_cast<std::size_t>(index)];
    return true;
}

std::optional<IoSystemTime> CCollectTrendLogFile::ParseStamp(std::string_view line)
{
    // A short line gives a zero stamp and not nullopt, so ReadRows keeps its row instead of
    // skipping it.
    if (line.size() < kStampLength)
        return IoSystemTime{};
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    const bool read = DigitsOf(line.substr(0, 4), year) && DigitsOf(line.substr(5, 2), month)
        && DigitsOf(line.substr(8, 2), day) && DigitsOf(line.substr(11, 2), hour)
        && DigitsOf(line.substr(14, 2), minute) && DigitsOf(line.substr(17, 2), second)
        && DigitsOf(line.substr(20, 3), milliseconds);
    // Hour, minute and second need no lower check, as DigitsOf refuses a minus sign; three digits
    // cannot exceed 999 milliseconds.
    if (!read || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    IoSystemTime stamp{};
    stamp.year = static_cast<uint16_t>(year);
    stamp.month = static_cast<uint16_t>(month);
    stamp.day = static_cast<uint16_t>(day);
    stamp.hour = static_cast<uint16_t>(hour);
    stamp.minute = static_cast<uint16_t>(minute);
    stamp.second = static_cast<uint16_t>(second);
    stamp.milliseconds = static_cast<uint16_t>(milliseconds);
    return stamp;
}

// Field 0 is the stamp, so values start at field 1. The line "stamp,1.5,,3," gives 1.5, 0 and 3;
// with maxValues 2 it stops after the 0.
int32_t CCollectTrendLogFile::ParseValues(std::string_view line, double* values, int32_t maxValues)
{
    const std::vector<std::string_view> fields = TrendCsvFields(line);
    int32_t count = 0;
    for (std::size_t i = 1; i < fields.size() && count < maxValues && count < kMaxColumns; ++i)
        values[count++] = TrendCsvNumber(fields[i]);
    return count;
}

bool CCollectTrendLogFile::ReadHeader()
{
    TrendLineFile file(_path);
    HeaderLines lines;
    if (!file.IsOpen() || !ReadHeaderLines(file, lines))
        return false;
    int group = 0;
    // Leading zeros do not matter: "007" matches group 7. An empty line fails in DigitsOf.
    if (!DigitsOf(std::string_view(lines[0]).substr(0, 3), group) || group != _group)
        return false;

    const auto columns
        = [&lines](int index) { return HeaderEntries(lines[static_cast<std::size_t>(index)], kMaxColumns); };
    const std::vector<std::string_view> numbers = columns(1);
    _channelCount = static_cast<int32_t>(numbers.size());
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const std::string_view field = TrendCsvTrimmed(numbers[k]);
        uint32_t channel = 0;
        // from_chars leaves its target alone when it finds no number, so such a channel stays 0.
        std::from_chars(field.data(), field.data() + field.size(), channel);
        _channels[k].channel = channel;
    }
    // The number of tags is not compared with the number of channels; a column without a tag keeps
    // its default.
    const std::vector<std::string_view> tags = columns(2);
    for (std::size_t k = 0; k < tags.size(); ++k)
        _channels[k].tag = TextOf(tags[k], TrendChannelInfo::kTagLength);
    const std::vector<std::string_view> descriptions = columns(3);
    const std::vector<std::string_view> tops = columns(4);
    const std::vector<std::string_view> bottoms = columns(5);
    const std::size_t expected = numbers.size();
    // Must come before the loop, which indexes all three lists up to expected.
    if (descriptions.size() != expected || tops.size() != expected || bottoms.size() != expected)
        return false;
    for (std::size_t k = 0; k < expected; ++k) {
        _channels[k].description = TextOf(descriptions[k], TrendChannelInfo::kDescriptionLength);
        _channels[k].top = TrendCsvNumber(tops[k]);
        _channels[k].bottom = TrendCsvNumber(bottoms[k]);
    }
    return ReadFirstRows(file);
}

std::optional<IoSystemTime> CCollectTrendLogFile::RowStamp(std::string_view line) const { return ParseStamp(line); }

bool CCollectTrendLogFile::RefreshLastTime()
{
    if (!_headerValid)
        return false;
    TrendLineFile file(_path);
    return file.IsOpen() && ScanTail(file) == TailScan::Found;
}

int32_t CCollectTrendLogFile::ReadRows(std::vector<TrendSampleRecord>& rows, const std::atomic<bool>& abort,
                                       bool toFileEnd)
{
    if (!_headerValid)
        return 0;
    TrendLineFile file(_path);
    if (!file.IsOpen() || !file.Seek(_cursor.offset))
        return 0;
    // Marks where this call's rows begin, so that an abort or a read error takes back only these
    // and leaves the rows the caller already had.
    const std::size_t before = rows.size();
    const TrendFilePos start = _cursor;
    std::string line;
    // The limit counts lines read, damaged ones included, so fewer than kRowsPerRead rows does not
    // by itself mean the end of the file.
    for (int32_t n = 0; n < kRowsPerRead; ++n) {
        if (abort.load()) {
            rows.resize(before);
            return 0;
        }
        const TrendLineFile::Result result = file.ReadRow(line);
        if (result == TrendLineFile::Result::Error) {
            // Rows up to a failed read are not the file's rows up to its end:
            // none are given, and the next read starts here again.
            rows.resize(before);
            _cursor = start;
            return 0;
        }
        if (result != TrendLineFile::Result::Line)
            break;
        // Moved before the stamp is checked, so a row that is left out is not read again by the
        // next call.
        _cursor.offset = file.Tell();
        // A stamp with a field out of range (month 13, hour 24) leaves out its
        // own row only, not the rows read with it nor the rest of the file:
        // the logger's rows around a damaged one are good.
        const std::optional<IoSystemTime> stamp = ParseStamp(line);
        if (!stamp)
            continue;
        // The cursor's moment is the row before this one's.
        const int64_t time = TrendTimes::MomentMs(*stamp, _cursor.time * 1000);
        // The cursor keeps whole seconds: a row at 10900 ms leaves 10, and the next row is placed
        // against 10000 ms.
        _cursor.time = Seconds(time);
        // Compared in whole seconds: with _endTime 10, a row at 10900 ms is still delivered and
        // one at 11000 ms ends the read.
        if (!toFileEnd && _cursor.time > _endTime)
            break;
        TrendSampleRecord record;
        record.time = time;
        ParseValues(line, record.values, _channelCount);
        rows.push_back(record);
    }
    return static_cast<int32_t>(rows.size() - before);
}

} // namespace Drawing::Windows
