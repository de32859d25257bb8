/*
 * Builds the raw bytes that a simulated IO server sends back, starting from a zero-filled buffer
 * and writing chosen fields at fixed offsets. The record setters turn a record number into an
 * offset and go through Put, and Bytes hands over the result. DownloadReply instead fills a record
 * struct and copies it out whole.
 */
#pragma once

#include "connection/ConfigurationRecords.h"
#include "connection/ServerRecords.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Diagnostic blocks as the IO server answers them, built field by field for
// the simulator's scripted replies.
class FieldBusBlock {
public:
    explicit FieldBusBlock(std::size_t bytes)
        : _bytes(bytes, 0)
    {}
    // T decides how many bytes are written, so callers name it: a bare 1 would write a whole int
    // over the neighbouring fields. memcpy allows unaligned offsets; offset plus size must stay
    // inside the block.
    template <class T>
    FieldBusBlock& Put(std::size_t offset, T value)
    {
        std::memcpy(_bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    // No terminator is written, so text longer than its field runs into the next one.
    FieldBusBlock& Text(std::size_t offset, const char* text)
    {
        std::memcpy(_bytes.data() + offset, text, std::strlen(text));
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return _bytes; }

private:
    std::vector<uint8_t> _bytes;
};

// 125 node records of 537 bytes.
class NodeBlock : public FieldBusBlock {
public:
    static constexpr std::size_t kRecordBytes = 537;
    NodeBlock()
        : FieldBusBlock(sizeof(JyxcDiagnosticsBlock))
    {}
    template <class T>
    NodeBlock& Set(int record, std::size_t offset, T value)
    {
        Put(kRecordBytes * static_cast<std::size_t>(record) + offset, value);
        return *this;
    }
    // Present, enabled, IP valid.
    NodeBlock& Present(int record)
    {
        Set<uint8_t>(record, 8, 1).Set<uint8_t>(record, 10, 1).Set<uint8_t>(record, 11, 1);
        return *this;
    }
    template <class T>
    NodeBlock& Module(int record, int entry, std::size_t offset, T value)
    {
        // Entry 1 with offset 3 lands at 28 + 33 + 3 = 64 within the record.
        return Set(record, 28 + 33 * static_cast<std::size_t>(entry) + offset, value);
    }
};

// Works orders of 144 bytes, then network records of 69 bytes from 18000.
class WorksOrderBlock : public FieldBusBlock {
public:
    WorksOrderBlock()
        : FieldBusBlock(sizeof(WoDiagnosticsBlock))
    {}
    template <class T>
    WorksOrderBlock& Network(int record, std::size_t offset, T value)
    {
        Put(18000 + 69 * static_cast<std::size_t>(record) + offset, value);
        return *this;
    }
};

// A download status answer.
inline std::vector<uint8_t> DownloadReply(int32_t running, const std::vector<DownloadEntry>& entries,
                                          int32_t count = -1)
{
    DownloadStatusRecord record{};
    record.inProgress = running;
    // A count of 0 or more is sent as given, even when it differs from the number of entries
    // copied.
    record.entryCount = count >= 0 ? count : static_cast<int32_t>(entries.size());
    for (std::size_t i = 0; i < entries.size() && i < 32; ++i)
        record.entries[i] = entries[i];
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}
