/*
 * Loads shape pages from data files and inline XML, checks the properties the reader set, and
 * compares what the writer gives back. Pages come in through ShapeTests::LoadPage, ChildAt picks a
 * child by position and type, and WriteDocument turns the root into text again. The enumeration
 * texts are parsed and formatted without a page. The last test draws and invalidates shapes with
 * unusable geometry against a recording renderer and a fake project. The tests that load a page
 * create a FakeDrawingApplication first.
 */
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/Bezier.h"
#include "Mimics/DrawingLib/Elements/Ellipse.h"
#include "Mimics/DrawingLib/Elements/FillBar.h"
#include "Mimics/DrawingLib/Elements/Line.h"
#include "Mimics/DrawingLib/Elements/PolyLine.h"
#include "TestSupport/LocaleGuard.h"

using namespace Drawing;
using namespace XmlTests;

namespace {

// Gives null both for an index past the end and for a child of another type, so callers assert on
// the result before using it. The plain pointer holds no reference: root must outlive its use.
template <class T>
T* ChildAt(RootElement* root, std::size_t index)
{
    const std::vector<ObjectRef<Element>>& children = root->GetChildren();
    return index < children.size() ? dynamic_cast<T*>(children[index].Get()) : nullptr;
}

// The getters check that the values arrive in the right properties; the final comparison checks
// that the writer gives the same bytes back.
TEST(ShapePageFileTest, EveryShapeReadsAndIsWrittenBackByteForByte)
{
    TestSupport::FakeDrawingApplication application;
    const std::vector<uint8_t> bytes = ReadDataFile("project-shapes.vemx");
    // The load, the checks and the write repeat under different locales, because number texts such
    // as 62.5 must not take their decimal sign from the locale. A failing ASSERT returns from this
    // lambda only, not from the test.
    TestSupport::ForEachTextFormLocale([&] {
        const ObjectRef<ProjectRootElement> root = ShapeTests::LoadPage(bytes);
        ASSERT_EQ(root->GetChildren().size(), 5u);

        Line* line = ChildAt<Line>(root.Get(), 0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetP0(), (Vector{10, 20}));
        EXPECT_EQ(line->GetP1(), (Vector{110, 20}));
        EXPECT_EQ(line->GetWidth(), 3.0f);
        EXPECT_EQ(line->GetColor(), Color::AlarmRed);
        EXPECT_EQ(line->GetP1CapStyle(), CapStyle::FilledArrow);
        EXPECT_EQ(line->GetP1CapSize(), 12.0f);

        PolyLine* polyLine = ChildAt<PolyLine>(root.Get(), 1);
        ASSERT_NE(polyLine, nullptr);
        ASSERT_EQ(polyLine->GetPointCount(), 3u);
        EXPECT_EQ(polyLine->GetPointAt(2)->GetCoord(), (Vector{60, 90}));
        // Reading must also link a point to its polyline, not just store its coordinate.
        EXPECT_EQ(polyLine->GetPointAt(2)->GetOwner(), polyLine);
        EXPECT_TRUE(polyLine->GetClosedOutline());
        EXPECT_EQ(polyLine->GetEndCapStyle(), CapStyle::Round);

        Bezier* bezier = ChildAt<Bezier>(root.Get(), 2);
        ASSERT_NE(bezier, nullptr);
        EXPECT_EQ(bezier->GetPoints().size(), 6u);
        EXPECT_EQ(bezier->GetLineStyle(), LineStyle::Dashed);

        Ellipse* ellipse = ChildAt<Ellipse>(root.Get(), 3);
        ASSERT_NE(ellipse, nullptr);
        EXPECT_EQ(ellipse->GetArcBegin(), 90.0f);
        EXPECT_EQ(ellipse->GetArcLength(), 360.0f);
        // The end is begin plus length and is not wrapped at a full turn: 90 + 360 = 450.
        EXPECT_EQ(ellipse->GetArcEnd(), 450.0f);
        EXPECT_EQ(ellipse->GetArcCloseStyle(), ArcCloseStyle::Chord);

        FillBar* bar = ChildAt<FillBar>(root.Get(), 4);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetFillDirection(), Direction::BottomToTop);
        EXPECT_EQ(bar->GetLimitType(), LimitType::VeryLowAndLow);
        EXPECT_EQ(bar->GetValue(), 62.5f);

        // Covers the whole text, so a changed attribute order, number form or line end fails here
        // even when the getters above pass.
        EXPECT_EQ(WriteDocument(root.Get()), AsString(bytes));
    });
}

// Reads the points of the first child. A page without children makes at(0) throw, while a first
// child of another type gives an empty list. Texts are compared because a NaN is unequal to
// itself, so a coordinate that is missing could not be matched as a number.
std::vector<std::u16string> PointTexts(const ProjectRootElement& root)
{
    std::vector<std::u16string> texts;
    if (auto* polyLine = dynamic_cast<PolyLine*>(root.GetChildren().at(0).Get())) {
        for (uint32_t i = 0; i < polyLine->GetPointCount(); ++i)
            texts.emplace_back(polyLine->GetPointAt(i)->GetCoord().ToText().View());
    }
    return texts;
}

// A missing coordinate reads as nan. Such points must not be dropped, merged or sorted, neither on
// the first load nor after a write and a second load.
TEST(ShapePageFileTest, PolyLinePointsWithoutCoordinatesKeepTheirOrderThroughWriteAndRead)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::u16string> points;
    };
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    // In the first case the y values 1, 2 and 3 make the order visible although no x is a number.
    // In the second the point with coordinates has to stay in front of the two without.
    const Case cases[] = {
        {"none with both coordinates",
         ReadDataFile("polyline-points-without-coordinates.vemx"),
         {u"nan;1", u"nan;2", u"nan;3"}},
        {"one with coordinates, two without",
         Bytes(declaration
               + "<ProjectRootElement><Children><Polyline><Points>"
                 "<Point Coord=\"1;1\"/><Point/><Point/>"
                 "</Points></Polyline></Children></ProjectRootElement>"),
         {u"1;1", u"nan;nan", u"nan;nan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::FakeDrawingApplication application;
        const ObjectRef<ProjectRootElement> first = ShapeTests::LoadPage(c.bytes);
        EXPECT_EQ(PointTexts(*first), c.points);
        const std::string written = WriteDocument(first.Get());
        const ObjectRef<ProjectRootElement> second = ShapeTests::LoadPage(Bytes(written));
        EXPECT_EQ(PointTexts(*second), c.points);
        // The yardstick is the first output, not the case's input: a second pass through reader
        // and writer must change nothing more.
        EXPECT_EQ(WriteDocument(second.Get()), written);
    }
}

// The input uses names such as AngleStart, RangeLow and EmptyColor; the values must turn up in
// ArcBegin, RangeBegin and FillColor.
TEST(ShapePageFileTest, OlderAttributeNamesLoadIntoTodaysProperties)
{
    TestSupport::FakeDrawingApplication application;
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    const ObjectRef<ProjectRootElement> root = ShapeTests::LoadPage(
        Bytes(declaration
              + "<ProjectRootElement><Children>"
                "<Ellipse CenterX=\"1\" CenterY=\"2\" RadiusX=\"3\" RadiusY=\"4\" AngleStart=\"30\" "
                "AngleLength=\"60\"/>"
                "<FillBar RangeLow=\"10\" RangeHigh=\"20\" LimitLow=\"12\" LimitHigh=\"18\" EmptyColor=\"Red\" "
                "LineStyle=\"Dashed\" LineWidth=\"3\" RoundingRadius=\"7\"/>"
                "</Children></ProjectRootElement>"));
    Ellipse* ellipse = ChildAt<Ellipse>(root.Get(), 0);
    ASSERT_NE(ellipse, nullptr);
    EXPECT_EQ(ellipse->GetArcBegin(), 30.0f);
    EXPECT_EQ(ellipse->GetArcLength(), 60.0f);
    FillBar* bar = ChildAt<FillBar>(root.Get(), 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRangeBegin(), 10.0f);
    EXPECT_EQ(bar->GetRangeEnd(), 20.0f);
    EXPECT_EQ(bar->GetFirstLimit(), 12.0f);
    EXPECT_EQ(bar->GetSecondLimit(), 18.0f);
    EXPECT_EQ(bar->GetFillColor(), Color::Red);
    EXPECT_EQ(bar->GetBorderStyle(), LineStyle::Dashed);
    EXPECT_EQ(bar->GetBorderWidth(), 3.0f);
    EXPECT_EQ(bar->GetCornerRoundRadius(), 7.0f);
    // Written back under today's names, in registration order.
    const std::string written = WriteDocument(root.Get());
    // ArcEnd is written although the input has no such attribute: it follows from the other two,
    // 30 + 60 = 90.
    EXPECT_NE(written.find("<Ellipse CenterX=\"1\" CenterY=\"2\" RadiusX=\"3\" RadiusY=\"4\" ArcBegin=\"30\" "
                           "ArcEnd=\"90\" ArcLength=\"60\"/>"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("RangeBegin=\"10\" RangeEnd=\"20\" FirstLimit=\"12\" SecondLimit=\"18\""), std::string::npos)
        << written;
}

// Pins the numeric values of the names. Letter case does not matter to Parse, but the name must be
// complete: "Only" is just the start of "OnlyHigh" and is refused.
TEST(ShapePageFileTest, EnumerationTextFormsOfTheShapes)
{
    // The traits object is passed only for its type, through which the static Parse is called. -1
    // means that Parse refused the text.
    auto parse = [](auto traits, const char16_t* text) {
        typename decltype(traits)::ValueType value{};
        const std::u16string_view view(text);
        return decltype(traits)::Parse(view.data(), view.data() + view.size(), value) ? static_cast<int>(value) : -1;
    };
    EXPECT_EQ(parse(LimitTypePDTraits(), u"highandveryhigh"), 3);
    EXPECT_EQ(parse(LimitTypePDTraits(), u"OnlyHigh"), 5);
    EXPECT_EQ(parse(LimitTypePDTraits(), u"Only"), -1);
    EXPECT_EQ(std::u16string(LimitTypePDTraits::GetDataTypeName()), u"LimitType");
    EXPECT_EQ(parse(DirectionPDTraits(), u"BOTTOMTOTOP"), 3);
    EXPECT_EQ(parse(ArcCloseStylePDTraits(), u"chord"), 1);
    EXPECT_EQ(parse(FillBar::LimitMarkerTypePDTraits(), u"TriangleAndLine"), 2);
    StringBuffer text;
    LimitTypePDTraits::Format(LimitType::VeryLowAndLow, text);
    EXPECT_EQ(text.View(), u"VeryLowAndLow");
}

} // namespace

namespace {

// Drawing must leave no drawing call behind for any of the seven children, and invalidating them
// all may reach the project only once.
TEST(ShapePageFileTest, UnusableGeometryFromAFileDrawsAndRedrawsNothing)
{
    TestSupport::FakeDrawingApplication application;
    const ObjectRef<ProjectRootElement> root
        = ShapeTests::LoadPage(XmlTests::ReadDataFile("project-shapes-unusable.vemx"));
    ASSERT_EQ(root->GetChildren().size(), 7u);
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    project.playWindows = {&window};
    root->AttachProjectOrFrame(&project);
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    context.colorTable = table.Get();
    int index = 0;
    for (const ObjectRef<Element>& child : root->GetChildren()) {
        SCOPED_TRACE(index++);
        // A fresh renderer for each child, so that a stray call is charged to the index in the
        // trace.
        TestSupport::RecordingRenderer renderer;
        child->Draw(renderer, context);
        EXPECT_TRUE(renderer.DrawingCallNames().empty());
    }
    // A zero-length line still has an area around its point to redraw.
    project.invalidations.clear();
    for (const ObjectRef<Element>& child : root->GetChildren())
        child->Invalidate();
    // Seven Invalidate calls leave one request; the clear before the loop drops whatever was
    // recorded earlier.
    EXPECT_EQ(project.invalidations.size(), 1u);
    // project is declared after root and so destroyed first; root must let go of it before that.
    root->DetachProjectOrFrame(&project);
}

} // namespace
