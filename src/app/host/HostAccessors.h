#pragma once

#include "Mimics/DrawingLib/Host/IChannelReader.h"
#include "Mimics/DrawingLib/Host/ISymbolAccessor.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "Mimics/DrawingLib/Host/IVariableAccessor.h"
#include "connection/UnknownChannels.h"

#include <cstdint>
#include <filesystem>
#include <mutex>

class CServerConnection;
struct VariableRequestEntry;

// The host's bulk readers for the page engine's collectors: channel records,
// page and system variables, symbol values, in batches over the IO-server
// client; and the trend collection workers' reads. Without a client every key is reported as failed. Any thread; the
// context is read under _contextMutex once per operation.
class HostAccessors : public Drawing::IChannelReader,
                      public Drawing::IVariableAccessor,
                      public Drawing::ISymbolAccessor,
                      public Drawing::ITrendReader {
public:
    // Keys per remote call.
    static constexpr std::size_t kChannelUpdatesPerCall = 576;
    static constexpr std::size_t kChannelConfigurationsPerCall = 93;
    static constexpr std::size_t kChannelTextsPerCall = 32;
    static constexpr std::size_t kVariablesPerCall = 32;
    static constexpr std::size_t kSymbolsPerCall = 32;
    static constexpr int32_t kLogStorageValues = 12;
    static constexpr int32_t kLogChartSource = 0;
    static constexpr std::size_t kGroupLogPathUnits = 256;
    // _EnumGroups selector of the host's own copy of the group list.
    static constexpr int32_t kLocalGroupsSelector = 1;

    // What the reads send besides their keys; the application object sets
    // it at start-up and again when the language changes.
    struct AccessorContext {
        CServerConnection* connection = nullptr;
        int32_t clientId = 0;
        int32_t screenNumber = 0;
        int32_t useAltLanguage = 0;
    };
    // Where the trend reads find folders; set at start-up.
    struct TrendFolders {
        // Where a server's UNC paths lie on this system; empty: the default.
        std::filesystem::path shareRoot;
        // The station's own group log folder.
        std::filesystem::path groupLogFolder;
    };

    HostAccessors();
    ~HostAccessors() override;
    HostAccessors(const HostAccessors&) = delete;
    HostAccessors& operator=(const HostAccessors&) = delete;

    void SetAccessorContext(const AccessorContext& context);
    void SetAccessorUseAltLanguage(int32_t useAltLanguage);
    void SetTrendFolders(const TrendFolders& folders);

    void UpdateBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                ChannelUpdateCallback callback) override;
    void GetBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                             ChannelConfigurationCallback callback) override;
    void GetChannelTextValue(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                             ChannelTextCallback callback) override;
    // The server's configuration changed: the channels it answered no record
    // for are asked for again.
    void ReadmitUnknownChannels();

    // Waits on a pool thread for the server's answer.
    HRESULT AddVariable(const Drawing::StringBuffer& varName, Drawing::VariableValueType valueType, bool flag1,
                        bool flag2) override;
    void GetVariablesByName(const Drawing::IVariableAccessor::NameSet& names, const std::atomic<bool>* keepGoing,
                            VariableRecordCallback callback) override;
    void GetVariableValues(const Drawing::StringBuffer& name, Drawing::VariableValueType valueType,
                           VariableTextCallback callback) override;
    void GetVariablesById(const Drawing::IVariableAccessor::NameSet& names, const std::atomic<bool>* keepGoing,
                          VariableTextCallback callback) override;
    int32_t SetVariableValue(const Drawing::StringBuffer& name, Drawing::VariableValueType valueType,
                             const Drawing::StringBuffer& value) override;
    void Reserved() override;

    void GetSymbolValues(const Drawing::ISymbolAccessor::NameSet& names, const std::atomic<bool>* keepGoing,
                         SymbolCallback callback) override;

    // The server's path is mapped as the log file page maps it.
    bool GetTrendLogFolder(int32_t kind, std::filesystem::path& folder) override;
    std::filesystem::path GetLocalTrendFolder(int32_t kind) override;
    // The server's answer to the selector of the host's own copy.
    bool EnumTrendGroups(int32_t& count, GroupListEntry* entries) override;
    bool GetTrendGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t& value, int32_t* layout,
                             int32_t& count) override;
    bool GetTrendGroupData(int32_t group, int32_t firstPosition, int32_t capacity, _CHANTEXTRECORD* records,
                           int32_t& count) override;
    bool UpdateTrendGroupData(int32_t group, int32_t& count, _CHANUPDATERECORD* records) override;
    bool ReadTrendMemory(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                         TrendRowRecord* rows, int32_t& count) override;
    // The server's log chart source: the channel count goes as the first
    // value index, the symbol count as the value count, the numbers and the
    // names after the request's integers.
    bool ReadLogStorage(int32_t channelCount, const int32_t* channels, int32_t symbolCount,
                        const SymbolNameEntry* symbols, const IoSystemTime& from, const IoSystemTime& to,
                        int32_t& valid, int32_t capacity, TrendRowRecord* rows, int32_t& count) override;
    // The 12 values of a log storage row: a start past them becomes 12, a
    // count reaching past them ends with them.
    static void CutLogStorageValues(int32_t& firstValue, int32_t& valueCount);

    // The 32-bit variable that the value methods of the IO-server client
    // carry in place of the request record: the same station, screen and
    // name always give the same number (FNV-1a over the record's bytes).
    // The methods' variable argument is 32 bits wide: the record it stood
    // for, an address in the caller's process, cannot travel to the server.
    // Two names may meet on one number; the server keeps them as one then.
    static int32_t VariableKeyOf(const VariableRequestEntry& request);

private:
    AccessorContext Context() const;

    // Channels the server answered no current value or configuration for:
    // each fails alone, and a batch without them is answered whole.
    UnknownChannels _unknownChannels;
    mutable std::mutex _contextMutex;
    AccessorContext _context;
    TrendFolders _trendFolders;
};
