/*
 * Checks the converters that turn a bool into one of two stored values: colours, floats, texts or
 * file paths. Convert picks the value for false or true, and ConvertBack compares its input with
 * one stored value, which differs by converter: colours and texts look for the true value, floats
 * for the false one. The remaining tests cover registration, cloning, and how a path converter
 * finds its file filter through the binding that owns it.
 */
#include "../Bindings/BindingTestObjects.h"
#include "ConverterTestSupport.h"

#include "Mimics/DrawingLib/ConvertParams/BoolToColorConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/BoolToFloatConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/BoolToStringConvertParams.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace DrawingTests {
namespace {

using namespace Drawing;

TEST(BoolConvertParamsTest, RegisteredNamesAndDefaults)
{
    struct Case {
        const TypeDescriptor* type;
        const char* className;
        const char* displayName;
        const char* firstProperty;
        const char* secondProperty;
    };
    // The class name and both property names are compared as exact text. For the float converter
    // the display name equals the class name, while the others have a separate one.
    const Case cases[] = {
        {&BoolToColorConvertParams::StaticType, "BoolToColorConvertParams", "False/True colors", "ColorWhenFalse",
         "ColorWhenTrue"},
        {&BoolToFloatConvertParams::StaticType, "BoolToFloatConvertParams", "BoolToFloatConvertParams",
         "FloatValueWhenFalse", "FloatValueWhenTrue"},
        {&BoolToStringConvertParams<TranslatableStringPDTraits>::StaticType, "BoolToStringConvertParams",
         "False/True texts", "TextWhenFalse", "TextWhenTrue"},
        {&BoolToNTStringConvertParams::StaticType, "BoolToNTStringConvertParams", "False/True texts", "TextWhenFalse",
         "TextWhenTrue"},
        {&BoolToPathConvertParams::StaticType, "BoolToPathConvertParams", "False/True paths", "PathWhenFalse",
         "PathWhenTrue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(Utf8(c.type->GetClassName()), c.className);
        EXPECT_EQ(Utf8(c.type->GetDisplayName()), c.displayName);
        EXPECT_EQ(c.type->GetBase(), &ConvertParams::StaticType);
        // The size is asserted first because the next checks index both descriptors. Their order
        // counts: the false value comes before the true one.
        ASSERT_EQ(c.type->GetDescriptors().size(), 2u);
        EXPECT_EQ(Utf8(c.type->GetDescriptors()[0]->GetName()), c.firstProperty);
        EXPECT_EQ(Utf8(c.type->GetDescriptors()[1]->GetName()), c.secondProperty);
        ObjectRef<Object> instance = c.type->CreateInstance();
        ASSERT_NE(instance.Get(), nullptr);
        // The factory must build the type it was registered with, so a factory paired with the
        // wrong descriptor fails here.
        EXPECT_EQ(instance->GetType(), c.type);
    }
}

TEST(BoolConvertParamsTest, ColorConvertsAndReadsBackOnlyTheTrueColor)
{
    auto cp = MakeObject<BoolToColorConvertParams>();
    Color out;
    cp->Convert(false, out);
    EXPECT_EQ(out, Color::NoAlarmGreen);
    cp->Convert(true, out);
    EXPECT_EQ(out, Color::AlarmRed);

    struct Case {
        Color falseColor;
        Color trueColor;
        Color readBack;
        bool expected;
    };
    // Only a match with the true colour reads back as true. Yellow in the third row matches
    // neither colour and gives false.
    const Case cases[] = {
        {Color::NoAlarmGreen, Color::AlarmRed, Color::AlarmRed, true},
        {Color::NoAlarmGreen, Color::AlarmRed, Color::NoAlarmGreen, false},
        {Color::NoAlarmGreen, Color::AlarmRed, Color::Yellow, false},
        // Both equal: the true colour wins.
        {Color::Yellow, Color::Yellow, Color::Yellow, true},
    };
    for (const Case& c : cases) {
        SetProperty(*cp, BoolToColorConvertParams::ColorWhenFalsePD, c.falseColor);
        SetProperty(*cp, BoolToColorConvertParams::ColorWhenTruePD, c.trueColor);
        // The result starts as the opposite of what is expected, so a ConvertBack that leaves it
        // untouched fails.
        bool b = !c.expected;
        cp->ConvertBack(c.readBack, b);
        EXPECT_EQ(b, c.expected);
    }
}

TEST(BoolConvertParamsTest, FloatReadsBackOnlyTheFalseValue)
{
    auto cp = MakeObject<BoolToFloatConvertParams>();
    // The start value of -1 is neither of the two results, so an output that is not written shows
    // up.
    float out = -1.0f;
    cp->Convert(false, out);
    EXPECT_EQ(out, 0.0f);
    cp->Convert(true, out);
    EXPECT_EQ(out, 1.0f);

    SetProperty(*cp, BoolToFloatConvertParams::FloatValueWhenTruePD, 5.0f);
    struct Case {
        float value;
        bool expected;
    };
    // The false value is still 0 and the true value is now 5. Whatever differs from 0 reads back
    // as true, so 3 does although it matches neither value, and NaN does because it is unequal to
    // 0.
    const Case cases[] = {{5.0f, true}, {0.0f, false}, {3.0f, true}, {std::numeric_limits<float>::quiet_NaN(), true}};
    for (const Case& c : cases) {
        bool b = !c.expected;
        cp->ConvertBack(c.value, b);
        EXPECT_EQ(b, c.expected) << c.value;
    }
}

TEST(BoolConvertParamsTest, TextsCompareCaseSensitively)
{
    TestSupport::ForEachTextFormLocale([] {
        auto cp = MakeObject<BoolToStringConvertParams<TranslatableStringPDTraits>>();
        StringBuffer out;
        cp->Convert(false, out);
        EXPECT_EQ(Utf8(out), "False");
        cp->Convert(true, out);
        EXPECT_EQ(Utf8(out), "True");

        struct Case {
            const char16_t* text;
            bool expected;
        };
        // Only the exact true text gives true. Lower-case "true" and empty text match nothing and
        // fall to false.
        const Case cases[] = {{u"True", true}, {u"true", false}, {u"False", false}, {u"", false}};
        for (const Case& c : cases) {
            bool b = !c.expected;
            cp->ConvertBack(StringBuffer(c.text), b);
            EXPECT_EQ(b, c.expected) << Utf8(c.text);
        }

        auto paths = MakeObject<BoolToPathConvertParams>();
        SetProperty(*paths, BoolToPathConvertParams::TruePD, StringBuffer(u"on.png"));
        paths->Convert(true, out);
        EXPECT_EQ(Utf8(out), "on.png");
        // The buffer still holds "on.png" here. The path for false was not set, so Convert has to
        // replace the old content with empty text.
        paths->Convert(false, out);
        EXPECT_EQ(Utf8(out), "");
    });
}

TEST(BoolConvertParamsTest, CloneCopiesBothValues)
{
    // Two different texts are used so that a clone which swapped the values or copied one of them
    // twice would fail.
    auto cp = MakeObject<BoolToNTStringConvertParams>();
    SetProperty(*cp, BoolToNTStringConvertParams::FalsePD, StringBuffer(u"Closed"));
    SetProperty(*cp, BoolToNTStringConvertParams::TruePD, StringBuffer(u"Open"));
    ObjectRef<Object> copy = cp->Clone();
    // The reference in copy keeps the object alive, and clone is a plain pointer into it.
    auto* clone = dynamic_cast<BoolToNTStringConvertParams*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetOwnerBinding(), nullptr);
    StringBuffer out;
    clone->Convert(false, out);
    EXPECT_EQ(Utf8(out), "Closed");
    clone->Convert(true, out);
    EXPECT_EQ(Utf8(out), "Open");
}

TEST(BoolConvertParamsTest, PathsOfferTheFilesOfTheDrivenProperty)
{
    TestSupport::FakeDrawingApplication application;
    auto paths = MakeObject<BoolToPathConvertParams>();
    // Without a binding there is no driven property to ask, so the converter offers a single
    // filter that matches all files.
    const FileFilter& loose = BoolToPathConvertParams::FalsePD.GetFileFilterFor(paths.Get());
    ASSERT_EQ(loose.count, 1u);
    EXPECT_EQ(Utf8(loose.entries[0].pattern), "*.*");

    auto root = MakeObject<ProjectRootElement>();
    auto binding = MakeBinding<BoolPDTraits>(u"TranslationTableFile");
    // The filter is looked up through the chain from converter to binding to target property. Both
    // links must be in place before the call below: the converter set on the binding, and the
    // binding appended to the root element.
    binding->SetConvertParams(paths.Get());
    root->AppendBinding(binding.Get());
    const FileFilter& bound = BoolToPathConvertParams::TruePD.GetFileFilterFor(paths.Get());
    // Further entries may follow. The test relies only on the first one, which must be the pattern
    // of the bound property.
    ASSERT_GE(bound.count, 1u);
    EXPECT_EQ(Utf8(bound.entries[0].pattern), "*.xlsx");

    // The reporter is created before the failing lookup so that it can record the report.
    TestSupport::RecordingFatalReporter reports;
    auto target = MakeObject<TestTarget>();
    // BoolValue is not a path property, so the lookup through this binding finds no path
    // descriptor.
    auto onBool = MakeBinding<BoolPDTraits>(u"BoolValue");
    auto other = MakeObject<BoolToPathConvertParams>();
    onBool->SetConvertParams(other.Get());
    target->AppendBinding(onBool.Get());
    // The returned filter is ignored; what counts is that the call reports the failed check by its
    // expression text.
    BoolToPathConvertParams::TruePD.GetFileFilterFor(other.Get());
    EXPECT_TRUE(reports.HasExpression(u"pathPD != nullptr"));
}

} // namespace
} // namespace DrawingTests
