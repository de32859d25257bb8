/*
 * Follows one trend group in the IO server's memory and turns its records into the sample block of
 * a trend area. Load fetches the name and the pens and leaves the window state alone. Each
 * GetWindowData call asks the reader for the records after _lastRecordMs, derives interval, window
 * and thinning from what came, and rebuilds _kept and _keptMs, two lists that run in parallel,
 * from the rows it put into the block. A pending reset, set at construction or by RequestReset,
 * uses up one GetWindowData call unless StartFrom clears it first.
 */
#include "MimicServer/CMOTrendMemory.h"

#include "MimicServer/CMOTrendTime.h"
#include "MimicServer/MimicDataSource.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr int32_t kPens = 12;

// The field needs no terminator, since the search stops after units at the latest. keep counts
// UTF-16 units before the conversion, not characters of the returned text.
std::string Narrow(const char16_t* field, std::size_t units, std::size_t keep)
{
    std::u16string text(field, std::find(field, field + units, u'\0'));
    if (text.size() > keep)
        text.resize(keep);
    return ToLooxText(text);
}

IoSystemTime SystemTimeOf(int64_t ms) { return Drawing::Windows::TrendTimes::LocalSystemTime(ms); }

} // namespace

CMOTrendMemory::CMOTrendMemory(Drawing::ITrendReader* reader, int32_t group)
    : _reader(reader)
    , _group(group)
{}

CMOTrendMemory::~CMOTrendMemory() = default;

// Whole strings are compared, so what passes holds exactly one conversion for a double; "%5.1f" is
// replaced.
std::string CMOTrendMemory::CheckedValueFormat(std::string_view format)
{
    for (const char* allowed : {"%4.0f", "%4.1f", "%4.2f", "%4.3f"}) {
        if (format == allowed)
            return std::string(format);
    }
    return "%4.1f";
}

bool CMOTrendMemory::Load()
{
    if (_reader == nullptr)
        return false;
    std::vector<GroupListEntry> groups(kGroupListCapacity);
    int32_t count = 0;
    if (!_reader->EnumTrendGroups(count, groups.data()))
        return false;
    // The count comes from outside, so it is clamped before it bounds the search in the vector.
    const auto end = groups.begin() + std::clamp(count, 0, kGroupListCapacity);
    const auto group = std::find_if(groups.begin(), end,
                                    [this](const GroupListEntry& entry) { return entry.groupNumber == _group; });
    if (group == end)
        return false;
    _groupName = Narrow(group->name, std::size(group->name), 41);
    std::array<int32_t, kPens> layout{};
    int32_t value = 0;
    int32_t layoutCount = 0;
    if (!_reader->GetTrendGroupLayout(_group, 0, kPens, value, layout.data(), layoutCount))
        return false;
    std::vector<_CHANTEXTRECORD> records(kPens);
    int32_t recordCount = 0;
    if (!_reader->GetTrendGroupData(_group, 0, kPens, records.data(), recordCount))
        return false;
    std::vector<_CHANUPDATERECORD> values(kPens);
    int32_t valueCount = 0;
    if (!_reader->UpdateTrendGroupData(_group, valueCount, values.data()))
        return false;
    // A pen needs both a layout entry and a channel record, so 12 entries with 10 records give 10
    // pens. A failed read above leaves the former pens in place, though _groupName may already be
    // new.
    _penCount = static_cast<uint32_t>(std::clamp(std::min(layoutCount, recordCount), 0, kPens));
    for (uint32_t i = 0; i < _penCount; ++i) {
        const _CHANTEXTRECORD& record = records[i];
        TrendPenInfo& pen = _pens[i];
        pen = TrendPenInfo{};
        pen.channel = layout[i];
        pen.rangeHigh = record.rangeHigh;
        pen.rangeLow = record.rangeLow;
        // A pen the server sent no value record for draws no limit line.
        const bool valueCame = static_cast<int32_t>(i) < valueCount;
        pen.limit = valueCame ? values[i].limit1 : std::numeric_limits<double>::quiet_NaN();
        pen.further = valueCame ? values[i].value : std::numeric_limits<double>::quiet_NaN();
        pen.description = Narrow(record.description, std::size(record.description), 40);
        pen.units = Narrow(record.units, std::size(record.units), 5);
        pen.tag = Narrow(record.tagName, std::size(record.tagName), 10);
        pen.valueFormat = CheckedValueFormat(Narrow(record.valueFormat, std::size(record.valueFormat), 15));
    }
    return true;
}

bool CMOTrendMemory::GetPenInfo(int32_t index, TrendPenInfo& info) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= _penCount)
        return false;
    info = _pens[static_cast<std::size_t>(index)];
    return true;
}

// Clears a pending reset too, so the next GetWindowData reads at once. A fromMs of 0 counts as no
// start time there.
void CMOTrendMemory::StartFrom(int64_t fromMs)
{
    _reset = false;
    _lastRecordMs = fromMs;
    _kept.clear();
    _keptMs.clear();
    _thinning = 1;
}

int64_t CMOTrendMemory::WindowSpan(int32_t maxRows, int64_t span) const
{
    if (span > 0)
        return span;
    const int64_t rows = std::clamp(maxRows, 1, TrendAreaSampleBlock::kMaxRows);
    // Adding 500 rounds to the nearest second: 5 rows of 300 ms are 1500 ms and give 2 s.
    return (rows * _intervalMs + 500) / 1000;
}

bool CMOTrendMemory::GetWindowData(TrendAreaSampleBlock& block, int64_t span)
{
    // The reset call only forgets the past. With _lastRecordMs at 0 the following call sends a
    // blank start time.
    if (_reset) {
        _reset = false;
        _lastRecordMs = 0;
        _kept.clear();
        _keptMs.clear();
        _thinning = 1;
        return false;
    }
    if (_reader == nullptr)
        return false;
    const int32_t maximum = std::clamp(block.maxRows, 1, TrendAreaSampleBlock::kMaxRows);
    _received.resize(static_cast<std::size_t>(maximum));
    int32_t valid = 0;
    int32_t count = 0;
    const IoSystemTime from = _lastRecordMs != 0 ? SystemTimeOf(_lastRecordMs) : IoSystemTime{};
    if (!_reader->ReadTrendMemory(_group, from, maximum, valid, _received.data(), count) || count <= 0)
        return false;
    count = std::min(count, maximum);
    // The records come in the order they were kept: each is read after the
    // one before, the first after the last one taken.
    std::vector<int64_t> receivedMs(static_cast<std::size_t>(count));
    std::optional<int64_t> previous;
    if (_lastRecordMs != 0)
        previous = _lastRecordMs;
    for (int32_t i = 0; i < count; ++i) {
        receivedMs[static_cast<std::size_t>(i)]
            = Drawing::Windows::TrendTimes::MomentMs(_received[static_cast<std::size_t>(i)].time, previous);
        previous = receivedMs[static_cast<std::size_t>(i)];
    }
    // The server's call gives no sampling interval: the records' own step.
    if (count > 1) {
        // Only the first two records set the interval. A single record or a step of zero keeps the
        // one known before.
        const int64_t step = receivedMs[1] - receivedMs[0];
        if (step > 0)
            _intervalMs = step;
    }
    // Without any interval yet, the call ends before _lastRecordMs moves, so the same records are
    // asked for again.
    if (_intervalMs <= 0)
        return false;
    const int64_t endMs = receivedMs[static_cast<std::size_t>(count - 1)];
    _windowEnd = endMs / 1000;
    // The factor says how many intervals one row must cover. A span of 3600 s in 600 rows at 1000
    // ms gives 3600000 / 600000 = 6.
    _thinning = span > 0 ? static_cast<double>(span) * 1000.0 / (static_cast<double>(maximum) * _intervalMs) : 1;
    span = WindowSpan(maximum, span);
    _windowStart = _windowEnd - span;
    int32_t rows = 0;
    std::vector<TrendRowRecord> kept;
    std::vector<int64_t> keptMs;
    const auto addRow = [&](const TrendRowRecord& record, int64_t ms) {
        TrendAreaSampleBlock::Row& row = block.rows[static_cast<std::size_t>(rows++)];
        const double position = CMOTrendTime::Position(ms / 1000, _windowStart);
        // All twelve values are copied, also those past _penCount, and share the row's position.
        for (int32_t k = 0; k < kPens; ++k)
            row[static_cast<std::size_t>(k)] = {position, record.values[k], 0};
        kept.push_back(record);
        keptMs.push_back(ms);
    };
    // Rows kept from earlier reads go in first, which holds the block in time order; those before
    // the new window start drop out here.
    for (std::size_t i = 0; i < _kept.size() && i < _keptMs.size(); ++i) {
        const int64_t ms = _keptMs[i];
        if (ms >= _windowStart * 1000 && ms <= endMs && rows < maximum)
            addRow(_kept[i], ms);
    }
    bool taken = false;
    int64_t lastTaken = keptMs.empty() ? 0 : keptMs.back();
    for (int32_t i = 0; i < count && rows < maximum; ++i) {
        const int64_t ms = receivedMs[static_cast<std::size_t>(i)];
        // Spacing is measured from the last row taken, also one kept from an earlier read. With
        // factor 6 and 1000 ms, a row at 10 s is followed by the first one at 16 s or later.
        if (_thinning > 1 && lastTaken != 0 && ms < lastTaken + static_cast<int64_t>(_intervalMs * _thinning))
            continue;
        addRow(_received[static_cast<std::size_t>(i)], ms);
        lastTaken = ms;
        taken = true;
    }
    // Moves to the newest record received even if thinning skipped it; otherwise skipped records
    // would be fetched again.
    _lastRecordMs = endMs;
    _kept = std::move(kept);
    _keptMs = std::move(keptMs);
    block.from = _windowStart;
    block.to = _windowEnd;
    block.count = rows;
    // False when no new record was taken, although the block has been filled with the kept rows by
    // then.
    return taken;
}
