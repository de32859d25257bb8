#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Text/TextRange.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Drawing {

// Decodes a whole UTF-8 file into UTF-16 once and serves it as a cursor
// that counts lines and columns. The text ends with an explicit U+0000; the
// cursor never stands between the CR and the LF of a line end. Ranges it
// answers point into the text and live as long as the parser. Errors raise
// LineNumberError.
class Parser {
public:
    // Invalid UTF-8 raises LineNumberError(1). A sequence cut off by the end
    // of the bytes is dropped.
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
    uint32_t GetColumn() const noexcept { return _column; }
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
        _column += static_cast<uint32_t>(to - _readPtr);
        _readPtr = to;
        return passed;
    }

    const char16_t* _readPtr;

private:
    void Decode(const uint8_t* bytes, std::size_t count);

    StringBuffer _fileName;
    // Sized for the worst case, one unit per byte, and left uninitialised:
    // only the first _textLength units and the terminator after them count.
    std::unique_ptr<char16_t[]> _text;
    std::size_t _textLength = 0;
    uint32_t _line = 1;
    uint32_t _column = 1;
};

} // namespace Drawing
