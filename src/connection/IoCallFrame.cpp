/*
 * Gives a call argument blocks of its own, so that the server need not work on the caller's
 * memory. The constructor sizes and fills one byte block per parameter from the method's spec,
 * Call passes the frame to the method's caller function, and CopyBack then writes the out and
 * in-out blocks to the caller's pointers.
 */
#include "connection/IoCallFrame.h"

#include <algorithm>

namespace {

// Elements of a block: fixed by the table, or the call's count (none when negative).
int64_t ElementCount(const IoParamSpec& param, void* const* pointers)
{
    if (param.sizeParam < 0)
        return param.fixedCount;
    int32_t count = 0;
    std::memcpy(&count, pointers[param.sizeParam], sizeof(count));
    // A count of -3 becomes 0 and gives an empty block.
    return std::max(0, count);
}

// Units of a text up to its terminator, at most units - 1.
std::size_t TextLength(const std::byte* text, int32_t unitSize, int64_t units)
{
    std::size_t length = 0;
    const auto unitAt = [&](std::size_t i) {
        if (unitSize == 2) {
            char16_t unit;
            std::memcpy(&unit, text + i * 2, 2);
            return static_cast<uint32_t>(unit);
        }
        return static_cast<uint32_t>(text[i]);
    };
    // Stops one unit early to leave room for the terminator: 8 units without a zero give 7.
    while (static_cast<int64_t>(length) + 1 < units && unitAt(length) != 0)
        ++length;
    return length;
}

} // namespace

IoCallFrame::IoCallFrame(const IoMethodSpec& method, void* const* pointers, Caller caller)
    : _method(method)
    , _caller(caller)
{
    for (int32_t i = 0; i < method.paramCount; ++i) {
        const IoParamSpec& param = method.params[static_cast<std::size_t>(i)];
        const std::size_t index = static_cast<std::size_t>(i);
        const auto* source = static_cast<const std::byte*>(pointers[i]);
        // A value has no missing form, so its pointer must not be null.
        if (param.kind == IoParamKind::Value) {
            _blocks[index].assign(source, source + param.elementSize);
            continue;
        }
        const int64_t count = ElementCount(param, pointers);
        std::vector<std::byte>& block = _blocks[index];
        // Zeroed at full size, 3 elements of 8 bytes making 24, so a shorter text stays terminated
        // and an out block starts clear.
        block.assign(static_cast<std::size_t>(count * param.elementSize), std::byte{0});
        if (param.direction == IoParamDirection::Out)
            continue;
        if (source == nullptr) {
            // A missing in block is marked as such, while a missing in-out block goes to the
            // server as zeros.
            _missing[index] = param.direction == IoParamDirection::In;
            continue;
        }
        std::size_t bytes = block.size();
        // A text ends at its terminator: the caller's may be shorter than the block.
        if (param.kind == IoParamKind::Text16 || param.kind == IoParamKind::Text8)
            bytes = TextLength(source, param.elementSize, count) * static_cast<std::size_t>(param.elementSize);
        std::copy_n(source, bytes, block.begin());
    }
}

int32_t IoCallFrame::Call(IIoServer& server)
{
    _called = true;
    return _caller(server, *this);
}

void IoCallFrame::CopyBack(void* const* pointers) const
{
    for (int32_t i = 0; i < _method.paramCount; ++i) {
        const IoParamSpec& param = _method.params[static_cast<std::size_t>(i)];
        // In blocks are never written back, and a null pointer means the caller does not want that
        // block.
        if (param.direction == IoParamDirection::In || pointers[i] == nullptr)
            continue;
        const std::vector<std::byte>& block = _blocks[static_cast<std::size_t>(i)];
        std::copy(block.begin(), block.end(), static_cast<std::byte*>(pointers[i]));
    }
}

// Gives the first argument if it is a 4-byte value, otherwise nothing.
std::optional<int32_t> IoCallFrame::FirstIn(const IoMethodSpec& method, void* const* pointers)
{
    const IoParamSpec& first = method.params[0];
    if (method.paramCount == 0 || first.kind != IoParamKind::Value || first.elementSize != 4)
        return std::nullopt;
    int32_t value = 0;
    std::memcpy(&value, pointers[0], sizeof(value));
    return value;
}
