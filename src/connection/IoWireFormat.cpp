/*
 * Converts a call's arguments to and from flat byte blocks, driven by the parameter specs of the
 * method table. MarshalRequest and UnmarshalReply serve the client, MarshalReply the server.
 * Blocks carry no lengths or tags, so both sides must derive the same sizes through ParamSize. For
 * that reason a null pointer still takes up its block: zeros when sent, skipped bytes when
 * received. Out blocks pass through SanitizeOutBlock on both sides.
 */
#include "connection/IoWireFormat.h"

#include "connection/IoStatus.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "records cross the wire in host order");

namespace {

bool IsInParam(const IoParamSpec& param) { return param.direction != IoParamDirection::Out; }
bool IsOutParam(const IoParamSpec& param) { return param.direction != IoParamDirection::In; }

// Appends a block of exactly the given number of units, zeroed first, and copies at most units - 1
// of them, so a terminator always remains. With 4 units, "ABCDE" becomes A, B, C, 0; a null text
// leaves the block all zeros.
template <class Unit>
void AppendText(const Unit* text, int32_t units, std::vector<uint8_t>& out)
{
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(units) * sizeof(Unit), 0);
    if (text == nullptr)
        return;
    int32_t length = 0;
    while (length < units - 1 && text[length] != 0)
        ++length;
    std::memcpy(out.data() + start, text, static_cast<size_t>(length) * sizeof(Unit));
}

// Terminates a text block that has no terminator inside it.
void TerminateText(const IoParamSpec& param, void* block)
{
    if (param.kind == IoParamKind::Text16) {
        auto* text = static_cast<char16_t*>(block);
        if (std::find(text, text + param.fixedCount, u'\0') == text + param.fixedCount)
            text[param.fixedCount - 1] = 0;
    } else if (param.kind == IoParamKind::Text8) {
        auto* text = static_cast<char*>(block);
        if (std::find(text, text + param.fixedCount, '\0') == text + param.fixedCount)
            text[param.fixedCount - 1] = 0;
    }
}

// A negative count becomes 0, which keeps the upper bound of the clamp in SanitizeOutBlock from
// falling below its lower bound.
int32_t Capacity(const IoCallArgs& args, int32_t arrayIndex)
{
    const int64_t count = args.ElementCount(arrayIndex);
    return static_cast<int32_t>(std::max<int64_t>(0, count));
}

// An answer block copied in from the other side: its text terminated and the
// element count it carries held within the array it counts.
void SanitizeOutBlock(const IoCallArgs& args, const IoParamSpec& param, void* block)
{
    TerminateText(param, block);
    if (param.countsParam < 0)
        return;
    // The count is the first four bytes of the block and goes through memcpy because a block
    // inside a byte vector need not be aligned. With room for 10 elements, an answered 12 becomes
    // 10 and -1 becomes 0.
    int32_t count = 0;
    std::memcpy(&count, block, sizeof(count));
    count = std::clamp(count, 0, Capacity(args, param.countsParam));
    std::memcpy(block, &count, sizeof(count));
}

} // namespace

// Only a count stated by the call itself (sizeParam >= 0) is checked against maxCount; 3 elements
// of 8 bytes give 24. The product is 64-bit, and -1 is kept apart from 0, which is a valid empty
// array.
int64_t IoWireFormat::ParamSize(const IoCallArgs& args, int32_t index)
{
    const IoParamSpec& param = args.Param(index);
    const int64_t count = args.ElementCount(index);
    if (param.sizeParam >= 0 && (count < 0 || count > param.maxCount))
        return -1;
    return count * param.elementSize;
}

int64_t IoWireFormat::OutBlocksSize(const IoCallArgs& args)
{
    int64_t total = 0;
    for (int32_t i = 0; i < args.Method().paramCount; ++i) {
        if (!IsOutParam(args.Param(i)))
            continue;
        const int64_t size = ParamSize(args, i);
        if (size < 0)
            return -1;
        total += size;
    }
    return total;
}

int32_t IoWireFormat::MarshalRequest(const IoCallArgs& args, std::vector<uint8_t>& request)
{
    request.clear();
    // Out counts are checked before sending, since otherwise a bad one would show only after the
    // server had already run the call.
    if (OutBlocksSize(args) < 0)
        return kIoStatusInvalidArgument;
    for (int32_t i = 0; i < args.Method().paramCount; ++i) {
        const IoParamSpec& param = args.Param(i);
        if (!IsInParam(param))
            continue;
        const int64_t size = ParamSize(args, i);
        if (size < 0)
            return kIoStatusInvalidArgument;
        if (param.kind == IoParamKind::Text16) {
            AppendText(args.Block<const char16_t>(i), param.fixedCount, request);
        } else if (param.kind == IoParamKind::Text8) {
            AppendText(args.Block<const char>(i), param.fixedCount, request);
        } else {
            // The new bytes start as zeros, so a null input is sent as a zeroed block and the
            // parameters after it keep their offsets.
            const size_t start = request.size();
            request.resize(start + static_cast<size_t>(size), 0);
            if (args.Pointer(i) != nullptr && size > 0)
                std::memcpy(request.data() + start, args.Pointer(i), static_cast<size_t>(size));
        }
    }
    return kIoStatusOk;
}

bool IoWireFormat::ApplyOutBlocks(const IoCallArgs& args, std::span<const uint8_t> blocks)
{
    // The total must match exactly before the first copy; this is what leaves the outputs
    // untouched when a reply is refused.
    const int64_t expected = OutBlocksSize(args);
    if (expected < 0 || static_cast<int64_t>(blocks.size()) != expected)
        return false;
    size_t offset = 0;
    for (int32_t i = 0; i < args.Method().paramCount; ++i) {
        const IoParamSpec& param = args.Param(i);
        if (!IsOutParam(param))
            continue;
        const auto size = static_cast<size_t>(ParamSize(args, i));
        void* target = args.Pointer(i);
        if (target != nullptr && size > 0) {
            std::memcpy(target, blocks.data() + offset, size);
            SanitizeOutBlock(args, param, target);
        }
        // Advances for a null target too, or the next output would receive this one's bytes.
        offset += size;
    }
    return true;
}

int32_t IoWireFormat::UnmarshalReply(const IoCallArgs& args, std::span<const uint8_t> reply)
{
    int32_t status = 0;
    if (reply.size() < sizeof(status))
        return kIoStatusBadStubData;
    std::memcpy(&status, reply.data(), sizeof(status));
    const auto blocks = reply.subspan(sizeof(status));
    // A failure without blocks is a complete reply. A success without blocks goes on to
    // ApplyOutBlocks, which accepts it only if the call expects zero out bytes.
    if (blocks.empty() && status != kIoStatusOk)
        return status;
    if (!ApplyOutBlocks(args, blocks))
        return kIoStatusBadStubData;
    return status;
}

// Appends to what blocks already holds, which lets MarshalReply put the out blocks right behind
// the status.
void IoWireFormat::MarshalOutBlocks(const IoCallArgs& args, std::vector<uint8_t>& blocks)
{
    for (int32_t i = 0; i < args.Method().paramCount; ++i) {
        const IoParamSpec& param = args.Param(i);
        if (!IsOutParam(param))
            continue;
        const int64_t size = ParamSize(args, i);
        if (size <= 0)
            continue;
        const size_t start = blocks.size();
        blocks.resize(start + static_cast<size_t>(size), 0);
        uint8_t* target = blocks.data() + start;
        if (args.Pointer(i) == nullptr)
            continue;
        std::memcpy(target, args.Pointer(i), static_cast<size_t>(size));
        // Works on the copy in the reply, so the server's own block keeps its contents.
        SanitizeOutBlock(args, param, target);
    }
}

std::vector<uint8_t> IoWireFormat::MarshalReply(int32_t status, const IoCallArgs& args)
{
    std::vector<uint8_t> reply = StatusReply(status);
    MarshalOutBlocks(args, reply);
    return reply;
}

std::vector<uint8_t> IoWireFormat::StatusReply(int32_t status)
{
    std::vector<uint8_t> reply(sizeof(status));
    std::memcpy(reply.data(), &status, sizeof(status));
    return reply;
}
