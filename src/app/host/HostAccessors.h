#pragma once

#include "Mimics/DrawingLib/Host/IChannelReader.h"
#include "Mimics/DrawingLib/Host/ISymbolAccessor.h"
#include "Mimics/DrawingLib/Host/IVariableAccessor.h"

#include <cstdint>
#include <mutex>

class CServerConnection;
struct VariableRequestEntry;

// The host's bulk readers for the page engine's collectors: channel records,
// page and system variables, symbol values, in batches over the IO-server
// client. Without a client every key is reported as failed. Any thread; the
// context is read under _contextMutex once per operation.
class HostAccessors : public Drawing::IChannelReader,
                      public Drawing::IVariableAccessor,
                      public Drawing::ISymbolAccessor {
public:
    // Keys per remote call.
    static constexpr std::size_t kChannelUpdatesPerCall = 576;
    static constexpr std::size_t kChannelConfigurationsPerCall = 93;
    static constexpr std::size_t kChannelTextsPerCall = 32;
    static constexpr std::size_t kVariablesPerCall = 32;
    static constexpr std::size_t kSymbolsPerCall = 32;

    // What the reads send besides their keys; the application object sets
    // it at start-up and again when the language changes.
    struct AccessorContext {
        CServerConnection* connection = nullptr;
        int32_t clientId = 0;
        int32_t screenNumber = 0;
        int32_t useAltLanguage = 0;
    };

    HostAccessors();
    ~HostAccessors() override;
    HostAccessors(const HostAccessors&) = delete;
    HostAccessors& operator=(const HostAccessors&) = delete;

    void SetAccessorContext(const AccessorContext& context);
    void SetAccessorUseAltLanguage(int32_t useAltLanguage);

    void UpdateBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                ChannelUpdateCallback callback) override;
    void GetBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                             ChannelConfigurationCallback callback) override;
    void GetChannelTextValue(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                             ChannelTextCallback callback) override;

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

    // The 32-bit variable that the value methods of the IO-server client
    // carry in place of the request record: the same station, screen and
    // name always give the same number (FNV-1a over the record's bytes).
    static int32_t VariableKeyOf(const VariableRequestEntry& request);

private:
    AccessorContext Context() const;

    mutable std::mutex _contextMutex;
    AccessorContext _context;
};
