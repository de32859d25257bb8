/*
 * Writes page texts to a scratch folder, reads them into an LxGraph and checks the result code,
 * what the graph then holds and the messages left behind. The code is 0 for a page read whole, -1
 * when something unknown or malformed was skipped and the rest kept, and 1 when reading stopped or
 * was refused. Most pages are rows of one table, each with its own check; the tests after it cover
 * the file size, a missing file, locales and image paths.
 */
#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "LooxTestSupport.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using LooxTest::GraphFixture;

// Looks for a part of any message, so that the checks do not depend on the full wording.
bool HasMessage(const LxGraph& graph, const std::string& part)
{
    const auto& messages = graph.readMessages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.find(part) != std::string::npos; });
}

// Builds pages that just meet or just pass a limit. For the script, the limit divided by 5, plus
// one, copies of the five bytes "X=1;\n" always come out over it: a limit of 12 would give 3
// copies, 15 bytes.
std::string Repeat(const std::string& text, std::size_t count)
{
    std::string result;
    result.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

// One row of the table: the page text, the code its reading must return, and a check run on the
// graph afterwards. The page is a std::string because some are put together at run time.
struct ReadCase {
    const char* name;
    std::string page;
    int result;
    std::function<void(LxGraph&)> check;
};

std::vector<ReadCase> ReadCases()
{
    return {
        {"Clean",
         "<LooxPage format=\"1\" background=\"#102030\" foreground=\"#FFFFFF\">\n"
         " <layer index=\"0\" name=\"800x600\"/><layer index=\"4\" name=\"250\"/>\n"
         " <primitive x=\"10\" y=\"20\"><rect name=\"R\" x=\"5\" w=\"30\" h=\"40\" fill=\"2\" "
         "bg=\"#FF0000\"/></primitive>\n"
         "</LooxPage>\n",
         0,
         [](LxGraph& graph) {
             EXPECT_STREQ(graph.getLayerName(0), "800x600");
             EXPECT_STREQ(graph.getLayerName(4), "250");
             // Layers keep the index the page gives them; one that was not named gives null.
             EXPECT_EQ(graph.getLayerName(1), nullptr);
             // Red goes into the lowest byte, so #102030 is stored as 0x302010.
             EXPECT_EQ(graph.canvasBackground(), 0x302010u);
             // A failed ASSERT leaves only this lambda, before a null pointer can be used, and the
             // table goes on with its next row.
             ASSERT_EQ(graph.primitiveCount(), 1);
             LxPrimitive* primitive = graph.getPrimitiveFromName("R");
             ASSERT_NE(primitive, nullptr);
             EXPECT_DOUBLE_EQ(primitive->x(), 10);
             const LxBox bounds = primitive->bounds();
             // The primitive stands at 10 and its rect 5 further in, so the bounds start at 15.
             EXPECT_DOUBLE_EQ(bounds.x, 15);
             EXPECT_DOUBLE_EQ(bounds.width, 30);
             EXPECT_DOUBLE_EQ(bounds.height, 40);
             EXPECT_EQ(primitive->firstElement()->background(), 0x0000FFu);
             // The rect names no foreground and takes the page's.
             EXPECT_EQ(primitive->firstElement()->foreground(), 0xFFFFFFu);
         }},
        {"WithDeclaration",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LooxPage format=\"1\"><primitive><text name=\"T\" "
         "string=\"K\xC3\xBChler\"/></primitive></LooxPage>",
         0,
         [](LxGraph& graph) {
             ASSERT_EQ(graph.primitiveCount(), 1);
             // The text comes back as the same UTF-8 bytes that the page holds.
             EXPECT_STREQ(graph.firstPrimitive()->firstElement()->string(), "K\xC3\xBChler");
         }},
        {"UnknownElementSkipped",
         "<LooxPage>\n<widget a=\"1\"><x/></widget>\n<primitive><rect name=\"R\"/></primitive></LooxPage>", -1,
         [](LxGraph& graph) {
             // The unknown element goes together with its child, and the primitive after it is
             // still read. Lines are counted from 1.
             EXPECT_EQ(graph.primitiveCount(), 1);
             EXPECT_TRUE(HasMessage(graph, "line 2: unknown element widget"));
         }},
        {"UnknownAttributeSkipped",
         "<LooxPage><primitive colour=\"red\"><rect name=\"R\" w=\"4\"/></primitive></LooxPage>", -1,
         [](LxGraph& graph) {
             ASSERT_EQ(graph.primitiveCount(), 1);
             // Only the attribute is dropped; its primitive and the rect inside are kept.
             EXPECT_DOUBLE_EQ(graph.firstPrimitive()->width(), 4);
             EXPECT_TRUE(HasMessage(graph, "attribute colour"));
         }},
        {"XmlErrorKeepsEarlierPrimitives",
         "<LooxPage>\n<primitive><rect name=\"A\"/></primitive>\n<primitive><rect name=\"B\"/></primitive>\n"
         "<primitive><rect name=\"C\" w=5/></primitive>\n</LooxPage>\n",
         1,
         [](LxGraph& graph) {
             EXPECT_NE(graph.getPrimitiveFromName("A"), nullptr);
             EXPECT_NE(graph.getPrimitiveFromName("B"), nullptr);
             EXPECT_TRUE(HasMessage(graph, "line 4"));
         }},
        {"WrongRoot", "<Page><primitive><rect name=\"A\"/></primitive></Page>", 1,
         [](LxGraph& graph) {
             // The root is refused before anything inside it is taken, and the message names the
             // root that was expected.
             EXPECT_EQ(graph.primitiveCount(), 0);
             EXPECT_TRUE(HasMessage(graph, "LooxPage"));
         }},
        {"UnknownFormat", "<LooxPage format=\"2\"/>", 1,
         [](LxGraph& graph) { EXPECT_TRUE(HasMessage(graph, "format")); }},
        {"TooManyPrimitives", "<LooxPage>\n" + Repeat("<primitive/>\n", LxGraph::kMaxPrimitives + 1) + "</LooxPage>", 1,
         [](LxGraph& graph) {
             EXPECT_EQ(graph.primitiveCount(), static_cast<int>(LxGraph::kMaxPrimitives));
             EXPECT_TRUE(HasMessage(graph, "line " + std::to_string(LxGraph::kMaxPrimitives + 2)));
         }},
        {"PointsAtTheLimit",
         "<LooxPage><primitive><polygon name=\"P\" points=\"" + Repeat("1,2 ", LxGraph::kMaxPoints)
             + "\"/></primitive></LooxPage>",
         0,
         [](LxGraph& graph) {
             // Exactly the limit is still accepted; the next row has one point more and fails.
             EXPECT_EQ(graph.firstPrimitive()->firstElement()->points().size(), LxGraph::kMaxPoints);
         }},
        {"TooManyPoints",
         "<LooxPage><primitive><rect name=\"A\"/></primitive><primitive><polygon name=\"P\" points=\""
             + Repeat("1,2 ", LxGraph::kMaxPoints + 1) + "\"/></primitive></LooxPage>",
         1,
         [](LxGraph& graph) {
             // Going over a limit stops the reading but does not undo what came before it.
             EXPECT_NE(graph.getPrimitiveFromName("A"), nullptr);
             EXPECT_TRUE(HasMessage(graph, "points"));
         }},
        {"ScriptTooLong",
         "<LooxPage><primitive><rect name=\"A\"><script>" + Repeat("X=1;\n", LxGraph::kMaxScriptBytes / 5 + 1)
             + "</script></rect></primitive></LooxPage>",
         1, [](LxGraph& graph) { EXPECT_TRUE(HasMessage(graph, "script longer")); }},
        {"BothColourForms",
         "<LooxPage><primitive><rect name=\"A\" fg=\"#123456\" bg=\"#120034005600\"/></primitive></LooxPage>", 0,
         [](LxGraph& graph) {
             const LxElement* element = graph.firstPrimitive()->firstElement();
             // Six and twelve digits give the same stored colour.
             EXPECT_EQ(element->foreground(), 0x563412u);
             EXPECT_EQ(element->background(), 0x563412u);
         }},
        {"BadColourSkipped", "<LooxPage><primitive><rect name=\"A\" fg=\"red\"/></primitive></LooxPage>", -1,
         [](LxGraph& graph) { EXPECT_TRUE(HasMessage(graph, "colour red")); }},
        {"ScriptTextTrimmedAndEscaped",
         "<LooxPage><primitive><rect name=\"A\"><script>  if(VAL&lt;1){X=1;}  \n\n   A=One &amp; two;\n"
         "</script></rect></primitive></LooxPage>",
         0,
         [](LxGraph& graph) {
             // Each line is trimmed, the blank one dropped and the entities decoded; every line
             // kept ends in one newline.
             EXPECT_STREQ(graph.firstPrimitive()->firstElement()->scriptText(), "if(VAL<1){X=1;}\nA=One & two;\n");
         }},
        {"DynamicAndStates",
         "<LooxPage foreground=\"#FFFFFF\" background=\"#000000\"><primitive><dynamic kind=\"color\" "
         "dataSource=\"1@2@@3\" textFormat=\"%.1f\" min=\"-5\" max=\"5\"><state value=\"3\" bg=\"#FF0000\"/>"
         "<state value=\"1\" fg=\"#00FF00\" text=\"On\" blink=\"1\"/></dynamic><rect name=\"A\"/></primitive>"
         "</LooxPage>",
         0,
         [](LxGraph& graph) {
             // The kind in the page decides the class made; the cast gives null if it was another
             // one.
             auto* dynamic = dynamic_cast<LxColorDynamic*>(graph.firstPrimitive()->dynamic());
             ASSERT_NE(dynamic, nullptr);
             EXPECT_STREQ(dynamic->dataSource(), "1@2@@3");
             EXPECT_STREQ(dynamic->textFormat(), "%.1f");
             EXPECT_DOUBLE_EQ(dynamic->userMinimum(), -5);
             ASSERT_EQ(dynamic->numStates(), 2);
             // The page lists value 3 first, but states are held in order of value, so index 0 is
             // value 1.
             EXPECT_DOUBLE_EQ(dynamic->getState(0)->value, 1);
             EXPECT_EQ(dynamic->getState(0)->foreground, 0x00FF00u);
             // The missing colour is the page's.
             EXPECT_EQ(dynamic->getState(0)->background, 0u);
             // Given only a background, this state takes the page's white as its foreground.
             EXPECT_EQ(dynamic->getState(1)->foreground, 0xFFFFFFu);
             EXPECT_EQ(dynamic->getState(0)->blink, 1);
             // The highest value among the states, not their number, which is 2.
             EXPECT_EQ(dynamic->maximumState(), 3);
         }},
    };
}

TEST(LxPageReader, ReadsTheTableOfPages)
{
    for (const ReadCase& readCase : ReadCases()) {
        SCOPED_TRACE(readCase.name);
        // A new graph for each row, so that no primitives or messages carry over from the last.
        GraphFixture fixture;
        EXPECT_EQ(fixture.Read(readCase.page), readCase.result);
        readCase.check(*fixture.graph);
    }
}

TEST(LxPageReader, RefusesAFileOverTheSizeLimit)
{
    GraphFixture fixture;
    std::string page = "<LooxPage>";
    // Padded with spaces to one byte past the limit.
    page.resize(LxGraph::kMaxFileBytes + 1, ' ');
    EXPECT_EQ(fixture.Read(page), 1);
    EXPECT_EQ(fixture.graph->primitiveCount(), 0);
    // A file that does not exist returns the same code as a refused one.
    EXPECT_EQ(fixture.graph->read((fixture.folder.path().toStdString() + "/missing.lxp").c_str(), 0), 1);
}

TEST(LxPageReader, ReadsNumbersAlikeUnderEveryLocale)
{
    // Numbers in a page have a decimal point whatever the locale. A parser that followed a locale
    // with a decimal comma would stop at the point and read 12.5 as 12.
    TestSupport::ForEachTextFormLocale([] {
        GraphFixture fixture;
        ASSERT_EQ(fixture.Read("<LooxPage><primitive x=\"12.5\" y=\"-0.25\"><line name=\"L\" points=\"0.5,1.5 "
                               "10.25,3\" rot=\"22.5\"/></primitive></LooxPage>"),
                  0);
        const LxPrimitive* primitive = fixture.graph->firstPrimitive();
        EXPECT_DOUBLE_EQ(primitive->x(), 12.5);
        EXPECT_DOUBLE_EQ(primitive->y(), -0.25);
        // Pairs are parted by a space and x from y by a comma, so the second pair is 10.25, 3.
        EXPECT_DOUBLE_EQ(primitive->firstElement()->points()[1].first, 10.25);
        EXPECT_DOUBLE_EQ(primitive->firstElement()->rotation(), 22.5);
    });
}

TEST(LxPageReader, ResolvesImagesInThePagesFolder)
{
    GraphFixture fixture;
    // The folder holds only the page and no such picture, yet the reading counts as whole: a
    // missing image file is not an error here.
    ASSERT_EQ(fixture.Read("<LooxPage><primitive><pixmap name=\"P\" w=\"8\" h=\"8\" image=\"pics\\pump.gif\"/>"
                           "</primitive></LooxPage>"),
              0);
    const LxElement* element = fixture.graph->firstPrimitive()->firstElement();
    // The name stays as the page writes it, backslash included; only the path is turned to forward
    // slashes and joined to the page's folder.
    EXPECT_STREQ(element->imageName(), "pics\\pump.gif");
    EXPECT_EQ(element->imagePath(), fixture.folder.path().toStdString() + "/pics/pump.gif");
}

} // namespace
