/*
 * Reads one trend CSV log: the header into pen descriptions, the last row's time, and the rows in
 * slices. The constructor reads the header and the first rows, and a header that fails leaves the
 * object marked invalid. ReadRows opens the file anew for each slice and goes on from the stored
 * cursor, which it moves past each row it reads. When thinning it jumps ahead by a width worked
 * out from the row length, and leaves the exact choice of rows to its caller.
 */
#include "MimicServer/CMOTrendLogFile.h"

#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendLineFile.h"

#include <algorithm>
#include <limits>
#include <optional>

using Drawing::Windows::TrendCsvFields;
using Drawing::Windows::TrendCsvNumber;
using Drawing::Windows::TrendCsvTrimmed;
using Drawing::Windows::TrendLineFile;

namespace {

// A date and time down to the second takes 19 characters; with a point and three digits of
// milliseconds it takes 23.
constexpr std::size_t kMinStampLength = 19;
constexpr std::size_t kTagLength = 10;
constexpr std::size_t kDescriptionLength = 40;
constexpr std::size_t kUnitsLength = 5;

std::string Cut(std::string_view text, std::size_t length) { return std::string(text.substr(0, length)); }

// A row's stamp; nothing for a first field of 18 characters or fewer or one
// that does not read as a time.
std::optional<IoSystemTime> RowStampOf(std::string_view line)
{
    const std::size_t comma = line.find(',');
    const std::string_view field = line.substr(0, comma);
    if (field.size() < kMinStampLength)
        return std::nullopt;
    std::string stamp(field);
    // A shorter field is cut to the second and given ".000", so an incomplete fraction is dropped
    // rather than failing the row.
    if (stamp.size() < 23)
        stamp = stamp.substr(0, kMinStampLength) + ".000";
    const std::optional<IoSystemTime> read = Drawing::Windows::CCollectTrendLogFile::ParseStamp(stamp);
    if (!read || read->year < 1900)
        return std::nullopt;
    return read;
}

} // namespace

CMOTrendLogFile::CMOTrendLogFile(ITrendAreaPrompt* prompt, std::filesystem::path path, int32_t group)
    : TrendLogFile(std::move(path), group)
    , _prompt(prompt)
    , _pens(static_cast<std::size_t>(kMaxColumns))
{
    // Reading the header may already put messages to _prompt, so the prompt must be usable during
    // construction.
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
    // With 30 columns, pages 0 and 1 have 12 pens and page 2 has the remaining 6. With 24 columns
    // page 2 has none.
    if (page == _columnCount / 12)
        return _columnCount % 12;
    return 12;
}

std::string CMOTrendLogFile::ValueFormatOf(std::string_view decimals)
{
    decimals = TrendCsvTrimmed(decimals);
    // Just the first character decides: "2" gives two decimals, while an empty field, "1" or "10"
    // gives one.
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

// Returns true just for code 2 answered Yes. For the other codes, and without a prompt, it is
// false, so callers can return its result directly as their failure.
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

// Fills the members as it goes, so a failure part way leaves the pens read up to then;
// _headerValid tells whether they are complete.
bool CMOTrendLogFile::ReadHeader()
{
    TrendLineFile file(_path);
    if (!file.IsOpen())
        return ReportError(1);
    HeaderLines lines;
    if (!ReadHeaderLines(file, lines))
        return ReportError(0);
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
        // "12," gives 12 and "  7" gives 7. With at most three characters the sum cannot overflow.
        for (const char c : lead) {
            if (c < '0' || c > '9')
                break;
            group = group * 10 + (c - '0');
        }
        if (negative)
            group = -group;
    }
    // A foreign group number does not end the reading if the user answers Yes.
    if (group != _group && !ReportError(2))
        return false;

    const auto columns = [&lines](int index, std::size_t maxEntries) {
        return HeaderEntries(lines[static_cast<std::size_t>(index)], maxEntries);
    };
    {
        const std::vector<std::string_view> first = TrendCsvFields(lines[0]);
        _groupDescription = first.size() > 1 ? std::string(first[1]) : std::string();
    }
    // This line sets the column count that the lines after it must match. It is limited to
    // kMaxColumns, the size of _pens.
    const std::vector<std::string_view> numbers = columns(1, kMaxColumns);
    const std::size_t count = numbers.size();
    _columnCount = static_cast<int32_t>(count);
    for (std::size_t k = 0; k < count; ++k) {
        // A channel number beyond int32 (or not finite) is a content error of
        // the file, checked before the cast.
        const double channel = TrendCsvNumber(numbers[k]);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // The bounds allow for the cast's truncation: -2147483648.5 still becomes -2147483648.
        if (!(channel > -2147483649.0 && channel < 2147483648.0))
            return ReportError(0);
        _pens[k].channel = static_cast<int32_t>(channel);
    }
    for (int index = 2; index <= 9; ++index) {
        // Every entry counts, so more than 256 is a mismatch too.
        const std::vector<std::string_view> fields = columns(index, std::string_view::npos);
        // The code names the line: a mismatch at index 8, the units, reports 9. Codes 0 to 2 stay
        // free for the other errors.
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

    return ReadFirstRows(file);
}

std::optional<IoSystemTime> CMOTrendLogFile::RowStamp(std::string_view line) const { return RowStampOf(line); }

bool CMOTrendLogFile::ReadLastTime(TrendLineFile* open, bool showMessage)
{
    // Declared outside the branch so that a file opened here stays open until the scan is done.
    std::optional<TrendLineFile> own;
    TrendLineFile* file = open;
    if (file == nullptr) {
        own.emplace(_path);
        if (!own->IsOpen())
            return ReportError(1);
        file = &*own;
    }
    const TailScan scan = ScanTail(*file);
    // Just a file too short for a last row is reported, and only on request; other failed scans
    // return false without a message.
    if (scan == TailScan::TooShort && showMessage && _prompt != nullptr)
        _prompt->Ask({TrendAreaMessage::NoLastRow, _path.filename().string(), _group, false});
    return scan == TailScan::Found;
}

// Without an open file passed in, the log is opened anew, so rows appended since are found.
bool CMOTrendLogFile::RefreshLastTime() { return _headerValid && ReadLastTime(nullptr, true); }

// Gives the bytes to jump after a row. A result of at most one row length means no jump, which
// ReadRows tests. Half the int64 maximum, and not the maximum itself, leaves room for ReadRows to
// add its offset.
int64_t CMOTrendLogFile::SkipWidth(int64_t step) const
{
    const int64_t length = _rowLength;
    const int64_t interval = _interval;
    if (step <= 1)
        return length - 1;
    if (interval > 1) {
        if (step <= interval)
            return length - 1;
        // A row length and a step that would overflow skip to the end.
        if (length > std::numeric_limits<int64_t>::max() / step)
            return std::numeric_limits<int64_t>::max() / 2;
        // With rows of 50 bytes every 10 s and a step of 28 s this is 50 * 28 / 10 - 10 = 130.
        // That lands in the third row ahead; its rest is read away and the fourth is read next.
        return length * step / interval - interval;
    }
    // The jump is capped, so a longer step is covered by several jumps, and the time test in
    // GetLinData drops the rows between.
    if (step > 59)
        return 59 * length;
    // Rows a second apart: the jump passes the step's rows less one, so that
    // the time test still finds every row it takes. Deliberately not
    // (60 / step - 1) rows, which grows as the step shrinks: a 2 s step would
    // keep one row in 31 and draw a window of 1980 rows with 128. The jump
    // ends on the last character of the row before the next one to take: the
    // partial line read after it is that row's line end.
    return (step - 1) * length - 1;
}

// Zero is returned for an abort, an error and the end of the data alike; rows.count then is 0 too.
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
    // A step of -1 asks for every row: one byte less than a row length stays below the jump test
    // further down.
    const int64_t skip = step == -1 ? _rowLength - 1 : SkipWidth(step);
    const CMOTrendFilePos start = _cursor;
    const int64_t startStep = _lastRowStep;
    std::string line;
    int32_t count = 0;
    while (count < CMOTrendFileRows::kMaxRows) {
        if (abort.load())
            return 0;
        const TrendLineFile::Result result = file.ReadRow(line);
        if (result == TrendLineFile::Result::Error) {
            // The rows so far are not the file's rows up to its end.
            _cursor = start;
            // Put back together with the cursor, so that reading the same rows again sets the same
            // flags.
            _lastRowStep = startStep;
            ReportError(0);
            return 0;
        }
        if (result != TrendLineFile::Result::Line)
            break;
        _cursor.offset = file.Tell();
        // The cursor's moment is the row before this one's.
        const int64_t previous = _cursor.time;
        // A row whose time cannot be read counts as time 0 and is still stored.
        const int64_t time = RowSecondsAfter(line, previous).value_or(0);
        _cursor.time = time;
        // A row past the window's end closes the slice without being stored. A live window has no
        // such end and takes rows as they are logged.
        if (!followLive && time > _endTime)
            break;
        CMOTrendFileRows::Row& row = rows.rows[static_cast<std::size_t>(count)];
        row.time = time;
        row.flag = 0;
        const int64_t difference = time - previous;
        // Marks a row where the spacing changes. After rows 10 s apart, times 20, 50 and 60 flag
        // 50 (30 s) and 60 (10 s again). Equal times change nothing.
        if (difference != 0 && difference != _lastRowStep) {
            row.flag = 1;
            _lastRowStep = difference;
        }
        const std::vector<std::string_view> fields = TrendCsvFields(line);
        // The row buffer is reused between slices, so old values must go; columns missing from a
        // short line read as 0. Field 0 is the stamp, hence the shift by one.
        row.values.fill(0);
        for (std::size_t k = 1; k < fields.size() && k <= static_cast<std::size_t>(kMaxColumns); ++k)
            row.values[k - 1] = TrendCsvNumber(fields[k]);
        ++count;
        if (skip > _rowLength) {
            // The jump usually ends inside a row, and reading the rest of it brings the file to a
            // row's start. If either step fails, the cursor stays behind the row just stored, and
            // the next slice goes on from there.
            if (!file.Seek(_cursor.offset + skip) || file.ReadLine(line) != TrendLineFile::Result::Line)
                break;
            _cursor.offset = file.Tell();
        }
    }
    rows.count = count;
    return count;
}
