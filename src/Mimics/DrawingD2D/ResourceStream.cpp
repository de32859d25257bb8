/*
 * Looks up a picture among the Qt resources linked into the program and serves its bytes as a
 * seekable, read-only stream. CreateResourceStream is the way in: it registers the resources,
 * finds the bytes, expands them if they are stored compressed, and hands the caller a stream
 * holding one reference. Read and Seek then share one position that stays between 0 and the size,
 * and the last Release deletes the object but leaves the bytes alone.
 */
#include "Mimics/DrawingD2D/ResourceStream.h"

#include "platform/FatalErrorReporter.h"

#include <QByteArray>
#include <QResource>
#include <QString>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

// The resources live in a static library: nothing would pull them in
// without an explicit initialisation.
static void InitDrawingResources() { Q_INIT_RESOURCE(DrawingD2DResources); }

namespace Drawing::Windows {

namespace {

// HRESULT_FROM_WIN32 turns this into 0x80070716, as 1814 is 0x716.
constexpr DWORD kErrorResourceNameNotFound = 1814;

// Compressed resources are expanded once and kept for the process's life,
// like the uncompressed ones that stay where the program holds them.
const QByteArray& ExpandedResource(const QString& path, const QResource& resource)
{
    static std::mutex mutex;
    // Streams keep raw pointers into these arrays after the lock is gone. That works because
    // entries are never erased or replaced, and a std::map does not move its nodes when others are
    // added.
    static std::map<QString, QByteArray> expanded;
    std::lock_guard lock(mutex);
    auto it = expanded.find(path);
    if (it == expanded.end())
        it = expanded.emplace(path, resource.uncompressedData()).first;
    return it->second;
}

} // namespace

uint32_t ResourceStream::AddRef() { return ++_refCount; }

uint32_t ResourceStream::Release()
{
    DRAWING_ASSERT(_refCount > 0);
    // The new count is kept in a local because no member may be touched once the object has
    // deleted itself.
    const uint32_t count = --_refCount;
    if (count == 0)
        delete this;
    return count;
}

HRESULT ResourceStream::Read(void* buffer, uint32_t count, uint32_t* bytesRead)
{
    // The comparison keeps the unsigned subtraction from wrapping. With size 100 and position 90,
    // a request for 64 bytes copies 10 and moves to 100; the next read copies 0 and still
    // succeeds, so callers detect the end by the byte count.
    const uint64_t available = _position < _size ? _size - _position : 0;
    const uint32_t copied = static_cast<uint32_t>(std::min<uint64_t>(count, available));
    if (copied != 0)
        std::memcpy(buffer, _data + _position, copied);
    _position += copied;
    if (bytesRead != nullptr)
        *bytesRead = copied;
    return S_OK;
}

HRESULT ResourceStream::Seek(int64_t offset, uint32_t origin, uint64_t* /*newPosition*/)
{
    int64_t target = 0;
    if (origin == kStreamSeekSet) {
        target = offset;
    } else if (origin == kStreamSeekCurrent) {
        // The position never exceeds the 32-bit size, so an offset beyond
        // that range fails here before the sum could overflow.
        if (offset > static_cast<int64_t>(_size) || offset < -static_cast<int64_t>(_size))
            return E_INVALIDARG;
        target = static_cast<int64_t>(_position) + offset;
    } else {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return E_NOTIMPL;
    }
    // The target equal to the size is valid and means the end. With size 100 and position 40, an
    // offset of -50 from the current position gives -10, which fails and leaves the position at
    // 40.
    if (target < 0 || target > static_cast<int64_t>(_size))
        return E_INVALIDARG;
    _position = static_cast<uint64_t>(target);
    return S_OK;
}

HRESULT ResourceStream::Stat(StreamStat* stat, uint32_t flags)
{
    *stat = StreamStat();
    // A caller that does not waive the name is refused, since the stream has none to give; its
    // structure has already been reset by then.
    if ((flags & kStatFlagNoName) == 0) {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return E_NOTIMPL;
    }
    stat->type = kStreamStatType;
    stat->size = _size;
    return S_OK;
}

HRESULT ResourceStream::Write(const void*, uint32_t, uint32_t*)
{
    DRAWING_ASSERT_TEXT("Not implemented.");
    return E_NOTIMPL;
}

HRESULT ResourceStream::SetSize(uint64_t)
{
    DRAWING_ASSERT_TEXT("Not implemented.");
    return E_NOTIMPL;
}

HRESULT ResourceStream::CopyTo(ResourceStream*, uint64_t, uint64_t*, uint64_t*)
{
    DRAWING_ASSERT_TEXT("Not implemented.");
    return E_NOTIMPL;
}

HRESULT ResourceStream::Commit(uint32_t)
{
    DRAWING_ASSERT_TEXT("Not implemented.");
    return E_NOTIMPL;
}

HRESULT ResourceStream::Revert()
{
    DRAWING_ASSERT_TEXT("Not implemented.");
    return E_NOTIMPL;
}

HRESULT ResourceStream::LockRegion(uint64_t, uint64_t, uint32_t)
{
    DRAWING_ASSERT_TEXT("Not implemented.");
    return E_NOTIMPL;
}

HRESULT ResourceStream::UnlockRegion(uint64_t, uint64_t, uint32_t)
{
    DRAWING_ASSERT_TEXT("Not implemented.");
    return E_NOTIMPL;
}

HRESULT ResourceStream::Clone(ResourceStream**)
{
    DRAWING_ASSERT_TEXT("Not implemented.");
    return E_NOTIMPL;
}

HRESULT CreateResourceStream(const char* name, ResourceStream** stream)
{
    static std::once_flag once;
    // Must run before the lookup below, which finds nothing until the resources are registered;
    // call_once makes concurrent first callers wait for it.
    std::call_once(once, InitDrawingResources);

    *stream = nullptr;
    const QString path = QStringLiteral(":/PNG/") + QString::fromUtf8(name);
    const QResource resource(path);
    if (!resource.isValid())
        return HRESULT_FROM_WIN32(kErrorResourceNameNotFound);
    const uint8_t* data = resource.data();
    qint64 size = resource.size();
    if (resource.compressionAlgorithm() != QResource::NoCompression) {
        // For a compressed resource, data() and size() describe the packed bytes, so both are
        // replaced by those of the expanded copy.
        const QByteArray& bytes = ExpandedResource(path, resource);
        data = reinterpret_cast<const uint8_t*>(bytes.constData());
        size = bytes.size();
    }
    // An empty resource is a failure, never a stream over nothing.
    if (data == nullptr || size <= 0)
        return E_FAIL;
    *stream = new ResourceStream(data, static_cast<uint32_t>(size));
    return S_OK;
}

HRESULT CreateResourceStream(uint32_t resourceId, ResourceStream** stream)
{
    // The number becomes the decimal name, so id 205 looks up ":/PNG/205". The temporary string
    // lives until the call returns.
    return CreateResourceStream(std::to_string(resourceId).c_str(), stream);
}

} // namespace Drawing::Windows
