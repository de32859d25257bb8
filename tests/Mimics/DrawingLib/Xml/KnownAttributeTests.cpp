/*
 * Checks that a reader which remembers what an attribute name means on a class reads a page just
 * as one that looks every name up. Helpers wrap a few child elements into a whole page, read it
 * with the reader class asked for, and return the tree, the warnings and the line of a failure.
 * The central helper reads the same children both ways and compares the written trees and the
 * warnings; tests then look at single objects for the expected values. Special shapes supply types
 * whose properties differ between instances or whose descriptor is replaced, and a nesting reader
 * starts a second page in the middle of the first. Remembered answers outlive a reader, so a test
 * may also meet what an earlier read has learnt.
 */
#include "PageReadSupport.h"
#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/Elements/Ellipse.h"
#include "Mimics/DrawingLib/Elements/FillBar.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Drawing;
using namespace XmlTests;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
const char16_t kPagePath[] = u"D:\\pages\\p.vemx";

// Looks every attribute up again: what the kept answers must agree with.
class LookingUpReader final : public XmlProjectReader {
public:
    using XmlProjectReader::XmlProjectReader;

protected:
    // This one answer is the only difference from the ordinary project reader, so a difference
    // between the two results points to the kept answers.
    bool KeepsPropertyAnswers() const override { return false; }
};

// A rectangle whose "Level" property only every other instance has: the
// answer for its class and name differs from object to object.
class AlternatingShape : public Rectangle {
public:
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }

    // The descriptor is a member, so each instance has its own. The counter is raised before the
    // test for odd numbers: the first shape made has the property, the second has not, the third
    // has it again.
    AlternatingShape()
        : _levelPD({.name = u"Level"}, 0.0f, FieldAccessors<CoordPDTraits, &AlternatingShape::_level>())
        , _hasLevel(++_instances % 2 == 1)
    {}

    // Asked for one object at a time. The pointer returned leads into the shape itself and is
    // valid only as long as that shape lives.
    static std::vector<PropertyDescriptor*> GetDynamicPDs(Object* object)
    {
        auto* shape = static_cast<AlternatingShape*>(object);
        if (!shape->_hasLevel)
            return {};
        return {&shape->_levelPD};
    }

    float _level = 0.0f;

private:
    StaticValuePropertyDescriptor<CoordPDTraits> _levelPD;
    bool _hasLevel;
    // Counts on across pages and readers. A page read both ways needs an even number of these
    // shapes, or the second read would begin with the other half and the trees would differ.
    static inline int _instances = 0;
};

// The type lists no static properties of its own. Level comes in through the callback given last,
// while Width and the others are inherited from the rectangle.
const TypeDescriptor AlternatingShape::StaticType(u"KnownAttributeAlternatingShape", nullptr, &Rectangle::StaticType,
                                                  &CreateObject<AlternatingShape>, nullptr, 0,
                                                  &AlternatingShape::GetDynamicPDs);

// Stands for the types made and dropped at run time: its instances answer
// with whatever type the test holds in its place.
class StandInShape : public Rectangle {
public:
    static std::optional<TypeDescriptor> type;
    static StaticValuePropertyDescriptor<CoordPDTraits> FirstLevelPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> SecondLevelPD;

    // The optional is dereferenced unchecked, so a type must be in place whenever an instance is
    // asked for it.
    const TypeDescriptor* GetType() const override { return &*type; }

    float first = 0.0f;
    float second = 0.0f;
};

std::optional<TypeDescriptor> StandInShape::type;
StaticValuePropertyDescriptor<CoordPDTraits>
    StandInShape::FirstLevelPD({.name = u"Level"}, 0.0f, FieldAccessors<CoordPDTraits, &StandInShape::first>());
StaticValuePropertyDescriptor<CoordPDTraits>
    StandInShape::SecondLevelPD({.name = u"Level"}, 0.0f, FieldAccessors<CoordPDTraits, &StandInShape::second>());
// Both lists offer a property called Level, but the first writes to one field and the second to
// the other. The field that received the value tells which descriptor the reader used.
PropertyDescriptor* const kFirstLevelPDs[] = {&StandInShape::FirstLevelPD};
PropertyDescriptor* const kSecondLevelPDs[] = {&StandInShape::SecondLevelPD};

// Drops the stand-in's type however the test ends.
struct StandInTypeGuard {
    ~StandInTypeGuard() { StandInShape::type.reset(); }
};

std::string PageText(const std::string& children)
{
    return kDeclaration + "<ProjectRootElement>\r\n\t<Children>\r\n" + children
        + "\t</Children>\r\n</ProjectRootElement>\r\n";
}

// Reads another page while it applies the first corner radius of its own,
// as a frame reads its inner page while the outer page's reader runs.
class NestingReader final : public XmlProjectReader {
public:
    using XmlProjectReader::XmlProjectReader;

    // Static because the reader is created inside the page helper, out of the test's reach. The
    // test puts the inner page's children here beforehand and collects the result from the field
    // below.
    static inline std::string innerChildren;
    static inline PageRead innerRead;

protected:
    bool SetValueFromText(Object* object, ValuePropertyDescriptor* pd, TextRange text) override
    {
        // The children are taken out and the field is emptied before the inner read begins. The
        // inner page is read by this same class, so without that a corner radius in it would start
        // yet another read; for the same reason only the first one outside does so.
        if (!innerChildren.empty() && std::u16string_view(pd->GetName()) == u"CornerRoundRadius")
            innerRead = ReadPage<NestingReader>(PageText(std::exchange(innerChildren, {})), kPagePath);
        // The outer value is applied after the inner page is finished, so the outer reader goes on
        // with whatever the inner one left in the shared answers.
        return XmlProjectReader::SetValueFromText(object, pd, text);
    }
};

// Both branches get the same text and path; only the class of the reader differs.
PageRead Read(const std::string& children, bool keepsAnswers)
{
    const std::string text = PageText(children);
    return keepsAnswers ? ReadPage<XmlProjectReader>(text, kPagePath) : ReadPage<LookingUpReader>(text, kPagePath);
}

// Reads with the plain object reader, which knows no older attribute names.
PageRead ReadPlainly(const std::string& children)
{
    const std::string text = PageText(children);
    PageRead result{MakeObject<ProjectRootElement>(), {}, {}};
    XmlObjectReader reader(Bytes(text), StringBuffer(kPagePath));
    // A failure is caught and turned into a line number, and the check behind it expects none,
    // because callers go straight on to the tree.
    result.failingLine = FailingLine([&] {
        reader.ReadXmlDeclaration(nullptr);
        reader.ReadObject(result.root.Get());
    });
    EXPECT_EQ(result.failingLine, std::nullopt);
    result.warnings = reader.GetWarnings();
    return result;
}

template <class T>
T* ChildAt(ProjectRootElement* root, std::size_t index)
{
    // Gives null for an index past the end as well as for a child of another class, so one
    // assertion in the caller covers both.
    const auto& children = root->GetChildren();
    return index < children.size() ? dynamic_cast<T*>(children[index].Get()) : nullptr;
}

// Reads with and without kept answers: the same tree, the same warnings.
PageRead ReadBothWays(const std::string& children)
{
    // The reader with kept answers goes first and its result is the one returned, so the checks in
    // the callers apply to that way of reading. A difference is reported here but does not stop
    // the caller.
    PageRead kept = Read(children, true);
    const PageRead lookedUp = Read(children, false);
    EXPECT_EQ(WriteDocument(kept.root.Get()), WriteDocument(lookedUp.root.Get()));
    ExpectSameWarnings(kept.warnings, lookedUp.warnings);
    return kept;
}

TEST(KnownAttributeTest, SameNameOnOtherClassesIsAnsweredPerClass)
{
    const TestSupport::FakeDrawingApplication application;
    // "LineWidth" is the border width on a fill bar, unknown on a rectangle;
    // "AngleStart" the arc's beginning on an ellipse, unknown on a rectangle.
    const PageRead read = ReadBothWays("\t\t<Rectangle LineWidth=\"3\" AngleStart=\"10\"/>\r\n"
                                       "\t\t<FillBar LineWidth=\"4\"/>\r\n"
                                       "\t\t<Ellipse AngleStart=\"20\"/>\r\n"
                                       "\t\t<Rectangle LineWidth=\"5\" AngleStart=\"30\"/>\r\n"
                                       "\t\t<FillBar LineWidth=\"6\"/>\r\n"
                                       "\t\t<Ellipse AngleStart=\"40\"/>\r\n");
    ProjectRootElement* root = read.root.Get();
    ASSERT_NE(ChildAt<Rectangle>(root, 0), nullptr);
    // An attribute the class does not know is kept as text on the object. The rectangle must keep
    // LineWidth although the fill bar next to it turns the same name into its border width, and
    // the later rectangle must not pick up the fill bar's answer.
    EXPECT_EQ(KeptText(ChildAt<Rectangle>(root, 0), u"LineWidth"), u"3");
    EXPECT_EQ(KeptText(ChildAt<Rectangle>(root, 0), u"AngleStart"), u"10");
    ASSERT_NE(ChildAt<FillBar>(root, 1), nullptr);
    EXPECT_EQ(ChildAt<FillBar>(root, 1)->GetBorderWidth(), 4.0f);
    ASSERT_NE(ChildAt<Ellipse>(root, 2), nullptr);
    EXPECT_EQ(ChildAt<Ellipse>(root, 2)->GetArcBegin(), 20.0f);
    ASSERT_NE(ChildAt<Rectangle>(root, 3), nullptr);
    EXPECT_EQ(KeptText(ChildAt<Rectangle>(root, 3), u"LineWidth"), u"5");
    EXPECT_EQ(KeptText(ChildAt<Rectangle>(root, 3), u"AngleStart"), u"30");
    ASSERT_NE(ChildAt<FillBar>(root, 4), nullptr);
    EXPECT_EQ(ChildAt<FillBar>(root, 4)->GetBorderWidth(), 6.0f);
    ASSERT_NE(ChildAt<Ellipse>(root, 5), nullptr);
    EXPECT_EQ(ChildAt<Ellipse>(root, 5)->GetArcBegin(), 40.0f);
}

// Rectangles mostly repeat the attributes of the one before, in order: the
// reader tries those names first. Whatever the order, the tree and the
// warnings are those of a reader that looks every name up.
TEST(KnownAttributeTest, AttributesInAnyOrderReadAsLookedUp)
{
    const TestSupport::FakeDrawingApplication application;
    // Sets the order the reader will expect next: six attributes, X first and FillColor last. The
    // cases below depart from this order in one way each.
    const std::string teach = "\t\t<Rectangle X=\"1\" Y=\"2\" Width=\"3\" Height=\"4\" BorderWidth=\"2\" "
                              "FillColor=\"AlarmRed\"/>\r\n";
    struct Case {
        const char* what;
        std::string rectangles;
    };
    // The cases cover skipped, repeated, reversed, added and unknown names, names that only begin
    // like an expected one, and unusual spacing, entities and values that cannot be set.
    const Case cases[] = {
        {"the same order again",
         "\t\t<Rectangle X=\"5\" Y=\"6\" Width=\"7\" Height=\"8\" BorderWidth=\"3\" "
         "FillColor=\"NoAlarmGreen\"/>\r\n"},
        {"one left out", "\t\t<Rectangle X=\"5\" Width=\"7\" Height=\"8\" FillColor=\"NoAlarmGreen\"/>\r\n"},
        {"two in a row left out", "\t\t<Rectangle X=\"5\" Height=\"8\" FillColor=\"NoAlarmGreen\"/>\r\n"},
        {"only the last", "\t\t<Rectangle FillColor=\"NoAlarmGreen\"/>\r\n"},
        {"none", "\t\t<Rectangle/>\r\n\t\t<Rectangle />\r\n"},
        {"reversed",
         "\t\t<Rectangle FillColor=\"NoAlarmGreen\" BorderWidth=\"3\" Height=\"8\" Width=\"7\" Y=\"6\" "
         "X=\"5\"/>\r\n"},
        {"a new one in the middle, then the old order",
         "\t\t<Rectangle X=\"5\" CornerRoundRadius=\"2.5\" Y=\"6\" Width=\"7\"/>\r\n"
         "\t\t<Rectangle X=\"9\" Y=\"10\" Width=\"11\" CornerRoundRadius=\"1\"/>\r\n"},
        {"one twice", "\t\t<Rectangle X=\"5\" X=\"6\" Y=\"7\"/>\r\n"},
        {"names that begin like the expected ones", "\t\t<Rectangle XY=\"5\" Y=\"6\" Widths=\"7\" Height=\"8\"/>\r\n"},
        {"an unknown one on the way", "\t\t<Rectangle X=\"5\" Note=\"n\" Y=\"6\" Width=\"7\"/>\r\n"},
        {"an unknown one twice, and one the object keeps already",
         "\t\t<Rectangle Note=\"n\" X=\"5\" Note=\"m\"/>\r\n"
         "\t\t<Rectangle Revision=\"1\" Note=\"o\" Revision=\"2\"/>\r\n"},
        {"blanks around the equals sign", "\t\t<Rectangle X =\"5\" Y= \"6\" Width=\"7\" Height=\"8\"/>\r\n"},
        {"an entity and line ends in the values", "\t\t<Rectangle X=\"5&amp;\" Y=\"6\r\n\" Width=\"7\"/>\r\n"},
        {"attributes on lines of their own, unsettable values",
         "\t\t<Rectangle X=\"wide\"\r\n\t\t\tY=\"6\"\r\n\t\t\tWidth=\"w\"\r\n\t\t\tHeight=\"8\"/>\r\n"},
        {"other classes in between, the same names on them",
         "\t\t<FillBar Width=\"3\" LineWidth=\"4\" X=\"1\"/>\r\n"
         "\t\t<Ellipse X=\"1\" Y=\"2\" AngleStart=\"20\" Width=\"3\"/>\r\n"
         "\t\t<Rectangle X=\"5\" Y=\"6\" Width=\"7\" Height=\"8\"/>\r\n"},
    };
    // The first element is read again after the case as well, so a disturbed order must not spoil
    // the return to the usual one. The comparison itself happens in the helper.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each twice, so that the second reads in the order the first set.
        ReadBothWays(teach + c.rectangles + c.rectangles + teach);
    }
}

// Once the reader knows that the class takes no such name, each object
// still keeps its own text, the last one when the name comes twice.
TEST(KnownAttributeTest, UnknownAttributeIsKeptByEveryObject)
{
    // Note comes first, last and twice. In the fourth element x is replaced by d, since the later
    // text wins.
    const PageRead read = ReadBothWays("\t\t<Rectangle Note=\"a\" Width=\"1\"/>\r\n"
                                       "\t\t<Rectangle Note=\"b\" Width=\"2\"/>\r\n"
                                       "\t\t<Rectangle Width=\"3\" Note=\"c\"/>\r\n"
                                       "\t\t<Rectangle Note=\"x\" Width=\"4\" Note=\"d\"/>\r\n");
    const char16_t* const notes[] = {u"a", u"b", u"c", u"d"};
    for (std::size_t i = 0; i < 4; ++i) {
        Rectangle* rectangle = ChildAt<Rectangle>(read.root.Get(), i);
        ASSERT_NE(rectangle, nullptr);
        EXPECT_EQ(KeptText(rectangle, u"Note"), notes[i]);
        // The widths 1 to 4 show that the known attribute beside the unknown one still reached its
        // own object.
        EXPECT_EQ(rectangle->GetWidth(), static_cast<float>(i + 1));
    }
}

TEST(KnownAttributeTest, UnsettableValueWarnsOnEveryObject)
{
    const PageRead read = ReadBothWays("\t\t<Rectangle BorderWidth=\"thick\"/>\r\n"
                                       "\t\t<Rectangle BorderWidth=\"2\"/>\r\n"
                                       "\t\t<Rectangle  BorderWidth=\"wide\"/>\r\n");
    ASSERT_EQ(read.warnings.size(), 2u);
    EXPECT_EQ(read.warnings[0].line, 4u);
    EXPECT_EQ(read.warnings[1].line, 6u);
    EXPECT_NE(read.warnings[1].message.View().find(u"'wide'"), std::u16string_view::npos);
    ASSERT_NE(ChildAt<Rectangle>(read.root.Get(), 1), nullptr);
    // A valid value between two refused ones is applied: a refusal counts for its object and not
    // for the name.
    EXPECT_EQ(ChildAt<Rectangle>(read.root.Get(), 1)->GetBorderWidth(), 2.0f);
}

TEST(KnownAttributeTest, DynamicPropertiesAreAskedPerObject)
{
    const PageRead read = ReadBothWays("\t\t<KnownAttributeAlternatingShape Level=\"1\" Width=\"5\"/>\r\n"
                                       "\t\t<KnownAttributeAlternatingShape Level=\"2\" Width=\"6\"/>\r\n"
                                       "\t\t<KnownAttributeAlternatingShape Level=\"3\" Width=\"7\"/>\r\n"
                                       "\t\t<KnownAttributeAlternatingShape Level=\"4\" Width=\"8\"/>\r\n");
    int withLevel = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        auto* shape = ChildAt<AlternatingShape>(read.root.Get(), i);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetWidth(), static_cast<float>(i + 5));
        const float level = static_cast<float>(i + 1);
        // Which two shapes have the property depends on how many were made before, so the test
        // accepts either half and only counts them. The levels 1 to 4 differ from the default 0,
        // so a value that was set cannot be mistaken for one that was not.
        if (shape->_level == level) {
            ++withLevel;
            EXPECT_EQ(KeptText(shape, u"Level"), u"<none>");
        } else {
            EXPECT_EQ(shape->_level, 0.0f);
            // A shape without the property keeps the attribute's text instead: the shape at index
            // 2 must hold 3. Exactly one of the two places has the value.
            EXPECT_EQ(KeptText(shape, u"Level"), std::u16string(1, static_cast<char16_t>(u'1' + i)));
        }
    }
    EXPECT_EQ(withLevel, 2);
}

TEST(KnownAttributeTest, LegacyFillStyleMapsOnTheTypesThatTakeIt)
{
    const TestSupport::FakeDrawingApplication application;
    const PageRead read = ReadBothWays("\t\t<Rectangle FillStyle=\"Solid\"/>\r\n"
                                       "\t\t<FillBar FillStyle=\"Solid\"/>\r\n"
                                       "\t\t<Rectangle FillStyle=\"Solid\"/>\r\n"
                                       "\t\t<FillBar FillStyle=\"Solid\"/>\r\n");
    ASSERT_NE(ChildAt<Rectangle>(read.root.Get(), 2), nullptr);
    // Looks at the rectangle that follows a fill bar. Its old attribute was taken over by a
    // property, so no text remains; how the fill bars answer is compared in the helper.
    EXPECT_EQ(KeptText(ChildAt<Rectangle>(read.root.Get(), 2), u"FillStyle"), u"<none>");
}

// Colour texts are kept per reader; each must still give what the colour
// table gives, whatever was read before it.
TEST(KnownAttributeTest, ColourTextsGiveTheColourTablesAnswer)
{
    // Texts come back at different distances, among them the empty one, a lone number sign, names
    // not met elsewhere, and alarmred, which differs from the first entry only in case.
    const char16_t* const texts[] = {u"AlarmRed",
                                     u"#FF336699",
                                     u"FillBarLow",
                                     u"Theme Background",
                                     u"NoAlarmGreen",
                                     u"#FF336699",
                                     u"AlarmRed",
                                     u"KnownAttributeRunTimeColour",
                                     u"#",
                                     u"",
                                     u"FillBarNormal",
                                     u"KnownAttributeRunTimeColour",
                                     u"",
                                     u"alarmred"};
    std::string children;
    for (const char16_t* text : texts) {
        children += "\t\t<Rectangle FillColor=\"";
        // Each unit is narrowed to one byte and put into the page as it is. That works while the
        // texts are ASCII and hold no character that XML would need escaped.
        for (const char16_t* unit = text; *unit != 0; ++unit)
            children += static_cast<char>(*unit);
        children += "\"/>\r\n";
    }
    const PageRead read = ReadBothWays(children);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(i);
        Rectangle* rectangle = ChildAt<Rectangle>(read.root.Get(), i);
        ASSERT_NE(rectangle, nullptr);
        // The colour is asked for anew from the same text, so no expected colours have to be
        // written down, and the page reader and the table must agree on odd texts too.
        EXPECT_EQ(rectangle->GetFillColor(), Color::FromPageFileText(texts[i]));
    }
}

// More colour texts than the reader keeps at first, each read twice, the
// second time after all the others.
TEST(KnownAttributeTest, ManyColourTextsGiveTheColourTablesAnswer)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 80; ++i) {
        char text[16];
        // The factor raises the three bytes by 1, 2 and 3 at each step: 1 gives Color_80010203 and
        // 2 gives #FF020406. Up to 79 no byte overflows into the next, so the texts are all
        // different, and the longer form needs 15 of the 16 characters.
        std::snprintf(text, sizeof text, i % 2 == 0 ? "#FF%06X" : "Color_80%06X", i * 0x010203);
        texts.emplace_back(text);
    }
    std::string children;
    // The second round starts only when all 80 texts have been read, so each comes back after 79
    // others.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& text : texts)
            children += "\t\t<Rectangle FillColor=\"" + text + "\"/>\r\n";
    }
    const PageRead read = ReadBothWays(children);
    for (std::size_t i = 0; i < 2 * texts.size(); ++i) {
        SCOPED_TRACE(i);
        Rectangle* rectangle = ChildAt<Rectangle>(read.root.Get(), i);
        ASSERT_NE(rectangle, nullptr);
        // The remainder maps the second round onto the same texts: rectangle 80 has the text of
        // rectangle 0.
        const std::string& text = texts[i % texts.size()];
        EXPECT_EQ(rectangle->GetFillColor(), Color::FromPageFileText(std::u16string(text.begin(), text.end())));
    }
}

// A page mixing many classes, each with its usual attributes, some unknown
// ones and colours in every form: every class keeps its own answers for
// every name, however many, and reads as a reader that looks each up.
TEST(KnownAttributeTest, ManyClassesWithManyAttributesReadAsLookedUp)
{
    const TestSupport::FakeDrawingApplication application;
    // The classes share names such as Width, X and FillColor but attach them to their own
    // properties, and their attribute orders differ. An answer kept under the name alone would
    // show at once.
    const std::string elements[] = {
        "<Rectangle Width=\"8\" Height=\"6.25\" X=\"1\" Y=\"2\" BorderWidth=\"2\" BorderStyle=\"Dashed\" "
        "BorderColor=\"Blue\" FillColor=\"#80FF0000\" FillPattern=\"SmallWaves\" CornerRoundRadius=\"2.5\" "
        "Revision=\"3\"/>",
        "<Ellipse BorderWidth=\"2\" LinePosition=\"Centered\" BorderColor=\"Theme Foreground\" "
        "FillColor=\"Color_FF00A0E0\" CenterX=\"10\" CenterY=\"3\" RadiusX=\"6\" RadiusY=\"3.5\" ArcBegin=\"90\" "
        "ArcEnd=\"270\" ArcCloseStyle=\"Chord\"/>",
        "<Line Width=\"3\" Color=\"FillBarNormal\" LineStyle=\"Raised\" X0=\"20\" Y0=\"0\" X1=\"31\" Y1=\"4\" "
        "P1CapStyle=\"FilledArrow\" P1CapSize=\"6\" Note=\"pump 3\"/>",
        "<Polyline Width=\"2\" LineColor=\"Black\" LineStyle=\"Dashed\" ClosedOutline=\"True\" "
        "FillColor=\"Valve open\"><Points><Point Coord=\"30;0\"/><Point Coord=\"34;3\"/></Points></Polyline>",
        "<Bezier Width=\"1.5\" LineColor=\"Gray\" FillPattern=\"LargeCheckerboard\"/>",
        "<TextBox Width=\"120\" Height=\"18\" X=\"50\" HorzAlignment=\"Right\" TextColor=\"#FF336699\" "
        "Font=\"Arial;14.0;B;N;N\" Text=\"Pump 5 pressure\" Revision=\"5\"/>",
        "<Button Width=\"80\" Height=\"24\" X=\"60\" Text=\"Start 6\" BorderColor=\"Color_FF336699\" "
        "FillColor=\"Theme Background\" TextColor=\"FillBarHigh\" LightingStyle=\"Vertical\" "
        "CornerRoundRadius=\"3\"/>",
        "<FillBar Width=\"200\" Height=\"20\" X=\"70\" FillDirection=\"BottomToTop\" RangeEnd=\"120\" "
        "LimitType=\"VeryLowAndLow\" Value=\"7\" NormalColor=\"Blue\" LimitHighColor=\"Pump\" Note=\"n\"/>",
        "<Panel Width=\"300\" Height=\"200\" X=\"80\" BorderWidth=\"2\" BorderColor=\"NoAlarmGreen\" "
        "FillColor=\"#FF00A0E0\" Rotation=\"15\" TrailPeriod=\"2\"/>",
        "<CheckBox Width=\"16\" Height=\"16\" X=\"90\" BorderColor=\"Valve open\" FillColor=\"Black\" "
        "TextColor=\"Gray\" Checked=\"True\"/>",
        "<Slider Width=\"160\" Height=\"24\" X=\"100\" Value=\"10\" ThumbSize=\"24\" ThumbColor=\"#FF00A0E0\" "
        "ActiveTrackColor=\"Background\" Revision=\"1\"/>",
        "<Bitmap Width=\"48\" Height=\"48\" X=\"110\" FilePath=\"images/pump3.png\"/>",
    };
    // Every class twice in a row, then all of them in turn, then reversed.
    std::string children;
    // Repeating an element directly lets the expected order hold. The rounds after it change the
    // class at every element, and reversing them gives each class another predecessor.
    for (const std::string& element : elements)
        children += "\t\t" + element + "\r\n\t\t" + element + "\r\n";
    for (const std::string& element : elements)
        children += "\t\t" + element + "\r\n";
    for (auto element = std::rbegin(elements); element != std::rend(elements); ++element)
        children += "\t\t" + *element + "\r\n";
    const PageRead read = ReadBothWays(children);
    // Each element is written twice, then once forwards and once backwards, so the 12 elements
    // make 48 children.
    EXPECT_EQ(read.root->GetChildren().size(), 4 * std::size(elements));
    // Unknown attributes such as Note are kept silently, so a warning here would mean that a known
    // value was refused.
    EXPECT_TRUE(read.warnings.empty());
}

// What a reader learnt is kept for the next reader of its class; a reader
// of another class answers the same name on the same class its own way.
TEST(KnownAttributeTest, EachReaderClassKeepsItsOwnAnswers)
{
    const TestSupport::FakeDrawingApplication application;
    const std::string rectangles = "\t\t<Rectangle FillStyle=\"SmallWaves\" Width=\"5\"/>\r\n"
                                   "\t\t<Rectangle FillStyle=\"SmallWaves\" Width=\"6\"/>\r\n";
    // Each reader class after the other, each with what it kept before.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // FillStyle is an older name. The project reader passes it on to the fill pattern, while
        // the plain reader does not know it and keeps the text.
        const PageRead mapped = Read(rectangles, true);
        const PageRead plain = ReadPlainly(rectangles);
        for (std::size_t i = 0; i < 2; ++i) {
            Rectangle* mappedRectangle = ChildAt<Rectangle>(mapped.root.Get(), i);
            Rectangle* plainRectangle = ChildAt<Rectangle>(plain.root.Get(), i);
            ASSERT_NE(mappedRectangle, nullptr);
            ASSERT_NE(plainRectangle, nullptr);
            EXPECT_EQ(mappedRectangle->GetFillPattern(), FillPattern::SmallWaves);
            EXPECT_EQ(KeptText(mappedRectangle, u"FillStyle"), u"<none>");
            // The plain reader applied no pattern, so the rectangle still has Solid. A mapping
            // borrowed from the other reader class would show as SmallWaves here and leave no kept
            // text below.
            EXPECT_EQ(plainRectangle->GetFillPattern(), FillPattern::Solid);
            EXPECT_EQ(KeptText(plainRectangle, u"FillStyle"), u"SmallWaves");
            EXPECT_EQ(plainRectangle->GetWidth(), static_cast<float>(i + 5));
        }
    }
}

// Readers remember answers per class for the next page; a type built where
// one went is another type all the same.
TEST(KnownAttributeTest, ATypeBuiltWhereOneWentIsReadByItsOwnDescriptors)
{
    // Declared first and therefore destroyed last, after the other locals of the test are gone,
    // also when an assertion leaves the test early.
    const StandInTypeGuard guard;
    const std::string shapes = "\t\t<KnownAttributeStandInShape Level=\"5\" Width=\"7\"/>\r\n";
    // Takes the list by reference so that it keeps its array type and length. The page is local to
    // the call, so its shape is gone before the next call drops the type.
    const auto readWith = [&shapes](auto& pds, float first, float second) {
        StandInShape::type.reset();
        // Built in the same storage as the type just dropped: address, class name and property
        // name are all the same, and only the descriptors differ.
        StandInShape::type.emplace(u"KnownAttributeStandInShape", nullptr, &Rectangle::StaticType,
                                   &CreateObject<StandInShape>, pds);
        const PageRead read = Read(shapes, true);
        auto* shape = ChildAt<StandInShape>(read.root.Get(), 0);
        // The assertion returns from the lambda alone, so the second call still runs when the
        // first one fails here.
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->first, first);
        EXPECT_EQ(shape->second, second);
        EXPECT_EQ(shape->GetWidth(), 7.0f);
    };
    // The same page sets the first field, then the second. An answer left over from the first type
    // would put 5 into the wrong one.
    readWith(kFirstLevelPDs, 5.0f, 0.0f);
    readWith(kSecondLevelPDs, 0.0f, 5.0f);
}

// A page read while another reader of the same class is half way through an
// element: each reads as a reader that looks every name up, and so does a
// page read after both.
TEST(KnownAttributeTest, PageReadWhileAnotherIsReadReadsAsLookedUp)
{
    const TestSupport::FakeDrawingApplication application;
    // The second rectangle's corner radius starts the inner page, after X has been read and before
    // Y. Two names are still to come there, and a third rectangle follows.
    const std::string outer = "\t\t<Rectangle X=\"1\" Y=\"2\" Width=\"3\" Height=\"4\" FillColor=\"AlarmRed\"/>\r\n"
                              "\t\t<Rectangle X=\"5\" CornerRoundRadius=\"2\" Y=\"6\" Width=\"7\" Note=\"a\"/>\r\n"
                              "\t\t<Rectangle X=\"8\" Y=\"9\" Width=\"10\" Height=\"11\" Note=\"b\"/>\r\n";
    // The inner page teaches a different order for rectangles and brings in two other classes, to
    // disturb as much as possible of what the outer reader expects.
    std::string inner = "\t\t<Ellipse AngleStart=\"20\" X=\"1\"/>\r\n";
    for (int i = 0; i < 3; ++i) {
        inner += "\t\t<Rectangle Height=\"1\" Width=\"2\" BorderWidth=\"3\" Revision=\"4\" Y=\"5\"/>\r\n"
                 "\t\t<FillBar LineWidth=\"4\" Width=\"3\"/>\r\n";
    }
    NestingReader::innerChildren = inner;
    const PageRead outerRead = ReadPage<NestingReader>(PageText(outer), kPagePath);
    // Takes the inner result out and leaves the static field empty, so its tree ends with this
    // test.
    const PageRead innerRead = std::exchange(NestingReader::innerRead, {});
    // Empty children and a root in the result prove that the nested read took place; otherwise the
    // comparisons below would say nothing about it.
    ASSERT_TRUE(NestingReader::innerChildren.empty());
    ASSERT_NE(innerRead.root, nullptr);
    EXPECT_EQ(WriteDocument(outerRead.root.Get()), WriteDocument(Read(outer, false).root.Get()));
    EXPECT_EQ(WriteDocument(innerRead.root.Get()), WriteDocument(Read(inner, false).root.Get()));
    // With no inner children left this read does not nest. It meets both orders one after the
    // other, with whatever answers the two interleaved readers left behind.
    const PageRead again = ReadPage<NestingReader>(PageText(inner + outer), kPagePath);
    EXPECT_EQ(WriteDocument(again.root.Get()), WriteDocument(Read(inner + outer, false).root.Get()));
}

} // namespace
