/*
 * Uses up the process-wide colour numbers by loading a generated colour table and checks that both
 * loaders, for tables and for pages, report the line that asked for one colour too many. The child
 * process first takes a probe number, sizes the table from what is left, loads it, and then looks
 * at names made before, the last number and two small pages. Failures gather in one string, which
 * the child prints and turns into its exit code for the parent test to judge.
 */
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/SharedColorTableFile.h"
#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Drawing;

namespace {

// Numbers are 16 bits wide, so 65535 is the last one that can be given out.
constexpr uint32_t kLastNumber = 0xFFFF;
constexpr uint32_t kFirstEntryLine = 4;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Must produce the same text as the format in GeneratedColorTable, or the later look-ups would ask
// for names the file never held. Index 7 gives Generated00007.
std::u16string GeneratedName(uint32_t index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "Generated%05u", index);
    return std::u16string(name, name + std::char_traits<char>::length(name));
}

// A colour-table file with one colour per line from line kFirstEntryLine on.
std::vector<uint8_t> GeneratedColorTable(uint32_t count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ThemeCollection>\n<Colors>\n";
    for (uint32_t i = 0; i < count; ++i) {
        char line[80];
        std::snprintf(line, sizeof(line), "<Color String=\"Generated%05u;Day=#FF000001\"/>\n", i);
        text += line;
    }
    text += "</Colors>\n</ThemeCollection>\n";
    return Bytes(text);
}

// Answers the line of a LineNumberError, or nothing when the action ends normally. An exception of
// another type passes through to the caller.
std::optional<uint32_t> FailingLine(const std::function<void()>& action)
{
    try {
        action();
    } catch (const LineNumberError& error) {
        return error.GetLine();
    }
    return std::nullopt;
}

std::optional<uint32_t> PageFailingLine(const std::string& text)
{
    auto root = MakeObject<ProjectRootElement>();
    const StringBuffer path(u"D:\\pages\\p.vemx");
    return FailingLine([&] {
        XmlProjectReader reader(Bytes(text), path, root.Get());
        reader.ReadProject(path);
    });
}

// Runs in a child process: the name space is process-wide and stays full.
// Answers what went wrong, empty when all is as it should be.
std::string ExhaustNameSpaceThroughAFile()
{
    std::string failures;
    const auto expect = [&failures](bool ok, const std::string& what) {
        if (!ok)
            failures += what + "\n";
    };
    TestSupport::FakeDrawingApplication application;

    // Earlier tests in this process may have used numbers already.
    const uint32_t probe = Color::FromName(u"ExhaustionProbe").GetNumber();
    expect(probe >= Color::kFirstRuntimeNumber, "probe number");
    // Numbers above the probe's that are still unused. With the probe at 1024 this is 65535 - 1024
    // = 64511.
    const uint32_t free = kLastNumber - probe;

    const StringBuffer path(u"D:\\tables\\many.colortable");
    // Ten entries more than fit. Entries 0 to free - 1 succeed, so entry number free is the first
    // to fail, and it stands on line kFirstEntryLine + free.
    application.files[path.c_str()] = GeneratedColorTable(free + 10);
    const std::optional<uint32_t> line = FailingLine([&] { SharedColorTableFile::Open(path, application); });
    expect(line == kFirstEntryLine + free,
           "colour-table line " + (line ? std::to_string(*line) : std::string("none")) + ", expected "
               + std::to_string(kFirstEntryLine + free));

    // The names made before stay valid.
    expect(Color::FromName(u"ExhaustionProbe").GetNumber() == probe, "probe kept");
    expect(Color::FromName(GeneratedName(0)).GetNumber() == probe + 1, "first generated name kept");
    // Entry 0 took probe + 1, so entry free - 1 took probe + free, which is 65535.
    expect(Color::GetName(Color(static_cast<uint16_t>(kLastNumber))).View() == GeneratedName(free - 1),
           "last number named");
    expect(Color::FromName(u"AlarmRed") == Color::AlarmRed, "predefined name kept");

    std::u16string message;
    try {
        Color::FromName(u"OneTooMany");
    } catch (const ContentError& error) {
        message = error.GetMessage().View();
    }
    expect(message == u"too many colour names", "content error text");

    // A page naming a new colour fails at its line; known names still load.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const std::optional<uint32_t> pageLine
        = PageFailingLine(declaration
                          + "<ProjectRootElement>\n<Children>\n<Rectangle FillColor=\"AlarmRed\"/>\n"
                            "<Rectangle FillColor=\"BrandNew\"/>\n</Children>\n</ProjectRootElement>\n");
    expect(pageLine == 5u, "page line " + (pageLine ? std::to_string(*pageLine) : std::string("none")));
    expect(!PageFailingLine(declaration
                            + "<ProjectRootElement>\n<Children>\n<Rectangle FillColor=\"Generated00000\"/>"
                              "\n</Children>\n</ProjectRootElement>\n")
                .has_value(),
           "page with known names");
    return failures;
}

// More colour names than the 16-bit number space holds are the file's line
// error, not a failed check that ends the program.
TEST(ColorNameSpaceTest, ExhaustionIsTheLoadersLineError)
{
    // The child leaves through _Exit with 0 only when no check failed. The failure text goes to
    // stderr and is flushed first, because _Exit need not flush open streams.
    EXPECT_EXIT(
        {
            const std::string failures = ExhaustNameSpaceThroughAFile();
            std::fputs(failures.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(failures.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
