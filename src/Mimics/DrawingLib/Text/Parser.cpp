#include "Mimics/DrawingLib/Text/Parser.h"

#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"
#include "platform/FatalErrorReporter.h"

#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace Drawing {

namespace {

#if !defined(__SSE2__)
constexpr std::size_t kDecodeBlockBytes = 32;
#endif

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Four bytes into the low bytes of four 16-bit units, in memory order on a
// little-endian machine: two stores per eight units instead of eight.
uint64_t WidenFourBytes(uint32_t bytes)
{
    uint64_t units = bytes;
    units = (units | (units << 16)) & 0x0000FFFF0000FFFFu;
    units = (units | (units << 8)) & 0x00FF00FF00FF00FFu;
    return units;
}

} // namespace

Parser::Parser(const uint8_t* bytes, std::size_t count, StringBuffer fileName)
    : _fileName(std::move(fileName))
{
    Decode(bytes, count);
    _readPtr = _text.get();
    _lineStart = _readPtr;
}

Parser::Parser(const std::vector<uint8_t>& bytes, StringBuffer fileName)
    : Parser(bytes.data(), bytes.size(), std::move(fileName))
{}

// Accepts standard UTF-8, four-byte sequences included, and also surrogates
// written as three-byte sequences each (older files hold them): both give
// the same UTF-16 units.
void Parser::Decode(const uint8_t* bytes, std::size_t count)
{
    // Never more units than bytes: one allocation, filled through a pointer.
    // A file too large for the memory left fails as invalid text does.
    try {
        _text = std::make_unique_for_overwrite<char16_t[]>(count + 1 + kReadAhead);
    } catch (const std::bad_alloc&) {
        throw LineNumberError(1);
    }
    char16_t* out = _text.get();
    std::size_t i = 0;
    while (i < count) {
        const uint8_t b0 = bytes[i];
        if (b0 < 0x80) {
            // Runs of ASCII, nearly all of a page, go in blocks of a fixed
            // size, checked and widened by loops the compiler turns into
            // vector code, then eight bytes at a time while no byte of the
            // eight has its high bit set.
#if defined(__SSE2__)
            // Four blocks of sixteen at a time: one test of their high bits,
            // each widened by interleaving with zero bytes.
            for (const __m128i zero = _mm_setzero_si128(); count - i >= 64; i += 64, out += 64) {
                const auto* const from = reinterpret_cast<const __m128i*>(bytes + i);
                const __m128i block0 = _mm_loadu_si128(from);
                const __m128i block1 = _mm_loadu_si128(from + 1);
                const __m128i block2 = _mm_loadu_si128(from + 2);
                const __m128i block3 = _mm_loadu_si128(from + 3);
                if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(block0, block1), _mm_or_si128(block2, block3))) != 0)
                    break;
                auto* const to = reinterpret_cast<__m128i*>(out);
                _mm_storeu_si128(to, _mm_unpacklo_epi8(block0, zero));
                _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(block0, zero));
                _mm_storeu_si128(to + 2, _mm_unpacklo_epi8(block1, zero));
                _mm_storeu_si128(to + 3, _mm_unpackhi_epi8(block1, zero));
                _mm_storeu_si128(to + 4, _mm_unpacklo_epi8(block2, zero));
                _mm_storeu_si128(to + 5, _mm_unpackhi_epi8(block2, zero));
                _mm_storeu_si128(to + 6, _mm_unpacklo_epi8(block3, zero));
                _mm_storeu_si128(to + 7, _mm_unpackhi_epi8(block3, zero));
            }
#else
            while (count - i >= kDecodeBlockBytes) {
                // Local copies: the compiler need not fear the two overlap.
                uint8_t block[kDecodeBlockBytes];
                std::memcpy(block, bytes + i, sizeof block);
                // The high bits checked a word at a time: a byte-wise check
                // ends in a long fold of the vector.
                uint64_t words[4];
                static_assert(sizeof words == sizeof block);
                std::memcpy(words, block, sizeof words);
                if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) != 0)
                    break;
                char16_t wide[kDecodeBlockBytes];
                for (std::size_t k = 0; k < kDecodeBlockBytes; ++k)
                    wide[k] = block[k];
                std::memcpy(out, wide, sizeof wide);
                out += kDecodeBlockBytes;
                i += kDecodeBlockBytes;
            }
#endif
            constexpr uint64_t kHighBits = 0x8080808080808080u;
            while (count - i >= 8) {
                uint64_t word;
                std::memcpy(&word, bytes + i, sizeof word);
                if ((word & kHighBits) != 0)
                    break;
                if constexpr (std::endian::native == std::endian::little) {
                    const uint64_t low = WidenFourBytes(static_cast<uint32_t>(word));
                    const uint64_t high = WidenFourBytes(static_cast<uint32_t>(word >> 32));
                    std::memcpy(out, &low, sizeof low);
                    std::memcpy(out + 4, &high, sizeof high);
                } else {
                    for (std::size_t k = 0; k < 8; ++k)
                        out[k] = bytes[i + k];
                }
                out += 8;
                i += 8;
            }
            while (i < count && bytes[i] < 0x80)
                *out++ = bytes[i++];
            continue;
        }
        const std::size_t left = count - i - 1;
        if ((b0 & 0xE0) == 0xC0) {
            if (left < 1)
                break;
            if (!IsContinuation(bytes[i + 1]))
                throw LineNumberError(1);
            *out++ = static_cast<char16_t>(((b0 & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
            i += 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            if (left < 2)
                break;
            if (!IsContinuation(bytes[i + 1]) || !IsContinuation(bytes[i + 2]))
                throw LineNumberError(1);
            *out++ = static_cast<char16_t>(((b0 & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F));
            i += 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            // Read, not refused: the page writer writes a character beyond
            // the 16-bit range so, and a page reads back what was saved.
            if (left < 3)
                break;
            if (!IsContinuation(bytes[i + 1]) || !IsContinuation(bytes[i + 2]) || !IsContinuation(bytes[i + 3]))
                throw LineNumberError(1);
            const uint32_t codePoint = ((b0 & 0x07u) << 18) | ((bytes[i + 1] & 0x3Fu) << 12)
                | ((bytes[i + 2] & 0x3Fu) << 6) | (bytes[i + 3] & 0x3Fu);
            if (codePoint < 0x10000 || codePoint > 0x10FFFF)
                throw LineNumberError(1);
            *out++ = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            i += 4;
        } else {
            throw LineNumberError(1);
        }
    }
    _textLength = static_cast<std::size_t>(out - _text.get());
    for (std::size_t k = 0; k <= kReadAhead; ++k)
        out[k] = 0;
}

bool Parser::MatchLineEnd()
{
    if (_readPtr[0] == u'\r') {
        _readPtr += _readPtr[1] == u'\n' ? 2 : 1;
    } else if (_readPtr[0] == u'\n') {
        _readPtr += 1;
    } else {
        return false;
    }
    ++_line;
    _lineStart = _readPtr;
    return true;
}

TextRange Parser::Advance(std::size_t count)
{
    const char16_t* begin = _readPtr;
    std::size_t length = count;
    while (length > 0) {
        // Every unit above CR is neither a line end nor the end of the text.
        if (_readPtr[0] > u'\r') {
            ++_readPtr;
            --length;
            continue;
        }
        if (_readPtr[0] == 0) {
            DRAWING_ASSERT_TEXT("_readPtr[0] != 0");
            break;
        }
        if (_readPtr[0] == u'\r' && _readPtr[1] == u'\n') {
            if (length < 2) {
                DRAWING_ASSERT_TEXT("length >= 2");
                break;
            }
            _readPtr += 2;
            length -= 2;
            ++_line;
            _lineStart = _readPtr;
        } else if (_readPtr[0] == u'\r' || _readPtr[0] == u'\n') {
            ++_readPtr;
            --length;
            ++_line;
            _lineStart = _readPtr;
        } else {
            ++_readPtr;
            --length;
        }
    }
    return {begin, _readPtr};
}

TextRange Parser::MatchLiteral(const char16_t* text)
{
    const char16_t* end = text;
    while (*end != 0)
        ++end;
    return MatchLiteral(text, end);
}

TextRange Parser::MatchLiteral(const char16_t* begin, const char16_t* end)
{
    // The text's terminator differs from every literal unit, so the
    // comparison stops there at the latest.
    const char16_t* p = _readPtr;
    for (const char16_t* q = begin; q != end; ++q, ++p) {
        if (*p != *q || *p == 0)
            return {};
    }
    const TextRange matched{_readPtr, p};
    _readPtr = p;
    return matched;
}

TextRange Parser::ExpectLiteral(const char16_t* text)
{
    const char16_t* end = text;
    while (*end != 0)
        ++end;
    return ExpectLiteral(text, end);
}

TextRange Parser::ExpectLiteral(const char16_t* begin, const char16_t* end)
{
    const TextRange matched = MatchLiteral(begin, end);
    if (matched.IsEmpty() && begin != end)
        ThrowLineError();
    return matched;
}

TextRange Parser::ReadNameChars()
{
    const char16_t* p = SkipAsciiNameChars(_readPtr);
    while (IsXmlNameChar(*p))
        ++p;
    return MoveOnLine(p);
}

void Parser::ThrowLineError() const { throw LineNumberError(_line); }

} // namespace Drawing
