/*
 * Turns a caption type into its text by a table lookup. The type is the index into the table; the
 * slot found there holds either a fixed text, returned as it is, or a text ID, which the caller's
 * function resolves in the language in use before the result is cut to the slot's width. Nothing
 * is stored between calls, so a change of language shows at the next call.
 */
#include "Mimics/DrawingD2D/WindowsElements/CaptionTypes.h"

#include <cstddef>
#include <iterator>

namespace Drawing::Windows {

namespace {

// The text ID and cut of each type; ID 0 a fixed text.
struct CaptionSlot {
    int32_t textId;
    // The most UTF-16 units kept, not bytes or pixels; a shorter text stays whole.
    std::size_t cut;
    // Null marks a slot that uses its text ID. An empty string is not null: types 0 and 20 are
    // fixed texts that happen to be empty.
    const char16_t* fixed;
};

constexpr std::size_t kWholeCaption = std::u16string::npos;
// The position in this table is the caption type, so rows must not be moved or inserted in
// between. Several types share a text ID but not always the cut: types 2 and 30 both name 10105
// uncut.
constexpr CaptionSlot kCaptionSlots[44] = {{0, kWholeCaption, u""},
                                           {0, kWholeCaption, u"#"},
                                           {10105, kWholeCaption, nullptr},
                                           {10127, kWholeCaption, nullptr},
                                           {10126, kWholeCaption, nullptr},
                                           {10106, kWholeCaption, nullptr},
                                           {10125, 11, nullptr},
                                           {10102, kWholeCaption, nullptr},
                                           {10108, kWholeCaption, nullptr},
                                           {10107, 5, nullptr},
                                           {10103, kWholeCaption, nullptr},
                                           {10101, 3, nullptr},
                                           {10104, kWholeCaption, nullptr},
                                           {10129, 3, nullptr},
                                           {10702, 10, nullptr},
                                           {10701, 10, nullptr},
                                           {10703, 10, nullptr},
                                           {10124, 1, nullptr},
                                           {10719, 3, nullptr},
                                           {10720, 3, nullptr},
                                           {0, kWholeCaption, u""},
                                           {10202, kWholeCaption, nullptr},
                                           {10201, kWholeCaption, nullptr},
                                           {10112, kWholeCaption, nullptr},
                                           {0, kWholeCaption, u"Group"},
                                           {0, kWholeCaption, u"Mimic"},
                                           {10114, kWholeCaption, nullptr},
                                           {10204, kWholeCaption, nullptr},
                                           {10205, kWholeCaption, nullptr},
                                           {10102, kWholeCaption, nullptr},
                                           {10105, kWholeCaption, nullptr},
                                           {10127, kWholeCaption, nullptr},
                                           {0, kWholeCaption, u"High\nRange"},
                                           {0, kWholeCaption, u"Low\nRange"},
                                           {10108, kWholeCaption, nullptr},
                                           {10107, 5, nullptr},
                                           {10932, kWholeCaption, nullptr},
                                           {10933, kWholeCaption, nullptr},
                                           {10934, kWholeCaption, nullptr},
                                           {10935, kWholeCaption, nullptr},
                                           {10936, kWholeCaption, nullptr},
                                           {10938, kWholeCaption, nullptr},
                                           {10937, kWholeCaption, nullptr},
                                           {10939, kWholeCaption, nullptr}};

// Compares the declared size with the bound that Caption checks; it does not count the rows
// written out, so a new type needs its row as well as both numbers.
static_assert(std::size(kCaptionSlots) == CaptionTypes::kCount);

} // namespace

std::u16string CaptionTypes::Caption(int32_t type, const std::function<std::u16string(int32_t textId)>& captionOfText)
{
    // Must precede the lookup, since the type is used directly as an index: 43 is the last valid
    // one.
    if (type < 0 || type >= kCount)
        return {};
    const CaptionSlot& caption = kCaptionSlots[type];
    if (caption.fixed != nullptr)
        return caption.fixed;
    // Starting at 0, substr cannot throw, even on an empty caption. Type 9 has a cut of 5, so
    // "Setpoint" would become "Setpo"; kWholeCaption is larger than any length and leaves the text
    // uncut.
    return captionOfText(caption.textId).substr(0, caption.cut);
}

} // namespace Drawing::Windows
