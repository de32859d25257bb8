#include "MimicServer/CMOTrendLogFile.h"

#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendLineFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"

#include <algorithm>
#include <optional>

using Drawing::Windows::TrendCsvFields;
using Drawing::Windows::TrendCsvNumber;
using Drawing::Windows::TrendCsvTrimmed;
using Drawing::Windows::TrendLineFile;

namespace {

constexpr int32_t kHeaderLines = 11;
constexpr std::size_t kMinStampLength = 19;
constexpr int64_t kSeekLimitSeconds = 90;
constexpr std::size_t kTagLength = 10;
constexpr std::size_t kDescriptionLength = 40;
constexpr std::size_t kUnitsLength = 5;

std::string Cut(std::string_view text, std::size_t length) { return std::string(text.substr(0, length)); }

// Seconds of a row's stamp; 0 for a first field of 18 characters or fewer
// or one that does not read as a time.
int64_t RowTime(std::string_view line)
{
    const std::size_t comma = line.find(',');
    const std::string_view field = line.substr(0, comma);
    if (field.size() < kMinStampLength)
        return 0;
    std::string stamp(field);
    if (stamp.size() < 23)
        stamp = stamp.substr(0, kMinStampLength) + ".000";
    const std::optional<int64_t> ms = Drawing::Windows::CCollectTrendLogFile::ParseStamp(stamp);
    return ms ? *ms / 1000 : 0;
}

} // namespace

CMOTrendLogFile::CMOTrendLogFile(ITrendAreaPrompt* prompt, std::filesystem::path path, int32_t group)
    : _prompt(prompt)
    , _path(std::move(path))
    , _group(group)
    , _pens(static_cast<std::size_t>(kMaxColumns))
{
    _headerValid = ReadHeader();
}

bool CMOTrendLogFile::GetPenInfo(int32_t index, TrendPenInfo& info) const
{
    if (index < 0 || index >= kMaxColumns)
        return false;
    info = _pens[static_cast<std::size_t>(index)];
    return true;
}

int32_t CMOTrendLogFile::GetPenCount(int32_t page) const
{
    if (_columnCount > kMaxColumns)
        return -1;
    if (page == _columnCount / 12)
        return _columnCount % 12;
    return 12;
}

std::string CMOTrendLogFile::ValueFormatOf(std::string_view decimals)
{
    decimals = TrendCsvTrimmed(decimals);
    const char first = decimals.empty() ? '\0' : decimals.front();
    switch (first) {
    case '0':
        return "%8.0f";
    case '2':
        return "%8.2f";
    case '3':
        return "%8.3f";
    default:
        return "%8.1f";
    }
}

bool CMOTrendLogFile::ReportError(int32_t code)
{
    TrendAreaMessage message;
    message.code = code;
    message.fileName = _path.filename().string();
    message.group = _group;
    message.yesNo = code == 2;
    const bool yes = _prompt != nullptr && _prompt->Ask(message);
    return message.yesNo && yes;
}

bool CMOTrendLogFile::ReadHeader()
{
    TrendLineFile file(_path);
    if (!file.IsOpen())
        return ReportError(1);
    std::array<std::string, kHeaderLines> lines;
    for (std::string& line : lines) {
        if (file.ReadLine(line) != TrendLineFile::Result::Line)
            return ReportError(0);
    }
    // atoi of the first three characters.
    int32_t group = 0;
    {
        std::string_view lead = std::string_view(lines[0]).substr(0, 3);
        lead = TrendCsvTrimmed(lead);
        bool negative = false;
        if (!lead.empty() && (lead.front() == '-' || lead.front() == '+')) {
            negative = lead.front() == '-';
            lead.remove_prefix(1);
        }
        for (const char c : lead) {
            if (c < '0' || c > '9')
                break;
            group = group * 10 + (c - '0');
        }
        if (negative)
            group = -group;
    }
    if (group != _group && !ReportError(2))
        return false;

    const auto columns = [&lines](int index) {
        std::vector<std::string_view> fields = TrendCsvFields(lines[static_cast<std::size_t>(index)]);
        if (!fields.empty())
            fields.erase(fields.begin());
        return fields;
    };
    {
        const std::vector<std::string_view> first = TrendCsvFields(lines[0]);
        _groupDescription = first.size() > 1 ? std::string(first[1]) : std::string();
    }
    std::vector<std::string_view> numbers = columns(1);
    if (numbers.size() > static_cast<std::size_t>(kMaxColumns))
        numbers.resize(kMaxColumns);
    const std::size_t count = numbers.size();
    _columnCount = static_cast<int32_t>(count);
    for (std::size_t k = 0; k < count; ++k)
        _pens[k].channel = static_cast<int32_t>(TrendCsvNumber(numbers[k]));
    for (int index = 2; index <= 9; ++index) {
        const std::vector<std::string_view> fields = columns(index);
        if (fields.size() != count)
            return ReportError(index + 1);
        for (std::size_t k = 0; k < count; ++k) {
            TrendPenInfo& pen = _pens[k];
            const std::string_view field = fields[k];
            switch (index) {
            case 2:
                pen.tag = Cut(field, kTagLength);
                break;
            case 3:
                pen.description = Cut(field, kDescriptionLength);
                break;
            case 4:
                pen.rangeHigh = TrendCsvNumber(field);
                break;
            case 5:
                pen.rangeLow = TrendCsvNumber(field);
                break;
            case 6:
                pen.limit = TrendCsvNumber(field);
                break;
            case 7:
                pen.further = TrendCsvNumber(field);
                break;
            case 8:
                pen.units = Cut(field, kUnitsLength);
                break;
            default:
                pen.valueFormat = ValueFormatOf(field);
                break;
            }
        }
    }

    const int64_t dataStart = file.Tell();
    std::string row;
    if (file.ReadLine(row) != TrendLineFile::Result::Line)
        return false;
    _rowLength = static_cast<int32_t>(file.Tell() - dataStart);
    const int64_t first = RowTime(row);
    if (file.ReadLine(row) != TrendLineFile::Result::Line)
        return false;
    const int64_t second = RowTime(row);
    if (first == 0 || second == 0)
        return false;
    _dataStart = {first, dataStart};
    _interval = second - first;
    if (!ReadLastTime(&file, false))
        return false;
    _startPos = _dataStart;
    _cursor = _dataStart;
    return true;
}

bool CMOTrendLogFile::ReadLastTime(TrendLineFile* open, bool showMessage)
{
    std::optional<TrendLineFile> own;
    TrendLineFile* file = open;
    if (file == nullptr) {
        own.emplace(_path);
        if (!own->IsOpen())
            return ReportError(1);
        file = &*own;
    }
    const int64_t size = file->Size();
    const int64_t tail = size - 3 * static_cast<int64_t>(_rowLength);
    if (size < 0 || _rowLength <= 0 || tail < _dataStart.offset || !file->Seek(tail)) {
        if (showMessage && _prompt != nullptr)
            _prompt->Ask({TrendAreaMessage::NoLastRow, _path.filename().string(), _group, false});
        return false;
    }
    std::string line;
    if (file->ReadLine(line) != TrendLineFile::Result::Line)
        return false;
    bool found = false;
    while (file->ReadLine(line) == TrendLineFile::Result::Line) {
        if (const int64_t time = RowTime(line); time != 0) {
            _lastTime = time;
            found = true;
        }
    }
    return found;
}

bool CMOTrendLogFile::RefreshLastTime() { return _headerValid && ReadLastTime(nullptr, true); }

bool CMOTrendLogFile::ClipEnd(int64_t end)
{
    if (_dataStart.time < end && end <= _lastTime) {
        _readEnd = end;
        return true;
    }
    _readEnd = _lastTime;
    return Drawing::Windows::TrendTimes::SameLocalDay(end, _lastTime);
}

bool CMOTrendLogFile::LiesWithin(int64_t start, int64_t end) const
{
    return start <= _dataStart.time && end >= _lastTime;
}

bool CMOTrendLogFile::SeekStart(int64_t start, const std::atomic<bool>& abort)
{
    if (start >= _dataStart.time && start < _lastTime) {
        CMOTrendFilePos target = _startPos.time > start ? _dataStart : _startPos;
        target.time = start;
        if (SeekTime(target, abort)) {
            _startPos = target;
            _cursor = target;
            return true;
        }
    }
    _startPos = _dataStart;
    _cursor = _dataStart;
    return Drawing::Windows::TrendTimes::SameLocalDay(start, _dataStart.time);
}

bool CMOTrendLogFile::SeekTime(CMOTrendFilePos& target, const std::atomic<bool>& abort)
{
    TrendLineFile file(_path);
    if (!file.IsOpen() || !file.Seek(target.offset))
        return false;
    const int64_t limit = target.time - kSeekLimitSeconds;
    const int64_t jump = SkipWidth(60);
    std::string line;
    while (!abort.load()) {
        const int64_t offset = file.Tell();
        if (file.ReadLine(line) != TrendLineFile::Result::Line)
            return false;
        const int64_t time = RowTime(line);
        if (time == 0)
            continue;
        if (time >= target.time) {
            target = {time, offset};
            return true;
        }
        if (time < limit && jump > _rowLength) {
            // Lands on a row start after the partial line.
            if (!file.Seek(offset + jump) || file.ReadLine(line) != TrendLineFile::Result::Line)
                return false;
        }
    }
    return false;
}

int64_t CMOTrendLogFile::SkipWidth(int64_t step) const
{
    const int64_t length = _rowLength;
    const int64_t interval = _interval;
    if (step <= 1)
        return length - 1;
    if (interval > 1)
        return step <= interval ? length - 1 : length * step / interval - interval;
    if (step > 59)
        return 59 * length;
    // Ends on the last character of the row before the next one to take:
    // the partial line read after the jump is that row's line end.
    return (step - 1) * length - 1;
}

int32_t CMOTrendLogFile::ReadRows(CMOTrendFileRows& rows, const std::atomic<bool>& abort, bool followLive, int64_t step)
{
    rows.count = 0;
    TrendLineFile file(_path);
    if (!file.IsOpen()) {
        ReportError(1);
        return 0;
    }
    if (!file.Seek(_cursor.offset)) {
        ReportError(0);
        return 0;
    }
    const int64_t skip = step == -1 ? _rowLength - 1 : SkipWidth(step);
    std::string line;
    int32_t count = 0;
    while (count < CMOTrendFileRows::kMaxRows) {
        if (abort.load())
            return 0;
        if (file.ReadLine(line) != TrendLineFile::Result::Line)
            break;
        _cursor.offset = file.Tell();
        const int64_t time = RowTime(line);
        const int64_t previous = _cursor.time;
        _cursor.time = time;
        if (!followLive && time > _readEnd)
            break;
        CMOTrendFileRows::Row& row = rows.rows[static_cast<std::size_t>(count)];
        row.time = time;
        row.flag = 0;
        const int64_t difference = time - previous;
        if (difference != 0 && difference != _lastRowStep) {
            row.flag = 1;
            _lastRowStep = difference;
        }
        const std::vector<std::string_view> fields = TrendCsvFields(line);
        row.values.fill(0);
        for (std::size_t k = 1; k < fields.size() && k <= static_cast<std::size_t>(kMaxColumns); ++k)
            row.values[k - 1] = TrendCsvNumber(fields[k]);
        ++count;
        if (skip > _rowLength) {
            if (!file.Seek(_cursor.offset + skip) || file.ReadLine(line) != TrendLineFile::Result::Line)
                break;
            _cursor.offset = file.Tell();
        }
    }
    rows.count = count;
    return count;
}
