#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// Reads a whole file for the engine (the host's file read). GUI thread only.
class IFileBytesReader {
public:
    // False for a file that cannot be read, with the reason in errorText
    // when one is given.
    virtual bool ReadFileBytes(const StringBuffer& path, std::vector<uint8_t>& bytes, StringBuffer* errorText) = 0;

protected:
    ~IFileBytesReader() = default;
};

} // namespace Drawing
