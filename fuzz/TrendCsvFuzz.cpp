// A trend CSV log file of group 3 as the trend collection reads it: the
// bytes are the file. Header, first rows and tail (again after the file was
// cut short and grown back), then every row, a seek to a start and to an end
// inside the file.

#include "FuzzSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace Drawing::Windows;
    const std::atomic<bool> goOn{false};
    const auto path = ZvFuzz::WriteScratchFile("003_20240101_001.csv", data, size);
    CCollectTrendLogFile file(path, 3);
    if (!file.IsHeaderValid())
        return 0;
    for (int32_t i = 0; i < file.GetChannelCount(); ++i) {
        TrendChannelInfo info;
        file.GetChannelInfo(i, info);
    }
    file.RefreshLastTime();
    // Cut short and grown again: the tail scan goes on from the row it ended
    // on, or from the first row when that row lies past the end.
    ZvFuzz::WriteScratchFile("003_20240101_001.csv", data, size / 2);
    file.RefreshLastTime();
    ZvFuzz::WriteScratchFile("003_20240101_001.csv", data, size);
    file.RefreshLastTime();
    std::vector<TrendSampleRecord> rows;
    for (int reads = 0; reads < 8 && file.ReadRows(rows, goOn, true) > 0; ++reads) {
    }
    const int64_t first = file.GetFirstTime();
    const int64_t last = file.GetLastTime();
    file.SeekStart(first / 2 + last / 2, goOn);
    rows.clear();
    file.ReadRows(rows, goOn, false);
    file.ContainsEnd(last);
    file.LiesWithin(first, last);
    return 0;
}
