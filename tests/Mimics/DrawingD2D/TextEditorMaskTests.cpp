/*
 * Drives the editor's date, time and geographic input masks with short key scripts and compares
 * the text, the caret and the handled flag. Steps turns a script into key presses and typed
 * characters; the parameterised test opens an editor with the row's input type and decimals, plays
 * the steps in order and checks the final state. The cases live in two tables, one for dates and
 * times and one for latitude and longitude. A separate test covers the clipboard keys, which need
 * modifiers that the scripts cannot express.
 */
#include "Mimics/DrawingD2D/KeyboardInputTestSupport.h"

#include <gtest/gtest.h>

#include <variant>

using namespace Drawing;
using namespace KeyboardInputTests;
namespace VK = Drawing::VirtualKeys;

namespace {

constexpr int32_t kShift = VK::kModifierShift;
constexpr int32_t kCtrl = VK::kModifierControl;

struct Press {
    int32_t key;
    int32_t modifiers = 0;
};
using Step = std::variant<Press, char16_t>;

// The steps as a string: every character is typed, except "<" Left, ">"
// Right, "^" Home, "$" End, "D" Delete, "B" Backspace, "T" Tab.
std::vector<Step> Steps(std::u16string_view script)
{
    // The characters used as key codes cannot be typed through a script, and every scripted key
    // press goes out without modifiers.
    std::vector<Step> steps;
    for (char16_t c : script) {
        switch (c) {
        case u'<':
            steps.emplace_back(Press{VK::kLeft});
            break;
        case u'>':
            steps.emplace_back(Press{VK::kRight});
            break;
        case u'^':
            steps.emplace_back(Press{VK::kHome});
            break;
        case u'$':
            steps.emplace_back(Press{VK::kEnd});
            break;
        case u'D':
            steps.emplace_back(Press{VK::kDelete});
            break;
        case u'B':
            steps.emplace_back(Press{VK::kBack});
            break;
        case u'T':
            steps.emplace_back(Press{VK::kTab});
            break;
        default:
            steps.emplace_back(c);
            break;
        }
    }
    return steps;
}

// One row of a mask table. The caret is an index in UTF-16 units, and the expected anchor is the
// same index, since no row ends with a selection. The flag is the result of the last step only;
// results of earlier steps are not checked.
struct Case {
    const char* name;
    int32_t inputType;
    int32_t decimals;
    std::u16string start;
    std::u16string script;
    std::u16string text;
    int32_t caret;
    bool lastHandled;
};

class MaskTest : public testing::TestWithParam<Case> {
protected:
    KeyboardPage page;
    Entry entry;
};

TEST_P(MaskTest, AcceptsOrRefusesTheInput)
{
    const Case& c = GetParam();
    auto box = page.Add<InputTextBox>(Rect{100, 100, 200, 30}, c.start.c_str());
    // Opening selects the whole text. A script that begins with a typed character or "D" therefore
    // acts on the entire value, while one that begins with "^" first drops the selection and edits
    // from index 0.
    page.input.Open(box.Get(), &RecordEntry, &entry, false, c.inputType, c.decimals);
    bool handled = false;
    for (const Step& step : Steps(c.script)) {
        if (const auto* press = std::get_if<Press>(&step))
            handled = page.input.OnKeyDown(press->key, press->modifiers);
        else
            handled = page.input.OnChar(std::get<char16_t>(step));
    }
    EXPECT_EQ(page.EditorText(), c.text);
    EXPECT_EQ(page.input.GetEditor()->GetCaretIndex(), c.caret);
    EXPECT_EQ(page.input.GetEditor()->GetAnchorIndex(), c.caret) << "no selection left";
    EXPECT_EQ(handled, c.lastHandled);
}

// GoogleTest accepts only letters, digits and underscores in parameter names, and they must be
// unique within one instantiation, so two names that differ only in replaced characters would
// clash.
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string name;
    // The cast matters because isalnum has undefined behaviour for negative char values.
    for (const char* p = info.param.name; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Typing over a selection resets the digits to zero first: "3" over 12-05-2024 gives 30-00-0000.
// At a caret, digits overwrite, and a filled field moves the caret past the separator: "^34"
// writes 34 and stops at 3, not 2. The mask checks places, not ranges, so day 34 is accepted.
// Deleting a selection leaves underscores, but deleting one digit shortens the text, and Delete or
// Backspace next to a separator only moves over it.
const Case kDateTimeCases[] = {
    // dd-mm-yyyy
    {"typing_over_a_selected_date_clears_it", 5, 0, u"12-05-2024", u"3", u"30-00-0000", 1, true},
    {"second_day_digit_jumps_the_separator", 5, 0, u"12-05-2024", u"^34", u"34-05-2024", 3, true},
    {"separator_off_its_place_is_swallowed", 5, 0, u"12-05-2024", u"^>>>-", u"12-05-2024", 3, true},
    {"empty_editor_builds_a_date", 5, 0, u"", u"12-05-2024", u"12-05-2024", 10, true},
    {"full_year_refuses_more", 5, 0, u"", u"12-05-20245", u"12-05-2024", 10, false},
    {"letters_are_refused", 5, 0, u"", u"1a", u"1", 1, false},
    {"delete_over_a_selection_keeps_separators", 5, 0, u"12-05-2024", u"D", u"__-__-____", 0, true},
    {"delete_steps_over_a_separator", 5, 0, u"12-05-2024", u"^>>D", u"12-05-2024", 3, true},
    {"delete_erases_a_digit", 5, 0, u"12-05-2024", u"^D", u"2-05-2024", 0, true},
    {"backspace_steps_over_a_separator", 5, 0, u"12-05-2024", u"^>>>B", u"12-05-2024", 2, true},
    {"backspace_erases_a_digit", 5, 0, u"12-05-2024", u"^>>>BB", u"1-05-2024", 1, true},
    {"month_field_replaces_digits", 5, 0, u"12-05-2024", u"^>>>11", u"12-11-2024", 6, true},
    // mm/dd/yyyy
    {"slash_separates_us_dates", 6, 0, u"", u"01/31/1999", u"01/31/1999", 10, true},
    {"dash_is_refused_in_us_dates", 6, 0, u"", u"01-", u"01", 2, false},
    // yyyy-mm-dd
    {"year_first_jumps_after_four_digits", 7, 0, u"2024-05-12", u"^2025", u"2025-05-12", 5, true},
    {"year_first_separator_at_four", 7, 0, u"", u"2024-", u"2024-", 5, true},
    // hh:mm:ss
    {"time_over_a_selection_clears_it", 8, 0, u"12:30:45", u"0", u"00:00:00", 1, true},
    {"time_is_typed_whole", 8, 0, u"", u"23:59:58", u"23:59:58", 8, true},
    {"time_seconds_full", 8, 0, u"", u"23:59:581", u"23:59:58", 8, false},
};
INSTANTIATE_TEST_SUITE_P(DateTime, MaskTest, testing::ValuesIn(kDateTimeCases), CaseName);

// In 12°34.567' N the fields start at 0, 3 and 6 and the hemisphere letter is at 11, which are the
// stops Tab visits from Home; a fourth Tab is not handled. Typing "^4567" fills 45, skips the
// degree mark, fills 67 and skips the point, so the caret ends at 6. Plus turns N to S, while
// minus turns S back to N and E to W. The escape takes exactly four hex digits, so the digits
// after 00B0 belong to the text.
const Case kGeoCases[] = {
    // Latitude, degrees and decimal minutes.
    {"plus_turns_north_to_south", 1, 3, u"12\u00B034.567' N", u"+", u"12\u00B034.567' S", 12, true},
    {"minus_turns_it_back", 1, 3, u"12\u00B034.567' N", u"+-", u"12\u00B034.567' N", 12, true},
    {"typing_over_a_selection_zeroes_it", 1, 3, u"12\u00B034.567' N", u"5", u"50\u00B000.000' N", 1, true},
    {"degrees_then_minutes", 1, 3, u"12\u00B034.567' N", u"^4567", u"45\u00B067.567' N", 6, true},
    {"decimals_are_typed", 1, 3, u"12\u00B034.' N", u"^TT78", u"12\u00B034.78' N", 8, true},
    {"decimals_are_limited", 1, 3, u"12\u00B034.567' N", u"^TT1234", u"12\u00B034.123' N", 10, false},
    {"no_decimal_digit_with_zero_decimals", 1, 0, u"12\u00B034.' N", u"^TT7", u"12\u00B034.' N", 6, false},
    {"tab_goes_field_by_field", 1, 3, u"12\u00B034.567' N", u"^TTT", u"12\u00B034.567' N", 11, true},
    {"tab_after_the_last_field", 1, 3, u"12\u00B034.567' N", u"^TTTT", u"12\u00B034.567' N", 11, false},
    {"delete_erases_a_digit", 1, 3, u"12\u00B034.567' N", u"^D", u"2\u00B034.567' N", 0, true},
    {"delete_steps_over_a_mark", 1, 3, u"12\u00B034.567' N", u"^>>D", u"12\u00B034.567' N", 3, true},
    {"backspace_steps_over_a_mark", 1, 3, u"12\u00B034.567' N", u"^>>>B", u"12\u00B034.567' N", 2, true},
    {"delete_zeroes_a_selection", 1, 3, u"12\u00B034.567' N", u"D", u"00\u00B000.000' N", 0, true},
    {"letters_are_refused", 1, 3, u"12\u00B034.567' N", u"^x", u"12\u00B034.567' N", 0, false},
    // Latitude, degrees, minutes and seconds.
    {"dms_tab_stops", 2, 1, u"12\u00B034'56.7\" N", u"^TTT", u"12\u00B034'56.7\" N", 9, true},
    {"dms_seconds_are_typed", 2, 1, u"12\u00B034'56.7\" N", u"^TT42", u"12\u00B034'42.7\" N", 9, true},
    {"dms_single_decimal", 2, 1, u"12\u00B034'56.7\" N", u"^TTT9", u"12\u00B034'56.9\" N", 11, true},
    // Longitude: three degree digits, east and west.
    {"longitude_has_three_degree_digits", 3, 2, u"123\u00B045.67' E", u"^987", u"987\u00B045.67' E", 4, true},
    {"longitude_turns_east_to_west", 4, 1, u"123\u00B045'12.3\" E", u"-", u"123\u00B045'12.3\" W", 14, true},
    {"longitude_dms_tab_to_hemisphere", 4, 1, u"123\u00B045'12.3\" E", u"^TTTT", u"123\u00B045'12.3\" E", 13, true},
};
// Some case names also occur in the date table; the different instantiation prefix keeps the full
// test names apart.
INSTANTIATE_TEST_SUITE_P(Geo, MaskTest, testing::ValuesIn(kGeoCases), CaseName);

TEST(MaskEditorTest, OnlyCopyAmongTheClipboardKeys)
{
    // One date type and one geographic type. The page is built anew in each pass, so the clipboard
    // history starts empty and must hold exactly one entry after the copy.
    for (const int32_t inputType : {5, 1}) {
        SCOPED_TRACE(inputType);
        KeyboardPage page;
        Entry entry;
        auto box = page.Add<InputTextBox>(Rect{100, 100, 200, 30}, u"12-05-2024");
        page.input.Open(box.Get(), &RecordEntry, &entry, false, inputType, 2);
        // No selection is made here: the copy takes the whole text because opening the editor
        // selects it.
        EXPECT_TRUE(page.input.OnKeyDown('C', kCtrl));
        EXPECT_EQ(page.clipboard.Texts(), std::vector<std::u16string>{u"12-05-2024"});
        // Cut and both paste keys must come back as not handled and leave the text as it was.
        EXPECT_FALSE(page.input.OnKeyDown('X', kCtrl));
        EXPECT_FALSE(page.input.OnKeyDown('V', kCtrl));
        EXPECT_FALSE(page.input.OnKeyDown(VK::kInsert, kShift));
        EXPECT_EQ(page.EditorText(), u"12-05-2024");
    }
}

} // namespace
