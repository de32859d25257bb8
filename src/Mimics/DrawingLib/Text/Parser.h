#pragma once

#include "Mimics/DrawingLib/Text/SameUnits.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Text/TextRange.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Drawing {

// Decodes a whole UTF-8 file into UTF-16 once and serves it as a cursor
// that counts lines and columns. The text ends with an explicit U+0000; the
// cursor never stands between the CR and the LF of a line end. Ranges it
// answers point into the text and live as long as the parser. Errors raise
// LineNumberError.
class Parser {
public:
    // Invalid UTF-8, or too little memory for the text, raises
    // LineNumberError(1). A sequence cut off by the end of the bytes is
    // dropped.
    Parser(const uint8_t* bytes, std::size_t count, StringBuffer fileName);
    Parser(const std::vector<uint8_t>& bytes, StringBuffer fileName);
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    bool MatchLineEnd();
    TextRange Advance(std::size_t count);
    TextRange MatchLiteral(const char16_t* text);
    TextRange MatchLiteral(const char16_t* begin, const char16_t* end);
    TextRange ExpectLiteral(const char16_t* text);
    TextRange ExpectLiteral(const char16_t* begin, const char16_t* end);
    TextRange ReadNameChars();

    uint32_t GetLine() const noexcept { return _line; }
    uint32_t GetColumn() const noexcept { return 1 + static_cast<uint32_t>(_readPtr - _lineStart); }
    const StringBuffer& GetFileName() const noexcept { return _fileName; }
    bool IsAtEnd() const noexcept { return *_readPtr == 0; }
    const char16_t* GetReadPtr() const noexcept { return _readPtr; }
    // The decoded text without its terminating U+0000.
    std::u16string_view GetText() const noexcept { return {_text.get(), _textLength}; }

    [[noreturn]] void ThrowLineError() const;

protected:
    // Moves the cursor to to, further on the same line: the units passed
    // hold no line end.
    TextRange MoveOnLine(const char16_t* to) noexcept
    {
        const TextRange passed{_readPtr, to};
        _readPtr = to;
        return passed;
    }

    // Moves the cursor to to across lineEnds line ends (at least one), the
    // last of which ends at lineStart.
    void MoveAcrossLines(const char16_t* to, uint32_t lineEnds, const char16_t* lineStart) noexcept
    {
        _line += lineEnds;
        _lineStart = lineStart;
        _readPtr = to;
    }

    // The terminator is followed by this many more U+0000 units, so that
    // eight units may be loaded at once from anywhere up to the terminator.
    static constexpr std::size_t kReadAhead = 7;

    // Patterns for StartsWithPattern are padded with U+0000 to a multiple
    // of this many units.
    static constexpr std::size_t kPatternBlock = 8;

    // Whether the text at p starts with the first length units (at least
    // one) of pattern, which holds no U+0000 before them: a block that
    // differs ends the comparison at the text's terminator at the latest,
    // within the read-ahead.
    static bool StartsWithPattern(const char16_t* p, const char16_t* pattern, std::size_t length) noexcept
    {
#if defined(__SSE2__)
        for (; length > kPatternBlock; length -= kPatternBlock, p += kPatternBlock, pattern += kPatternBlock) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(LoadEightUnits(p), LoadEightUnits(pattern))) != 0xFFFF)
                return false;
        }
        // Two mask bits per unit.
        const unsigned wanted = (1u << (2 * length)) - 1;
        const auto same
            = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(LoadEightUnits(p), LoadEightUnits(pattern))));
        return (same & wanted) == wanted;
#else
        for (; length > 4; length -= 4, p += 4, pattern += 4) {
            if (LoadFourUnits(p) != LoadFourUnits(pattern))
                return false;
        }
        return ((LoadFourUnits(p) ^ LoadFourUnits(pattern)) & FirstLanesMask(length)) == 0;
#endif
    }

#if defined(__SSE2__)
    static __m128i LoadEightUnits(const char16_t* p) noexcept
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
#endif

    // The lane of the first unit in memory order among the lanes of a word
    // from LoadFourUnits that have a bit set in marks; 0 where the machine's
    // byte order is not known, so that the caller looks unit by unit.
    static std::size_t FirstMarkedLane(uint64_t marks) noexcept
    {
        if constexpr (std::endian::native == std::endian::little)
            return static_cast<std::size_t>(std::countr_zero(marks)) / 16;
        else
            return 0;
    }

#if !defined(__SSE2__)
    // The bits of the first count (1 to 4) units in memory order of a word
    // from LoadFourUnits.
    static uint64_t FirstLanesMask(std::size_t count) noexcept
    {
        const std::size_t unusedBits = 16 * (4 - count);
        if constexpr (std::endian::native == std::endian::little)
            return ~uint64_t(0) >> unusedBits;
        else
            return ~uint64_t(0) << unusedBits;
    }
#endif

    // Past the name characters below 0x80 from p on: four letters at a time
    // while there are four, then unit by unit from the first non-letter.
    // Stops at the first unit that is not an ASCII name character, a name
    // character beyond ASCII included.
    static const char16_t* SkipAsciiNameChars(const char16_t* p) noexcept
    {
        for (;;) {
            const uint64_t word = LoadFourUnits(p);
            if ((word & 0xFF80FF80FF80FF80u) != 0)
                break;
            // Upper case folded to lower; each lane below 0x80 so the sums
            // stay in their lane: bit 7 tells >= 'a', and > 'z'.
            const uint64_t folded = word | 0x0020002000200020u;
            const uint64_t atLeastA = folded + 0x001F001F001F001Fu;
            const uint64_t aboveZ = folded + 0x0005000500050005u;
            const uint64_t notLetters = ~(atLeastA & ~aboveZ) & 0x0080008000800080u;
            if (notLetters != 0) {
                p += FirstMarkedLane(notLetters);
                break;
            }
            p += 4;
        }
        while (*p < 0x80 && (XmlNameClasses::kAscii[*p] & XmlNameClasses::kName) != 0)
            ++p;
        return p;
    }

    const char16_t* _readPtr;

private:
    void Decode(const uint8_t* bytes, std::size_t count);

    StringBuffer _fileName;
    // Sized for the worst case, one unit per byte, and left uninitialised:
    // only the first _textLength units, the terminator after them and the
    // read-ahead units count.
    std::unique_ptr<char16_t[]> _text;
    std::size_t _textLength = 0;
    uint32_t _line = 1;
    // The column is told from here, so that moving along a line is only
    // moving the cursor.
    const char16_t* _lineStart = nullptr;
};

} // namespace Drawing
