/*
 * Edits a latitude or longitude text whose fields are told apart by their degree, minute, second
 * and decimal marks. OnChar looks up the marks for each digit and tries the fields from left to
 * right; OnKeyDown handles Tab and deletion after the common keys. The marks must stay in the text
 * for this to work, so deletion steps over them.
 */
#include "Mimics/DrawingD2D/TextEditorGeo.h"

#include "Mimics/DrawingLib/Host/VirtualKeys.h"

#include <algorithm>

namespace Drawing::Windows {

namespace VK = VirtualKeys;

namespace {

constexpr char16_t kDegreeMark = u'\u00B0';
constexpr char16_t kMinuteMark = u'\'';
constexpr char16_t kSecondMark = u'"';
constexpr char16_t kDecimalPoint = u'.';
constexpr int32_t kLatitudeDegreeDigits = 2;
constexpr int32_t kLongitudeDegreeDigits = 3;
constexpr int32_t kMinuteDigits = 2;
constexpr int32_t kSecondDigits = 2;

} // namespace

TextEditorGeo::TextEditorGeo(IDrawingApplication* host, IPlayWindow* playWindow, IZoomable* zoomable, Element* element,
                             Color backgroundColor, platform::IClipboard* clipboard, int32_t inputType,
                             int32_t decimals)
    : TextEditor(host, playWindow, zoomable, element, backgroundColor, clipboard)
    , _inputType(inputType)
    , _decimals(decimals)
{}

bool TextEditorGeo::OnChar(int32_t character)
{
    if (character == u'+' || character == u'-') {
        if (_text.empty())
            return true;
        const char16_t first = IsLongitude() ? u'E' : u'N';
        const char16_t second = IsLongitude() ? u'W' : u'S';
        // Both signs do the same: they flip the last character, so "S" becomes "N" and "N" becomes
        // "S". The code relies on the hemisphere letter being last.
        _text.back() = _text.back() == first ? second : first;
        FinishEdit(GetCaretIndex());
        return true;
    }
    if (character < u'0' || character > u'9')
        return false;
    const char16_t digit = static_cast<char16_t>(character);
    // Runs before the marks are looked up, so that the positions below belong to the text after
    // the replacement.
    ReplaceSelectedDigits(u'0');
    const int32_t degreeDigits = IsLongitude() ? kLongitudeDegreeDigits : kLatitudeDegreeDigits;
    const int32_t degree = Find(kDegreeMark);
    // Both bounds are exclusive: marks at 2 and 5 enclose 5 - 2 - 1 = 2 characters. A left bound
    // of -1 stands for the start of the text.
    auto tryField = [&](int32_t before, int32_t after, int32_t maxDigits) {
        return PlaceDigit(digit, before, after, after - before - 1, maxDigits, true);
    };
    if (tryField(-1, degree, degreeDigits))
        return true;
    if (!IsSeconds()) {
        const int32_t point = Find(kDecimalPoint);
        return tryField(degree, point, kMinuteDigits) || tryField(point, Find(kMinuteMark), _decimals);
    }
    const int32_t minute = Find(kMinuteMark);
    const int32_t point = Find(kDecimalPoint);
    return tryField(degree, minute, kMinuteDigits) || tryField(minute, point, kSecondDigits)
        || tryField(point, Find(kSecondMark), _decimals);
}

bool TextEditorGeo::OnKeyDown(int32_t key, int32_t modifiers)
{
    if (HandleCommonKey(key, modifiers))
        return true;
    int32_t caret = GetCaretIndex();
    if (key == VK::kTab && (modifiers == 0 || modifiers == VK::kModifierShift)) {
        int32_t next = -1;
        const char16_t* marks = IsSeconds() ? u"\u00B0'." : u"\u00B0.";
        // Picks the nearest mark at or after the caret, whatever the order in the list.
        for (const char16_t* mark = marks; *mark != u'\0'; ++mark) {
            const int32_t at = Find(*mark, caret);
            if (at >= 0 && (next < 0 || at < next))
                next = at;
        }
        int32_t target = next >= 0 ? next + 1 : -1;
        if (target < 0) {
            // Over the closing mark and the space before the hemisphere.
            const int32_t closing = Find(IsSeconds() ? kSecondMark : kMinuteMark, caret);
            if (closing < 0)
                return false;
            // In "52°30.500' N" a caret at 7 finds the closing mark at 9 and lands on 11, just
            // before the letter; Length() caps the jump in a shorter text.
            target = std::min(closing + 2, Length());
        }
        // Shift does not reverse the direction; it is only passed on to SetCaretIndex.
        SetCaretIndex(target, modifiers == VK::kModifierShift);
        UpdateCaret();
        return true;
    }
    if (modifiers != 0 || (key != VK::kDelete && key != VK::kBack))
        return false;
    // Zeros keep the fields at their width when a selection is deleted.
    if (ReplaceSelectedDigits(u'0')) {
        caret = GetCaretIndex();
    } else if (key == VK::kDelete) {
        if (caret < Length()) {
            // Only digits can be erased; at a mark, the point or the letter the caret just moves
            // on.
            if (IsDigit(_text[static_cast<size_t>(caret)]))
                _text.erase(static_cast<size_t>(caret), 1);
            else
                ++caret;
        }
    } else if (caret > 0) {
        if (IsDigit(_text[static_cast<size_t>(caret - 1)]))
            _text.erase(static_cast<size_t>(caret - 1), 1);
        --caret;
    }
    FinishEdit(caret);
    return true;
}

} // namespace Drawing::Windows
