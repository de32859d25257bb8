/*
 * Opens colour table files through SharedColorTableFile::Open and checks both what is parsed and
 * how entries are shared. CountingFiles stands in for the disk, and its counters tell a shared
 * entry from a new read. An entry lives while a reference holds it, so the tests keep or drop
 * their references on purpose. A missing file still gives an entry, whereas a malformed one raises
 * an error and leaves none behind.
 */
#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/SharedColorTableFile.h"
#include "Mimics/DrawingLib/Host/IFileBytesReader.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Drawing;
using namespace XmlTests;

namespace {

// Files in memory; counts the reads of each path.
class CountingFiles final : public IFileBytesReader {
public:
    bool ReadFileBytes(const StringBuffer& path, std::vector<uint8_t>& bytes, StringBuffer* errorText) override
    {
        // Counted before the lookup, so a request for a missing file counts as a read too.
        ++reads[std::u16string(path.View())];
        const auto it = files.find(std::u16string(path.View()));
        if (it == files.end()) {
            // The caller may pass null when it does not want the text. On failure the bytes are
            // left untouched.
            if (errorText != nullptr)
                *errorText = u"The system cannot find the file specified.";
            return false;
        }
        bytes = it->second;
        return true;
    }

    // Keys are compared exactly, so paths that differ in case are different files here.
    std::map<std::u16string, std::vector<uint8_t>> files;
    std::map<std::u16string, int> reads;
};

class SharedColorTableFileTest : public testing::Test {
protected:
    // References to entries are held in locals of the tests, so none outlives the files of its
    // fixture.
    SharedColorTableFileTest()
    {
        files.files[u"D:\\tables\\plant.colortable"] = ReadDataFile("colortables/plant.colortable");
        files.files[u"D:\\tables\\malformed.colortable"] = ReadDataFile("colortables/malformed.colortable");
    }

    CountingFiles files;
};

TEST_F(SharedColorTableFileTest, ReadsColoursInFileOrder)
{
    const auto entry = SharedColorTableFile::Open(StringBuffer(u"D:\\tables\\plant.colortable"), files);
    ColorTable* table = entry->GetColorTable();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->IsReadOnly());
    // The table leads back to the entry it belongs to.
    EXPECT_EQ(table->GetOwnerFile(), entry.Get());
    // The predefined colours, then Pump; the legacy FillBarLow entry is ignored.
    ASSERT_EQ(table->GetColorCount(), Color::kPredefinedCount + 1u);
    const Color pump = Color::FromName(u"Pump");
    // Indices start at 0, so the first colour after the predefined ones has the index
    // kPredefinedCount.
    EXPECT_EQ(table->GetColorAt(Color::kPredefinedCount), pump);
    EXPECT_EQ(table->GetArgb(pump, ColorTable::kThemeDawn), 0xFF00C000u);
    // AlarmRed redefined with a Day value only.
    EXPECT_EQ(table->GetArgb(Color::AlarmRed, ColorTable::kThemeDay), 0xFFEE0000u);
    // The Night value is not taken over from Day or from the predefined AlarmRed; the marker value
    // says that there is none.
    EXPECT_EQ(table->GetArgb(Color::AlarmRed, ColorTable::kThemeNight), ColorTable::kNoThemeValueArgb);
    // The root's attribute is kept.
    auto* kept = dynamic_cast<MissingValuePropertyDescriptor*>(table->FindPropertyDescriptor(u"Author", u"Author" + 6));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetText().View(), u"test");
}

TEST_F(SharedColorTableFileTest, SamePathIsReadOnceAndShared)
{
    const StringBuffer path(u"D:\\tables\\plant.colortable");
    const auto first = SharedColorTableFile::Open(path, files);
    const auto second = SharedColorTableFile::Open(path, files);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(files.reads[u"D:\\tables\\plant.colortable"], 1);

    // Changed through one reference and read through the other: holders of the same path share one
    // table, not copies.
    first->GetColorTable()->SetColor({StringBuffer(u"Valve"), {{ColorTable::kThemeDay, 0xFF0000FFu}}});
    EXPECT_EQ(second->GetColorTable()->GetArgb(Color::FromName(u"Valve"), ColorTable::kThemeDay), 0xFF0000FFu);
}

TEST_F(SharedColorTableFileTest, PathsDifferingInCaseAreTwoEntries)
{
    // Both paths give the same bytes, so the spelling of the path is the only thing that can
    // separate the entries.
    files.files[u"D:\\TABLES\\plant.colortable"] = files.files[u"D:\\tables\\plant.colortable"];
    const auto lower = SharedColorTableFile::Open(StringBuffer(u"D:\\tables\\plant.colortable"), files);
    const auto upper = SharedColorTableFile::Open(StringBuffer(u"D:\\TABLES\\plant.colortable"), files);
    EXPECT_NE(lower.Get(), upper.Get());
    EXPECT_EQ(files.reads.size(), 2u);
}

TEST_F(SharedColorTableFileTest, LastReleaseDropsTheEntry)
{
    const StringBuffer path(u"D:\\tables\\plant.colortable");
    auto entry = SharedColorTableFile::Open(path, files);
    // Released in a step of its own. Assigning the result of Open directly would keep the old
    // entry alive during the call, and the count would stay at 1.
    entry = nullptr;
    entry = SharedColorTableFile::Open(path, files);
    EXPECT_EQ(files.reads[u"D:\\tables\\plant.colortable"], 2);
}

TEST_F(SharedColorTableFileTest, MalformedFileRaisesItsLineAndIsNotCached)
{
    const StringBuffer path(u"D:\\tables\\malformed.colortable");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const std::optional<uint32_t> line = FailingLine([&] { SharedColorTableFile::Open(path, files); });
        // The optional is empty when no error was raised, so this comparison fails in that case as
        // well.
        EXPECT_EQ(line, 5u);
        EXPECT_EQ(files.reads[u"D:\\tables\\malformed.colortable"], attempt);
    }
}

TEST_F(SharedColorTableFileTest, RootOfAnotherTypeIsAFormatError)
{
    const StringBuffer path(u"D:\\tables\\root.colortable");
    files.files[path.c_str()] = Bytes("<?xml version=\"1.0\"?>\n<PageTestRoot/>");
    EXPECT_EQ(FailingLine([&] { SharedColorTableFile::Open(path, files); }), 2u);
    // Opened again to show that the failure left no entry behind: the same error comes back and
    // the read count reaches 2.
    EXPECT_EQ(FailingLine([&] { SharedColorTableFile::Open(path, files); }), 2u);
    EXPECT_EQ(files.reads[path.c_str()], 2);
}

TEST_F(SharedColorTableFileTest, RootMayBeNamedObject)
{
    const StringBuffer path(u"D:\\tables\\object.colortable");
    // The name Object is accepted for the root, unlike PageTestRoot above.
    files.files[path.c_str()]
        = Bytes("<?xml version=\"1.0\"?>\n<Object><Colors><Color String=\"Pump;Night=#FF000040\"/></Colors></Object>");
    const auto entry = SharedColorTableFile::Open(path, files);
    EXPECT_EQ(entry->GetColorTable()->GetArgb(Color::FromName(u"Pump"), ColorTable::kThemeNight), 0xFF000040u);
}

TEST_F(SharedColorTableFileTest, MissingFileGivesThePredefinedColours)
{
    const StringBuffer path(u"D:\\tables\\missing.colortable");
    const auto entry = SharedColorTableFile::Open(path, files);
    // Unlike a malformed file, a missing one raises nothing: the caller gets a usable table and
    // finds the reason in the error text.
    EXPECT_EQ(entry->GetColorTable()->GetColorCount(), Color::kPredefinedCount);
    EXPECT_EQ(entry->GetErrorText().View(), u"The system cannot find the file specified.");
    // It stays cached while held.
    const auto again = SharedColorTableFile::Open(path, files);
    EXPECT_EQ(again.Get(), entry.Get());
    EXPECT_EQ(files.reads[path.c_str()], 1);
}

TEST_F(SharedColorTableFileTest, WrittenTableHasTheFileFormat)
{
    const StringBuffer path(u"D:\\tables\\object.colortable");
    files.files[path.c_str()]
        = Bytes("<?xml version=\"1.0\"?>\n<Object><Colors><Color String=\"Pump;Day=#FF00FF00;Night=#FF004000\"/>"
                "</Colors></Object>");
    const auto entry = SharedColorTableFile::Open(path, files);
    const std::string written = WriteDocument(entry->GetColorTable());
    // With position 0, rfind can match only at the start of the text, so a result of 0 means that
    // the text begins with this string.
    EXPECT_EQ(written.rfind(
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ThemeCollection>\r\n\t<Colors>\r\n"
                  "\t\t<Color String=\"Background;Day=#FFFFFFFF;Dawn=#FF606060;Dusk=#FF202020;Night=#FF000000\"/>\r\n",
                  0),
              0u);
    // Pump comes last, after the predefined colours, and its missing Dawn and Dusk values are left
    // out. The root is written as ThemeCollection although it was read as Object.
    EXPECT_NE(written.find("\t\t<Color String=\"Pump;Day=#FF00FF00;Night=#FF004000\"/>\r\n\t</Colors>\r\n"
                           "</ThemeCollection>\r\n"),
              std::string::npos);
    EXPECT_EQ(written.find("Themes"), std::string::npos);
}

} // namespace
