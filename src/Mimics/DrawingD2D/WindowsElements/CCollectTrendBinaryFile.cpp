#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendBinaryFile.h"

#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"

#include "connection/ConfigurationRecords.h"

#include <algorithm>

namespace Drawing::Windows {

CCollectTrendBinaryFile::CCollectTrendBinaryFile(ITrendReader& reader, int32_t spanSeconds)
    : _reader(reader)
    , _buffer(kMaxRecords)
    , _spanSeconds(spanSeconds)
{}

CCollectTrendBinaryFile::~CCollectTrendBinaryFile() = default;

bool CCollectTrendBinaryFile::Fetch(int32_t channelCount, int32_t symbolCount, TrendSampleChunk& chunk)
{
    if (channelCount <= 0 && symbolCount <= 0)
        return false;
    const IoSystemTime from = TrendTimes::LocalSystemTime(chunk.from * 1000);
    const IoSystemTime to = TrendTimes::LocalSystemTime(chunk.to * 1000);
    _channelCount = channelCount;
    _symbolCount = symbolCount;
    int32_t count = 0;
    if (!_reader.ReadLogStorage(kLogChartSource, channelCount, symbolCount, 0, from, to, _dataValid, kMaxRecords,
                                _buffer.data(), count)
        || count <= 0 || _dataValid == 0)
        return false;
    const int32_t rows = std::min(count, kMaxRecords);
    _to = TrendTimes::LocalMs(_buffer[static_cast<std::size_t>(rows - 1)].time) / 1000;
    _from = _to - _spanSeconds;
    const int32_t channels = std::clamp(_channelCount, 0, 12);
    const int32_t symbols = std::clamp(_symbolCount, 0, 12 - channels);
    for (int32_t k = 0; k < rows; ++k) {
        const TrendRowRecord& source = _buffer[static_cast<std::size_t>(k)];
        TrendSampleRecord& target = chunk.records[static_cast<std::size_t>(k)];
        target.time = TrendTimes::LocalMs(source.time);
        for (int32_t c = 0; c < channels; ++c)
            target.values[c] = source.values[c] / kChannelScale;
        for (int32_t s = channels; s < channels + symbols; ++s)
            target.values[s] = source.values[s];
    }
    chunk.from = _from;
    chunk.to = _to;
    chunk.count = rows;
    return rows > 0;
}

} // namespace Drawing::Windows
