#pragma once

#include "Mimics/DrawingLib/Text/ICharWriteStream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Drawing {

class IByteWriteStream;

// Turns UTF-16 units into standard UTF-8 on a byte stream: a surrogate pair
// becomes one four-byte sequence, so other tools can read what we write. A
// lone surrogate is written as its own three-byte sequence, which our
// reader takes back unchanged. The bytes reach the target in blocks, at the
// latest at Flush. Created with one reference (MakeObject).
class UTF8Encoder final : public ICharWriteStream {
public:
    // The target must outlive the encoder; no reference is held on it.
    explicit UTF8Encoder(IByteWriteStream* target) noexcept
        : _target(target)
    {}
    UTF8Encoder(const UTF8Encoder&) = delete;
    UTF8Encoder& operator=(const UTF8Encoder&) = delete;

    void AddRef() override;
    void Release() override;
    StringBuffer GetName() override { return StringBuffer(); }
    // Also writes a high surrogate still waiting for its partner.
    void Flush() override;
    void Write(char16_t unit) override;
    void WriteUnits(const char16_t* units, std::size_t count) override;
    // None while a high surrogate waits for its partner.
    std::span<uint8_t> GetAsciiRoom(std::size_t atLeast) override;
    void AsciiWritten(std::size_t count) override;

private:
    // One write to the target per block, not one per byte.
    static constexpr std::size_t kBufferBytes = 4096;

    // Hands what is buffered to the target.
    ~UTF8Encoder();
    void WriteSingle(char16_t unit);
    void WriteBuffered();

    int32_t _refCount = 1;
    IByteWriteStream* _target;
    char16_t _pendingHighSurrogate = 0;
    std::size_t _buffered = 0;
    uint8_t _buffer[kBufferBytes];
};

} // namespace Drawing
