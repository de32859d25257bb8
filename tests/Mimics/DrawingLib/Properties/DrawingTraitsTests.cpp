/*
 * Checks the text forms of the drawing value types: vectors, fonts, colors and several
 * enumerations. Two small templates wrap the static Parse and Format of each traits class, so a
 * test names the traits and works with plain texts. Value forms are repeated under several locales
 * because the text must not depend on them. Where a value cannot be written, a recording reporter
 * catches the failed check so that its exact text can be compared.
 */
#include "Mimics/DrawingLib/Geometry/VectorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/CapStyle.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"

#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Drawing::StringBuffer;

// Traits has to be named by the caller, since it cannot be deduced from the nested ValueType.
template <class Traits>
bool Parse(std::u16string_view text, typename Traits::ValueType& value)
{
    return Traits::Parse(text.data(), text.data() + text.size(), value);
}

// The named traits fix the parameter type, which lets callers pass a braced list such as {1.5f,
// -2} as the value.
template <class Traits>
StringBuffer Format(const typename Traits::ValueType& value)
{
    StringBuffer text;
    Traits::Format(value, text);
    return text;
}

TEST(DrawingTraitsTest, TypeNames)
{
    // Wrapping the name in a view compares the characters; two bare pointers would be compared by
    // address.
    EXPECT_EQ(std::u16string_view(Drawing::ColorPDTraits::GetDataTypeName()), u"Color");
    EXPECT_EQ(std::u16string_view(Drawing::FontPDTraits::GetDataTypeName()), u"Font");
    EXPECT_EQ(std::u16string_view(Drawing::VectorPDTraits::GetDataTypeName()), u"Vector");
    EXPECT_EQ(std::u16string_view(Drawing::LightingStylePDTraits::GetDataTypeName()), u"LightingStyle");
    EXPECT_EQ(std::u16string_view(Drawing::LineStylePDTraits::GetDataTypeName()), u"LineStyle");
    EXPECT_EQ(std::u16string_view(Drawing::CapStylePDTraits::GetDataTypeName()), u"CapStyle");
    EXPECT_EQ(std::u16string_view(Drawing::FillPatternPDTraits::GetDataTypeName()), u"FillPattern");
}

TEST(DrawingTraitsTest, ValueTextFormsUnderEveryLocale)
{
    TestSupport::ForEachTextFormLocale([] {
        // The semicolon parts the components and the decimal mark stays a point. With a locale's
        // comma the text would become "1,5;-2".
        EXPECT_EQ(Format<Drawing::VectorPDTraits>({1.5f, -2}).View(), u"1.5;-2");
        Drawing::Vector vector;
        // Each component is read as a number of its own, so the exponent form 1e3 gives 1000.
        EXPECT_TRUE(Parse<Drawing::VectorPDTraits>(u"0.25;1e3", vector));
        EXPECT_EQ(vector, Drawing::Vector(0.25f, 1000));
        EXPECT_EQ(Drawing::VectorPDTraits::Zero(), Drawing::Vector(0, 0));

        const Drawing::Font font(StringBuffer(u"Arial"), 10.5f, false, true, false);
        // The three flags follow name and size, in constructor order. Only the second is set, so
        // it gives "I" and the other two give "N".
        EXPECT_EQ(Format<Drawing::FontPDTraits>(font).View(), u"Arial;10.5;N;I;N");
        Drawing::Font read;
        EXPECT_TRUE(Parse<Drawing::FontPDTraits>(u"Arial;10.5;N;I;N", read));
        EXPECT_EQ(read, font);
        // A name without the remaining fields is refused.
        EXPECT_FALSE(Parse<Drawing::FontPDTraits>(u"Arial", read));

        EXPECT_EQ(Format<Drawing::ColorPDTraits>(Drawing::Color::PanelFace).View(), u"PanelFace");
        Drawing::Color color;
        // Colors of this kind travel by name, in writing as in reading.
        EXPECT_TRUE(Parse<Drawing::ColorPDTraits>(u"ButtonFill", color));
        EXPECT_EQ(color, Drawing::Color::ButtonFill);
        EXPECT_TRUE(Drawing::ColorPDTraits::Zero().IsEmpty());
    });
}

// A font that cannot be written is a failed check under the texts service
// staff search the logs for; the text is left as it was.
TEST(DrawingTraitsTest, UnwritableFontReportsTheCheckText)
{
    // The expression is compared character by character, so its spacing and the L prefix belong to
    // the expected text.
    struct Case {
        const char* name;
        Drawing::Font font;
        std::u16string_view expression;
    };
    const Case cases[] = {
        {"separator in the name", Drawing::Font(StringBuffer(u"Ari;al"), 10), u"value._name.Find (L';') == -1"},
        {"zero size", Drawing::Font(StringBuffer(u"Arial"), 0), u"value._size > 0"},
        {"negative size", Drawing::Font(StringBuffer(u"Arial"), -3), u"value._size > 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps the reports of earlier cases out of the comparison.
        TestSupport::RecordingFatalReporter reports;
        StringBuffer text(u"before");
        Drawing::FontPDTraits::Format(c.font, text);
        // Exactly one report is expected, so formatting must not go on to further checks after the
        // first failure.
        EXPECT_EQ(reports.Expressions(), std::vector<std::u16string>{std::u16string(c.expression)});
        EXPECT_EQ(text.View(), u"before");
    }
}

TEST(DrawingTraitsTest, EnumerationNames)
{
    // For a refused text, value holds what the variable contained before the call.
    struct Case {
        std::u16string_view text;
        bool ok;
        Drawing::LightingStyle value;
    };
    const Case cases[] = {
        {u"LinearGradient", true, Drawing::LightingStyle::LinearGradient},
        {u"lineargradient", true, Drawing::LightingStyle::LinearGradient},
        {u"RADIAL", true, Drawing::LightingStyle::Radial},
        {u"None", true, Drawing::LightingStyle::None},
        {u"Radial ", false, Drawing::LightingStyle::Vertical},
        {u"4", false, Drawing::LightingStyle::Vertical},
    };
    for (const Case& c : cases) {
        // Vertical is not the result of any accepted row, so a successful parse must change it and
        // a refused one must leave it. "Radial " fails for its trailing space and "4" because
        // numerals are not names.
        Drawing::LightingStyle value = Drawing::LightingStyle::Vertical;
        EXPECT_EQ(Parse<Drawing::LightingStylePDTraits>(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    // Writing restores the letter case of the name table, whatever case was accepted in reading.
    EXPECT_EQ(Format<Drawing::LightingStylePDTraits>(Drawing::LightingStyle::LinearGradient).View(), u"LinearGradient");
    EXPECT_EQ(Format<Drawing::LineStylePDTraits>(Drawing::LineStyle::Dashed).View(), u"Dashed");
    EXPECT_EQ(Format<Drawing::CapStylePDTraits>(Drawing::CapStyle::FilledArrow).View(), u"FilledArrow");
    EXPECT_EQ(Format<Drawing::FillPatternPDTraits>(Drawing::FillPattern::SmallWaves).View(), u"SmallWaves");
}

} // namespace
