/*
 * Encodes UTF-16 units as UTF-8 into a fixed block and hands the block to the byte stream when it
 * runs short of room, at Flush or on destruction. Units come in singly or in runs, or ASCII bytes
 * are placed straight into the block through GetAsciiRoom and then AsciiWritten. The paths share
 * the fill count and one remembered high surrogate, which holds back the direct ASCII paths until
 * the next unit or a Flush settles it. Output order depends on that surrogate being written before
 * anything that follows it.
 */
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"

#include "Mimics/DrawingLib/Text/IByteWriteStream.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

namespace Drawing {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Four ASCII units, read as one little-endian word, into their four bytes.
uint32_t NarrowFourUnits(uint64_t units)
{
    // Each step closes the gaps between neighbours. For "ABCD", 0x0044004300420041 becomes
    // 0x0000444300004241 here and 0x44434241 after the next line. Units of 0x80 or more would mix
    // their bits, so callers test for them first.
    units = (units | (units >> 8)) & 0x0000FFFF0000FFFFu;
    units = (units | (units >> 16)) & 0xFFFFFFFFu;
    return static_cast<uint32_t>(units);
}

} // namespace

void UTF8Encoder::AddRef()
{
    DRAWING_ASSERT(_refCount > 0);
    ++_refCount;
}

// The last release deletes the object, so it must live on the heap and must not be touched
// afterwards.
void UTF8Encoder::Release()
{
    DRAWING_ASSERT(_refCount > 0);
    if (--_refCount == 0)
        delete this;
}

// Hands over only finished bytes: a high surrogate still waiting is not written here, and the
// target is not flushed. Call Flush before the last Release to get both.
UTF8Encoder::~UTF8Encoder() { WriteBuffered(); }

void UTF8Encoder::Flush()
{
    // The waiting surrogate goes first, so that its three bytes are in the block handed over next.
    if (_pendingHighSurrogate != 0)
        WriteSingle(std::exchange(_pendingHighSurrogate, char16_t(0)));
    WriteBuffered();
    _target->Flush();
}

void UTF8Encoder::WriteBuffered()
{
    if (_buffered == 0)
        return;
    _target->Write(_buffer, _buffered);
    _buffered = 0;
}

void UTF8Encoder::Write(char16_t unit)
{
    // The fast path needs room for just one byte. With a full block an ASCII unit falls through to
    // WriteSingle, which empties it.
    if (unit < 0x80 && _pendingHighSurrogate == 0 && _buffered < kBufferBytes) {
        _buffer[_buffered++] = static_cast<uint8_t>(unit);
        return;
    }
    if (_pendingHighSurrogate != 0) {
        const char16_t high = std::exchange(_pendingHighSurrogate, char16_t(0));
        if (IsLowSurrogate(unit)) {
            // Each half carries ten bits above 0x10000. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written as F0 9F 98 80.
            const uint32_t codePoint
                = 0x10000u + ((static_cast<uint32_t>(high) - 0xD800u) << 10) + (static_cast<uint32_t>(unit) - 0xDC00u);
            const uint8_t bytes[4] = {
                static_cast<uint8_t>(0xF0 | (codePoint >> 18)),
                static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F)),
                static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)),
                static_cast<uint8_t>(0x80 | (codePoint & 0x3F)),
            };
            if (_buffered + 4 > kBufferBytes)
                WriteBuffered();
            std::memcpy(_buffer + _buffered, bytes, 4);
            _buffered += 4;
            return;
        }
        // The partner did not come, so the high surrogate is written alone and the current unit is
        // then handled afresh; it may itself be a high surrogate that starts waiting.
        WriteSingle(high);
    }
    if (IsHighSurrogate(unit)) {
        _pendingHighSurrogate = unit;
        return;
    }
    WriteSingle(unit);
}

void UTF8Encoder::WriteUnits(const char16_t* units, std::size_t count)
{
    std::size_t i = 0;
    while (i < count) {
        // Runs of ASCII go straight into the buffer.
        if (_pendingHighSurrogate == 0) {
            const char16_t* run = units + i;
            // Bounding the run by the free room lets the loops below store without further checks.
            // With a full block the room is 0, and the Write call at the end empties it.
            const std::size_t room = std::min(count - i, kBufferBytes - _buffered);
            uint8_t* out = _buffer + _buffered;
            std::size_t taken = 0;
            // Four units at a time while none of the four is above ASCII.
            constexpr uint64_t kAboveAscii = 0xFF80FF80FF80FF80u;
            if constexpr (std::endian::native == std::endian::little) {
                // Eight at a time first: most of a page is ASCII.
                while (room - taken >= 8) {
                    uint64_t low;
                    uint64_t high;
                    std::memcpy(&low, run + taken, sizeof low);
                    std::memcpy(&high, run + taken + 4, sizeof high);
                    // A unit of 0x80 or more has a bit inside its 0xFF80 part, so one test of the
                    // combined words covers all eight units.
                    if (((low | high) & kAboveAscii) != 0)
                        break;
                    const uint64_t bytes = NarrowFourUnits(low) | (uint64_t(NarrowFourUnits(high)) << 32);
                    std::memcpy(out + taken, &bytes, sizeof bytes);
                    taken += 8;
                }
            }
            while (room - taken >= 4) {
                uint64_t word;
                std::memcpy(&word, run + taken, sizeof word);
                if ((word & kAboveAscii) != 0)
                    break;
                if constexpr (std::endian::native == std::endian::little) {
                    const uint32_t bytes = NarrowFourUnits(word);
                    std::memcpy(out + taken, &bytes, sizeof bytes);
                } else {
                    for (std::size_t k = 0; k < 4; ++k)
                        out[taken + k] = static_cast<uint8_t>(run[taken + k]);
                }
                taken += 4;
            }
            while (taken < room && run[taken] < 0x80) {
                out[taken] = static_cast<uint8_t>(run[taken]);
                ++taken;
            }
            _buffered += taken;
            i += taken;
            if (i == count)
                break;
        }
        // Takes the one unit that stopped the run: a non-ASCII one, one that met a full block, or
        // one that follows a waiting surrogate. The loop then tries a run again.
        Write(units[i++]);
    }
}

std::span<uint8_t> UTF8Encoder::GetAsciiRoom(std::size_t atLeast)
{
    // Bytes placed now would come out ahead of the waiting surrogate. A request larger than the
    // whole block can't be met even when it is empty.
    if (_pendingHighSurrogate != 0 || atLeast > kBufferBytes)
        return {};
    if (kBufferBytes - _buffered < atLeast)
        WriteBuffered();
    // The span points into the block itself, so it holds only until the next write or flush, and
    // its bytes count only once AsciiWritten reports them.
    return {_buffer + _buffered, kBufferBytes - _buffered};
}

void UTF8Encoder::AsciiWritten(std::size_t count)
{
    DRAWING_ASSERT(count <= kBufferBytes - _buffered);
    _buffered += std::min(count, kBufferBytes - _buffered);
}

void UTF8Encoder::WriteSingle(char16_t unit)
{
    // Three bytes is the longest form of a single unit, so room is made before the length is
    // known. U+00E9 becomes C3 A9, U+20AC becomes E2 82 AC, and a lone D800 becomes ED A0 80.
    if (_buffered + 3 > kBufferBytes)
        WriteBuffered();
    uint8_t* out = _buffer + _buffered;
    if (unit < 0x80) {
        out[0] = static_cast<uint8_t>(unit);
        _buffered += 1;
    } else if (unit < 0x800) {
        out[0] = static_cast<uint8_t>(0xC0 | (unit >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
        _buffered += 2;
    } else {
        out[0] = static_cast<uint8_t>(0xE0 | ((unit >> 12) & 0x0F));
        out[1] = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
        _buffered += 3;
    }
}

} // namespace Drawing
