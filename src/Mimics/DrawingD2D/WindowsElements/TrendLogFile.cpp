/*
 * Finds positions by time in a trend CSV log without reading it whole. The first two rows give a
 * row length in bytes and an interval in seconds, and from these the code estimates how far to
 * jump for about a minute of rows. Each landing drops the partial line it hits and takes the time
 * from the next row, so the estimate need not be exact. Row times are worked out from the row
 * before, which is why scans only move forward from a position whose time is known. ReadFirstRows
 * has to succeed before the window tests and seeks mean anything.
 */
#include "Mimics/DrawingD2D/WindowsElements/TrendLogFile.h"

#include "Mimics/DrawingD2D/WindowsElements/TrendLineFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"

#include "connection/TimeRecords.h"

namespace Drawing::Windows {

namespace {

constexpr int64_t kSeekLimitSeconds = 90;
constexpr int64_t kTailRows = 3;

// Rounds down for negative times too: -1500 ms gives -2, where plain division would give -1.
int64_t FloorRowSeconds(int64_t milliseconds) { return milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0); }

} // namespace

TrendLogFile::TrendLogFile(std::filesystem::path path, int32_t group)
    : _path(std::move(path))
    , _group(group)
{}

// Empty when the line has no readable stamp. Rows must be passed in file order, each with the
// moment of the row before it, since that moment decides a clock reading that occurs twice.
std::optional<int64_t> TrendLogFile::RowSecondsAfter(std::string_view line, std::optional<int64_t> previous) const
{
    const std::optional<IoSystemTime> stamp = RowStamp(line);
    if (!stamp)
        return std::nullopt;
    std::optional<int64_t> previousMs;
    if (previous)
        previousMs = *previous * 1000;
    return FloorRowSeconds(TrendTimes::MomentMs(*stamp, previousMs));
}

// Bytes to skip from a row's start so that, after dropping the line landed in, the next row is
// about 60 seconds on. With 50-byte rows every 10 seconds this is 300 - 10 = 290, inside the sixth
// row, so reading goes on at byte 300. At one second, 59 rows are skipped and the 60th is dropped.
// From 60 seconds up the result is shorter than a row, which makes callers read row by row.
int64_t TrendLogFile::SkipWidth(int64_t rowLength, int64_t interval)
{
    if (interval <= 1)
        return 59 * rowLength;
    if (interval < 60)
        return rowLength * 60 / interval - interval;
    return rowLength - 1;
}

bool TrendLogFile::ReadHeaderLines(TrendLineFile& file, HeaderLines& lines)
{
    for (std::string& line : lines) {
        if (file.ReadLine(line) != TrendLineFile::Result::Line)
            return false;
    }
    return true;
}

// Drops the first field and caps the rest. A field counts only when a comma ends it: "N,A,B,"
// gives A and B, "N,A,B" only A. The views point into line, which must outlive them.
std::vector<std::string_view> TrendLogFile::HeaderEntries(std::string_view line, std::size_t maxEntries)
{
    std::vector<std::string_view> fields = TrendCsvFields(line);
    if (!fields.empty())
        fields.erase(fields.begin());
    if (fields.size() > maxEntries)
        fields.resize(maxEntries);
    return fields;
}

// The file must stand just after the header, as the current offset becomes the start of the data.
bool TrendLogFile::ReadFirstRows(TrendLineFile& file)
{
    const int64_t dataStart = file.Tell();
    std::string row;
    if (file.ReadLine(row) != TrendLineFile::Result::Line)
        return false;
    // Includes the line end, so it can be used directly in offset arithmetic.
    _rowLength = file.Tell() - dataStart;
    const std::optional<int64_t> first = RowSecondsAfter(row, std::nullopt);
    if (file.ReadLine(row) != TrendLineFile::Result::Line)
        return false;
    const std::optional<int64_t> second = RowSecondsAfter(row, first);
    if (!first || !second)
        return false;
    _firstPos = {*first, dataStart};
    // ScanTail starts from this anchor and uses the interval, so both are set before the call.
    _tailPos = _firstPos;
    _interval = *second - *first;
    if (ScanTail(file) != TailScan::Found)
        return false;
    _startPos = _firstPos;
    _cursor = _firstPos;
    return true;
}

TrendLogFile::TailScan TrendLogFile::ScanTail(TrendLineFile& file)
{
    const int64_t size = file.Size();
    const int64_t tail = size - kTailRows * _rowLength;
    // At least three rows of the first row's length must fit: with data from byte 200 and 50-byte
    // rows, the file needs 350 bytes.
    if (size < 0 || _rowLength <= 0 || tail < _firstPos.offset)
        return TailScan::TooShort;
    // A reading of the hour the clock shows twice is a moment only after
    // the rows before it: from the row the last scan ended on (the first
    // row the first time, or when the file got shorter) by jumps of about
    // 60 seconds of rows to the tail, then row by row to the end.
    TrendFilePos anchor = _tailPos.offset >= _firstPos.offset && _tailPos.offset < size ? _tailPos : _firstPos;
    const int64_t jump = SkipWidth(_rowLength, _interval);
    std::string line;
    // A jump no longer than a row could land back on the anchor's own row:
    // then the scan goes row by row.
    while (jump > _rowLength && anchor.offset + jump < tail) {
        // The first read drops the partial line, the second gives the new anchor row. If that row
        // has no readable time, the anchor moves on but keeps its old time.
        if (!file.Seek(anchor.offset + jump) || file.ReadRow(line) != TrendLineFile::Result::Line)
            break;
        const int64_t offset = file.Tell();
        if (file.ReadRow(line) != TrendLineFile::Result::Line)
            break;
        anchor = {RowSecondsAfter(line, anchor.time).value_or(anchor.time), offset};
    }
    // Reads past the anchor's own row, whose time is already known.
    if (!file.Seek(anchor.offset) || file.ReadRow(line) != TrendLineFile::Result::Line)
        return TailScan::NoRow;
    TrendFilePos last = anchor;
    // An anchor already in the tail is enough, so scanning again when no row was added still
    // succeeds.
    bool found = anchor.offset >= tail;
    for (int64_t offset = file.Tell(); file.ReadRow(line) == TrendLineFile::Result::Line; offset = file.Tell()) {
        const std::optional<int64_t> row = RowSecondsAfter(line, last.time);
        if (!row)
            continue;
        last = {*row, offset};
        found = true;
    }
    if (!found)
        return TailScan::NoRow;
    // Stored only on success; a failed scan leaves the earlier tail and last time in place.
    _tailPos = last;
    _lastTime = last.time;
    return TailScan::Found;
}

// Also sets the end time for reading, cut to the last row if end lies outside the file. With a
// last row at 14:00, an end of 18:00 that day is accepted and reading stops at 14:00.
bool TrendLogFile::ContainsEnd(int64_t end)
{
    if (_firstPos.time < end && end <= _lastTime) {
        _endTime = end;
        return true;
    }
    _endTime = _lastTime;
    return TrendTimes::SameLocalDay(end, _lastTime);
}

bool TrendLogFile::LiesWithin(int64_t start, int64_t end) const { return start <= _firstPos.time && end >= _lastTime; }

bool TrendLogFile::SeekStart(int64_t start, const std::atomic<bool>& abort)
{
    if (start >= _firstPos.time && start < _lastTime) {
        // The search only goes forward, so the last start position is reused unless it is already
        // past the new start.
        TrendFilePos target = _startPos.time > start ? _firstPos : _startPos;
        if (SeekToTime(target, start, abort)) {
            _startPos = target;
            _cursor = target;
            return true;
        }
    }
    // Without a matching row, reading begins at the first one. That still counts as the start when
    // both fall on the same local day, such as a start of 06:00 in a file beginning at 08:00.
    _startPos = _firstPos;
    _cursor = _firstPos;
    return TrendTimes::SameLocalDay(start, _firstPos.time);
}

// Moves target to the first row found at or after time; on failure or abort target is unchanged.
bool TrendLogFile::SeekToTime(TrendFilePos& target, int64_t time, const std::atomic<bool>& abort)
{
    TrendLineFile file(_path);
    if (!file.IsOpen() || !file.Seek(target.offset))
        return false;
    // The row at the offset is the one of target's moment; each row read
    // after it is read after the one before.
    std::optional<int64_t> previous = target.time;
    const int64_t limit = time - kSeekLimitSeconds;
    const int64_t jump = SkipWidth(_rowLength, _interval);
    std::string line;
    while (!abort.load()) {
        const int64_t offset = file.Tell();
        if (file.ReadLine(line) != TrendLineFile::Result::Line)
            return false;
        const std::optional<int64_t> row = RowSecondsAfter(line, previous);
        if (!row)
            continue;
        previous = row;
        if (*row >= time) {
            target = {*row, offset};
            return true;
        }
        // The 90-second margin keeps a jump of about 60 from passing the target: for time 1000, a
        // row at 909 jumps to about 969, and from 910 on rows are read singly.
        if (*row < limit && jump > _rowLength) {
            // Lands on a row start after the partial line.
            if (!file.Seek(offset + jump) || file.ReadLine(line) != TrendLineFile::Result::Line)
                return false;
        }
    }
    return false;
}

} // namespace Drawing::Windows
