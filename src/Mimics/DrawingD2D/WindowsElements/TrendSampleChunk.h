#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Drawing::Windows {

// One sample row of the trend sources: milliseconds since 1970 from the
// row's wall-clock stamp read as local time, and one value per column.
struct TrendSampleRecord {
    int64_t time = 0;
    double values[12] = {};
};
static_assert(sizeof(TrendSampleRecord) == 104);

enum class TrendRunKind { Other, Channel, Symbol };

// What a run shows: a channel by number or a symbol by name.
struct TrendRunInfo {
    TrendRunKind kind = TrendRunKind::Other;
    uint32_t channel = 0;
    std::u16string symbol;

    bool SameColumn(const TrendRunInfo& other) const
    {
        if (kind != other.kind)
            return false;
        return kind == TrendRunKind::Channel ? channel == other.channel
                                             : kind == TrendRunKind::Symbol && symbol == other.symbol;
    }
};

// The block a collection worker hands to its chart; made zero-filled for
// each read and gone once the chart returns.
struct TrendSampleChunk {
    static constexpr int32_t kCapacity = 2560;

    int32_t maxRecords = 0;
    int32_t count = 0;
    // Seconds since 1970: the window the rows answer.
    int64_t from = 0;
    int64_t to = 0;
    // Milliseconds: the newest sample delivered before; the chart writes back
    // the newest it accepted.
    int64_t lastSampleTime = 0;
    // Below 0: value column i belongs to run i. Otherwise the first
    // namedColumns columns hold what columns names, the rest nothing.
    int32_t namedColumns = -1;
    std::array<TrendRunInfo, 12> columns{};
    std::array<TrendSampleRecord, kCapacity> records{};
};

// One source column, what a run is built from.
struct TrendChannelInfo {
    static constexpr std::size_t kTagLength = 11;
    static constexpr std::size_t kDescriptionLength = 41;

    uint32_t channel = 0;
    double top = 0.0;
    double bottom = 0.0;
    std::u16string tag;
    std::u16string description;
};

// What a chart asks of its worker when it makes it.
struct TrendSourceSpec {
    int32_t group = 0;
    int32_t spanSeconds = 0;
    int32_t useMemory = 0;
    int32_t useLogStorage = 0;
    int32_t fixedWindow = 0;
};

} // namespace Drawing::Windows
