#pragma once

#include "Mimics/DrawingD2D/WindowsElements/TrendLogChain.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace Drawing::Windows {

class CCollectTrendLogFile;

// The trend CSV logs of one group as a sample source: finds the group's
// files in the trend log folder ("GGG_YYYYMMDD_SSS.csv"), chains the newest
// run of them, finds the start of a window by jumps through the rows and
// fills sample chunks. Used by one collection thread.
class CCollectTrendFile {
public:
    using SecondsClock = int64_t (*)();

    using CCollectFileFound = TrendLogChain::FileFound;

    static constexpr int64_t kRescanSeconds = 29;

    // clock null: the steady clock.
    CCollectTrendFile(std::filesystem::path folder, int32_t group, SecondsClock clock = nullptr);
    ~CCollectTrendFile();
    CCollectTrendFile(const CCollectTrendFile&) = delete;
    CCollectTrendFile& operator=(const CCollectTrendFile&) = delete;

    // Takes a different folder and scans it; false when unchanged.
    bool SetFolder(const std::filesystem::path& folder);
    bool ScanFiles();
    bool RescanFiles();
    int32_t GetChannelCount();
    bool GetChannelInfo(int32_t index, TrendChannelInfo& info);
    int64_t GetLatestTime(bool force);
    bool PrepareRange(int64_t from, int64_t to, const std::atomic<bool>& abort);
    bool ReadChunk(TrendSampleChunk& chunk, const std::atomic<bool>& abort, bool toFileEnd);
    int64_t GetLastDelivered() const { return _lastDelivered; }
    void StoreLastDelivered(int64_t time);
    int64_t GetWindowEnd() const { return _windowEnd; }
    std::size_t GetFileCount() const { return _chain.Size(); }

    // The group's files in the folder, oldest first; malformed names are left out.
    static std::vector<CCollectFileFound> ListFiles(const std::filesystem::path& folder, int32_t group)
    {
        return TrendLogChain::ListFiles(folder, group);
    }

private:
    bool BuildChain(bool keepReaders);
    void CacheCurrent();
    int64_t Now() const;

    std::filesystem::path _folder;
    int32_t _group;
    SecondsClock _clock;
    TrendLogChain _chain;
    int64_t _newestTime = 0;
    int64_t _windowFrom = 0;
    int64_t _windowEnd = 0;
    int64_t _lastScan = 0;
    int64_t _lastDelivered = 0;
    std::array<TrendChannelInfo, 12> _channelCache{};
    int32_t _cachedChannelCount = -1;
    int64_t _cachedInterval = 0;
};

} // namespace Drawing::Windows
