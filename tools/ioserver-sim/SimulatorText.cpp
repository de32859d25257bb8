/*
 * Converts between UTF-8, UTF-16 strings and fixed-size UTF-16 blocks, and compares names by ASCII
 * case only; the functions share no state.
 */
#include "ioserver-sim/SimulatorText.h"

#include <algorithm>

std::u16string SimulatorText::FromUtf8(std::string_view text)
{
    std::u16string result;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            length = 0;
        }
        // Checked before the loop so that text[i + k] stays inside the view. E2 82 AC gives 2,
        // then 0x82, then 0x20AC.
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        // Only one byte is skipped, so the next is tried as a lead: C3 41 gives U+FFFD and then
        // 'A'.
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            result += u'\uFFFD';
            ++i;
            continue;
        }
        // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, giving D83D
        // and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (code >> 10));
            result += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            result += static_cast<char16_t>(code);
        }
        i += length;
    }
    return result;
}

void SimulatorText::CopyToBlock(std::u16string_view text, char16_t* block, size_t units)
{
    // Without this, units - 1 would wrap round to a huge length.
    if (units == 0)
        return;
    const size_t length = std::min(text.size(), units - 1);
    std::copy_n(text.data(), length, block);
    // Clears the whole tail, not just one unit, so no older text remains: "AB" in 4 units becomes
    // A, B, 0, 0.
    std::fill(block + length, block + units, u'\0');
}

// The result points into the block and is valid only as long as the block is.
std::u16string_view SimulatorText::FromBlock(const char16_t* block, size_t units)
{
    size_t length = 0;
    while (length < units && block[length] != 0)
        ++length;
    return {block, length};
}

bool SimulatorText::EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}
