#pragma once

#include "Mimics/DrawingLib/Text/FormatArgument.h"

#include <cstddef>
#include <cstdint>

namespace Drawing {

// printf-style formatting with the Windows wide conventions ("%s" takes a
// UTF-16 text, "%c" a UTF-16 unit) that never consults the process locale.
// Flags - + space # 0, width and precision (also "*"), the length modifiers
// h hh l ll L I I32 I64 z j t w (ignored: arguments carry their own type) and
// the conversions d i u x X o c C s S e E f F g G p %.
// NaN prints "nan", infinity "inf" or "-inf" ("NAN", "INF", "-INF" for %E %F %G).
class WideFormatter {
public:
    // Number of characters the format produces, or -1 when it is invalid
    // (unknown conversion, missing argument, argument of the wrong kind).
    static int64_t Measure(const char16_t* format, const FormatArgument* args, std::size_t count);

    // Writes at most size - 1 characters and a terminator (size >= 1) and
    // answers as Measure does; nothing useful is written for an invalid format.
    static int64_t Write(const char16_t* format, const FormatArgument* args, std::size_t count, char16_t* destination,
                         std::size_t size);
};

} // namespace Drawing
