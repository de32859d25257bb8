/*
 * Turns keystrokes into edits of a date or time text held in _text. A typed digit is offered to
 * the three fields from left to right until PlaceDigit accepts it, with the field bounds found
 * anew from the separators, so a half-filled text works too. Deletion changes _text directly and
 * hands the new caret to FinishEdit.
 */
#include "Mimics/DrawingD2D/TextEditorDateTime.h"

#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "platform/FatalErrorReporter.h"

#include <array>

namespace Drawing::Windows {

namespace VK = VirtualKeys;

namespace {

constexpr int32_t kDayMonthYear = 5;
constexpr int32_t kMonthDayYear = 6;
constexpr int32_t kYearMonthDay = 7;
constexpr int32_t kTimeOfDay = 8;

// A full text of a date; the time of day is shorter.
constexpr int32_t kFullDateChars = 10;
constexpr int32_t kFullTimeChars = 8;

std::array<int32_t, 3> MaxDigits(int32_t format)
{
    if (format == kYearMonthDay)
        return {4, 2, 2};
    if (format == kTimeOfDay)
        return {2, 2, 2};
    return {2, 2, 4};
}

// Caret indexes at which a separator may be typed: "yyyy-mm-dd" has them at 4 and 7, the other
// formats at 2 and 5.
std::array<int32_t, 2> SeparatorPositions(int32_t format)
{
    return format == kYearMonthDay ? std::array<int32_t, 2>{4, 7} : std::array<int32_t, 2>{2, 5};
}

} // namespace

TextEditorDateTime::TextEditorDateTime(IDrawingApplication* host, IPlayWindow* playWindow, IZoomable* zoomable,
                                       Element* element, Color backgroundColor, platform::IClipboard* clipboard,
                                       int32_t format)
    : TextEditor(host, playWindow, zoomable, element, backgroundColor, clipboard)
    , _format(format)
{}

int32_t TextEditorDateTime::GetMaxCaretIndex() const { return kDateLength; }

bool TextEditorDateTime::CheckCaretIndex(int32_t newCaretIndex) const
{
    if ((newCaretIndex >= 0) && (newCaretIndex <= kDateLength))
        return true;
    DRAWING_ASSERT_TEXT("(newCaretIndex >= 0) && (newCaretIndex <= DATELEN)");
    return false;
}

char16_t TextEditorDateTime::Separator() const noexcept
{
    switch (_format) {
    case kMonthDayYear:
        return u'/';
    case kTimeOfDay:
        return u':';
    case kDayMonthYear:
    case kYearMonthDay:
    default:
        return u'-';
    }
}

bool TextEditorDateTime::OnChar(int32_t character)
{
    const char16_t separator = Separator();
    if (character == separator) {
        const auto positions = SeparatorPositions(_format);
        const int32_t caret = GetCaretIndex();
        // With day-month-year, "12" and the caret at 2 become "12-" with the caret at 3. Elsewhere
        // the key is consumed without changing the text.
        if (caret == positions[0] || caret == positions[1]) {
            _text.insert(static_cast<size_t>(caret), 1, separator);
            FinishEdit(caret + 1);
        } else {
            Relayout();
        }
        return true;
    }
    if (character < u'0' || character > u'9')
        return false;
    const char16_t digit = static_cast<char16_t>(character);
    if (Length() >= (_format == kTimeOfDay ? kFullTimeChars : kFullDateChars))
        ReplaceSelectedDigits(u'0');
    const auto maxDigits = MaxDigits(_format);
    // In "12-03-2024" s1 is 2 and s2 is 5, so the fields hold 2, 5 - 2 - 1 = 2 and 10 - 5 - 1 = 4
    // characters.
    const int32_t s1 = Find(separator);
    if (PlaceDigit(digit, -1, s1, s1, maxDigits[0], false))
        return true;
    const int32_t s2 = Find(separator, s1 + 1);
    // Until the second separator exists, the caret serves as the right bound of the middle field.
    const int32_t secondAfter = s2 >= 0 ? s2 : GetCaretIndex();
    if (PlaceDigit(digit, s1, secondAfter, s2 - s1 - 1, maxDigits[1], false))
        return true;
    return PlaceDigit(digit, s2, Length(), Length() - s2 - 1, maxDigits[2], false);
}

bool TextEditorDateTime::OnKeyDown(int32_t key, int32_t modifiers)
{
    if (HandleCommonKey(key, modifiers))
        return true;
    if (modifiers != 0 || (key != VK::kDelete && key != VK::kBack))
        return false;
    const char16_t separator = Separator();
    int32_t caret = GetCaretIndex();
    // Selected digits turn into placeholders instead of vanishing; the caret is read again because
    // the replacement may move it.
    if (ReplaceSelectedDigits(u'_')) {
        caret = GetCaretIndex();
    } else if (key == VK::kDelete) {
        if (caret < Length()) {
            // Separators are stepped over, not erased: in "12-03" Delete at caret 2 only moves the
            // caret to 3.
            if (_text[static_cast<size_t>(caret)] == separator)
                ++caret;
            else
                _text.erase(static_cast<size_t>(caret), 1);
        }
    } else if (caret > 0) {
        // Backspace moves left in both cases but spares a separator.
        if (_text[static_cast<size_t>(caret - 1)] != separator)
            _text.erase(static_cast<size_t>(caret - 1), 1);
        --caret;
    }
    FinishEdit(caret);
    return true;
}

} // namespace Drawing::Windows
