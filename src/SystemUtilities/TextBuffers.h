#pragma once

#include <cstddef>
#include <string>

// Bounded copies between the shell's strings (UTF-16) and the fixed-size
// text fields of the IO-server records. 8-bit characters widen to the
// UTF-16 unit of the same value; UTF-16 units narrow to their low byte.
// Every copy stops at the source's terminator; a buffer size of 0 leaves
// the buffer untouched.

// The part before the first comma; text keeps what follows it, or becomes
// empty when there is no comma.
std::u16string SplitFirstCsvField(std::u16string& text);
// Compares the first min(length of wide, size - 1) characters; an empty
// wide text equals anything.
bool EqualNarrowWide(const char* narrow, const char16_t* wide, std::size_t size);
void CopyNarrowBounded(const char* source, char* target, std::size_t size);
std::u16string NarrowToString(const char* source, std::size_t size);
std::u16string NarrowToString16(const char* source);
void CopyStringToNarrow(const std::u16string& source, char* target, std::size_t size);
// Fills all size bytes when the string is that long: no terminator then.
void CopyStringToNarrowUnterminated(const std::u16string& source, char* target, std::size_t size);
void CopyStringToWide(const std::u16string& source, char16_t* target, std::size_t size);
void WideToNarrowBounded(const char16_t* source, char* target, std::size_t size);
void CopyWideBounded(const char16_t* source, char16_t* target, std::size_t size);
