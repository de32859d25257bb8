/*
 * Turns the bytes of one request into a buffer and a pointer per parameter, as the method's table
 * entry describes them. A first pass reads the in and in-out blocks in call order, a second sizes
 * the out blocks, and the pointers are taken last. After a failed parse the pointers are all null,
 * so the arguments are usable only when it returned true.
 */
#include "connection/IoRequestFrame.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for the largest scalar even when a block is empty, so that no
// parameter is ever handed on as null.
constexpr size_t kMinimumBufferBytes = 8;

bool HasTerminator(const IoParamSpec& param, const uint8_t* block)
{
    if (param.kind == IoParamKind::Text16) {
        for (int32_t i = 0; i < param.fixedCount; ++i) {
            char16_t unit = 0;
            std::memcpy(&unit, block + i * 2, sizeof(unit));
            if (unit == 0)
                return true;
        }
        return false;
    }
    if (param.kind == IoParamKind::Text8)
        return std::find(block, block + param.fixedCount, uint8_t{0}) != block + param.fixedCount;
    return true;
}

} // namespace

bool IoRequestFrame::Parse(const IoMethodSpec& method, std::span<const uint8_t> request)
{
    _method = &method;
    _buffers.assign(static_cast<size_t>(method.paramCount), {});
    _pointers.fill(nullptr);

    // Reads the count from its parameter's already filled buffer, which the table's compile-time
    // check ensures. A count of -1 is refused here, before the cast to an unsigned size could make
    // it huge.
    auto countOf = [&](const IoParamSpec& param, int64_t& count) {
        if (param.sizeParam < 0) {
            count = param.fixedCount;
            return true;
        }
        int32_t value = 0;
        std::memcpy(&value, _buffers[static_cast<size_t>(param.sizeParam)].data(), sizeof(value));
        count = value;
        return count >= 0 && count <= param.maxCount;
    };

    size_t offset = 0;
    for (int32_t i = 0; i < method.paramCount; ++i) {
        const IoParamSpec& param = method.params[static_cast<size_t>(i)];
        if (param.direction == IoParamDirection::Out)
            continue;
        int64_t count = 0;
        if (!countOf(param, count))
            return false;
        const auto size = static_cast<size_t>(count * param.elementSize);
        // The offset never exceeds the request size, so the subtraction cannot wrap: with 10
        // bytes, offset 4 and size 8, 6 < 8 refuses the request.
        if (request.size() - offset < size)
            return false;
        std::vector<uint8_t>& buffer = _buffers[static_cast<size_t>(i)];
        buffer.assign(std::max(size, kMinimumBufferBytes), 0);
        std::memcpy(buffer.data(), request.data() + offset, size);
        if (!HasTerminator(param, buffer.data()))
            return false;
        offset += size;
    }
    if (offset != request.size())
        return false;

    // Out arrays wait for a second pass because their count may come later in the parameter list
    // than the array itself.
    for (int32_t i = 0; i < method.paramCount; ++i) {
        const IoParamSpec& param = method.params[static_cast<size_t>(i)];
        if (param.direction != IoParamDirection::Out)
            continue;
        int64_t count = 0;
        if (!countOf(param, count))
            return false;
        _buffers[static_cast<size_t>(i)].assign(
            std::max(static_cast<size_t>(count * param.elementSize), kMinimumBufferBytes), 0);
    }
    // Taken only now, since assigning a buffer can move its storage.
    for (int32_t i = 0; i < method.paramCount; ++i)
        _pointers[static_cast<size_t>(i)] = _buffers[static_cast<size_t>(i)].data();
    return true;
}
