/*
 * Keeps everything written in one growing byte vector whose lifetime is counted by references:
 * AddRef and Release move the count, and the last Release deletes the object.
 */
#pragma once

#include "Mimics/DrawingLib/Text/IByteWriteStream.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// Collects written bytes in memory; the owner reads them after writing.
// Created with one reference (MakeObject).
class WriteBuffer final : public IByteWriteStream {
public:
    static constexpr std::size_t kReserveBytes = 16384;

    WriteBuffer() = default;
    WriteBuffer(const WriteBuffer&) = delete;
    WriteBuffer& operator=(const WriteBuffer&) = delete;

    void AddRef() override;
    void Release() override;
    StringBuffer GetName() override { return StringBuffer(); }
    void Flush() override {}
    void Write(const uint8_t* bytes, std::size_t count) override;

    // Points into the vector, so a later Write that has to grow it leaves this pointer and end()
    // dangling.
    const uint8_t* begin() const noexcept { return _bytes.data(); }
    const uint8_t* end() const noexcept { return _bytes.data() + _bytes.size(); }
    const std::vector<uint8_t>& GetBytes() const noexcept { return _bytes; }

private:
    // Private, so that deletion goes through Release and a stack instance does not compile.
    ~WriteBuffer() = default;

    int32_t _refCount = 1;
    std::vector<uint8_t> _bytes;
};

} // namespace Drawing
