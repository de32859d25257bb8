/*
 * Moves text between UTF-16 strings and fixed-size character buffers, cutting what does not fit.
 * The terminated copies share one template and differ in the conversion they hand it; the
 * unterminated copy and the readers that build strings run their own loops. Sizes include the
 * terminator's place, except in the unterminated copy.
 */
#include "SystemUtilities/TextBuffers.h"

namespace {

char LowByte(char16_t unit) { return static_cast<char>(unit & 0xFF); }
// Going through unsigned char keeps byte 0xE9 at 0x00E9; where char is signed, a direct cast would
// give 0xFFE9.
char16_t Widen(char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); }

template <class Source, class Target, class Convert>
void CopyTerminated(const Source* source, Target* target, std::size_t size, Convert convert)
{
    if (size == 0)
        return;
    std::size_t i = 0;
    // One place is kept for the terminator: with size 4, "abcdef" becomes "abc" and a 0. A null
    // source gives an empty text.
    for (; source != nullptr && i + 1 < size && source[i] != 0; ++i)
        target[i] = convert(source[i]);
    target[i] = 0;
}

} // namespace

std::u16string SplitFirstCsvField(std::u16string& text)
{
    // "a,b" returns "a" and leaves "b"; "a," and "a" both return "a" and leave text empty, so the
    // caller cannot tell them apart.
    const std::size_t comma = text.find(u',');
    std::u16string first;
    if (comma == std::u16string::npos) {
        first.swap(text);
        text.clear();
    } else {
        first = text.substr(0, comma);
        text.erase(0, comma + 1);
    }
    return first;
}

bool EqualNarrowWide(const char* narrow, const char16_t* wide, std::size_t size)
{
    if (size == 0)
        return true;
    // The wide text sets the length: narrow "abc" equals wide "ab", while narrow "ab" differs from
    // wide "abc" at its terminator.
    for (std::size_t i = 0; i + 1 < size && wide[i] != 0; ++i) {
        if (narrow[i] != LowByte(wide[i]))
            return false;
        if (narrow[i] == 0)
            break; // never read past the 8-bit text's end
    }
    return true;
}

void CopyNarrowBounded(const char* source, char* target, std::size_t size)
{
    CopyTerminated(source, target, size, [](char c) { return c; });
}

std::u16string NarrowToString(const char* source, std::size_t size)
{
    std::u16string result;
    for (std::size_t i = 0; source != nullptr && i + 1 < size && source[i] != 0; ++i)
        result += Widen(source[i]);
    return result;
}

std::u16string NarrowToString16(const char* source)
{
    std::u16string result;
    // A full 16-byte field needs no terminator here; NarrowToString with size 16 would stop after
    // 15 characters.
    for (std::size_t i = 0; source != nullptr && i < 16 && source[i] != 0; ++i)
        result += Widen(source[i]);
    return result;
}

void CopyStringToNarrow(const std::u16string& source, char* target, std::size_t size)
{
    CopyTerminated(source.c_str(), target, size, LowByte);
}

void CopyStringToNarrowUnterminated(const std::u16string& source, char* target, std::size_t size)
{
    std::size_t i = 0;
    for (; i < size && i < source.size() && source[i] != 0; ++i)
        target[i] = LowByte(source[i]);
    if (i < size)
        target[i] = 0;
}

void CopyStringToWide(const std::u16string& source, char16_t* target, std::size_t size)
{
    CopyTerminated(source.c_str(), target, size, [](char16_t c) { return c; });
}

void WideToNarrowBounded(const char16_t* source, char* target, std::size_t size)
{
    CopyTerminated(source, target, size, LowByte);
}

void CopyWideBounded(const char16_t* source, char16_t* target, std::size_t size)
{
    CopyTerminated(source, target, size, [](char16_t c) { return c; });
}
