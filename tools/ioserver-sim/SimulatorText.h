#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text helpers of the simulated IO server: UTF-8 from its files to the
// UTF-16 blocks of the records.
class SimulatorText {
public:
    // Invalid sequences become U+FFFD.
    static std::u16string FromUtf8(std::string_view text);

    // Copies a text into a block of units, cut to units - 1 and terminated.
    static void CopyToBlock(std::u16string_view text, char16_t* block, size_t units);

    template <size_t N>
    static void CopyToBlock(std::u16string_view text, char16_t (&block)[N])
    {
        CopyToBlock(text, block, N);
    }

    // The text of a block up to its terminator (or the whole block).
    static std::u16string_view FromBlock(const char16_t* block, size_t units);

    static bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);
};
