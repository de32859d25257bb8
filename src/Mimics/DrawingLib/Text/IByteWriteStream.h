/*
 * Interface for a sink of raw bytes; the protected destructor keeps callers from deleting through
 * it.
 */
#pragma once

#include "Mimics/DrawingLib/Text/IWriteStream.h"

#include <cstddef>
#include <cstdint>

namespace Drawing {

class IByteWriteStream : public IWriteStream {
public:
    virtual void Write(const uint8_t* bytes, std::size_t count) = 0;

protected:
    ~IByteWriteStream() = default;
};

} // namespace Drawing
