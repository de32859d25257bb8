#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <vector>

namespace Drawing {

// Reads one member of a ZIP package for the engine (the host's archive read).
// Member paths use "/" as ZIP stores them. GUI thread only.
class IArchiveMemberReader {
public:
    // False when the package or the member cannot be read, with the reason
    // in errorText when one is given.
    virtual bool ReadArchiveMember(const StringBuffer& packagePath, const StringBuffer& memberPath,
                                   std::vector<uint8_t>& bytes, StringBuffer* errorText)
        = 0;

protected:
    ~IArchiveMemberReader() = default;
};

} // namespace Drawing
