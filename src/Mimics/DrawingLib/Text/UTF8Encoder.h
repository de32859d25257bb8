#pragma once

#include "Mimics/DrawingLib/Text/ICharWriteStream.h"

#include <cstdint>

namespace Drawing {

class IByteWriteStream;

// Turns UTF-16 units into standard UTF-8 on a byte stream: a surrogate pair
// becomes one four-byte sequence, so other tools can read what we write. A
// lone surrogate is written as its own three-byte sequence, which our
// reader takes back unchanged. Created with one reference (MakeObject).
class UTF8Encoder final : public ICharWriteStream {
public:
    // The target must outlive the encoder; no reference is held on it.
    explicit UTF8Encoder(IByteWriteStream* target) noexcept : _target(target) {}
    UTF8Encoder(const UTF8Encoder&) = delete;
    UTF8Encoder& operator=(const UTF8Encoder&) = delete;

    void AddRef() override;
    void Release() override;
    StringBuffer GetName() override { return StringBuffer(); }
    // Also writes a high surrogate still waiting for its partner.
    void Flush() override;
    void Write(char16_t unit) override;

private:
    ~UTF8Encoder() = default;
    void WriteSingle(char16_t unit);

    int32_t _refCount = 1;
    IByteWriteStream* _target;
    char16_t _pendingHighSurrogate = 0;
};

} // namespace Drawing
