#pragma once

#include <cstddef>
#include <cstdint>

// Server state, health, EAS panels, diagnostics and users of the IO-server
// interface (little-endian, natural alignment unless marked).

// _Initialize request, passed by value, 84 bytes.
struct InitializeRecord {
    int32_t step;
    char16_t clientName[40];
};
static_assert(sizeof(InitializeRecord) == 84);

// _StopHorn request, 64 bytes.
struct HornRequest {
    uint32_t hornFlags;
    char16_t clusterName[30];
};
static_assert(sizeof(HornRequest) == 64);
static_assert(offsetof(HornRequest, clusterName) == 4);
inline constexpr uint32_t kHornFlagCluster = 1u << 30;
inline constexpr uint32_t kHornFlagNotAttendedStopHorn = 1u << 31;

// One side's fieldbus report inside SystemHealthRecord, 156 bytes.
struct FieldbusReport {
    uint32_t missingProcessors[4];
    int32_t missingProcessorCount;
    uint32_t missingBoards[28];
    int32_t missingBoardCount;
    uint32_t missingPanels[4];
    int32_t missingPanelCount;
};
static_assert(sizeof(FieldbusReport) == 156);

// _GetSystemHealthStatus answer, 372 bytes.
struct SystemHealthRecord {
    int32_t serverState;
    uint8_t carried4[4];
    int32_t flag8;
    uint8_t carried12[4];
    int32_t flag16;
    uint8_t carried20[4];
    int32_t fieldbusKind;
    int32_t noCommunication;
    uint8_t carried32[4];
    FieldbusReport local;
    FieldbusReport remote;
    uint32_t unhealthyLocalRdUnits[2];
    int32_t unhealthyLocalRdCount;
    uint32_t unhealthyRemoteRdUnits[2];
    int32_t unhealthyRemoteRdCount;
};
static_assert(sizeof(SystemHealthRecord) == 372);
static_assert(offsetof(SystemHealthRecord, flag8) == 8);
static_assert(offsetof(SystemHealthRecord, flag16) == 16);
static_assert(offsetof(SystemHealthRecord, fieldbusKind) == 24);
static_assert(offsetof(SystemHealthRecord, noCommunication) == 28);
static_assert(offsetof(SystemHealthRecord, local) == 36);
static_assert(offsetof(SystemHealthRecord, local.missingProcessorCount) == 52);
static_assert(offsetof(SystemHealthRecord, local.missingBoards) == 56);
static_assert(offsetof(SystemHealthRecord, local.missingBoardCount) == 168);
static_assert(offsetof(SystemHealthRecord, local.missingPanels) == 172);
static_assert(offsetof(SystemHealthRecord, local.missingPanelCount) == 188);
static_assert(offsetof(SystemHealthRecord, remote) == 192);
static_assert(offsetof(SystemHealthRecord, remote.missingProcessorCount) == 208);
static_assert(offsetof(SystemHealthRecord, remote.missingBoards) == 212);
static_assert(offsetof(SystemHealthRecord, remote.missingBoardCount) == 324);
static_assert(offsetof(SystemHealthRecord, remote.missingPanels) == 328);
static_assert(offsetof(SystemHealthRecord, remote.missingPanelCount) == 344);
static_assert(offsetof(SystemHealthRecord, unhealthyLocalRdUnits) == 348);
static_assert(offsetof(SystemHealthRecord, unhealthyLocalRdCount) == 356);
static_assert(offsetof(SystemHealthRecord, unhealthyRemoteRdUnits) == 360);
static_assert(offsetof(SystemHealthRecord, unhealthyRemoteRdCount) == 368);

// _GetMemoryConsumption answer: memory committed per server component in the
// order of the service console's labels, 108 bytes.
struct MemoryConsumptionRecord {
    int32_t components[27];
};
static_assert(sizeof(MemoryConsumptionRecord) == 108);

// _GetIOServerDetails answer, 32 bytes.
struct IoServerDetails {
    uint64_t replayClock; // milliseconds since 1970-01-01 UTC
    int32_t carried8;     // logging active
    int32_t replayFlag;
    int32_t fileLoaded;
    int32_t unavailable;
    int32_t bias; // the replay's time-zone bias in minutes
    int32_t carried28;
};
static_assert(sizeof(IoServerDetails) == 32);
static_assert(offsetof(IoServerDetails, replayFlag) == 12);
static_assert(offsetof(IoServerDetails, bias) == 24);

struct EasCallingStation {
    uint32_t mask;
    uint8_t carried[8];
    uint32_t state;
};
static_assert(sizeof(EasCallingStation) == 16);

// _GetEASGlobalData answer, 204 bytes: the 64-bit count-down at 0 makes the
// record 4-aligned on the wire, hence the packing.
#pragma pack(push, 4)
struct EasGlobalRecord {
    uint64_t attendanceCountDown; // seconds
    EasCallingStation callingStations[8];
    uint32_t otherStationMask;
    uint8_t carried140[8];
    uint32_t otherStationState;
    uint32_t mask152;
    uint32_t cabin; // low byte the cabin number, bits 8 to 31 a mask
    uint32_t mask160;
    uint16_t countDownWarningSeconds;
    uint8_t carried166;
    uint8_t flags[8];
    uint8_t carried175[21];
    uint32_t mask196;
    uint8_t carried200[4];
};
#pragma pack(pop)
static_assert(sizeof(EasGlobalRecord) == 204);
static_assert(offsetof(EasGlobalRecord, callingStations[0].mask) == 8);
static_assert(offsetof(EasGlobalRecord, callingStations[0].state) == 20);
static_assert(offsetof(EasGlobalRecord, callingStations[7].mask) == 120);
static_assert(offsetof(EasGlobalRecord, callingStations[7].state) == 132);
static_assert(offsetof(EasGlobalRecord, otherStationMask) == 136);
static_assert(offsetof(EasGlobalRecord, otherStationState) == 148);
static_assert(offsetof(EasGlobalRecord, mask152) == 152);
static_assert(offsetof(EasGlobalRecord, cabin) == 156);
static_assert(offsetof(EasGlobalRecord, mask160) == 160);
static_assert(offsetof(EasGlobalRecord, countDownWarningSeconds) == 164);
static_assert(offsetof(EasGlobalRecord, flags) == 167);
static_assert(offsetof(EasGlobalRecord, mask196) == 196);

// _GetPanelEASChannelConfig answer, 72 bytes.
struct EasChannelConfig {
    int32_t carried0[3];
    int32_t stopHornCommandChannel;
    int32_t callChannel;
    int32_t acknowledgeCommandChannel;
    int32_t carried24;
    int32_t dimmingLevel;
    int32_t carried32;
    int32_t panelPcLink;
    uint32_t mask[8];
};
static_assert(sizeof(EasChannelConfig) == 72);
static_assert(offsetof(EasChannelConfig, stopHornCommandChannel) == 12);
static_assert(offsetof(EasChannelConfig, callChannel) == 16);
static_assert(offsetof(EasChannelConfig, acknowledgeCommandChannel) == 20);
static_assert(offsetof(EasChannelConfig, dimmingLevel) == 28);
static_assert(offsetof(EasChannelConfig, panelPcLink) == 36);
static_assert(offsetof(EasChannelConfig, mask) == 40);

// One page entry of _GetPanelEASPageData, 124 bytes, carried whole.
struct EasPageEntry {
    uint8_t data[124];
};
static_assert(sizeof(EasPageEntry) == 124);

// Fieldbus diagnostic blocks, carried whole.
struct WoDiagnosticsBlock {
    uint8_t data[26625];
};
static_assert(sizeof(WoDiagnosticsBlock) == 26625);

struct JyxcDiagnosticsFirstPart {
    uint8_t data[53700];
};
static_assert(sizeof(JyxcDiagnosticsFirstPart) == 53700);

struct JyxcDiagnosticsSecondPart {
    uint8_t data[13425];
};
static_assert(sizeof(JyxcDiagnosticsSecondPart) == 13425);

// The caller's view of the processor block: both parts back to back.
struct JyxcDiagnosticsBlock {
    JyxcDiagnosticsFirstPart first;
    JyxcDiagnosticsSecondPart second;
};
static_assert(sizeof(JyxcDiagnosticsBlock) == 67125);
static_assert(offsetof(JyxcDiagnosticsBlock, second) == 53700);

struct JyxeDiagnosticsBlock {
    uint8_t data[60000];
};
static_assert(sizeof(JyxeDiagnosticsBlock) == 60000);

// One user of _GetPasswords, 140 bytes (32 per answer).
struct UserPasswordEntry {
    char16_t password[52]; // the installation's scrambled form
    char16_t userName[16];
    int32_t level; // lower has more rights
};
static_assert(sizeof(UserPasswordEntry) == 140);
static_assert(offsetof(UserPasswordEntry, userName) == 104);
static_assert(offsetof(UserPasswordEntry, level) == 136);
inline constexpr int32_t kUserTableSize = 32;

// Required level of protected actions 0 to 25, 104 bytes.
struct RequiredLevelTable {
    int32_t levels[26];
};
static_assert(sizeof(RequiredLevelTable) == 104);

// _AuthenticateUser credentials, 128 bytes.
struct UserCredentials {
    char16_t userName[12];
    char16_t password[52]; // scrambled
};
static_assert(sizeof(UserCredentials) == 128);
static_assert(offsetof(UserCredentials, password) == 24);
inline constexpr int32_t kUserRightsCount = 32;
