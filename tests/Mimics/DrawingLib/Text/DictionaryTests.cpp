/*
 * Exercises the phrase dictionary: how phrases are hashed, collected and translated, and how a
 * workbook's shared strings and sheet become translations. An in-memory archive takes the place of
 * the package file: a test fills in XML members, calls Load or Reload, picks a language by index
 * and compares what Translate returns. Dictionaries are local to a test except in the last one,
 * which goes through the program's shared instance. Failures arrive either as a false result with
 * an error text or, for malformed XML, as a LineNumberError.
 */
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Host/IArchiveMemberReader.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

using namespace Drawing;

namespace {

// The conversion is lossy: a unit from 0x80 up becomes '?', so different non-ASCII texts can
// compare equal. Keep expected texts ASCII.
std::string Narrow(const StringBuffer& text)
{
    std::string out;
    for (char16_t c : text.View())
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Workbook members by package path and member path; counts the reads.
class FakeArchive : public IArchiveMemberReader {
public:
    bool ReadArchiveMember(const StringBuffer& packagePath, const StringBuffer& memberPath, std::vector<uint8_t>& bytes,
                           StringBuffer* errorText) override
    {
        ++reads;
        auto found = members.find(Narrow(packagePath) + "|" + Narrow(memberPath));
        if (found == members.end()) {
            if (errorText != nullptr)
                *errorText = u"member missing";
            return false;
        }
        bytes.assign(found->second.begin(), found->second.end());
        return true;
    }

    // A workbook whose shared strings are the texts and whose sheet holds
    // cells (reference, shared-string index).
    void AddWorkbook(const std::string& path, const std::vector<std::string>& texts,
                     const std::vector<std::pair<std::string, std::string>>& cells,
                     const std::string& encoding = "UTF-8")
    {
        // The texts go into the XML unescaped, so markup characters in them would change the
        // document. A later call for the same path replaces both members.
        std::string sst = "<?xml version=\"1.0\" encoding=\"" + encoding + "\" standalone=\"yes\"?>\n<sst count=\""
            + std::to_string(texts.size()) + "\">";
        for (const std::string& text : texts)
            sst += "<si><t>" + text + "</t></si>";
        sst += "</sst>";
        // The dimension stays B10:C11 whatever cells are passed, and each row says r="x", so a
        // cell's place can only come from its own reference.
        std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"x\">"
                            "<dimension ref=\"B10:C11\"/><sheetData>";
        for (const auto& [reference, index] : cells)
            sheet += "<row r=\"x\"><c r=\"" + reference + "\" t=\"s\"><v>" + index + "</v></c></row>";
        sheet += "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
        members[path + "|xl/sharedStrings.xml"] = sst;
        members[path + "|xl/worksheets/sheet1.xml"] = sheet;
    }

    std::map<std::string, std::string> members;
    int reads = 0;
};

// Translate takes the phrase and its hash separately, and the two must belong together. The last
// argument is true, the value under which an unknown phrase is not added, so a lookup here does
// not change what a test checks next.
StringBuffer Translate(Dictionary& dictionary, const char16_t* text)
{
    const StringBuffer phrase(text);
    return dictionary.Translate(phrase, HashTranslatablePhrase(phrase.View()).hash, true);
}

TEST(DictionaryTest, HashAndTranslatableFlag)
{
    EXPECT_EQ(HashTranslatablePhrase(u"").hash, 0x811C9DC5u);
    // FNV-1a over the bytes 61 00.
    const uint32_t expected = ((((0x811C9DC5u ^ 0x61u) * 16777619u) ^ 0x00u) * 16777619u);
    EXPECT_EQ(HashTranslatablePhrase(u"a").hash, expected);
    TestSupport::ForEachTextFormLocale([] {
        struct Case {
            const char16_t* text;
            bool translatable;
        };
        // The texts marked true hold at least two letters, those marked false one letter or none;
        // A1 fails although it has two characters.
        const Case cases[]
            = {{u"12", false}, {u"A1", false}, {u"OK", true}, {u"a", false}, {u"", false}, {u"x y", true}};
        for (const Case& c : cases)
            EXPECT_EQ(HashTranslatablePhrase(c.text).translatable, c.translatable) << Narrow(StringBuffer(c.text));
    });
}

TEST(DictionaryTest, TranslateCollectsPhrasesOutsidePlay)
{
    Dictionary dictionary;
    const StringBuffer empty;
    // The empty phrase comes back empty and is not stored, even with the flag that collects
    // phrases.
    EXPECT_EQ(Narrow(dictionary.Translate(empty, PhraseHash::kEmptyPhrase, false)), "");
    EXPECT_THROW(dictionary.GetPhrase(PhraseHash::kEmptyPhrase), std::out_of_range);
    const StringBuffer start(u"Start");
    const uint32_t hash = HashTranslatablePhrase(start.View()).hash;
    EXPECT_THROW(dictionary.GetPhrase(hash), std::out_of_range);
    EXPECT_EQ(Narrow(dictionary.Translate(start, hash, true)), "Start");
    EXPECT_TRUE(dictionary.GetLanguages().empty());

    // With false the same call also stores the phrase under its hash. The first stored phrase
    // brings two languages into being: index 0 for the original text and index 1, named
    // AltLanguage.
    EXPECT_EQ(Narrow(dictionary.Translate(start, hash, false)), "Start");
    ASSERT_EQ(dictionary.GetLanguages().size(), 2u);
    EXPECT_EQ(Narrow(dictionary.GetLanguages()[1]), "AltLanguage");
    EXPECT_EQ(Narrow(dictionary.GetPhrase(hash).at(0)), "Start");
}

TEST(DictionaryTest, WorkbookTranslatesByLanguage)
{
    struct Case {
        const char* header;
        int32_t language;
        const char* expected;
    };
    // AltLanguage keeps index 1 even when the workbook does not name it, which pushes another
    // header further on. Where the chosen language has no text, Translate falls back to the phrase
    // itself.
    const Case cases[] = {
        {"AltLanguage", 1, "Begin"},
        {"AltLanguage", 0, "Start"},
        // Deutsch takes index 2, so language 1 has no texts.
        {"Deutsch", 1, "Start"},
        {"Deutsch", 2, "Begin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + std::to_string(c.language));
        FakeArchive archive;
        archive.AddWorkbook("/t.xlsx", {"English", c.header, "Start", "Begin"},
                            {{"B10", "0"}, {"C10", "1"}, {"B11", "2"}, {"C11", "3"}});
        Dictionary dictionary;
        StringBuffer error;
        ASSERT_TRUE(dictionary.Load(StringBuffer(u"/t.xlsx"), archive, &error)) << Narrow(error);
        dictionary.SetCurrentLanguage(c.language);
        EXPECT_EQ(Narrow(Translate(dictionary, u"Start")), c.expected);
    }
}

TEST(DictionaryTest, SheetLayoutRules)
{
    FakeArchive archive;
    // String 6, Ignored, marks places that must not count: above row 10, left of column B, a
    // two-letter column and a column without a header. Halt in C13 goes to Stop, the key read
    // last, from B12.
    archive.AddWorkbook("/t.xlsx", {"English", "AltLanguage", "Start", "Begin", "Stop", " ", "Ignored", "Halt"},
                        {{"B9", "6"},
                         {"A10", "6"},
                         {"B10", "0"},
                         {"C10", "1"},
                         {"B11", "2"},
                         {"C11", "3"},
                         {"C11", "5"},  // blank: the earlier translation stays
                         {"AA11", "6"}, // two-letter column
                         {"A11", "6"},
                         {"C11", "99"}, // beyond the shared strings
                         {"D11", "6"},  // no header in D
                         {"B12", "4"},
                         {"C13", "7"}}); // no key cell: the last key gets it
    Dictionary dictionary;
    StringBuffer error;
    ASSERT_TRUE(dictionary.Load(StringBuffer(u"/t.xlsx"), archive, &error)) << Narrow(error);
    dictionary.SetCurrentLanguage(1);
    EXPECT_EQ(Narrow(Translate(dictionary, u"Start")), "Begin");
    EXPECT_EQ(Narrow(Translate(dictionary, u"Stop")), "Halt");
    EXPECT_EQ(Narrow(Translate(dictionary, u"Ignored")), "Ignored");
    // Translate also echoes a phrase it does not know, so the check above is not enough; the
    // exception shows that no ignored cell became a key.
    EXPECT_THROW(dictionary.GetPhrase(HashTranslatablePhrase(u"Ignored").hash), std::out_of_range);
}

TEST(DictionaryTest, SamePathIsReadOnceUntilReloaded)
{
    FakeArchive archive;
    archive.AddWorkbook("/t.xlsx", {"English", "AltLanguage", "Start", "Begin"},
                        {{"B10", "0"}, {"C10", "1"}, {"B11", "2"}, {"C11", "3"}});
    Dictionary dictionary;
    dictionary.SetCurrentLanguage(1);
    ASSERT_TRUE(dictionary.Load(StringBuffer(u"/t.xlsx"), archive));
    // Taken after the first load, so the test does not depend on how many members one load reads.
    const int reads = archive.reads;
    ASSERT_TRUE(dictionary.Load(StringBuffer(u"/t.xlsx"), archive));
    EXPECT_EQ(archive.reads, reads);

    // The new text reaches the dictionary only through Reload, which reads again although the path
    // is known. The language chosen before the first load still applies.
    archive.AddWorkbook("/t.xlsx", {"English", "AltLanguage", "Start", "Go"},
                        {{"B10", "0"}, {"C10", "1"}, {"B11", "2"}, {"C11", "3"}});
    ASSERT_TRUE(dictionary.Reload(StringBuffer(u"/t.xlsx"), archive));
    EXPECT_GT(archive.reads, reads);
    EXPECT_EQ(Narrow(Translate(dictionary, u"Start")), "Go");
}

// A reload of a workbook caught half written (its sheet cut off after the
// first rows) changes no text: the dictionary keeps what it had until the
// whole sheet reads.
TEST(DictionaryTest, AReloadThatBreaksOffKeepsTheTextsItHad)
{
    FakeArchive archive;
    archive.AddWorkbook("/t.xlsx", {"English", "AltLanguage", "Start", "Begin", "Stop", "Halt"},
                        {{"B10", "0"}, {"C10", "1"}, {"B11", "2"}, {"C11", "3"}, {"B12", "4"}, {"C12", "5"}});
    Dictionary dictionary;
    dictionary.SetCurrentLanguage(1);
    ASSERT_TRUE(dictionary.Load(StringBuffer(u"/t.xlsx"), archive));

    archive.AddWorkbook("/t.xlsx", {"English", "AltLanguage", "Start", "Go", "Stop", "Hold", "Neu"},
                        {{"B10", "0"}, {"C10", "1"}, {"B11", "2"}, {"C11", "3"}, {"B12", "4"}, {"C12", "5"}});
    const std::string sheet = archive.members["/t.xlsx|xl/worksheets/sheet1.xml"];
    for (const bool thrown : {false, true}) {
        SCOPED_TRACE(thrown ? "malformed" : "cut off");
        // Cut after the second phrase row: the third row is never closed.
        std::string cut = sheet.substr(0, sheet.find("<row r=\"x\"><c r=\"B12\""));
        // One ending leaves the row open at the end of the text, the other closes c while v is
        // still open. Both come after the row that turns Start into Go, so a dictionary that took
        // over rows as it read them would fail below.
        cut += thrown ? "<row r=\"x\"><c r=\"B12\" t=\"s\"><v>4</c>" : "<row r=\"x\">";
        archive.members["/t.xlsx|xl/worksheets/sheet1.xml"] = cut;
        StringBuffer error;
        bool read = true;
        // Reload may report the break by returning false or by throwing; both count as a failed
        // read.
        try {
            read = dictionary.Reload(StringBuffer(u"/t.xlsx"), archive, &error);
        } catch (const LineNumberError&) {
            read = false;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(Narrow(Translate(dictionary, u"Start")), "Begin");
        EXPECT_EQ(Narrow(Translate(dictionary, u"Stop")), "Halt");
    }
    archive.members["/t.xlsx|xl/worksheets/sheet1.xml"] = sheet;
    ASSERT_TRUE(dictionary.Reload(StringBuffer(u"/t.xlsx"), archive));
    EXPECT_EQ(Narrow(Translate(dictionary, u"Start")), "Go");
    EXPECT_EQ(Narrow(Translate(dictionary, u"Stop")), "Hold");
}

TEST(DictionaryTest, FailuresNameTheirCause)
{
    struct Case {
        const char* name;
        std::string sst;
        std::string sheet;
        const char* error;
    };
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Each case spoils one member, and the error has to name that cause. An empty sheet text means
    // the member is not added at all. A declaration has to name its encoding, and utf-8 in lower
    // case is refused.
    const Case cases[] = {
        {"lower-case encoding", "<?xml version=\"1.0\" encoding=\"utf-8\"?><sst/>", decl + "<worksheet/>",
         "XML declaration encoding"},
        {"no sst", decl + "<table/>", decl + "<worksheet/>", "sst"},
        {"not si", decl + "<sst><si><t>a</t></si><x/></sst>", decl + "<worksheet/>", "si"},
        {"no worksheet", decl + "<sst/>", decl + "<chartsheet/>", "XML <worksheet> not found"},
        {"sheet encoding", decl + "<sst/>", "<?xml version=\"1.0\"?><worksheet/>", "XML declaration encoding"},
        {"missing member", decl + "<sst/>", "", "member missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeArchive archive;
        archive.members["/t.xlsx|xl/sharedStrings.xml"] = c.sst;
        if (!c.sheet.empty())
            archive.members["/t.xlsx|xl/worksheets/sheet1.xml"] = c.sheet;
        Dictionary dictionary;
        StringBuffer error;
        EXPECT_FALSE(dictionary.Load(StringBuffer(u"/t.xlsx"), archive, &error));
        EXPECT_EQ(Narrow(error), c.error);
        EXPECT_FALSE(dictionary.IsLoaded(StringBuffer(u"/t.xlsx")));
    }

    FakeArchive broken;
    // The si end tag meets an open t. Malformed XML like this throws, where the cases above return
    // false.
    broken.members["/t.xlsx|xl/sharedStrings.xml"] = decl + "\n<sst>\n<si><t>a</si></sst>";
    Dictionary dictionary;
    EXPECT_THROW(dictionary.Load(StringBuffer(u"/t.xlsx"), broken), LineNumberError);
}

TEST(DictionaryTest, RichTextRunsAreNotPartOfTheString)
{
    FakeArchive archive;
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // String 2 joins the t elements directly under si, Sta and rt, into Start and skips the run
    // holding XX. The entity in string 3 is decoded, giving B & C.
    archive.members["/t.xlsx|xl/sharedStrings.xml"] = decl
        + "<sst><si><t>English</t></si><si><t>AltLanguage</t></si><si><t>Sta</t><r><t>XX</t></r><t>rt</t>"
          "<phoneticPr fontId=\"1\"/></si><si><t xml:space=\"preserve\">B &amp; C</t></si></sst>";
    // The formula in C11 must not be taken for its value. The last cell has no reference, so its
    // string 0 must not replace the translation just read.
    archive.members["/t.xlsx|xl/worksheets/sheet1.xml"] = decl
        + "<worksheet><sheetData><row r=\"10\"><c r=\"B10\" t=\"s\"><v>0</v></c><c r=\"C10\" t=\"s\"><v>1</v>"
          "</c></row><row r=\"11\"><c r=\"B11\" t=\"s\"><v>2</v></c><c r=\"C11\" t=\"s\"><f>x</f><v>3</v></c>"
          "<c t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
    Dictionary dictionary;
    ASSERT_TRUE(dictionary.Load(StringBuffer(u"/t.xlsx"), archive));
    dictionary.SetCurrentLanguage(1);
    EXPECT_EQ(Narrow(Translate(dictionary, u"Start")), "B & C");
}

TEST(DictionaryTest, OnlySharedStringCellsArePhrases)
{
    FakeArchive archive;
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    archive.members["/t.xlsx|xl/sharedStrings.xml"] = decl
        + "<sst><si><t>English</t></si><si><t>AltLanguage</t></si><si><t>Start</t></si><si><t>Begin</t></si></sst>";
    // C11 holds the number 3, not the fourth shared string.
    archive.members["/t.xlsx|xl/worksheets/sheet1.xml"] = decl
        + "<worksheet><sheetData><row r=\"10\"><c r=\"B10\" t=\"s\"><v>0</v></c><c r=\"C10\" t=\"s\"><v>1</v>"
          "</c></row><row r=\"11\"><c r=\"B11\" t=\"s\"><v>2</v></c><c r=\"C11\"><v>3</v></c></row>"
          "</sheetData></worksheet>";
    Dictionary dictionary;
    ASSERT_TRUE(dictionary.Load(StringBuffer(u"/t.xlsx"), archive));
    dictionary.SetCurrentLanguage(1);
    // C11 lacks t="s", so its number gives no translation and language 1 falls back to the phrase.
    EXPECT_EQ(Narrow(Translate(dictionary, u"Start")), "Start");
}

TEST(DictionaryTest, PageTranslationTableIsLoadedIntoTheProgramsDictionary)
{
    TestSupport::FakeDrawingApplication application;
    FakeArchive archive;
    archive.AddWorkbook("/page-table.xlsx", {"English", "AltLanguage", "Pump", "Pumpe"},
                        {{"B10", "0"}, {"C10", "1"}, {"B11", "2"}, {"C11", "3"}});
    // The instance is shared by the whole program, so later tests can see what is loaded here; the
    // path and the phrase occur in no other test of this suite.
    Dictionary& dictionary = Dictionary::Instance();
    dictionary.SetArchiveMemberReader(&archive);
    auto root = MakeObject<ProjectRootElement>();
    root->SetTranslationTableFile(StringBuffer(u"/page-table.xlsx"));
    // The reader points at the local archive, so it is withdrawn before the archive goes away.
    // IsLoaded still succeeds afterwards, which shows that the load happened inside
    // SetTranslationTableFile.
    dictionary.SetArchiveMemberReader(nullptr);
    EXPECT_TRUE(dictionary.IsLoaded(StringBuffer(u"/page-table.xlsx")));
    const StringBuffer pump(u"Pump");
    EXPECT_EQ(Narrow(dictionary.GetPhrase(HashTranslatablePhrase(pump.View()).hash).at(1)), "Pumpe");
}

} // namespace
