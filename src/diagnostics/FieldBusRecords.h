#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The fieldbus diagnostic records as the IO server lays them out: little-
// endian and unaligned, so every field is read by its offset.
namespace FieldBusRecords {

constexpr std::size_t kNodeRecordBytes = 537;
constexpr int kNodeRecords = 125;
constexpr int kPanelRecordBase = 100;
constexpr std::size_t kModuleEntryOffset = 28;
constexpr std::size_t kModuleEntryBytes = 33;
// The record holds room for nine module entries, whatever its count says.
constexpr int kMaxModuleEntries = 9;
constexpr std::size_t kWorksOrderBytes = 144;
constexpr std::size_t kWorksOrderTextBytes = 16;
constexpr std::size_t kNetworkBase = 18000;
constexpr std::size_t kNetworkRecordBytes = 69;
constexpr std::size_t kExtendedRecordBytes = 600;
constexpr int kExtendedCounters = 150;
constexpr int kExtendedRecords = 100;

template <class T>
T Read(const uint8_t* bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Node record offsets.
constexpr std::size_t kModuleCount = 0;
constexpr std::size_t kNodeCrcBlank = 2;
constexpr std::size_t kCrcSource = 3;
constexpr std::size_t kPcbIdentification = 4;
constexpr std::size_t kPresent = 8;
constexpr std::size_t kDownloading = 9;
constexpr std::size_t kEnabled = 10;
constexpr std::size_t kIpValid = 11;
constexpr std::size_t kRxTotal = 12;
constexpr std::size_t kRxErrors = 16;
constexpr std::size_t kRxMErrors = 20;
constexpr std::size_t kTxTotal = 24;
constexpr std::size_t kCrcAlarm = 533;

// Module entry offsets, from the entry's start.
constexpr std::size_t kExpectedKind = 0;
constexpr std::size_t kExpectedVariant = 1;
constexpr std::size_t kAccepted = 2;
constexpr std::size_t kKind = 3;
constexpr std::size_t kVariant = 4;
constexpr std::size_t kState = 5;
constexpr std::size_t kHardwareVersion = 6;
constexpr std::size_t kMicroprocessorType = 7;
constexpr std::size_t kSecondVersion = 9;
constexpr std::size_t kVersion = 13;

constexpr uint8_t kStateDetected = 0x02;
constexpr uint8_t kStateSecondVersion = 0x03;

inline const uint8_t* ModuleEntry(const uint8_t* node, int entry)
{
    return node + kModuleEntryOffset + kModuleEntryBytes * static_cast<std::size_t>(entry);
}

// The entries a record describes: its count, at most the nine it has room for.
inline int ModuleEntries(const uint8_t* node)
{
    const int count = node[kModuleCount];
    return count < kMaxModuleEntries ? count : kMaxModuleEntries;
}

inline bool UsesSecondVersion(const uint8_t* entry)
{
    return (entry[kState] & kStateSecondVersion) == kStateSecondVersion;
}

} // namespace FieldBusRecords
