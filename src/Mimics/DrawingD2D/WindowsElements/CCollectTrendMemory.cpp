/*
 * Copies a group's newest records from the server's trend memory into sample chunks.
 * LoadGroupChannels comes first, since the column count it finds decides how many values Read
 * copies per record. Read then carries the stamp and the moment of the last delivered record from
 * call to call, and a pending reset clears both.
 */
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendMemory.h"

#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"

#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"

#include <algorithm>
#include <string>

namespace Drawing::Windows {

namespace {

constexpr int32_t kColumns = 12;

// A field that fills all its units has no terminator, so the search is bounded by the field's
// length.
std::u16string FieldText(const char16_t* field, std::size_t units)
{
    return std::u16string(field, std::find(field, field + units, u'\0'));
}

} // namespace

CCollectTrendMemory::CCollectTrendMemory(ITrendReader& reader, int32_t group, int32_t spanSeconds)
    : _reader(reader)
    , _buffer(kMaxRecords)
    , _group(group)
    , _spanSeconds(spanSeconds)
{}

CCollectTrendMemory::~CCollectTrendMemory() = default;

bool CCollectTrendMemory::IsGroupKnown()
{
    std::vector<GroupListEntry> groups(kGroupListCapacity);
    int32_t count = 0;
    if (!_reader.EnumTrendGroups(count, groups.data()) || count <= 0)
        return false;
    // The reported count is capped at the capacity, which keeps the end inside the vector.
    const auto end = groups.begin() + std::min(count, kGroupListCapacity);
    return std::any_of(groups.begin(), end,
                       [this](const GroupListEntry& entry) { return entry.groupNumber == _group; });
}

bool CCollectTrendMemory::LoadGroupChannels()
{
    if (!IsGroupKnown())
        return false;
    std::array<int32_t, kColumns> layout{};
    int32_t value = 0;
    int32_t layoutCount = 0;
    if (!_reader.GetTrendGroupLayout(_group, 0, kColumns, value, layout.data(), layoutCount))
        return false;
    std::vector<_CHANTEXTRECORD> records(kColumns);
    int32_t count = 0;
    if (!_reader.GetTrendGroupData(_group, 0, kColumns, records.data(), count))
        return false;
    // Only columns with both a layout entry and a text record count: 8 layout entries and 10
    // records give 8 channels.
    _channelCount = std::clamp(std::min(count, layoutCount), 0, kColumns);
    for (int32_t k = 0; k < _channelCount; ++k) {
        const _CHANTEXTRECORD& record = records[static_cast<std::size_t>(k)];
        TrendChannelInfo& info = _channels[static_cast<std::size_t>(k)];
        info.channel = static_cast<uint32_t>(layout[static_cast<std::size_t>(k)]);
        info.top = record.rangeHigh;
        info.bottom = record.rangeLow;
        info.tag = FieldText(record.tagName, TrendChannelInfo::kTagLength);
        info.description = FieldText(record.description, TrendChannelInfo::kDescriptionLength);
    }
    return true;
}

bool CCollectTrendMemory::GetChannelInfo(int32_t index, TrendChannelInfo& info) const
{
    if (index < 0 || index >= _channelCount)
        return false;
    info = _channels[static_cast<std::size_t>(index)];
    return true;
}

bool CCollectTrendMemory::Read(TrendSampleChunk& chunk)
{
    // The flag starts out set, so the first read also asks with a zero stamp.
    if (_resetPending) {
        _resetPending = false;
        _lastRecordTime = IoSystemTime{};
        _lastRecordMs.reset();
    }
    const int32_t capacity = std::clamp(chunk.maxRecords, 0, kMaxRecords);
    int32_t count = 0;
    // On failure the chunk is left untouched, so its old count must not be taken for new rows.
    if (!_reader.ReadTrendMemory(_group, _lastRecordTime, capacity, _dataValid, _buffer.data(), count)
        || _dataValid == 0)
        return false;
    const int32_t rows = std::min({count, capacity, kMaxRecords});
    // Only the count is set here: the chunk's from and to, and the last record's stamp, stay as
    // they were.
    if (rows <= 0) {
        chunk.count = 0;
        return true;
    }
    _lastRecordTime = IoSystemTime{};
    for (int32_t k = 0; k < rows; ++k) {
        const TrendRowRecord& source = _buffer[static_cast<std::size_t>(k)];
        TrendSampleRecord& target = chunk.records[static_cast<std::size_t>(k)];
        // The records come in the order they were kept: each is read after
        // the one before, the first after the last one delivered.
        target.time = TrendTimes::MomentMs(source.time, _lastRecordMs);
        // Before LoadGroupChannels has succeeded _channelCount is 0, and the records carry their
        // times only.
        std::copy_n(source.values, _channelCount, target.values);
        _lastRecordTime = source.time;
        _lastRecordMs = target.time;
    }
    // The window ends at the newest record in whole seconds: a last record at 90500 ms and a span
    // of 60 give 30 to 90.
    _to = chunk.records[static_cast<std::size_t>(rows - 1)].time / 1000;
    _from = _to - _spanSeconds;
    chunk.from = _from;
    chunk.to = _to;
    chunk.count = rows;
    return true;
}

} // namespace Drawing::Windows
