#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendBinaryFile.h"

#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"

#include "connection/ConfigurationRecords.h"
#include "connection/VariableRecords.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace Drawing::Windows {

CCollectTrendBinaryFile::CCollectTrendBinaryFile(ITrendReader& reader, int32_t spanSeconds)
    : _reader(reader)
    , _buffer(kMaxRecords)
    , _spanSeconds(spanSeconds)
{}

CCollectTrendBinaryFile::~CCollectTrendBinaryFile() = default;

bool CCollectTrendBinaryFile::Fetch(const std::vector<TrendRunInfo>& columns, TrendSampleChunk& chunk)
{
    std::array<int32_t, kColumns> channels{};
    std::array<SymbolNameEntry, kColumns> symbols{};
    std::vector<TrendRunInfo> channelColumns;
    std::vector<TrendRunInfo> symbolColumns;
    for (const TrendRunInfo& column : columns) {
        if (column.kind == TrendRunKind::Channel && channelColumns.size() < kColumns) {
            channels[channelColumns.size()] = static_cast<int32_t>(column.channel);
            channelColumns.push_back(column);
        }
    }
    for (const TrendRunInfo& column : columns) {
        if (column.kind != TrendRunKind::Symbol || channelColumns.size() + symbolColumns.size() >= kColumns)
            continue;
        SymbolNameEntry& slot = symbols[symbolColumns.size()];
        const std::size_t length = std::min(column.symbol.size(), std::size(slot.name) - 1);
        std::copy_n(column.symbol.begin(), length, slot.name);
        symbolColumns.push_back(column);
    }
    const auto channelCount = static_cast<int32_t>(channelColumns.size());
    const auto symbolCount = static_cast<int32_t>(symbolColumns.size());
    if (channelCount == 0 && symbolCount == 0)
        return false;
    _channelCount = channelCount;
    _symbolCount = symbolCount;
    // The servers answer the oldest rows of the window first: an answer that
    // fills the buffer short of the window's end is read on from its last
    // row, and the chunk keeps the newest rows, up to the window's end.
    std::vector<TrendSampleRecord> kept;
    std::optional<int64_t> previous;
    int64_t fromMs = chunk.from * 1000;
    for (int32_t reads = 0; reads < kMaxReads; ++reads) {
        int32_t count = 0;
        if (!_reader.ReadLogStorage(channelCount, channels.data(), symbolCount, symbols.data(),
                                    TrendTimes::LocalSystemTime(fromMs), TrendTimes::LocalSystemTime(chunk.to * 1000),
                                    _dataValid, kMaxRecords, _buffer.data(), count)
            || count <= 0 || _dataValid == 0)
            break;
        const int32_t rows = std::min(count, kMaxRecords);
        const std::size_t before = kept.size();
        // A read on starts at the last row kept, which comes again.
        const bool readOn = reads > 0 && !kept.empty();
        const int64_t lastKept = readOn ? kept.back().time : 0;
        // The rows come in order: each is read after the one before.
        for (int32_t k = 0; k < rows; ++k) {
            const TrendRowRecord& source = _buffer[static_cast<std::size_t>(k)];
            const int64_t time = TrendTimes::MomentMs(source.time, previous);
            previous = time;
            if (readOn && time <= lastKept)
                continue;
            TrendSampleRecord target{};
            target.time = time;
            for (int32_t c = 0; c < channelCount; ++c)
                target.values[c] = source.values[c] / kChannelScale;
            for (int32_t c = channelCount; c < channelCount + symbolCount; ++c)
                target.values[c] = source.values[c];
            kept.push_back(target);
        }
        if (rows < kMaxRecords || kept.size() == before || kept.back().time >= chunk.to * 1000)
            break;
        fromMs = kept.back().time;
        previous = kept.back().time;
    }
    if (kept.empty())
        return false;
    const std::size_t skipped = kept.size() > static_cast<std::size_t>(TrendSampleChunk::kCapacity)
        ? kept.size() - static_cast<std::size_t>(TrendSampleChunk::kCapacity)
        : 0;
    const auto rows = static_cast<int32_t>(kept.size() - skipped);
    std::copy(kept.begin() + static_cast<std::ptrdiff_t>(skipped), kept.end(), chunk.records.begin());
    _to = chunk.records[static_cast<std::size_t>(rows - 1)].time / 1000;
    _from = _to - _spanSeconds;
    chunk.from = _from;
    chunk.to = _to;
    chunk.count = rows;
    // Only what was asked for came back: the other columns stay unnamed.
    chunk.namedColumns = channelCount + symbolCount;
    std::copy(channelColumns.begin(), channelColumns.end(), chunk.columns.begin());
    std::copy(symbolColumns.begin(), symbolColumns.end(), chunk.columns.begin() + channelCount);
    return rows > 0;
}

} // namespace Drawing::Windows
