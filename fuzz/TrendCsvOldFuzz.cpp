// A trend CSV log file of group 4 as the older pages' trend areas read it:
// the bytes are the file. Header and pens, the last time, every row in steps,
// then a seek to a time inside the file.

#include "FuzzSupport.h"
#include "MimicServer/CMOTrendLogFile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::atomic<bool> goOn{false};
    const auto path = ZvFuzz::WriteScratchFile("004_20240101_001.csv", data, size);
    CMOTrendLogFile file(nullptr, path, 4);
    if (!file.IsHeaderValid())
        return 0;
    for (int32_t i = 0; i < file.GetColumnCount(); ++i) {
        TrendPenInfo info;
        file.GetPenInfo(i, info);
    }
    file.GetPenCount(0);
    file.GetPenCount(1);
    file.RefreshLastTime();
    auto rows = std::make_unique<CMOTrendFileRows>();
    for (const int64_t step : {int64_t(1), int64_t(60)}) {
        for (int reads = 0; reads < 4; ++reads) {
            rows->count = 0;
            if (file.ReadRows(*rows, goOn, true, step) <= 0)
                break;
        }
        file.SkipWidth(step);
    }
    file.SeekStart(file.GetFirstTime() / 2 + file.GetLastTime() / 2, goOn);
    file.ClipEnd(file.GetLastTime());
    return 0;
}
