#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Drawing::Windows;
using namespace TrendTests;

namespace {

// The tail scan over logs of every row length and interval: short rows a
// minute or so apart give no jump a row long, and the scan goes row by row
// (a jump that fell short of its own row once read the same row for ever).
TEST(TrendCsvTail, TheNewestRowIsFoundWhateverTheRowsLengthAndInterval)
{
    constexpr int64_t kFirst = 1704096001; // 2024-01-01 08:00:01 UTC
    constexpr int kRows = 300;
    for (const int columns : {1, 12}) {
        for (const int64_t interval : {1, 10, 30, 45, 50, 59, 60, 3600}) {
            SCOPED_TRACE(std::to_string(columns) + " columns, a row every " + std::to_string(interval) + " s");
            ScratchFolder folder;
            std::vector<int> channels;
            for (int k = 0; k < columns; ++k)
                channels.push_back(101 + k);
            std::string text = Header(3, channels);
            for (int n = 0; n < kRows; ++n)
                text += Row(kFirst + n * interval, columns);
            const std::filesystem::path path = folder.Path() / "003_20240101_001.csv";
            WriteFile(path, text);
            CCollectTrendLogFile file(path, 3);
            ASSERT_TRUE(file.IsHeaderValid());
            EXPECT_EQ(file.GetLastTime(), kFirst + (kRows - 1) * interval);
            for (int n = kRows; n < kRows + 20; ++n)
                text += Row(kFirst + n * interval, columns);
            WriteFile(path, text);
            ASSERT_TRUE(file.RefreshLastTime());
            EXPECT_EQ(file.GetLastTime(), kFirst + (kRows + 19) * interval);
        }
    }
}

} // namespace
