/*
 * Gives the graph extreme input, such as numbers no int can hold, huge pages, image paths leading
 * out of the page's folder and scripts writing impossible values, and checks that it keeps its old
 * values and reports the trouble. Read answers 0 for a page taken whole, -1 when items were
 * skipped or changed, and 1 when a cap cut the page short. Problems in a page are found in
 * readMessages, those of scripts in loggedMessages. Two further tests cover walking through
 * elements and primitives, for speed and for order after changes.
 */
#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "LooxTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace LxRobustnessTest {
namespace {

using LooxTest::GraphFixture;

// Looks for the part anywhere in a message, with case mattering, so the tests do not depend on the
// full wording.
bool HasMessage(const std::vector<std::string>& messages, const std::string& part)
{
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.find(part) != std::string::npos; });
}

// Counts messages and not occurrences: one message holding the part twice counts once.
std::size_t CountMessages(const std::vector<std::string>& messages, const std::string& part)
{
    return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
        return message.find(part) != std::string::npos;
    }));
}

std::string Repeat(const std::string& text, std::size_t count)
{
    std::string result;
    // Reserving the final size avoids regrowing the string: two million copies of the seven
    // characters "<rect/>" make 14 MB.
    result.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// A rect with every integer attribute set, then one of them out of range.
TEST(LxRobustness, PageNumbersOutOfRangeAreSkippedBeforeAnyCast)
{
    // The last member is the value the element must still have after the bad attribute was
    // skipped, which is its default as nothing else sets it.
    struct Case {
        const char* attribute;
        const char* value;
        std::function<int(const LxElement&)> read;
        int kept;
    };
    // Some values miss the int range by just one, such as 2147483648 and -2147483649, others by
    // far. A full turn of 64 * 360 = 23040 is what angle2 keeps.
    const Case cases[] = {
        {"fill", "1e300", [](const LxElement& e) { return e.fillStyle(); }, 0},
        {"fill", "-2147483649", [](const LxElement& e) { return e.fillStyle(); }, 0},
        {"line", "2147483648", [](const LxElement& e) { return e.lineStyle(); }, 0},
        {"lineWidth", "1e300", [](const LxElement& e) { return e.lineWidth(); }, 0},
        {"shadow", "-1e300", [](const LxElement& e) { return e.shadowThickness(); }, 0},
        {"arrow", "3e9", [](const LxElement& e) { return e.lineArrow(); }, 0},
        {"angle1", "1e20", [](const LxElement& e) { return e.angle1(); }, 0},
        {"angle2", "-1e20", [](const LxElement& e) { return e.angle2(); }, 64 * 360},
        {"angle2", "inf", [](const LxElement& e) { return e.angle2(); }, 64 * 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
        // A new graph for each case, so that a message from an earlier case cannot satisfy the
        // check.
        GraphFixture fixture;
        const std::string page = std::string("<LooxPage><primitive><arc name=\"A\" ") + c.attribute + "=\"" + c.value
            + "\"/></primitive></LooxPage>";
        // One bad attribute does not cost the element: the page reports -1, yet the arc is there
        // to be read below.
        EXPECT_EQ(fixture.Read(page), -1);
        const LxElement* element = fixture.graph->firstPrimitive()->firstElement();
        EXPECT_EQ(c.read(*element), c.kept);
        EXPECT_TRUE(HasMessage(fixture.graph->readMessages(), std::string("number ") + c.value + " in " + c.attribute));
    }
    // The edges of int are still read.
    GraphFixture fixture;
    // Fractions are accepted and cut towards zero, so 2.9 is read as 2 and the page still counts
    // as faultless.
    EXPECT_EQ(fixture.Read("<LooxPage><primitive><arc name=\"A\" angle1=\"2147483647\" angle2=\"-2147483648\" "
                           "fill=\"2.9\"/></primitive></LooxPage>"),
              0);
    const LxElement* element = fixture.graph->firstPrimitive()->firstElement();
    EXPECT_EQ(element->angle1(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be written as one int literal.
    EXPECT_EQ(element->angle2(), -2147483647 - 1);
    EXPECT_EQ(element->fillStyle(), 2);
}

TEST(LxRobustness, APageOfBadItemsSaysSoABoundedNumberOfTimes)
{
    GraphFixture fixture;
    // Each rectangle has a bad number and an unknown attribute, so 50000 of them could produce
    // 100000 messages.
    EXPECT_EQ(fixture.Read("<LooxPage><primitive>" + Repeat("<rect fill=\"x\" odd=\"1\"/>", 50000)
                           + "</primitive></LooxPage>"),
              -1);
    // The limit applies to the messages; the elements themselves are still read.
    EXPECT_EQ(fixture.graph->firstPrimitive()->elementCount(), 50000);
    EXPECT_LE(fixture.graph->readMessages().size(), 1001u);
    EXPECT_TRUE(HasMessage(fixture.graph->readMessages(), "further unknown items skipped"));
}

TEST(LxRobustness, StateValuesOutOfRangeAreLeftOut)
{
    GraphFixture fixture;
    EXPECT_EQ(fixture.Read("<LooxPage><primitive><dynamic kind=\"colorState\"><state value=\"1e300\"/>"
                           "<state value=\"-1e300\"/><state value=\"2\"/></dynamic><rect name=\"A\"/></primitive>"
                           "</LooxPage>"),
              -1);
    const auto* states = dynamic_cast<LxColorState*>(fixture.graph->firstPrimitive()->dynamic());
    // An assertion that ends the test, as the lines below use the pointer.
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->numStates(), 1);
    EXPECT_EQ(states->maximumState(), 2);

    LxRect* rect = LxRect::create(fixture.graph.get(), "B", 0, 0, 1, 1);
    LxColorState direct(rect);
    // The same rule holds for a direct call: 3e9 is above the int maximum of 2147483647 and is
    // dropped, while 5 is kept.
    direct.addState(3e9, 0, 0);
    direct.addState(5, 0, 0);
    EXPECT_EQ(direct.numStates(), 1);
    EXPECT_EQ(direct.maximumState(), 5);
}

TEST(LxRobustness, ElementsPerPrimitiveAndPerPageAreCapped)
{
    {
        // About 14 MB, under the file cap: two million elements in one primitive.
        GraphFixture fixture;
        // The answer is 1 and not -1: the elements are well formed, there are just too many of
        // them.
        EXPECT_EQ(fixture.Read("<LooxPage><primitive>" + Repeat("<rect/>", 2000000) + "</primitive></LooxPage>"), 1);
        EXPECT_EQ(fixture.graph->firstPrimitive()->elementCount(), static_cast<int>(LxGraph::kMaxElementsPerPrimitive));
        EXPECT_TRUE(
            HasMessage(fixture.graph->readMessages(),
                       "more than " + std::to_string(LxGraph::kMaxElementsPerPrimitive) + " elements in a primitive"));
        // A page cut short at the cap must still be usable, so it is drawn as well.
        EXPECT_FALSE(fixture.graph->renderImage(QSize(64, 64)).isNull());
    }
    {
        GraphFixture fixture;
        const std::string full = "<primitive>" + Repeat("<rect/>", LxGraph::kMaxElementsPerPrimitive) + "</primitive>";
        // This many full primitives use up the page's allowance, provided the page cap is a
        // multiple of the primitive cap. The single rectangle after them is then the one too many.
        const std::size_t primitives = LxGraph::kMaxElements / LxGraph::kMaxElementsPerPrimitive;
        EXPECT_EQ(fixture.Read("<LooxPage>" + Repeat(full, primitives) + "<primitive><rect/></primitive></LooxPage>"),
                  1);
        // The last primitive is still created, though its element goes over the cap.
        EXPECT_EQ(fixture.graph->primitiveCount(), static_cast<int>(primitives) + 1);
        // The inner call with nullptr gives the first primitive, so this looks at the second. It
        // is full too, which shows that the cap per primitive starts afresh with each one.
        EXPECT_EQ(fixture.graph->nextPrimitive(fixture.graph->nextPrimitive(nullptr))->elementCount(),
                  static_cast<int>(LxGraph::kMaxElementsPerPrimitive));
        EXPECT_TRUE(HasMessage(fixture.graph->readMessages(),
                               "more than " + std::to_string(LxGraph::kMaxElements) + " elements"));
    }
    {
        // Falling values, each inserted in front: capped before that turns quadratic.
        std::string states;
        // The <= makes one state more than allowed, with values falling from kMaxStates to 0.
        for (std::size_t i = 0; i <= LxGraph::kMaxStates; ++i)
            states += "<state value=\"" + std::to_string(LxGraph::kMaxStates - i) + "\"/>";
        GraphFixture many;
        EXPECT_EQ(many.Read("<LooxPage><primitive><dynamic kind=\"colorState\">" + states
                            + "</dynamic><rect/></primitive></LooxPage>"),
                  1);
        EXPECT_TRUE(HasMessage(many.graph->readMessages(), "states in a dynamic"));
    }
}

TEST(LxRobustness, WalksStepInConstantTime)
{
    // Quadratic steps would take hours here.
    GraphFixture fixture;
    auto* primitive = new LxPrimitive(fixture.graph.get());
    constexpr int kElements = 400000;
    for (int i = 0; i < kElements; ++i)
        primitive->addElement(LxElement::kRect);
    int walked = 0;
    // If each step searched from the start, 400000 elements would need about 80 billion steps in
    // all.
    for (LxElement* element = primitive->firstElement(); element != nullptr; element = primitive->nextElement(element))
        ++walked;
    EXPECT_EQ(walked, kElements);

    constexpr int kPrimitives = 200000;
    // Starts at 1 because the primitive made above already counts as one of the 200000.
    for (int i = 1; i < kPrimitives; ++i)
        LxRect::create(fixture.graph.get(), "R", i, 0, 1, 1);
    walked = 0;
    for (LxPrimitive* p = fixture.graph->nextPrimitive(nullptr); p != nullptr; p = fixture.graph->nextPrimitive(p))
        ++walked;
    EXPECT_EQ(walked, kPrimitives);
}

TEST(LxRobustness, WalksFollowTheOrderAfterMovesAndDeletes)
{
    GraphFixture fixture;
    std::vector<LxRect*> rects;
    for (const char* name : {"A", "B", "C", "D", "E"})
        rects.push_back(LxRect::create(fixture.graph.get(), name, 0, 0, 1, 1));
    // Walks the page anew on each call and joins the names, so that a whole order can be compared
    // as one string.
    auto order = [&] {
        std::string names;
        for (LxPrimitive* p = fixture.graph->nextPrimitive(nullptr); p != nullptr; p = fixture.graph->nextPrimitive(p))
            names += p->name();
        return names;
    };
    // B goes to the end of the order: ABCDE becomes ACDEB.
    rects[1]->raise();
    EXPECT_EQ(order(), "ACDEB");
    // E moves one place towards the front and changes places with D.
    rects[4]->stepDown();
    EXPECT_EQ(order(), "ACEDB");
    // The pointer in rects[2] is dead after this, so the steps below use the others.
    fixture.graph->destroy(rects[2]);
    EXPECT_EQ(order(), "AEDB");
    // A and D leave the page's own order and the group joins at its end, turning AEDB into EBG.
    LxGroup* group = LxGroup::create(fixture.graph.get(), "G", {rects[0], rects[3]});
    EXPECT_EQ(order(), "EBG");
    std::string elements;
    for (LxElement* e = group->firstElement(); e != nullptr; e = group->nextElement(e))
        elements += e->name();
    EXPECT_EQ(elements, "AD");
    // An element of another primitive has no next one here.
    EXPECT_EQ(group->nextElement(rects[4]->firstElement()), nullptr);
}

TEST(LxRobustness, ImagesOutsideThePageBecomeBaseNamesInItsImagesFolder)
{
    struct Case {
        const char* written;
        const char* name;
    };
    // Covers an absolute path, climbing out with either kind of slash, a path that enters a folder
    // before climbing out, a drive letter and a network share.
    const Case cases[] = {
        {"/etc/pump.gif", "Images/pump.gif"},
        {"..\\..\\pump.gif", "Images/pump.gif"},
        {"pics/../../pump.gif", "Images/pump.gif"},
        {"C:\\Mimics\\pump.gif", "Images/pump.gif"},
        {"\\\\server\\share\\pump.gif", "Images/pump.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        GraphFixture fixture;
        // Two pixmaps use the same image, so the replacement is shown to work for a repeated path
        // as well as for its first use.
        const std::string page = std::string("<LooxPage><primitive><rect name=\"R\"/><pixmap name=\"P\" image=\"")
            + c.written + "\"/><pixmap name=\"Q\" image=\"" + c.written + "\"/></primitive></LooxPage>";
        EXPECT_EQ(fixture.Read(page), -1);
        const LxPrimitive* primitive = fixture.graph->firstPrimitive();
        for (const char* name : {"P", "Q"}) {
            const LxElement* element = primitive->elementNamed(name);
            EXPECT_STREQ(element->imageName(), c.name);
            // The full path is the page's folder plus the new name, for example
            // <folder>/Images/pump.gif.
            EXPECT_EQ(element->imagePath(), fixture.folder.path().toStdString() + "/" + c.name);
        }
    }
    // "a/.." ends in no file name that could be kept. The name stays as written, but the path is
    // empty, so there is no file to load.
    GraphFixture fixture;
    EXPECT_EQ(fixture.Read("<LooxPage><primitive><pixmap name=\"P\" image=\"a/..\"/></primitive></LooxPage>"), -1);
    EXPECT_STREQ(fixture.graph->firstPrimitive()->firstElement()->imageName(), "a/..");
    EXPECT_EQ(fixture.graph->firstPrimitive()->firstElement()->imagePath(), "");
}

TEST(LxRobustness, ScriptWritesOutOfRangeAreRefusedAndLoggedOnce)
{
    struct Case {
        const char* script;
        // Widened to int64_t so that unsigned colours and signed angles share one signature
        // without losing values.
        std::function<int64_t(const LxElement&)> read;
    };
    const Case cases[] = {
        {"object.fg=1e308;", [](const LxElement& e) { return int64_t{e.foreground()}; }},
        {"object.fg=-1;", [](const LxElement& e) { return int64_t{e.foreground()}; }},
        {"object.bg=4294967296;", [](const LxElement& e) { return int64_t{e.background()}; }},
        {"object.fill=1e10;", [](const LxElement& e) { return int64_t{e.fillStyle()}; }},
        {"object.fill=-1e300;", [](const LxElement& e) { return int64_t{e.fillStyle()}; }},
        {"object.angle1=3e9;", [](const LxElement& e) { return int64_t{e.angle1()}; }},
        {"object.angle2=-2147483649;", [](const LxElement& e) { return int64_t{e.angle2()}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GraphFixture fixture;
        LxRect* rect = LxRect::create(fixture.graph.get(), "R", 0, 0, 10, 10);
        LxElement* element = rect->firstElement();
        // Values other than zero, so that a write wrongly stored as 0 would show up.
        element->foreground(0x123456);
        element->background(0x654321);
        element->fillStyle(2);
        element->angle1(64);
        element->angle2(128);
        const int64_t before = c.read(*element);
        // The second statement proves that a refused write does not end the script: X must exist
        // afterwards.
        element->scriptText((std::string(c.script) + "\nX=1;").c_str(), 1);
        element->execute(0);
        // Run twice on purpose: the write is refused both times but must be logged once.
        element->execute(0);
        EXPECT_EQ(c.read(*element), before);
        double x = 0;
        EXPECT_TRUE(element->getDouble("X", &x));
        EXPECT_EQ(CountMessages(fixture.graph->loggedMessages(), "out of range"), 1u);
    }
    GraphFixture fixture;
    LxRect* rect = LxRect::create(fixture.graph.get(), "R", 0, 0, 10, 10);
    // Values within range, including the lowest int, are stored without a message. The 3.7 is cut
    // to 3, as when a page is read.
    rect->firstElement()->scriptText("object.fg=16777215;\nobject.fill=3.7;\nobject.angle1=-2147483648;", 1);
    rect->firstElement()->execute(0);
    EXPECT_EQ(rect->firstElement()->foreground(), 0xFFFFFFu);
    EXPECT_EQ(rect->firstElement()->fillStyle(), 3);
    EXPECT_EQ(rect->firstElement()->angle1(), -2147483647 - 1);
    EXPECT_TRUE(fixture.graph->loggedMessages().empty());
}

} // namespace
} // namespace LxRobustnessTest
