#pragma once

#include "Mimics/DrawingLib/Host/IArchiveMemberReader.h"
#include "Mimics/DrawingLib/Host/IFileBytesReader.h"

#include <cstdint>
#include <vector>

namespace Drawing::Windows {

// The host's whole-file operations: reads, atomic writes (a temporary file
// renamed over the target, so a reader never sees half a file) and the read
// of one member of a ZIP package. Any thread; no shared state.
class HostFileOperations : public IFileBytesReader, public IArchiveMemberReader {
public:
    bool ReadFileBytes(const StringBuffer& path, std::vector<uint8_t>& bytes, StringBuffer* errorText) override;
    bool WriteFileBytes(const StringBuffer& path, const uint8_t* bytes, std::size_t byteCount,
                        StringBuffer* errorText);
    // Member paths written with "\" are matched with "/".
    bool ReadArchiveMember(const StringBuffer& packagePath, const StringBuffer& memberPath,
                           std::vector<uint8_t>& bytes, StringBuffer* errorText) override;
};

} // namespace Drawing::Windows
