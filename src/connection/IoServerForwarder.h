#pragma once

#include "connection/IIoServer.h"
#include "connection/IoCallArgs.h"

#include <type_traits>

// An IIoServer whose every method hands its arguments, one address per
// parameter of the method table, to HandleCall. The proxy marshals them; the
// simulated server answers them. Each method's signature is checked against
// the table at compile time.
class IoServerForwarder : public IIoServer {
public:
    // clang-format off
    int32_t AcknowledgeBlChnn(int32_t count, const int32_t* channelNumbers, const uint16_t* acknowledgeMasks, int32_t deadManResetPermission, int32_t resetAttended, int32_t allowContReas, const GroupTable* acknowledgeGroups) override
    { return Forward<3>(count, channelNumbers, acknowledgeMasks, deadManResetPermission, resetAttended, allowContReas, acknowledgeGroups); }
    int32_t AcknowledgeChannel(int32_t channelNumber, uint16_t acknowledgeMask, int32_t deadManResetPermission, int32_t resetAttended, int32_t allowContReas, const GroupTable* acknowledgeGroups) override
    { return Forward<4>(channelNumber, acknowledgeMask, deadManResetPermission, resetAttended, allowContReas, acknowledgeGroups); }
    int32_t QueryPageState(int32_t pageNumber, int32_t* answer) override { return Forward<5>(pageNumber, answer); }
    int32_t CheckServer(int32_t* answer) override { return Forward<6>(answer); }
    int32_t RegisterClient(const char16_t* clientName) override { return Forward<7>(clientName); }
    int32_t CountAlarms(const GroupTable* groups, AlarmCountRecord* counts) override { return Forward<8>(groups, counts); }
    int32_t Reserved9() override { return Forward<9>(); }
    int32_t DiagnosticsGetWO(WoDiagnosticsBlock* block) override { return Forward<10>(block); }
    int32_t DiagnosticsGetJYXC(JyxcDiagnosticsFirstPart* firstPart, JyxcDiagnosticsSecondPart* secondPart) override
    { return Forward<11>(firstPart, secondPart); }
    int32_t DiagnosticsGetJYXE(JyxeDiagnosticsBlock* block) override { return Forward<12>(block); }
    int32_t DisconnectClient(const char16_t* clientName) override { return Forward<13>(clientName); }
    int32_t EnumGroups(int32_t kind, int32_t useAltLanguage, GroupListEntry* entries, int32_t* count) override
    { return Forward<14>(kind, useAltLanguage, entries, count); }
    int32_t EnumMimics(int32_t useAltLanguage, MimicListEntry* entries, int32_t* count) override
    { return Forward<15>(useAltLanguage, entries, count); }
    int32_t FillSummaryRecords(int32_t useAltLanguage, const SummaryTextLines* lines, AlarmSummaryRecord* records, int32_t capacity) override
    { return Forward<16>(useAltLanguage, lines, records, capacity); }
    int32_t ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument) override
    { return Forward<17>(command, firstArgument, secondArgument); }
    int32_t ForceServerAction(int32_t action) override { return Forward<18>(action); }
    int32_t GetActiveServer(int32_t* state, char16_t* designation, int32_t* number) override
    { return Forward<19>(state, designation, number); }
    int32_t GetAlarmGroups(AlarmGroupTable* table) override { return Forward<20>(table); }
    int32_t GetLogStorageData(int32_t source, int32_t firstValue, int32_t valueCount, int32_t fourth, IoSystemTime from, IoSystemTime to, int32_t* result, int32_t capacity, TrendRowRecord* rows, int32_t* count) override
    { return Forward<21>(source, firstValue, valueCount, fourth, from, to, result, capacity, rows, count); }
    int32_t GetAlarmXXXList(int32_t listKind, int32_t firstIndex, int32_t capacity, const AlarmListFilter* filter, const int64_t* timeFrom, const int64_t* timeTo, int32_t rangeCount, const ChannelRange* ranges, AlarmListSummary* summary, AlarmListEntry* entries, int32_t* count) override
    { return Forward<22>(listKind, firstIndex, capacity, filter, timeFrom, timeTo, rangeCount, ranges, summary, entries, count); }
    int32_t GetAlarmXXXListCG(int32_t listKind, int32_t firstIndex, int32_t capacity, const GroupTable* groups, const int64_t* timeFrom, const int64_t* timeTo, int32_t rangeCount, const ChannelRange* ranges, AlarmListSummary* summary, AlarmListEntry* entries, int32_t* count) override
    { return Forward<23>(listKind, firstIndex, capacity, groups, timeFrom, timeTo, rangeCount, ranges, summary, entries, count); }
    int32_t GetAltFontData(int32_t* weight, int32_t* height, int32_t* charSet, int32_t* outPrecision, int32_t* clipPrecision, int32_t* quality, int32_t* pitchAndFamily, char16_t* faceName) override
    { return Forward<24>(weight, height, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName); }
    int32_t GetBlockChannelVRAXData(int32_t count, const int32_t* channelNumbers, int32_t* values, int32_t* answered) override
    { return Forward<25>(count, channelNumbers, values, answered); }
    int32_t GetBlockChannelData(int32_t useAltLanguage, int32_t count, const int32_t* channelNumbers, _CHANTEXTRECORD* records, int32_t* answered) override
    { return Forward<26>(useAltLanguage, count, channelNumbers, records, answered); }
    int32_t GetBotButtonsDesc(int32_t page, BottomButtonDescription* buttons) override { return Forward<27>(page, buttons); }
    int32_t GetChannelTextValue(int32_t count, const int32_t* channelNumbers, _CHANNELRDTEXT* texts) override
    { return Forward<28>(count, channelNumbers, texts); }
    int32_t GetChannelByTagName(int32_t first, const char16_t* tagName, int32_t* channelNumbers, int32_t* count) override
    { return Forward<29>(first, tagName, channelNumbers, count); }
    int32_t GetChannelData(int32_t useAltLanguage, int32_t channelNumber, _CHANTEXTRECORD* record) override
    { return Forward<30>(useAltLanguage, channelNumber, record); }
    int32_t GetChannelDataTest(int32_t channelNumber, ChannelStatusAnswer* answer) override
    { return Forward<31>(channelNumber, answer); }
    int32_t GetClusterStopHornOff(const char16_t* clusterName, int32_t* stop) override { return Forward<32>(clusterName, stop); }
    int32_t GetConfigLastChange(char16_t* timeStamp, int32_t* counter) override { return Forward<33>(timeStamp, counter); }
    int32_t Reserved34() override { return Forward<34>(); }
    int32_t GetCurrentGroupLogging(GroupLoggingStates* states) override { return Forward<35>(states); }
    int32_t GetDisplayLocalTime(int32_t* flag) override { return Forward<36>(flag); }
    int32_t GetDownloadStatus(DownloadStatusRecord* status) override { return Forward<37>(status); }
    int32_t GetEASGlobalData(EasGlobalRecord* record) override { return Forward<38>(record); }
    int32_t GetGroupLogPath(int32_t pathNumber, char16_t* path) override { return Forward<39>(pathNumber, path); }
    int32_t GetGroupData(int32_t useAltLanguage, int32_t group, int32_t firstPosition, int32_t capacity, _CHANTEXTRECORD* records, int32_t* count) override
    { return Forward<40>(useAltLanguage, group, firstPosition, capacity, records, count); }
    int32_t GetGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t* value, int32_t* layout, int32_t* count) override
    { return Forward<41>(group, firstPosition, capacity, value, layout, count); }
    int32_t GetGroupLogStatus(int32_t group, int32_t* a, int32_t* b) override { return Forward<42>(group, a, b); }
    int32_t GetJobMessage(JobMessage* message) override { return Forward<43>(message); }
    int32_t GetIOServerDetails(IoServerDetails* details) override { return Forward<44>(details); }
    int32_t Reserved45() override { return Forward<45>(); }
    int32_t GetJobMessageList(int32_t useAltLanguage, JobMessageList* list) override { return Forward<46>(useAltLanguage, list); }
    int32_t GetLangTextStruct(int32_t firstIndex, int32_t capacity, int32_t* total, LanguageTextRecord* records, int32_t* count) override
    { return Forward<47>(firstIndex, capacity, total, records, count); }
    int32_t GetLastAlarms(const GroupTable* groups, int32_t capacity, int32_t* count, AlarmListEntry* entries, uint8_t* flagsA, uint8_t* flagsB) override
    { return Forward<48>(groups, capacity, count, entries, flagsA, flagsB); }
    int32_t GetLockingStatus(LockingStatusRecord* status) override { return Forward<49>(status); }
    int32_t GetMemoryConsumption(MemoryConsumptionRecord* record) override { return Forward<50>(record); }
    int32_t GetMimicFilename(int32_t useAltLanguage, int32_t pageNumber, char16_t* fileName, int32_t* value) override
    { return Forward<51>(useAltLanguage, pageNumber, fileName, value); }
    int32_t GetMimicLock(int32_t pageNumber, char16_t* holder, int32_t* locked) override { return Forward<52>(pageNumber, holder, locked); }
    int32_t GetPanelEASChannelConfig(int32_t panel, EasChannelConfig* config) override { return Forward<53>(panel, config); }
    int32_t GetPanelEASPageData(int32_t panel, int32_t useAltLanguage, int32_t pageSelector, int32_t capacity, int32_t* value, EasPageEntry* entries, int32_t* count) override
    { return Forward<54>(panel, useAltLanguage, pageSelector, capacity, value, entries, count); }
    int32_t GetPasswords(UserPasswordEntry* users, RequiredLevelTable* levels) override { return Forward<55>(users, levels); }
    int32_t GetPickTempCtrl(int32_t templateNumber, int32_t zero, int32_t capacity, int32_t* itemCount, PickTemplateControlRecord* records, int32_t* count) override
    { return Forward<56>(templateNumber, zero, capacity, itemCount, records, count); }
    int32_t GetPickTempDlg(const char* templateName, int32_t templateNumber, PickTemplateDialogRecord* record) override
    { return Forward<57>(templateName, templateNumber, record); }
    int32_t GetReplayTime(int32_t item, int64_t* value, int32_t* state) override { return Forward<58>(item, value, state); }
    int32_t GetSaveChangesStatus(SaveChangesStatus* status) override { return Forward<59>(status); }
    int32_t Reserved60() override { return Forward<60>(); }
    int32_t GetSummaryList(int32_t useAltLanguage, int32_t second, int32_t capacity, int32_t* value, AlarmSummaryRecord* records, int32_t* count) override
    { return Forward<61>(useAltLanguage, second, capacity, value, records, count); }
    int32_t GetSummaryListDetails(int32_t useAltLanguage, int32_t second, int32_t capacity, const GroupTable* groups, const int64_t* timeFrom, const int64_t* timeTo, int32_t rangeCount, const ChannelRange* ranges, int32_t* value, AlarmSummaryRecord* records, int32_t* count) override
    { return Forward<62>(useAltLanguage, second, capacity, groups, timeFrom, timeTo, rangeCount, ranges, value, records, count); }
    int32_t GetSystemHealthStatus(SystemHealthRecord* record) override { return Forward<63>(record); }
    int32_t GetTableConfigData(int32_t clientId, int32_t screenNumber, int32_t four, int32_t firstIndex, int32_t capacity, int32_t entrySize, int32_t* total, TableConfigEntry* entries, int32_t* count) override
    { return Forward<64>(clientId, screenNumber, four, firstIndex, capacity, entrySize, total, entries, count); }
    int32_t GetTopButtonDesc(int32_t buttonIndex, int32_t useAltLanguage, int32_t acceptUnattended, TopButtonDescription* description) override
    { return Forward<65>(buttonIndex, useAltLanguage, acceptUnattended, description); }
    int32_t GetTrendMemoryData(int32_t source, IoSystemTime from, int32_t capacity, int32_t* valid, TrendRowRecord* rows, int32_t* count) override
    { return Forward<66>(source, from, capacity, valid, rows, count); }
    int32_t GetVersion(char16_t* first, char16_t* second, char16_t* third) override { return Forward<67>(first, second, third); }
    int32_t Initialize(InitializeRecord request) override { return Forward<68>(request); }
    int32_t Reserved69() override { return Forward<69>(); }
    int32_t LockConfig(const char16_t* stationName, char16_t* lockHolder) override { return Forward<70>(stationName, lockHolder); }
    int32_t QueryPrinters(PrintersBlock* printers) override { return Forward<71>(printers); }
    int32_t SetChannelData(int32_t channelNumber, const _CHANUPDATERECORD* record) override { return Forward<72>(channelNumber, record); }
    int32_t SetChannelSkip(int32_t channelNumber, int32_t skipState) override { return Forward<73>(channelNumber, skipState); }
    int32_t SetDynamicText(const DynamicTextRecord* record) override { return Forward<74>(record); }
    int32_t SetMimicLock(int32_t pageNumber, int32_t lockValue, const char16_t* clientName) override
    { return Forward<75>(pageNumber, lockValue, clientName); }
    int32_t SetReplayServerSingleFile(const char16_t* replayFile) override { return Forward<76>(replayFile); }
    int32_t SetReplayTime(int32_t item, int64_t value) override { return Forward<77>(item, value); }
    int32_t PrintPages(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7, int32_t a8, int32_t a9, int32_t a10, int32_t* answer) override
    { return Forward<78>(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, answer); }
    int32_t SetServerActive(int32_t role) override { return Forward<79>(role); }
    int32_t StopHorn(const HornRequest* request) override { return Forward<80>(request); }
    int32_t TimeSync(IoTimeZoneInformation* timeZone, IoSystemTime* time) override { return Forward<81>(timeZone, time); }
    int32_t UnlockConfig(const char16_t* stationName) override { return Forward<82>(stationName); }
    int32_t UpdateBlockChannelData(int32_t count, const int32_t* channelNumbers, _CHANUPDATERECORD* records, int32_t* answered) override
    { return Forward<83>(count, channelNumbers, records, answered); }
    int32_t UpdateChannelData(int32_t channelNumber, _CHANUPDATERECORD* record) override { return Forward<84>(channelNumber, record); }
    int32_t UpdateGroupData(int32_t group, int32_t zero, int32_t twelve, _CHANUPDATERECORD* records, int32_t* count) override
    { return Forward<85>(group, zero, twelve, records, count); }
    int32_t GetSymbolValues(int32_t count, const SymbolNameEntry* names, _SYMBOLVALUE* values, int32_t* answered) override
    { return Forward<86>(count, names, values, answered); }
    int32_t Reserved87() override { return Forward<87>(); }
    int32_t GetVariables(int32_t count, const VariableRequestEntry* requests, _MIMICVARIABLE* variables, int32_t* answered) override
    { return Forward<88>(count, requests, variables, answered); }
    int32_t GetVariablesShort(int32_t count, const VariableRequestEntry* requests, MimicVariableShort* variables, int32_t* answered) override
    { return Forward<89>(count, requests, variables, answered); }
    int32_t SetVariableValue(int32_t variable, const VariableValueBlock* value) override { return Forward<90>(variable, value); }
    int32_t AddVariable(const AddVariableRecord* variable) override { return Forward<91>(variable); }
    int32_t GetSystemVariableValue(int32_t variable, SystemVariableBlock* block) override { return Forward<92>(variable, block); }
    int32_t SetSystemVariableValue(int32_t variable, const SystemVariableBlock* block) override { return Forward<93>(variable, block); }
    int32_t AuthenticateUser(const UserCredentials* credentials, int32_t* result, int32_t* rights, int32_t* count) override
    { return Forward<94>(credentials, result, rights, count); }
    int32_t AddToOperatorLog(const OperatorLogEntry* entry) override { return Forward<95>(entry); }
    int32_t GetOperatorLog(int32_t a0, int32_t maximumCount, int32_t fromTime, int32_t toTime, int32_t a6, int32_t a3, OperatorLogReadEntry* entries, int32_t* count) override
    { return Forward<96>(a0, maximumCount, fromTime, toTime, a6, a3, entries, count); }
    // clang-format on

protected:
    // Called on the caller's thread for every method; returns the status.
    virtual int32_t HandleCall(const IoCallArgs& args) = 0;

private:
    template <class Arg>
    static void* AddressOf(Arg& argument)
    {
        if constexpr (std::is_pointer_v<Arg>)
            return const_cast<void*>(static_cast<const void*>(argument));
        else
            return &argument;
    }

    template <int32_t Position, class... Args>
    int32_t Forward(Args... arguments)
    {
        static_assert(IoSignatureMatches<Position, Args...>(), "IIoServer method does not match the method table");
        if constexpr (sizeof...(Args) == 0) {
            return HandleCall(IoCallArgs(*FindIoMethod(Position), nullptr));
        } else {
            void* pointers[] = {AddressOf(arguments)...};
            return HandleCall(IoCallArgs(*FindIoMethod(Position), pointers));
        }
    }
};
