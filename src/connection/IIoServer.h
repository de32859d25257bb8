#pragma once

#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"
#include "connection/ServerRecords.h"
#include "connection/TextRecords.h"
#include "connection/TimeRecords.h"
#include "connection/VariableRecords.h"

#include <cstdint>

// The IO server's interface: one method per position of the method table,
// positions 3 to 96 in order (IUnknown's three come first on the original
// wire). Every method returns the server's 32-bit status, 0 for success.
// A pointer names a block of the table's fixed size (arrays: the count the
// table names); texts are UTF-16 blocks of the given length in units.
class IIoServer {
public:
    virtual ~IIoServer() = default;

    // 3
    virtual int32_t AcknowledgeBlChnn(int32_t count, const int32_t* channelNumbers,
                                      const uint16_t* acknowledgeMasks, int32_t deadManResetPermission,
                                      int32_t resetAttended, int32_t allowContReas,
                                      const GroupTable* acknowledgeGroups) = 0;
    // 4
    virtual int32_t AcknowledgeChannel(int32_t channelNumber, uint16_t acknowledgeMask,
                                       int32_t deadManResetPermission, int32_t resetAttended,
                                       int32_t allowContReas, const GroupTable* acknowledgeGroups) = 0;
    // 5, unnamed
    virtual int32_t QueryPageState(int32_t pageNumber, int32_t* answer) = 0;
    // 6
    virtual int32_t CheckServer(int32_t* answer) = 0;
    // 7, the client registration; clientName text[40]
    virtual int32_t RegisterClient(const char16_t* clientName) = 0;
    // 8
    virtual int32_t CountAlarms(const GroupTable* groups, AlarmCountRecord* counts) = 0;
    // 9
    virtual int32_t Reserved9() = 0;
    // 10
    virtual int32_t DiagnosticsGetWO(WoDiagnosticsBlock* block) = 0;
    // 11
    virtual int32_t DiagnosticsGetJYXC(JyxcDiagnosticsFirstPart* firstPart,
                                       JyxcDiagnosticsSecondPart* secondPart) = 0;
    // 12
    virtual int32_t DiagnosticsGetJYXE(JyxeDiagnosticsBlock* block) = 0;
    // 13; clientName text[40]
    virtual int32_t DisconnectClient(const char16_t* clientName) = 0;
    // 14; entries[256]
    virtual int32_t EnumGroups(int32_t kind, int32_t useAltLanguage, GroupListEntry* entries, int32_t* count) = 0;
    // 15; entries[640]
    virtual int32_t EnumMimics(int32_t useAltLanguage, MimicListEntry* entries, int32_t* count) = 0;
    // 16; records[capacity]
    virtual int32_t FillSummaryRecords(int32_t useAltLanguage, const SummaryTextLines* lines,
                                       AlarmSummaryRecord* records, int32_t capacity) = 0;
    // 17
    virtual int32_t ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument) = 0;
    // 18
    virtual int32_t ForceServerAction(int32_t action) = 0;
    // 19
    virtual int32_t GetActiveServer(int32_t* state, char16_t* designation, int32_t* number) = 0;
    // 20
    virtual int32_t GetAlarmGroups(AlarmGroupTable* table) = 0;
    // 21; rows[capacity]
    virtual int32_t GetLogStorageData(int32_t source, int32_t firstValue, int32_t valueCount, int32_t fourth,
                                      IoSystemTime from, IoSystemTime to, int32_t* result, int32_t capacity,
                                      TrendRowRecord* rows, int32_t* count) = 0;
    // 22; ranges[rangeCount], entries[capacity]
    virtual int32_t GetAlarmXXXList(int32_t listKind, int32_t firstIndex, int32_t capacity,
                                    const AlarmListFilter* filter, const int64_t* timeFrom, const int64_t* timeTo,
                                    int32_t rangeCount, const ChannelRange* ranges, AlarmListSummary* summary,
                                    AlarmListEntry* entries, int32_t* count) = 0;
    // 23; ranges[rangeCount], entries[capacity]
    virtual int32_t GetAlarmXXXListCG(int32_t listKind, int32_t firstIndex, int32_t capacity,
                                      const GroupTable* groups, const int64_t* timeFrom, const int64_t* timeTo,
                                      int32_t rangeCount, const ChannelRange* ranges, AlarmListSummary* summary,
                                      AlarmListEntry* entries, int32_t* count) = 0;
    // 24; faceName text[255]
    virtual int32_t GetAltFontData(int32_t* weight, int32_t* height, int32_t* charSet, int32_t* outPrecision,
                                   int32_t* clipPrecision, int32_t* quality, int32_t* pitchAndFamily,
                                   char16_t* faceName) = 0;
    // 25; values[count]
    virtual int32_t GetBlockChannelVRAXData(int32_t count, const int32_t* channelNumbers, int32_t* values,
                                            int32_t* answered) = 0;
    // 26; records[count]
    virtual int32_t GetBlockChannelData(int32_t useAltLanguage, int32_t count, const int32_t* channelNumbers,
                                        _CHANTEXTRECORD* records, int32_t* answered) = 0;
    // 27; buttons[8]
    virtual int32_t GetBotButtonsDesc(int32_t page, BottomButtonDescription* buttons) = 0;
    // 28; texts[count]
    virtual int32_t GetChannelTextValue(int32_t count, const int32_t* channelNumbers, _CHANNELRDTEXT* texts) = 0;
    // 29; tagName text[12], channelNumbers[30]
    virtual int32_t GetChannelByTagName(int32_t first, const char16_t* tagName, int32_t* channelNumbers,
                                        int32_t* count) = 0;
    // 30
    virtual int32_t GetChannelData(int32_t useAltLanguage, int32_t channelNumber, _CHANTEXTRECORD* record) = 0;
    // 31
    virtual int32_t GetChannelDataTest(int32_t channelNumber, ChannelStatusAnswer* answer) = 0;
    // 32; clusterName text[30]
    virtual int32_t GetClusterStopHornOff(const char16_t* clusterName, int32_t* stop) = 0;
    // 33; timeStamp text[30]
    virtual int32_t GetConfigLastChange(char16_t* timeStamp, int32_t* counter) = 0;
    // 34
    virtual int32_t Reserved34() = 0;
    // 35
    virtual int32_t GetCurrentGroupLogging(GroupLoggingStates* states) = 0;
    // 36
    virtual int32_t GetDisplayLocalTime(int32_t* flag) = 0;
    // 37
    virtual int32_t GetDownloadStatus(DownloadStatusRecord* status) = 0;
    // 38
    virtual int32_t GetEASGlobalData(EasGlobalRecord* record) = 0;
    // 39; path text[255]
    virtual int32_t GetGroupLogPath(int32_t pathNumber, char16_t* path) = 0;
    // 40; records[capacity]
    virtual int32_t GetGroupData(int32_t useAltLanguage, int32_t group, int32_t firstPosition, int32_t capacity,
                                 _CHANTEXTRECORD* records, int32_t* count) = 0;
    // 41; layout[capacity]
    virtual int32_t GetGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t* value,
                                   int32_t* layout, int32_t* count) = 0;
    // 42
    virtual int32_t GetGroupLogStatus(int32_t group, int32_t* a, int32_t* b) = 0;
    // 43, first form of _GetJobMessage
    virtual int32_t GetJobMessage(JobMessage* message) = 0;
    // 44
    virtual int32_t GetIOServerDetails(IoServerDetails* details) = 0;
    // 45
    virtual int32_t Reserved45() = 0;
    // 46, second form of _GetJobMessage
    virtual int32_t GetJobMessageList(int32_t useAltLanguage, JobMessageList* list) = 0;
    // 47; records[capacity]
    virtual int32_t GetLangTextStruct(int32_t firstIndex, int32_t capacity, int32_t* total,
                                      LanguageTextRecord* records, int32_t* count) = 0;
    // 48; entries[capacity]
    virtual int32_t GetLastAlarms(const GroupTable* groups, int32_t capacity, int32_t* count,
                                  AlarmListEntry* entries, uint8_t* flagsA, uint8_t* flagsB) = 0;
    // 49
    virtual int32_t GetLockingStatus(LockingStatusRecord* status) = 0;
    // 50
    virtual int32_t GetMemoryConsumption(MemoryConsumptionRecord* record) = 0;
    // 51; fileName text[255]
    virtual int32_t GetMimicFilename(int32_t useAltLanguage, int32_t pageNumber, char16_t* fileName,
                                     int32_t* value) = 0;
    // 52; holder text[40]
    virtual int32_t GetMimicLock(int32_t pageNumber, char16_t* holder, int32_t* locked) = 0;
    // 53
    virtual int32_t GetPanelEASChannelConfig(int32_t panel, EasChannelConfig* config) = 0;
    // 54; entries[capacity]
    virtual int32_t GetPanelEASPageData(int32_t panel, int32_t useAltLanguage, int32_t pageSelector,
                                        int32_t capacity, int32_t* value, EasPageEntry* entries,
                                        int32_t* count) = 0;
    // 55; users[32]
    virtual int32_t GetPasswords(UserPasswordEntry* users, RequiredLevelTable* levels) = 0;
    // 56; records[capacity]
    virtual int32_t GetPickTempCtrl(int32_t templateNumber, int32_t zero, int32_t capacity, int32_t* itemCount,
                                    PickTemplateControlRecord* records, int32_t* count) = 0;
    // 57; templateName 8-bit text, at most 255 characters
    virtual int32_t GetPickTempDlg(const char* templateName, int32_t templateNumber,
                                   PickTemplateDialogRecord* record) = 0;
    // 58
    virtual int32_t GetReplayTime(int32_t item, int64_t* value, int32_t* state) = 0;
    // 59
    virtual int32_t GetSaveChangesStatus(SaveChangesStatus* status) = 0;
    // 60
    virtual int32_t Reserved60() = 0;
    // 61; records[capacity]
    virtual int32_t GetSummaryList(int32_t useAltLanguage, int32_t second, int32_t capacity, int32_t* value,
                                   AlarmSummaryRecord* records, int32_t* count) = 0;
    // 62; ranges[rangeCount], records[capacity]
    virtual int32_t GetSummaryListDetails(int32_t useAltLanguage, int32_t second, int32_t capacity,
                                          const GroupTable* groups, const int64_t* timeFrom, const int64_t* timeTo,
                                          int32_t rangeCount, const ChannelRange* ranges, int32_t* value,
                                          AlarmSummaryRecord* records, int32_t* count) = 0;
    // 63
    virtual int32_t GetSystemHealthStatus(SystemHealthRecord* record) = 0;
    // 64; entries[capacity]
    virtual int32_t GetTableConfigData(int32_t clientId, int32_t screenNumber, int32_t four, int32_t firstIndex,
                                       int32_t capacity, int32_t entrySize, int32_t* total,
                                       TableConfigEntry* entries, int32_t* count) = 0;
    // 65
    virtual int32_t GetTopButtonDesc(int32_t buttonIndex, int32_t useAltLanguage, int32_t acceptUnattended,
                                     TopButtonDescription* description) = 0;
    // 66; rows[capacity]
    virtual int32_t GetTrendMemoryData(int32_t source, IoSystemTime from, int32_t capacity, int32_t* valid,
                                       TrendRowRecord* rows, int32_t* count) = 0;
    // 67; text[32], text[32], text[255]
    virtual int32_t GetVersion(char16_t* first, char16_t* second, char16_t* third) = 0;
    // 68
    virtual int32_t Initialize(InitializeRecord request) = 0;
    // 69
    virtual int32_t Reserved69() = 0;
    // 70; text[40] each
    virtual int32_t LockConfig(const char16_t* stationName, char16_t* lockHolder) = 0;
    // 71
    virtual int32_t QueryPrinters(PrintersBlock* printers) = 0;
    // 72
    virtual int32_t SetChannelData(int32_t channelNumber, const _CHANUPDATERECORD* record) = 0;
    // 73
    virtual int32_t SetChannelSkip(int32_t channelNumber, int32_t skipState) = 0;
    // 74
    virtual int32_t SetDynamicText(const DynamicTextRecord* record) = 0;
    // 75; clientName text[40]
    virtual int32_t SetMimicLock(int32_t pageNumber, int32_t lockValue, const char16_t* clientName) = 0;
    // 76; replayFile text[260]
    virtual int32_t SetReplayServerSingleFile(const char16_t* replayFile) = 0;
    // 77
    virtual int32_t SetReplayTime(int32_t item, int64_t value) = 0;
    // 78, unnamed: eleven numbers (two of them the caller's block addresses)
    virtual int32_t PrintPages(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                               int32_t a7, int32_t a8, int32_t a9, int32_t a10, int32_t* answer) = 0;
    // 79; role 3 active, 1 standby
    virtual int32_t SetServerActive(int32_t role) = 0;
    // 80
    virtual int32_t StopHorn(const HornRequest* request) = 0;
    // 81
    virtual int32_t TimeSync(IoTimeZoneInformation* timeZone, IoSystemTime* time) = 0;
    // 82; stationName text[40]
    virtual int32_t UnlockConfig(const char16_t* stationName) = 0;
    // 83; records[count]
    virtual int32_t UpdateBlockChannelData(int32_t count, const int32_t* channelNumbers,
                                           _CHANUPDATERECORD* records, int32_t* answered) = 0;
    // 84
    virtual int32_t UpdateChannelData(int32_t channelNumber, _CHANUPDATERECORD* record) = 0;
    // 85; records[12]
    virtual int32_t UpdateGroupData(int32_t group, int32_t zero, int32_t twelve, _CHANUPDATERECORD* records,
                                    int32_t* count) = 0;
    // 86; names[count], values[count]
    virtual int32_t GetSymbolValues(int32_t count, const SymbolNameEntry* names, _SYMBOLVALUE* values,
                                    int32_t* answered) = 0;
    // 87
    virtual int32_t Reserved87() = 0;
    // 88, first form of _GetVariables; requests[count], variables[count]
    virtual int32_t GetVariables(int32_t count, const VariableRequestEntry* requests, _MIMICVARIABLE* variables,
                                 int32_t* answered) = 0;
    // 89, second form of _GetVariables
    virtual int32_t GetVariablesShort(int32_t count, const VariableRequestEntry* requests,
                                      MimicVariableShort* variables, int32_t* answered) = 0;
    // 90
    virtual int32_t SetVariableValue(int32_t variable, const VariableValueBlock* value) = 0;
    // 91
    virtual int32_t AddVariable(const AddVariableRecord* variable) = 0;
    // 92
    virtual int32_t GetSystemVariableValue(int32_t variable, SystemVariableBlock* block) = 0;
    // 93
    virtual int32_t SetSystemVariableValue(int32_t variable, const SystemVariableBlock* block) = 0;
    // 94; rights[32]
    virtual int32_t AuthenticateUser(const UserCredentials* credentials, int32_t* result, int32_t* rights,
                                     int32_t* count) = 0;
    // 95
    virtual int32_t AddToOperatorLog(const OperatorLogEntry* entry) = 0;
    // 96; entries[maximumCount]
    virtual int32_t GetOperatorLog(int32_t a0, int32_t maximumCount, int32_t fromTime, int32_t toTime, int32_t a6,
                                   int32_t a3, OperatorLogReadEntry* entries, int32_t* count) = 0;
};
