#pragma once

#include <cstdint>
#include <filesystem>

// Records of the IO server's interface; the host knows their layout.
struct _CHANTEXTRECORD;
struct _CHANUPDATERECORD;
struct GroupListEntry;
struct IoSystemTime;
struct SymbolNameEntry;
struct TrendRowRecord;

namespace Drawing {

class IDrawingApplication;

// The host's reads for the trend collection workers, each on its own
// thread: the trend log folders, the group lists and the servers' trend
// memory and log storage. The application's host implements it beside its
// IChannelReader; TrendReaderOf finds it. Any thread.
class ITrendReader {
public:
    // The server's group log folder of that kind, on this system.
    virtual bool GetTrendLogFolder(int32_t kind, std::filesystem::path& folder) = 0;
    // kind 0: the station's own group log folder; empty for another kind.
    virtual std::filesystem::path GetLocalTrendFolder(int32_t kind) = 0;
    // The server's group list as the host keeps its own copy; entries has
    // room for 256.
    virtual bool EnumTrendGroups(int32_t& count, GroupListEntry* entries) = 0;
    virtual bool GetTrendGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t& value,
                                     int32_t* layout, int32_t& count)
        = 0;
    virtual bool GetTrendGroupData(int32_t group, int32_t firstPosition, int32_t capacity, _CHANTEXTRECORD* records,
                                   int32_t& count)
        = 0;
    // The group's current value records; records has room for 12.
    virtual bool UpdateTrendGroupData(int32_t group, int32_t& count, _CHANUPDATERECORD* records) = 0;
    // rows has room for capacity.
    virtual bool ReadTrendMemory(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                                 TrendRowRecord* rows, int32_t& count)
        = 0;
    // The logged values of the channels and the symbols (names in slots of
    // 100 characters) in the window, channel columns first; at most 12
    // columns, the symbols cut to what the channels leave. rows has room
    // for capacity.
    virtual bool ReadLogStorage(int32_t channelCount, const int32_t* channels, int32_t symbolCount,
                                const SymbolNameEntry* symbols, const IoSystemTime& from, const IoSystemTime& to,
                                int32_t& valid, int32_t capacity, TrendRowRecord* rows, int32_t& count)
        = 0;

protected:
    ~ITrendReader() = default;
};

// The host's trend reader, or null when it has none.
ITrendReader* TrendReaderOf(IDrawingApplication* host);

} // namespace Drawing
