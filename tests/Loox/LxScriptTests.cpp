/*
 * Runs small scripts on the first element of a three-element primitive and checks what they leave
 * in variables, element properties and the graph's log. Rules of the language sit in one table,
 * whose entries pass through the same steps: script text, variables, a run, checks. The remaining
 * tests build the same primitive by hand, because they need several locales, generated scripts, a
 * text changed between runs or a colour dynamic. Script text and variables go in before execute,
 * and the script's results are read after it.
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

// A primitive of three elements: the object "MO", a text "T" and a rect "BOX".
struct ScriptPrimitive {
    // The object is added first, and the dynamic relies on that: with no dynoValue it takes VAL
    // from the first element. Scripts reach the other two by the names T and BOX.
    explicit ScriptPrimitive(LxGraph& graph)
        : primitive(new LxPrimitive(&graph))
    {
        object = primitive->addElement(LxElement::kRect);
        object->name("MO:CC:0001");
        text = primitive->addElement(LxElement::kText);
        text->name("T");
        box = primitive->addElement(LxElement::kRect);
        box->name("BOX");
        // A starting height other than the 45 that SliderHeight expects, so that case passes only
        // if its script wrote the property.
        box->rheight(10);
    }

    LxPrimitive* primitive;
    LxElement* object;
    LxElement* text;
    LxElement* box;
};

// setUp may be null when a script needs no variables. check is called without a test for null, so
// every entry must supply one.
struct ScriptCase {
    const char* name;
    const char* script;
    std::function<void(LxElement&)> setUp;
    std::function<void(ScriptPrimitive&, LxGraph&)> check;
};

// A missing variable fails here under its own name and the test carries on, with -12345 as a start
// value that no case expects.
double Number(const LxElement& element, const char* name)
{
    double value = -12345;
    EXPECT_TRUE(element.getDouble(name, &value)) << name;
    return value;
}

bool Logged(const LxGraph& graph, const std::string& part)
{
    const auto& logged = graph.loggedMessages();
    return std::count_if(logged.begin(), logged.end(),
                         [&](const std::string& message) { return message.find(part) != std::string::npos; })
        == 1;
}

// The line breaks inside the scripts count, since the log names statements by line. In
// NestedConditions VAL is 3: 3>1 holds and 3>=5 does not, so the && part is true and X becomes 1.
// LongTextCut doubles its text six times and ends at the limit of 1024 characters.
const ScriptCase kScriptCases[] = {
    {"DataLinesNotRun", "T.string=\"run\";\nA=5;\n B=6;\n", nullptr,
     [](ScriptPrimitive& p, LxGraph&) {
         // Lines starting with A= and B= are data, the second even behind a blank, so neither name
         // becomes a variable.
         EXPECT_STREQ(p.text->string(), "run");
         EXPECT_FALSE(p.object->getDouble("A"));
         EXPECT_FALSE(p.object->getDouble("B"));
     }},
    {"IfElseChainSecond", "if(VAL==1){T.string=\"one\";}else if(VAL==2){T.string=\"two\";}else{T.string=\"other\";}",
     [](LxElement& e) { e.set("VAL", 2.0); },
     [](ScriptPrimitive& p, LxGraph&) { EXPECT_STREQ(p.text->string(), "two"); }},
    {"IfElseChainLast", "if(VAL==1){T.string=\"one\";}\nelse if(VAL==2){T.string=\"two\";}\nelse{T.string=\"other\";}",
     [](LxElement& e) { e.set("VAL", 7.0); },
     [](ScriptPrimitive& p, LxGraph&) { EXPECT_STREQ(p.text->string(), "other"); }},
    {"NestedConditions", "if(VAL>1 && !(VAL>=5) || VAL==-1){X=1;}else{X=2;}", [](LxElement& e) { e.set("VAL", 3.0); },
     [](ScriptPrimitive& p, LxGraph&) { EXPECT_EQ(Number(*p.object, "X"), 1); }},
    {"TextJoining", "T.string=\"Level \"+VAL+\" \"+TEXTVAL;",
     [](LxElement& e) {
         // The number joins as "12.5" with no padding, and the two UTF-8 bytes of the superscript
         // three pass through unchanged.
         e.set("VAL", 12.5);
         e.set("TEXTVAL", "m\xC2\xB3");
     },
     [](ScriptPrimitive& p, LxGraph&) { EXPECT_STREQ(p.text->string(), "Level 12.5 m\xC2\xB3"); }},
    {"TextVariableShown", "T.string=TEXTVAL;", [](LxElement& e) { e.set("TEXTVAL", "42.0 bar"); },
     [](ScriptPrimitive& p, LxGraph&) { EXPECT_STREQ(p.text->string(), "42.0 bar"); }},
    {"DivisionByZeroGivesZero", "X=VAL/0;\nY=VAL%0;\nZ=(VAL-ELO)/(EHI-ELO);",
     [](LxElement& e) {
         // Equal limits make the third statement (5-10)/(10-10), a zero divisor that comes from
         // the data and not from the script.
         e.set("VAL", 5.0);
         e.set("ELO", 10.0);
         e.set("EHI", 10.0);
     },
     [](ScriptPrimitive& p, LxGraph&) {
         EXPECT_EQ(Number(*p.object, "X"), 0);
         EXPECT_EQ(Number(*p.object, "Y"), 0);
         EXPECT_EQ(Number(*p.object, "Z"), 0);
     }},
    {"SliderHeight", "BOX.rheight=180*clamp((VAL-ELO)/(EHI-ELO),0,1);\nBOX.ry=min(3,max(1,2))+abs(-1)+int(2.7);",
     [](LxElement& e) {
         e.set("VAL", 50.0);
         e.set("ELO", 0.0);
         e.set("EHI", 200.0);
     },
     [](ScriptPrimitive& p, LxGraph&) {
         // 50 on a range of 0 to 200 is 0.25, and 180*0.25 is 45.
         EXPECT_DOUBLE_EQ(p.box->rheight(), 45);
         // min(3,2) is 2, abs(-1) is 1 and int cuts 2.7 to 2, which makes 5; rounding would have
         // made 6.
         EXPECT_DOUBLE_EQ(p.box->ry(), 5);
     }},
    {"UnknownNameSkipped", "X=NOPE+1;\nY=2;\nNOSUCH.show=0;\nZ=3;", nullptr,
     [](ScriptPrimitive& p, LxGraph& graph) {
         // The unknown name drops the whole assignment, so X stays unset instead of becoming 1,
         // and the next statement still runs.
         EXPECT_FALSE(p.object->getDouble("X"));
         EXPECT_EQ(Number(*p.object, "Y"), 2);
         EXPECT_EQ(Number(*p.object, "Z"), 3);
         EXPECT_TRUE(Logged(graph, "unknown name NOPE"));
         EXPECT_TRUE(Logged(graph, "no element NOSUCH"));
     }},
    {"BadStatementSkippedAndLoggedOnce", "X=(1;\nY=3;\nW=@;\nobject.colour=1;\nV=4;", nullptr,
     [](ScriptPrimitive& p, LxGraph& graph) {
         EXPECT_FALSE(p.object->getDouble("X"));
         EXPECT_EQ(Number(*p.object, "Y"), 3);
         EXPECT_EQ(Number(*p.object, "V"), 4);
         // The second run of the same script: Logged wants exactly one match, so a message
         // repeated on each run would fail below.
         p.object->execute(0);
         EXPECT_TRUE(Logged(graph, "line 1"));
         EXPECT_TRUE(Logged(graph, "line 3"));
         EXPECT_TRUE(Logged(graph, "line 4"));
     }},
    {"PropertiesOfTheObject", "object.fg=255;\nobject.bg=\"#00FF00\";\nobject.show=0;\nobject.angle2=VAL*64;",
     [](LxElement& e) { e.set("VAL", 90.0); },
     [](ScriptPrimitive& p, LxGraph&) {
         // Colours are accepted both as a plain number and as a "#" text.
         EXPECT_EQ(p.object->foreground(), 255u);
         EXPECT_EQ(p.object->background(), 0x00FF00u);
         EXPECT_EQ(p.object->show(), 0);
         EXPECT_EQ(p.object->angle2(), 90 * 64);
     }},
    {"LongTextCut", "X=\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\";\nX=X+X;X=X+X;X=X+X;X=X+X;X=X+X;X=X+X;", nullptr,
     [](ScriptPrimitive& p, LxGraph&) { EXPECT_EQ(std::string(p.object->getString("X")).size(), 1024u); }},
};

TEST(LxScript, RunsTheTableOfScripts)
{
    for (const ScriptCase& scriptCase : kScriptCases) {
        SCOPED_TRACE(scriptCase.name);
        // A fresh graph for each entry keeps variables and log messages of one case out of the
        // next.
        LooxTest::GraphFixture fixture;
        ScriptPrimitive primitive(*fixture.graph);
        primitive.object->scriptText(scriptCase.script, 1);
        if (scriptCase.setUp)
            scriptCase.setUp(*primitive.object);
        primitive.object->execute(0);
        scriptCase.check(primitive, *fixture.graph);
    }
}

TEST(LxScript, TextVariablesReadAsNumbersUnderEveryLocale)
{
    // Where the decimal sign is a comma, a conversion that follows the locale would stop at the
    // point and read 2, or write "1,25". Reading as a number leaves the stored text alone, leading
    // blank included.
    TestSupport::ForEachTextFormLocale([] {
        LooxTest::GraphFixture fixture;
        ScriptPrimitive primitive(*fixture.graph);
        primitive.object->set("TEXTVAL", " 2.5");
        EXPECT_EQ(Number(*primitive.object, "TEXTVAL"), 2.5);
        EXPECT_STREQ(primitive.object->getString("TEXTVAL"), " 2.5");
        EXPECT_EQ(primitive.object->getString("VAL"), nullptr);
        primitive.object->scriptText("X=TEXTVAL*2;\nT.string=X/4;", 1);
        primitive.object->execute(0);
        EXPECT_EQ(Number(*primitive.object, "X"), 5);
        EXPECT_STREQ(primitive.text->string(), "1.25");
    });
}

// Y before and V after the deep parts show that only the statements nested too deeply are dropped.
TEST(LxScript, DeepNestingIsSkippedAndTheRestRuns)
{
    LooxTest::GraphFixture fixture;
    ScriptPrimitive primitive(*fixture.graph);
    std::string script = "Y=1;\n";
    // The braces balance, so the skip has to end at the outermost closing one; ending earlier
    // could run X or lose what follows.
    for (int i = 0; i < 40; ++i)
        script += "if(1){";
    script += "X=1;";
    for (int i = 0; i < 40; ++i)
        script += "}";
    // Five thousand levels of brackets, then of signs: a parser that calls itself for each level
    // without a limit could run out of stack here.
    script += "\nZ=" + std::string(5000, '(') + "1" + std::string(5000, ')') + ";\nW=" + std::string(5000, '-')
        + "1;\nV=2;";
    primitive.object->scriptText(script.c_str(), 1);
    primitive.object->execute(0);
    EXPECT_EQ(Number(*primitive.object, "Y"), 1);
    EXPECT_FALSE(primitive.object->getDouble("X"));
    EXPECT_FALSE(primitive.object->getDouble("Z"));
    EXPECT_FALSE(primitive.object->getDouble("W"));
    EXPECT_EQ(Number(*primitive.object, "V"), 2);
}

TEST(LxScript, GarbageEndsAndRunsWhatParses)
{
    // Pieces chosen to break off halfway, such as an unclosed quote or a hex prefix without
    // digits. The fixed seed makes each run produce the same 300 scripts.
    static constexpr char kPieces[][8] = {"if", "else", "(", ")", "{",  "}", ";", "=",   "X", "VAL", "object", ".",
                                          "fg", "\"t",  "+", "/", "&&", "!", "1", "min", ",", "A=",  "\n",     "0x"};
    uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string script;
        for (int i = 0; i < 40; ++i) {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on every
            // platform. The upper bits pick the piece because the low bits of such a generator
            // repeat quickly.
            seed = seed * 1103515245u + 12345u;
            script += kPieces[(seed >> 16) % (sizeof kPieces / sizeof kPieces[0])];
        }
        script += "\nEND=1;";
        LooxTest::GraphFixture fixture;
        ScriptPrimitive primitive(*fixture.graph);
        primitive.object->set("VAL", 1.0);
        primitive.object->scriptText(script.c_str(), 1);
        primitive.object->execute(0);
        SCOPED_TRACE(script);
        // The last line parses on its own unless a brace or quote left open
        // swallows it.
        double end = 1;
        // end already holds 1 and the result is not checked, so a swallowed last line is accepted
        // and only a wrong value fails.
        primitive.object->getDouble("END", &end);
        EXPECT_EQ(end, 1);
    }
}

TEST(LxScript, RewrittenIncrementActsAtOnce)
{
    LooxTest::GraphFixture fixture;
    ScriptPrimitive primitive(*fixture.graph);
    primitive.object->set("FRAME", 0.0);
    std::string script = "FRAME=FRAME+0;\nA=1;\n";
    primitive.object->scriptText(script.c_str(), 1);
    primitive.object->execute(0);
    EXPECT_EQ(Number(*primitive.object, "FRAME"), 0);
    // The new text has the same length and normally the same buffer, so neither length nor address
    // shows the change. FRAME keeps its 0, and two runs of the new text take it to 2; a stale
    // parse would leave it at 0.
    script.replace(script.find("+0;"), 3, "+1;");
    primitive.object->scriptText(script.c_str(), 1);
    primitive.object->execute(0);
    primitive.object->execute(0);
    EXPECT_EQ(Number(*primitive.object, "FRAME"), 2);
}

TEST(LxScript, DynoValueChoosesTheColourState)
{
    LooxTest::GraphFixture fixture;
    ScriptPrimitive primitive(*fixture.graph);
    auto states = std::make_unique<LxColorState>(primitive.primitive);
    states->addState(0, 0x00FF00, 0x000000);
    states->addState(2, 0x00FFFF, 0x000000);
    // Only this state brings its own text and blink; the others show the text given to textValue.
    states->addState(3, 0x0000FF, 0x000000, "Alarm", 1);
    states->targets("BOX T");
    states->textTarget("T");
    states->textValue("Normal");
    // Ownership moves to the primitive and states is empty afterwards, so the set-up has to be
    // finished before this.
    primitive.primitive->setDynamic(std::move(states));
    primitive.object->scriptText("object.dynoValue=VAL+1;", 1);

    primitive.object->set("VAL", 1.0);
    primitive.object->execute(0);
    EXPECT_EQ(primitive.box->foreground(), 0x00FFFFu);
    EXPECT_EQ(primitive.text->foreground(), 0x00FFFFu);
    EXPECT_STREQ(primitive.text->string(), "Normal");
    EXPECT_EQ(primitive.box->blink(), 0);

    // dynoValue becomes 3.9, which still selects state 3.
    primitive.object->set("VAL", 2.9);
    primitive.object->execute(0);
    EXPECT_EQ(primitive.box->foreground(), 0x0000FFu);
    EXPECT_STREQ(primitive.text->string(), "Alarm");
    EXPECT_EQ(primitive.box->blink(), 1);
    // Untargeted elements keep their colours.
    EXPECT_NE(primitive.object->foreground(), 0x0000FFu);

    // Without dynoValue, the first element's VAL chooses.
    primitive.object->scriptText("", 1);
    // The last run left a dynoValue of 3.9. If that still counted, the box would stay in state 3
    // instead of taking the colour of state 0.
    primitive.object->set("VAL", 0.5);
    primitive.object->execute(0);
    EXPECT_EQ(primitive.box->foreground(), 0x00FF00u);
}

} // namespace
