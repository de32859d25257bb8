#include "Mimics/DrawingLib/Text/WriteBuffer.h"

#include "platform/FatalErrorReporter.h"

#include <algorithm>

namespace Drawing {

void WriteBuffer::AddRef()
{
    DRAWING_ASSERT(_refCount > 0);
    ++_refCount;
}

void WriteBuffer::Release()
{
    DRAWING_ASSERT(_refCount > 0);
    if (--_refCount == 0)
        delete this;
}

void WriteBuffer::Write(const uint8_t* bytes, std::size_t count)
{
    const std::size_t needed = _bytes.size() + count;
    if (needed > _bytes.capacity()) {
        // Never less than twice, so a large document is copied about once
        // in all while it grows, not twice.
        _bytes.reserve(std::max(needed + kReserveBytes, 2 * _bytes.capacity()));
    }
    _bytes.insert(_bytes.end(), bytes, bytes + count);
}

} // namespace Drawing
