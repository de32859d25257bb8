#pragma once

#include "Mimics/DrawingLib/Text/IWriteStream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Drawing {

// Takes UTF-16 code units one at a time.
class ICharWriteStream : public IWriteStream {
public:
    virtual void Write(char16_t unit) = 0;
    // The same as Write of each unit in turn; a stream may take the run at once.
    virtual void WriteUnits(const char16_t* units, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            Write(units[i]);
    }
    // Room at the end of the stream's output, at least atLeast bytes, where
    // ASCII may be written as bytes straight away; empty when the stream
    // takes units only (or not now). The writer then hands the count in
    // with AsciiWritten before any other call on the stream.
    virtual std::span<uint8_t> GetAsciiRoom(std::size_t /*atLeast*/) { return {}; }
    virtual void AsciiWritten(std::size_t /*count*/) {}

protected:
    ~ICharWriteStream() = default;
};

} // namespace Drawing
