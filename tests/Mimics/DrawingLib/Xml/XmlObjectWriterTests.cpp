#include "XmlTestSupport.h"
#include "XmlTestTypes.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptors.h"
#include "Mimics/DrawingLib/Text/ICharWriteStream.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Drawing;

namespace DrawingTests {
namespace {

// A registered type whose own name and one descriptor's name are no XML
// names: the writer keeps reporting them however often it meets them.
class BadlyNamedShape : public Object {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> GoodPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> BadPD;

    const TypeDescriptor* GetType() const override { return &StaticType; }

    float good = 1.0f;
    float bad = 2.0f;
};

StaticValuePropertyDescriptor<CoordPDTraits>
    BadlyNamedShape::GoodPD({.name = u"Good"}, 0.0f, FieldAccessors<CoordPDTraits, &BadlyNamedShape::good>());
StaticValuePropertyDescriptor<CoordPDTraits>
    BadlyNamedShape::BadPD({.name = u"Bad Name"}, 0.0f, FieldAccessors<CoordPDTraits, &BadlyNamedShape::bad>());
PropertyDescriptor* const kBadlyNamedPDs[] = {&BadlyNamedShape::GoodPD, &BadlyNamedShape::BadPD};
const TypeDescriptor BadlyNamedShape::StaticType(u"xmlBadlyNamedShape", nullptr, &Object::StaticType, nullptr,
                                                 kBadlyNamedPDs);

// Stands for the types made and dropped at run time, here unnamed ones:
// its instances answer with whatever type the test holds in its place.
class StandInShape : public Object {
public:
    static std::optional<TypeDescriptor> type;
    static StaticValuePropertyDescriptor<CoordPDTraits> FirstPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> SecondPD;

    const TypeDescriptor* GetType() const override { return &*type; }

    float first = 1.0f;
    float second = 2.0f;
};

std::optional<TypeDescriptor> StandInShape::type;
StaticValuePropertyDescriptor<CoordPDTraits>
    StandInShape::FirstPD({.name = u"First"}, 0.0f, FieldAccessors<CoordPDTraits, &StandInShape::first>());
StaticValuePropertyDescriptor<CoordPDTraits>
    StandInShape::SecondPD({.name = u"Second"}, 0.0f, FieldAccessors<CoordPDTraits, &StandInShape::second>());
PropertyDescriptor* const kStandInFirstPDs[] = {&StandInShape::FirstPD};
PropertyDescriptor* const kStandInSecondPDs[] = {&StandInShape::SecondPD};

long CountOf(const std::vector<std::u16string>& expressions, std::u16string_view expression)
{
    return static_cast<long>(std::count(expressions.begin(), expressions.end(), expression));
}

TEST(XmlObjectWriterTest, InvalidNamesAreReportedAtEveryElementAndAttribute)
{
    TestSupport::RecordingFatalReporter reports;
    auto holder = MakeObject<XmlTests::PageTestShape>();
    for (int i = 0; i < 3; ++i)
        holder->_items.push_back(ObjectRef<Object>(MakeObject<BadlyNamedShape>().Get()));
    // A kept attribute of an invalid name is checked on its own object.
    holder->_items[1]->AddMissingPD(std::make_unique<MissingValuePropertyDescriptor>(u"also bad"));

    const std::string text = XmlTests::WriteDocument(holder.Get());

    const std::vector<std::u16string> expressions = reports.Expressions();
    EXPECT_EQ(CountOf(expressions, u"IsValidXmlName(xmlElementName)"), 3);
    // "Bad Name" three times, "also bad" once; "Good" never.
    EXPECT_EQ(CountOf(expressions, u"IsValidXmlName(attributeName)"), 4);
    EXPECT_NE(text.find("<xmlBadlyNamedShape Good=\"1\" Bad Name=\"2\""), std::string::npos);
}

TEST(XmlObjectWriterTest, ValidNamesWrittenTwiceReportNothing)
{
    TestSupport::RecordingFatalReporter reports;
    auto holder = MakeObject<XmlTests::PageTestShape>();
    holder->_borderWidth = 2.0f;
    auto child = MakeObject<XmlTests::PageTestShape>();
    child->_borderWidth = 3.0f;
    holder->_items.push_back(ObjectRef<Object>(child.Get()));
    holder->_child = MakeObject<XmlTests::PageTestShape>();

    const std::string first = XmlTests::WriteDocument(holder.Get());
    EXPECT_EQ(XmlTests::WriteDocument(holder.Get()), first);
    EXPECT_TRUE(reports.Empty());
    EXPECT_NE(first.find("<PageTestShape BorderWidth=\"3\"/>"), std::string::npos);
}

// Writers remember what they found per type by its address; a type built
// where one went is another type all the same.
TEST(XmlObjectWriterTest, ATypeBuiltWhereOneWentIsWrittenByItsOwnDescriptors)
{
    // An unnamed type's element has no valid name.
    TestSupport::RecordingFatalReporter reports;
    StandInShape::type.emplace(nullptr, nullptr, &Object::StaticType, nullptr, kStandInFirstPDs);
    std::string before;
    {
        auto shape = MakeObject<StandInShape>();
        before = XmlTests::WriteDocument(shape.Get());
    }
    StandInShape::type.reset();
    StandInShape::type.emplace(nullptr, nullptr, &Object::StaticType, nullptr, kStandInSecondPDs);
    std::string after;
    {
        auto shape = MakeObject<StandInShape>();
        after = XmlTests::WriteDocument(shape.Get());
    }
    StandInShape::type.reset();

    EXPECT_NE(before.find(" First=\"1\""), std::string::npos) << before;
    EXPECT_NE(after.find(" Second=\"2\""), std::string::npos) << after;
    EXPECT_EQ(after.find("First"), std::string::npos) << after;
}

// Far more text than the writer gathers before handing it on, with escapes
// and characters beyond ASCII (a surrogate pair among them) at every piece
// boundary the sizes happen to give.
TEST(XmlObjectWriterTest, LargeTreeIsWrittenWhole)
{
    constexpr int kShapes = 3000;
    auto holder = MakeObject<XmlTests::PageTestShape>();
    for (int i = 0; i < kShapes; ++i) {
        auto shape = MakeObject<XmlTests::PageTestShape>();
        shape->_label = StringBuffer::MakeFormatted(u"\u00FC&\"\U0001D11E %d", i);
        holder->_items.push_back(ObjectRef<Object>(shape.Get()));
    }

    const std::string text = XmlTests::WriteDocument(holder.Get());

    std::size_t position = 0;
    for (int i = 0; i < kShapes; ++i) {
        const std::string expected
            = "\t\t<PageTestShape Label=\"\xC3\xBC&amp;&quot;\xF0\x9D\x84\x9E " + std::to_string(i) + "\"/>\r\n";
        position = text.find(expected, position);
        ASSERT_NE(position, std::string::npos) << i;
    }
    EXPECT_EQ(text.substr(text.size() - 18), "</PageTestShape>\r\n");
}

// Kept unknown attributes follow the static ones in the order they were
// kept, escaped as any value, and the child elements follow them all.
TEST(XmlObjectWriterTest, KeptAttributesComeAfterTheStaticOnesAndBeforeTheChildren)
{
    auto holder = MakeObject<XmlTests::PageTestShape>();
    holder->_borderWidth = 2.0f;
    for (const auto& [name, text] : {std::pair<std::u16string, std::u16string>{u"Note", u"a&b \"c\""},
                                     std::pair<std::u16string, std::u16string>{u"Revision", u"3"}}) {
        auto kept = std::make_unique<MissingValuePropertyDescriptor>(name.c_str());
        kept->SetValueFromText(holder.Get(), text.data(), text.data() + text.size());
        holder->AddMissingPD(std::move(kept));
    }
    auto child = MakeObject<XmlTests::PageTestShape>();
    child->_borderWidth = 3.0f;
    holder->_items.push_back(ObjectRef<Object>(child.Get()));

    const std::string text = XmlTests::WriteDocument(holder.Get());

    const std::string start = "<PageTestShape BorderWidth=\"2\" Note=\"a&amp;b &quot;c&quot;\" Revision=\"3\">";
    const std::size_t at = text.find(start);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find("<PageTestShape BorderWidth=\"3\"/>", at), std::string::npos) << text;
}

// Lone surrogates at the ends of values, pairs, escapes, text beyond ASCII
// and a kept attribute of a name beyond ASCII: written straight as bytes
// where it can, the page has the bytes of the encoder taking every unit.
TEST(XmlObjectWriterTest, BytesWrittenStraightEqualTheEncodedUnits)
{
    static const char16_t* const kLabels[] = {
        u"plain",
        u"a\xD800",
        (u"\xDC00"
         u"b"),
        u"\xD834\xDD1E",
        u"<&>\"'",
        u"\u00FC\u00E9",
        u"\xD800",
        u"x\xD800&",
        u"",
        u"\u20AC 5",
    };
    auto holder = MakeObject<XmlTests::PageTestShape>();
    for (int i = 0; i < 2000; ++i) {
        auto shape = MakeObject<XmlTests::PageTestShape>();
        shape->_label = kLabels[i % std::size(kLabels)];
        shape->_borderWidth = static_cast<float>(i % 9) * 0.25f;
        if (i % 7 == 0)
            shape->AddMissingPD(std::make_unique<MissingValuePropertyDescriptor>(u"K\u00E4pt"));
        holder->_items.push_back(ObjectRef<Object>(shape.Get()));
    }

    const std::string straight = XmlTests::WriteDocument(holder.Get());

    const std::string encoded = XmlTests::WriteDocumentUnitByUnit(holder.Get());

    EXPECT_EQ(straight, encoded);
    // A lone high surrogate before the closing quote is its own sequence.
    EXPECT_NE(straight.find("Label=\"a\xED\xA0\x80\""), std::string::npos);
    EXPECT_NE(straight.find("BorderWidth=\"0.75\" Label=\"\xF0\x9D\x84\x9E\"/>"), std::string::npos);
}

} // namespace
} // namespace DrawingTests
