#pragma once

#include "Mimics/DrawingLib/Host/IArchiveMemberReader.h"
#include "Mimics/DrawingLib/Host/IFileBytesReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Drawing::Windows {

// The host's whole-file operations: reads, atomic writes (a temporary file
// renamed over the target, so a reader never sees half a file) and the read
// of one member of a ZIP package. Any thread; no shared state.
class HostFileOperations : public IFileBytesReader, public IArchiveMemberReader {
public:
    // Far above any workbook member a person writes; a package declaring or
    // inflating to more is damaged or hostile and is refused, not read.
    static constexpr std::uint64_t kMaxArchiveMemberBytes = 256ull << 20;

    // No page, frame or colour-table file comes near this: a larger one is
    // refused before it is read, so that a bad file cannot exhaust memory.
    static constexpr std::size_t kMaxReadFileBytes = std::size_t(64) << 20;

    // A reader of small packages passes a lower member limit.
    explicit HostFileOperations(std::uint64_t maxArchiveMemberBytes = kMaxArchiveMemberBytes)
        : _maxArchiveMemberBytes(std::min(maxArchiveMemberBytes, kMaxArchiveMemberBytes))
    {}

    // A file larger than kMaxReadFileBytes fails with its reason.
    bool ReadFileBytes(const StringBuffer& path, std::vector<uint8_t>& bytes, StringBuffer* errorText) override;
    bool WriteFileBytes(const StringBuffer& path, const uint8_t* bytes, std::size_t byteCount, StringBuffer* errorText);
    // The file opens for reading (a folder does too, though it reads nothing).
    static bool FileExists(const StringBuffer& path);
    // Member paths written with "\" are matched with "/". A member larger
    // than the member limit, or whose content does not end at the size
    // its directory entry declares, is a failed read.
    bool ReadArchiveMember(const StringBuffer& packagePath, const StringBuffer& memberPath, std::vector<uint8_t>& bytes,
                           StringBuffer* errorText) override;

private:
    std::uint64_t _maxArchiveMemberBytes;
};

} // namespace Drawing::Windows
