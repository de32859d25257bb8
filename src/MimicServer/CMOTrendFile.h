#pragma once

#include "MimicServer/MimicTrendTypes.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendLogChain.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CMOTrendLogFile;
struct CMOTrendFileRows;

// The trend CSV logs of one group as the source of an older trend area:
// the group's files found and chained as the trend collection does (newest
// first), a window's start and end found in the chain, and the window read
// into a sample block, thinned to at most 1980 rows. Used by the trend
// worker only.
class CMOTrendFile {
public:
    // New files of the group are looked for this often, on the steady
    // clock: a step of the PC's clock neither stops nor hurries it.
    static constexpr std::chrono::seconds kRescanPeriod{30};
    static constexpr int32_t kFullDataStop = 1723;
    // A thinned window reads no further slice once this many rows are taken.
    static constexpr int32_t kThinnedDataStop = 1724;

    CMOTrendFile(ITrendAreaPrompt* prompt, std::filesystem::path folder, int32_t group);
    virtual ~CMOTrendFile();
    CMOTrendFile(const CMOTrendFile&) = delete;
    CMOTrendFile& operator=(const CMOTrendFile&) = delete;

    bool SetFolder(const std::filesystem::path& folder);
    bool ListFiles();
    bool RescanFiles();
    bool HasFiles() const { return !_chain.IsEmpty(); }
    int64_t GetNewestTime(bool force);
    int64_t GetOldestTime() const { return _oldestTime; }
    int64_t GetWindowTo() const { return _windowTo; }
    bool SetStartStop(int64_t from, int64_t to, const std::atomic<bool>& abort);
    bool GetWindowData(TrendAreaSampleBlock& block, const std::atomic<bool>& abort, bool followLive, int32_t page);
    int32_t GetPenCount(int32_t page);
    // The current file's columns, or the last known; -1 before any.
    int32_t GetColumnCount();
    bool GetPenInfo(int32_t index, TrendPenInfo& info);
    std::string GetGroupTitle();
    CMOTrendLogFile* GetCurrentLogFile() const;

private:
    bool BuildChain(bool keepReaders);
    bool ReadBlock(const std::atomic<bool>& abort, bool followLive, int64_t step);
    bool GetFullData(TrendAreaSampleBlock& block, const std::atomic<bool>& abort, bool followLive, int32_t page);
    bool GetLinData(TrendAreaSampleBlock& block, const std::atomic<bool>& abort, bool followLive, int32_t page,
                    int64_t step);

    ITrendAreaPrompt* _prompt;
    std::filesystem::path _folder;
    int32_t _group;
    Drawing::Windows::TrendLogChain _chain;
    int64_t _oldestTime = 0;
    int64_t _newestTime = 0;
    int64_t _windowFrom = 0;
    int64_t _windowTo = 0;
    std::chrono::steady_clock::time_point _lastRescan;
    std::vector<TrendPenInfo> _rememberedPens;
    int32_t _rememberedPenCount = -1;
    int64_t _rememberedInterval = 0;
    std::string _groupTitle;
    std::unique_ptr<CMOTrendFileRows> _rows;
};
