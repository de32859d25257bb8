// Values of plain static descriptors go from the writer straight into the
// output bytes; the page must read exactly as when their text is asked of
// the descriptor and encoded unit by unit.

#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/Geometry/VectorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptors.h"
#include "Mimics/DrawingLib/Properties/TypedValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/ICharWriteStream.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace Drawing;

namespace DrawingTests {
namespace {

// A coordinate written with its unit: not the traits' text.
class UnitCoordPD final : public StaticValuePropertyDescriptor<CoordPDTraits> {
public:
    using StaticValuePropertyDescriptor::StaticValuePropertyDescriptor;
    // The plain traits would give -3.5 where this descriptor gives -3.5px. A writer that formats
    // the field through the traits and skips this override would lose the unit.
    void GetValueAsText(Object* object, StringBuffer& text) const override
    {
        CoordPDTraits::Format(GetValue(object), text);
        text.Append(u"px");
    }
};

// One field and one descriptor for each kind of value under test. The fields are public so that
// the tests can set them directly, and each field starts at the value its descriptor has as
// default, where it has one.
class DirectValues : public Object {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> CoordPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> FreeCoordPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> FloatPD;
    static StaticValuePropertyDescriptor<DoublePDTraits> DoublePD;
    static StaticValuePropertyDescriptor<Int32PDTraits> Int32PD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> UInt32PD;
    static StaticValuePropertyDescriptor<BoolPDTraits> BoolPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ColorPD;
    static UnitCoordPD UnitPD;
    static StaticValuePropertyDescriptor<VectorPDTraits> PointPD;
    static TypedValueCollectionPropertyDescriptor<VectorPDTraits> PointsPD;
    static StaticValuePropertyDescriptor<FontPDTraits> FontPD;

    const TypeDescriptor* GetType() const override { return &StaticType; }

    float coord = 0.0f;
    float freeCoord = 0.0f;
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    int32_t int32Value = 0;
    uint32_t uint32Value = 0;
    bool boolValue = false;
    Color color = Color::Background;
    float unit = 0.0f;
    Vector point;
    std::vector<Vector> points;
    Font font;
};

StaticValuePropertyDescriptor<CoordPDTraits>
    DirectValues::CoordPD({.name = u"Coord"}, 0.0f, FieldAccessors<CoordPDTraits, &DirectValues::coord>());
// Without a default: written whatever its value.
StaticValuePropertyDescriptor<CoordPDTraits>
    DirectValues::FreeCoordPD({.name = u"FreeCoord"}, FieldAccessors<CoordPDTraits, &DirectValues::freeCoord>());
StaticValuePropertyDescriptor<FloatPDTraits>
    DirectValues::FloatPD({.name = u"Float"}, 0.0f, FieldAccessors<FloatPDTraits, &DirectValues::floatValue>());
StaticValuePropertyDescriptor<DoublePDTraits>
    DirectValues::DoublePD({.name = u"Double"}, 0.0, FieldAccessors<DoublePDTraits, &DirectValues::doubleValue>());
StaticValuePropertyDescriptor<Int32PDTraits>
    DirectValues::Int32PD({.name = u"Int32"}, 0, FieldAccessors<Int32PDTraits, &DirectValues::int32Value>());
StaticValuePropertyDescriptor<UInt32PDTraits>
    DirectValues::UInt32PD({.name = u"UInt32"}, 0u, FieldAccessors<UInt32PDTraits, &DirectValues::uint32Value>());
StaticValuePropertyDescriptor<BoolPDTraits>
    DirectValues::BoolPD({.name = u"Bool"}, false, FieldAccessors<BoolPDTraits, &DirectValues::boolValue>());
StaticValuePropertyDescriptor<ColorPDTraits>
    DirectValues::ColorPD({.name = u"Color"}, Color::Background, FieldAccessors<ColorPDTraits, &DirectValues::color>());
// Reads the field with the coordinate traits like its neighbours and differs only in the class of
// the descriptor, which is what tells the writer's two ways apart.
UnitCoordPD DirectValues::UnitPD({.name = u"Unit"}, 0.0f, FieldAccessors<CoordPDTraits, &DirectValues::unit>());
StaticValuePropertyDescriptor<VectorPDTraits>
    DirectValues::PointPD({.name = u"Point"}, Vector(), FieldAccessors<VectorPDTraits, &DirectValues::point>());
// A collection is described by two callbacks, one for the count and one for the item at an index.
// The second does not check its index, so it must be called with indices below the count.
TypedValueCollectionPropertyDescriptor<VectorPDTraits> DirectValues::PointsPD(
    {.name = u"Points"},
    [](Object* object) { return static_cast<uint32_t>(static_cast<DirectValues*>(object)->points.size()); }, nullptr,
    u"Point", u"Coord", nullptr,
    [](Object* object, uint32_t index) { return static_cast<DirectValues*>(object)->points[index]; });
StaticValuePropertyDescriptor<FontPDTraits> DirectValues::FontPD({.name = u"Font"}, Font(),
                                                                 FieldAccessors<FontPDTraits, &DirectValues::font>());
// The order of this list is the order of the attributes in the written element, which the expected
// strings in the tests below spell out.
PropertyDescriptor* const kDirectValuePDs[]
    = {&DirectValues::CoordPD, &DirectValues::FreeCoordPD, &DirectValues::FloatPD,  &DirectValues::DoublePD,
       &DirectValues::Int32PD, &DirectValues::UInt32PD,    &DirectValues::BoolPD,   &DirectValues::ColorPD,
       &DirectValues::UnitPD,  &DirectValues::PointPD,     &DirectValues::PointsPD, &DirectValues::FontPD};
// The type has no factory: its objects are made by the tests and only written, not created from a
// page by name.
const TypeDescriptor DirectValues::StaticType(u"WriterDirectValues", nullptr, &Object::StaticType, nullptr,
                                              kDirectValuePDs);

// A holder of any objects, itself with every value at its default.
class DirectValuesHolder : public Object {
public:
    static const TypeDescriptor StaticType;
    static ObjectCollectionPropertyDescriptor ItemsPD;

    const TypeDescriptor* GetType() const override { return &StaticType; }

    std::vector<ObjectRef<DirectValues>> items;
};

ObjectCollectionPropertyDescriptor DirectValuesHolder::ItemsPD(
    {.name = u"Items"}, nullptr, nullptr,
    [](Object* object) { return static_cast<uint32_t>(static_cast<DirectValuesHolder*>(object)->items.size()); },
    [](Object* object, uint32_t index) -> Object* {
        // Hands out a plain pointer, while the reference in the vector keeps the object alive. The
        // holder must therefore not lose the item while it is being written.
        return static_cast<DirectValuesHolder*>(object)->items[index].Get();
    },
    nullptr);
PropertyDescriptor* const kHolderPDs[] = {&DirectValuesHolder::ItemsPD};
const TypeDescriptor DirectValuesHolder::StaticType(u"WriterDirectValuesHolder", nullptr, &Object::StaticType, nullptr,
                                                    kHolderPDs);

// Builds the same objects for the same count. Each field walks through its table from another
// starting point, so neighbouring objects and fields meet in many combinations; with 12
// coordinates, object 0 has coord 0 and freeCoord 6.25, object 1 has -0 and -3.5.
ObjectRef<DirectValuesHolder> MakeHolder(int count)
{
    // Besides ordinary numbers the table holds negative zero, values large and small enough for an
    // exponent, one that is not a number and one that is infinite.
    static const float kCoords[] = {0.0f,
                                    -0.0f,
                                    10.0f,
                                    6.25f,
                                    -3.5f,
                                    0.1f,
                                    1e6f,
                                    123456.5f,
                                    1e-7f,
                                    9999.99f,
                                    std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity()};
    static const double kDoubles[] = {0.0, 1.0 / 3.0, 2.5e10, -7.0, 0.05, std::numeric_limits<double>::quiet_NaN()};
    // One name contains an ampersand, quotes and a letter outside ASCII, so both escaping and
    // multi-byte encoding take part.
    const Color colors[] = {Color::Background, Color::FromName(u"NoAlarmGreen"),
                            Color::FromName(u"Rot & \"Gr\u00FCn\""), Color::FromName(u"Color_FF336699")};
    auto holder = MakeObject<DirectValuesHolder>();
    for (int i = 0; i < count; ++i) {
        auto values = MakeObject<DirectValues>();
        values->coord = kCoords[i % std::size(kCoords)];
        values->freeCoord = kCoords[(i + 3) % std::size(kCoords)];
        values->floatValue = kCoords[(i + 5) % std::size(kCoords)];
        values->doubleValue = kDoubles[i % std::size(kDoubles)];
        // The first factor cycles through -1, 0 and 1: object 2 gets 15838, object 3 gets -23757
        // and object 4 gets 0. With 3000 objects the product stays below 24 million, well inside
        // the range.
        values->int32Value = (i % 3 - 1) * (i * 7919);
        // Every fourth object keeps the default 0, the others lie just under the largest value:
        // object 1 gets 4294967294, which needs all ten digits.
        values->uint32Value = static_cast<uint32_t>(i % 4 == 0 ? 0 : 4294967295u - static_cast<uint32_t>(i));
        values->boolValue = i % 2 == 1;
        values->color = colors[i % std::size(colors)];
        values->unit = kCoords[(i + 7) % std::size(kCoords)];
        // Points of numbers the general formatter writes as well.
        values->point = {kCoords[(i + 2) % std::size(kCoords)], kCoords[(i + 5) % std::size(kCoords)]};
        // More fonts than the writer keeps texts of, one with a name to escape.
        static const Font kFonts[] = {Font(),
                                      Font(StringBuffer(u"Arial"), 14.0f, true),
                                      Font(StringBuffer(u"A&B"), 9.5f, false, true),
                                      Font(StringBuffer(u"Segoe UI"), 18.0f, true),
                                      Font(StringBuffer(u"\u00DCber"), 10.0f),
                                      Font(StringBuffer(u"Tahoma"), 123456.7f, true, true, true),
                                      Font(StringBuffer(u"Courier New"), 8.0f)};
        // The step of 5 over 7 fonts visits them in the order 0, 5, 3, 1, 6, 4, 2 before it
        // repeats, so two neighbours do not share a font.
        values->font = kFonts[i * 5 % std::size(kFonts)];
        // Objects have 0 to 3 points in turn, and an empty collection is among them. Object 3 gets
        // three: 6.25 with 9999.99, -3.5 with not-a-number, and 0.1 with infinity.
        for (int k = 0; k < i % 4; ++k)
            values->points.push_back(
                {kCoords[(i + k) % std::size(kCoords)], kCoords[(i * 3 + k) % std::size(kCoords)]});
        holder->items.push_back(values);
    }
    return holder;
}

TEST(DirectValueWriterTest, BytesWrittenStraightEqualTheDescriptorsTexts)
{
    // 3000 objects run through the value tables many times over, so texts the writer has kept are
    // used again and replaced as well as made for the first time.
    const ObjectRef<DirectValuesHolder> holder = MakeHolder(3000);
    const std::string straight = XmlTests::WriteDocument(holder.Get());
    // The slow path is the reference. The whole documents are compared, so escaping, attribute
    // order and left-out defaults must agree too.
    EXPECT_EQ(straight, XmlTests::WriteDocumentUnitByUnit(holder.Get()));
}

TEST(DirectValueWriterTest, EveryKindIsWrittenInItsTextForm)
{
    auto holder = MakeObject<DirectValuesHolder>();
    auto values = MakeObject<DirectValues>();
    values->coord = 6.25f;
    values->freeCoord = 0.0f;
    values->floatValue = std::numeric_limits<float>::quiet_NaN();
    values->doubleValue = 2.5e10;
    values->int32Value = -42;
    values->uint32Value = 4294967295u;
    values->boolValue = true;
    values->color = Color::FromName(u"A&B");
    values->unit = -3.5f;
    holder->items.push_back(values);
    auto defaults = MakeObject<DirectValues>();
    // An object left entirely at its defaults. Only FreeCoord has no default to compare with, so
    // it is the one attribute this element must show.
    holder->items.push_back(defaults);

    const std::string text = XmlTests::WriteDocument(holder.Get());

    // Not-a-number has the text ----, the large double uses an exponent, and the ampersand in the
    // colour's name is escaped. Point, Points and Font are at their defaults and leave no trace,
    // so the element closes itself.
    EXPECT_NE(text.find("\t\t<WriterDirectValues Coord=\"6.25\" FreeCoord=\"0\" Float=\"----\" Double=\"2.5e+10\" "
                        "Int32=\"-42\" UInt32=\"4294967295\" Bool=\"True\" Color=\"A&amp;B\" Unit=\"-3.5px\"/>\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t\t<WriterDirectValues FreeCoord=\"0\"/>\r\n"), std::string::npos) << text;
    EXPECT_EQ(text, XmlTests::WriteDocumentUnitByUnit(holder.Get()));
}

// More colours than the writer keeps names of, in an order where they keep
// taking each other's places: every one is written with its own name.
TEST(DirectValueWriterTest, ManyColoursKeepTheirNames)
{
    std::vector<Color> colors;
    for (int i = 0; i < 300; ++i)
        colors.push_back(Color::FromName(StringBuffer::MakeFormatted(u"WriterShade%d", i).View()));
    auto holder = MakeObject<DirectValuesHolder>();
    for (int i = 0; i < 3000; ++i) {
        auto values = MakeObject<DirectValues>();
        // 37 and 300 have no common factor, so 300 objects in a row use each colour once, in the
        // order 0, 37, 74 and so on, and ten such rounds follow each other. A colour thus returns
        // only after the 299 others.
        values->color = colors[static_cast<std::size_t>(i * 37 % 300)];
        holder->items.push_back(values);
    }

    const std::string straight = XmlTests::WriteDocument(holder.Get());

    EXPECT_EQ(straight, XmlTests::WriteDocumentUnitByUnit(holder.Get()));
    std::size_t position = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string expected
            = "<WriterDirectValues FreeCoord=\"0\" Color=\"WriterShade" + std::to_string(i * 37 % 300) + "\"/>";
        // The search resumes at the last match, so the order of the elements is checked along with
        // the names. Neighbours have different numbers and cannot match the same element twice,
        // and the closing quote keeps WriterShade3 from matching WriterShade30.
        position = straight.find(expected, position);
        ASSERT_NE(position, std::string::npos) << i;
    }
}

// A writer that changes the text of one descriptor says so, and its text
// is the one written.
class MillimetreWriter final : public XmlObjectWriter {
public:
    using XmlObjectWriter::XmlObjectWriter;

protected:
    void GetValueText(Object* object, ValuePropertyDescriptor* pd, StringBuffer& text) override
    {
        // The base class provides the ordinary text first and the unit is added behind it; for the
        // other descriptors the text passes through unchanged.
        XmlObjectWriter::GetValueText(object, pd, text);
        if (pd == &DirectValues::CoordPD)
            text.Append(u"mm");
    }
    // Answering false for this descriptor makes the writer ask GetValueText for it. The two
    // overrides belong together: a descriptor whose text is changed above must be excluded here,
    // or its plain text could be written.
    bool KeepsValueText(ValuePropertyDescriptor* pd) override { return pd != &DirectValues::CoordPD; }
};

TEST(DirectValueWriterTest, WriterThatChangesATextWritesItsOwn)
{
    // Of the four objects, object 2 has the coordinate 10 with a free coordinate of 0.1, and
    // object 3 has 6.25 with 1e+06. These are the two pairs looked for at the end.
    const ObjectRef<DirectValuesHolder> holder = MakeHolder(4);
    // A plain writer on the same thread first: what it found per type is
    // not for a writer of another class.
    EXPECT_NE(XmlTests::WriteDocument(holder.Get()).find("<WriterDirectValues Coord=\"10\" "), std::string::npos);
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    MillimetreWriter writer(encoder.Get());
    writer.WriteXmlDeclaration();
    writer.WriteObject(holder.Get());
    // The writer hands its output to the encoder and the encoder fills the buffer, so the writer
    // is flushed before the bytes are taken.
    writer.Flush();
    const std::string text = XmlTests::AsString(buffer->GetBytes());
    // The free coordinate uses the same traits and must stay without the unit: only the one
    // descriptor was changed, not the kind of value.
    EXPECT_NE(text.find("<WriterDirectValues Coord=\"10mm\" FreeCoord=\"0.1\" "), std::string::npos) << text;
    EXPECT_NE(text.find("<WriterDirectValues Coord=\"6.25mm\" FreeCoord=\"1e+06\" "), std::string::npos) << text;
}

} // namespace
} // namespace DrawingTests
