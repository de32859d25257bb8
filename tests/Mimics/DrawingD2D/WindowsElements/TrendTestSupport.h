#pragma once

#include "Mimics/DrawingD2D/WindowsElements/ITrendCollectionChart.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"

#include "TestSupport/CivilSeconds.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"
#include "connection/TimeRecords.h"
#include "platform/RemoteCallRunFlag.h"
#include "platform/TimeBases.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TrendTests {

// The night Berlin's clock goes back: 2027-10-31, 03:00 summer time is 02:00
// winter time at 01:00 UTC; the readings 02:00-02:59 come twice.
constexpr int64_t kNightUtcMidnight = 1824940800;                 // 2027-10-31 00:00:00 UTC
constexpr int64_t kNightLocalMidnight = kNightUtcMidnight - 7200; // 00:00 summer time
constexpr int64_t kNightChange = kNightUtcMidnight + 3600;        // 02:00 winter time

// The moments a server's wall-clock reading names, oldest first: two in the
// hour the clock shows twice. A fake server reads its bounds as the
// simulated one does.
inline std::vector<int64_t> MomentsNamed(const IoSystemTime& reading)
{
    using Drawing::Windows::TrendTimes;
    const int64_t earliest = TrendTimes::MomentMs(reading, std::nullopt);
    std::vector<int64_t> moments{earliest};
    const int64_t later = earliest + 3600 * 1000;
    const IoSystemTime again = TrendTimes::LocalSystemTime(later);
    if (again.year == reading.year && again.month == reading.month && again.day == reading.day
        && again.hour == reading.hour && again.minute == reading.minute && again.second == reading.second)
        moments.push_back(later);
    return moments;
}

// A day's log of rows kNightLogStep seconds apart across that change, begun
// at midnight or at 02:59 summer time (a logger starts at the minute it
// starts), and where a window over it is read from.
constexpr int64_t kNightLogStep = 10;
struct NightLog {
    const char* what;
    int64_t first;
    int count;
    int64_t windowFrom;
};
constexpr NightLog kNightLogs[] = {
    {"from midnight, a window from 02:10 winter time", kNightLocalMidnight, 4 * 360 + 100, kNightChange + 600},
    {"from midnight, a window from 02:50 summer time", kNightLocalMidnight, 4 * 360 + 100, kNightChange - 600},
    {"from 02:59 summer time, the whole file", kNightChange - 60, 200, kNightChange - 60},
    {"from 02:59 summer time, a window from 02:05 winter time", kNightChange - 60, 200, kNightChange + 300},
};

// Rows a server keeps with the moments it kept them at, oldest first.
using KeptTrendRows = std::vector<std::pair<int64_t, TrendRowRecord>>;

// Rows a step apart from firstMs, each stamped with its local reading as a
// server writes it; value 0 is the row's number.
inline KeptTrendRows KeepTrendRows(int64_t firstMs, int64_t stepMs, int count)
{
    KeptTrendRows kept;
    for (int n = 0; n < count; ++n) {
        const int64_t ms = firstMs + n * stepMs;
        const int64_t seconds = ms / 1000;
        const std::tm calendar
            = platform::CalendarOf(platform::LocalReading(std::chrono::sys_seconds{std::chrono::seconds{seconds}}));
        TrendRowRecord row{};
        row.time.year = static_cast<uint16_t>(calendar.tm_year + 1900);
        row.time.month = static_cast<uint16_t>(calendar.tm_mon + 1);
        row.time.day = static_cast<uint16_t>(calendar.tm_mday);
        row.time.hour = static_cast<uint16_t>(calendar.tm_hour);
        row.time.minute = static_cast<uint16_t>(calendar.tm_min);
        row.time.second = static_cast<uint16_t>(calendar.tm_sec);
        row.time.milliseconds = static_cast<uint16_t>(ms - seconds * 1000);
        row.values[0] = n;
        kept.emplace_back(ms, row);
    }
    return kept;
}

// The rows after a stamp a client sends, as a server that keeps its rows'
// moments answers: of the moments the stamp names, the latest of a row it
// keeps; a zero stamp asks for all.
inline int32_t KeptRowsAfter(const KeptTrendRows& kept, const IoSystemTime& from, int32_t capacity,
                             TrendRowRecord* rows)
{
    int64_t fromMs = -1;
    if (from.year != 0) {
        std::tm calendar{};
        calendar.tm_year = from.year - 1900;
        calendar.tm_mon = from.month - 1;
        calendar.tm_mday = from.day;
        calendar.tm_hour = from.hour;
        calendar.tm_min = from.minute;
        calendar.tm_sec = from.second;
        for (const std::chrono::sys_seconds moment : platform::LocalMoments(platform::ReadingOf(calendar))) {
            const int64_t ms = moment.time_since_epoch().count() * 1000 + from.milliseconds;
            if (fromMs < 0 || (!kept.empty() && ms <= kept.back().first))
                fromMs = ms;
        }
    }
    int32_t count = 0;
    for (const auto& [ms, row] : kept) {
        if (count < capacity && ms > fromMs)
            rows[count++] = row;
    }
    return count;
}

// Generous: a wait that ends only on failure.
constexpr auto kPatience = std::chrono::seconds(30);

// A scratch folder removed with the test.
class ScratchFolder {
public:
    ScratchFolder()
    {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path()
            / ("zv-trend-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

using TestSupport::LocalSeconds;

// "YYYY-MM-DD hh:mm:ss.mmm" of local seconds.
inline std::string Stamp(int64_t seconds, int milliseconds = 0)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm calendar{};
    localtime_r(&time, &calendar);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", calendar.tm_year + 1900, calendar.tm_mon + 1,
                  calendar.tm_mday, calendar.tm_hour, calendar.tm_min, calendar.tm_sec, milliseconds);
    return text;
}

// The 11 header lines of a group's file with these channels, every entry
// ending in a comma.
inline std::string Header(int group, const std::vector<int>& channels)
{
    char first[16];
    std::snprintf(first, sizeof first, "%03d", group);
    std::string numbers = "Channel,";
    std::string tags = "Tag,";
    std::string descriptions = "Description,";
    std::string highs = "High,";
    std::string lows = "Low,";
    for (const int channel : channels) {
        numbers += std::to_string(channel) + ",";
        tags += "T" + std::to_string(channel) + ",";
        descriptions += "Channel " + std::to_string(channel) + ",";
        highs += "100,";
        lows += "-5.5,";
    }
    std::string text = std::string(first) + " Group,\n" + numbers + "\n" + tags + "\n" + descriptions + "\n" + highs
        + "\n" + lows + "\n";
    for (int line = 7; line <= 11; ++line)
        text += "Line " + std::to_string(line) + ",\n";
    return text;
}

// A row of constant width at local seconds; value k is channel index k plus
// the seconds within the day as a fraction, so each row tells its time.
inline std::string Row(int64_t seconds, int columns)
{
    std::string row = Stamp(seconds) + ",";
    for (int k = 0; k < columns; ++k) {
        char value[32];
        std::snprintf(value, sizeof value, "%10.1f,", static_cast<double>(k * 100000 + seconds % 86400));
        row += value;
    }
    return row + "\n";
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// A file named for its group, day and sequence holding rows every interval
// seconds from first for count rows.
inline std::filesystem::path WriteDay(const std::filesystem::path& folder, int group, int year, int month, int day,
                                      int sequence, int64_t first, int64_t interval, int count,
                                      const std::vector<int>& channels = {101, 102, 103})
{
    char name[32];
    std::snprintf(name, sizeof name, "%03d_%04d%02d%02d_%03d.csv", group, year, month, day, sequence);
    std::string text = Header(group, channels);
    for (int n = 0; n < count; ++n)
        text += Row(first + n * interval, static_cast<int>(channels.size()));
    const std::filesystem::path path = folder / name;
    WriteFile(path, text);
    return path;
}

// The chart side the worker talks to: records what it is told.
class FakeChart : public Drawing::Windows::ITrendCollectionChart {
public:
    struct Delivered {
        int32_t count = 0;
        int32_t maxRecords = 0;
        int64_t from = 0;
        int64_t to = 0;
        std::vector<Drawing::Windows::TrendSampleRecord> records;
        // The columns the chunk names, when it names them.
        std::vector<Drawing::Windows::TrendRunInfo> columns;
    };

    uint32_t GetRunsSize() override
    {
        std::lock_guard lock(mutex);
        return static_cast<uint32_t>(runs.size());
    }
    Drawing::Windows::TrendRunInfo GetRunInfo(uint32_t index) override
    {
        std::lock_guard lock(mutex);
        return index < runs.size() ? runs[index] : Drawing::Windows::TrendRunInfo{};
    }
    void AddChannelRun(const Drawing::Windows::TrendChannelRunSettings& settings) override
    {
        std::lock_guard lock(mutex);
        built.push_back(settings);
        runs.push_back({Drawing::Windows::TrendRunKind::Channel, settings.channel, {}});
        changed.notify_all();
    }
    void SetChannelRunTexts(uint32_t index, const std::u16string& tag, const std::u16string& title) override
    {
        std::lock_guard lock(mutex);
        texts.push_back({index, tag + u"|" + title});
    }
    bool ReceiveTrendChunk(Drawing::Windows::TrendSampleChunk& chunk) override
    {
        std::lock_guard lock(mutex);
        Delivered copy{chunk.count, chunk.maxRecords, chunk.from, chunk.to, {}, {}};
        copy.records.assign(chunk.records.begin(), chunk.records.begin() + chunk.count);
        if (chunk.namedColumns > 0)
            copy.columns.assign(chunk.columns.begin(), chunk.columns.begin() + chunk.namedColumns);
        if (chunk.count > 0)
            chunk.lastSampleTime = chunk.records[static_cast<std::size_t>(chunk.count - 1)].time;
        chunks.push_back(std::move(copy));
        changed.notify_all();
        return false;
    }
    void DropSamples() override
    {
        std::lock_guard lock(mutex);
        chunksAtDrops.push_back(chunks.size());
        changed.notify_all();
    }

    // False when the condition did not come true within the patience.
    bool WaitFor(const std::function<bool()>& condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kPatience, condition);
    }
    std::size_t ChunkCount()
    {
        std::lock_guard lock(mutex);
        return chunks.size();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Drawing::Windows::TrendRunInfo> runs;
    std::vector<Drawing::Windows::TrendChannelRunSettings> built;
    std::vector<std::pair<uint32_t, std::u16string>> texts;
    std::vector<Delivered> chunks;
    // How many chunks had come at each drop.
    std::vector<std::size_t> chunksAtDrops;
};

// A server that hangs: each trend call waits until the calling thread's
// remote calls are let go (the run flag they are bound to drops) and then
// fails, as the connection ends a bound call. A call bound to no flag is
// noted and fails at once, since nothing could end it.
class HangingTrendServer final : public Drawing::ITrendReader {
public:
    bool GetTrendLogFolder(int32_t, std::filesystem::path&) override { return Hang("log folder"); }
    std::filesystem::path GetLocalTrendFolder(int32_t) override { return {}; }
    bool EnumTrendGroups(int32_t&, GroupListEntry*) override { return Hang("group list"); }
    bool GetTrendGroupLayout(int32_t, int32_t, int32_t, int32_t&, int32_t*, int32_t&) override
    {
        return Hang("group layout");
    }
    bool GetTrendGroupData(int32_t, int32_t, int32_t, _CHANTEXTRECORD*, int32_t&) override
    {
        return Hang("group data");
    }
    bool UpdateTrendGroupData(int32_t, int32_t&, _CHANUPDATERECORD*) override { return Hang("group values"); }
    bool ReadTrendMemory(int32_t, const IoSystemTime&, int32_t, int32_t&, TrendRowRecord*, int32_t&) override
    {
        return Hang("trend memory");
    }
    bool ReadLogStorage(int32_t, const int32_t*, int32_t, const SymbolNameEntry*, const IoSystemTime&,
                        const IoSystemTime&, int32_t&, int32_t, TrendRowRecord*, int32_t&) override
    {
        return Hang("log storage");
    }

    bool WaitForACall()
    {
        std::unique_lock lock(_mutex);
        return _called.wait_for(lock, kPatience, [this] { return !_calls.empty(); });
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    std::vector<std::string> Unbound()
    {
        std::lock_guard lock(_mutex);
        return _unbound;
    }

private:
    bool Hang(const char* call)
    {
        const std::atomic<int32_t>* run = RemoteCallRunFlag::Current();
        {
            std::lock_guard lock(_mutex);
            _calls.emplace_back(call);
            if (run == nullptr)
                _unbound.emplace_back(call);
        }
        _called.notify_all();
        while (run != nullptr && run->load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }

    std::mutex _mutex;
    std::condition_variable _called;
    std::vector<std::string> _calls;
    std::vector<std::string> _unbound;
};

} // namespace TrendTests
