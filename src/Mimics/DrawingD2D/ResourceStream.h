#pragma once

#include "platform/Win32Constants.h"

#include <atomic>
#include <cstdint>

namespace Drawing::Windows {

// Seek origins and Stat values of the stream interface the decoders know.
constexpr uint32_t kStreamSeekSet = 0;
constexpr uint32_t kStreamSeekCurrent = 1;
constexpr uint32_t kStreamSeekEnd = 2;
constexpr uint32_t kStatFlagNoName = 1;
constexpr uint32_t kStreamStatType = 3;

struct StreamStat {
    uint32_t type = 0;
    uint64_t size = 0;
};

// A read-only stream over one built-in PNG picture, without copying it: the
// bytes belong to the program's resources and are never freed. Counted
// references (start at 1, interlocked); the position is not locked, so one
// reader at a time.
class ResourceStream {
public:
    uint32_t AddRef();
    uint32_t Release();

    // Copies up to count bytes from the position; always S_OK.
    HRESULT Read(void* buffer, uint32_t count, uint32_t* bytesRead);
    // From the start or from the current position; the new position is not
    // reported back. From the end is not implemented.
    HRESULT Seek(int64_t offset, uint32_t origin, uint64_t* newPosition);
    // Only with kStatFlagNoName.
    HRESULT Stat(StreamStat* stat, uint32_t flags);

    // Read-only: each reports "Not implemented." and answers E_NOTIMPL.
    HRESULT Write(const void* buffer, uint32_t count, uint32_t* bytesWritten);
    HRESULT SetSize(uint64_t size);
    HRESULT CopyTo(ResourceStream* target, uint64_t count, uint64_t* bytesRead, uint64_t* bytesWritten);
    HRESULT Commit(uint32_t flags);
    HRESULT Revert();
    HRESULT LockRegion(uint64_t offset, uint64_t count, uint32_t lockType);
    HRESULT UnlockRegion(uint64_t offset, uint64_t count, uint32_t lockType);
    HRESULT Clone(ResourceStream** stream);

private:
    friend HRESULT CreateResourceStream(const char* name, ResourceStream** stream);

    ResourceStream(const uint8_t* data, uint32_t size)
        : _data(data)
        , _size(size)
    {}
    ~ResourceStream() = default;

    std::atomic<uint32_t> _refCount{1};
    const uint8_t* _data;
    uint32_t _size;
    uint64_t _position = 0;
};

// The built-in PNG picture with this name (":/PNG/<name>" in the program's
// resources). A missing one answers the resource-name-not-found error; an
// empty one E_FAIL.
HRESULT CreateResourceStream(const char* name, ResourceStream** stream);
HRESULT CreateResourceStream(uint32_t resourceId, ResourceStream** stream);

} // namespace Drawing::Windows
