// The shared .xlsx reading: cell references, the sheet list from the
// workbook and its relationships, and the cells of a worksheet.

#include "Mimics/DrawingLib/Host/IArchiveMemberReader.h"
#include "Mimics/DrawingLib/Text/XlsxWorkbookReader.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Drawing;

namespace {

// Turns text into a std::string for map keys, comparisons and messages. Any non-ASCII character
// becomes "?", so two such texts can compare equal.
std::string AsciiOf(const StringBuffer& text)
{
    std::string out;
    for (char16_t c : text.View())
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Members by path; "member missing" for any other.
class MemberMap : public IArchiveMemberReader {
public:
    // Ignores the archive path, so the paths given to the readers below name no real file. Member
    // paths must match a key exactly, without a leading slash.
    bool ReadArchiveMember(const StringBuffer&, const StringBuffer& memberPath, std::vector<uint8_t>& bytes,
                           StringBuffer* errorText) override
    {
        auto found = members.find(AsciiOf(memberPath));
        if (found == members.end()) {
            *errorText = u"member missing";
            return false;
        }
        // Replaces whatever the vector held, so a reused one keeps nothing of an earlier member.
        bytes.assign(found->second.begin(), found->second.end());
        return true;
    }
    // Public so that a test can add or erase members between two reads by the same reader.
    std::map<std::string, std::string> members;
};

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

TEST(XlsxWorkbookReaderTest, ReferencesName1BasedColumnsAndRows)
{
    struct Case {
        const char16_t* reference;
        bool valid;
        uint32_t column;
        uint32_t row;
    };
    // Letters count in base 26 with A as 1: AB is 26 + 2 = 28, and XFD is 24 * 676 + 6 * 26 + 4 =
    // 16384. That is the last column and 1048576 the last row, so one step beyond either is
    // refused, as are row 0, lowercase letters and a missing row.
    const Case cases[] = {
        {u"A1", true, 1, 1},
        {u"Z9", true, 26, 9},
        {u"AA1", true, 27, 1},
        {u"AB12", true, 28, 12},
        {u"XFD1048576", true, 16384, 1048576},
        {u"XFE1", false, 0, 0},
        {u"A1048577", false, 0, 0},
        {u"A0", false, 0, 0},
        {u"1A", false, 0, 0},
        {u"a1", false, 0, 0},
        {u"AAAA1", false, 0, 0},
        {u"A", false, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t column = 0;
        uint32_t row = 0;
        EXPECT_EQ(XlsxWorkbookReader::ParseReference(c.reference, column, row), c.valid)
            << AsciiOf(StringBuffer(c.reference));
        // The outputs count only for a valid reference; what a refused one leaves in them is not
        // fixed here.
        if (c.valid) {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
        }
    }
}

TEST(XlsxWorkbookReaderTest, SheetListFollowsTheWorkbookAndItsRelationships)
{
    MemberMap archive;
    // Ids are out of order on purpose of the lookup. "worksheets/sheet2.xml" is resolved against
    // xl/, while a leading slash starts at the archive root. The target of rId5 leads out of the
    // archive, but no sheet uses it, so the list still succeeds.
    archive.members["xl/_rels/workbook.xml.rels"] = kDecl
        + "<Relationships xmlns=\"r\">"
          "<Relationship Id=\"rId3\" Type=\"http://x/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet2.xml\"/>"
          "<Relationship Id=\"rId1\" Type=\"http://x/officeDocument/2006/relationships/worksheet\" "
          "Target=\"/xl/worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://x/officeDocument/2006/relationships/chartsheet\" "
          "Target=\"chartsheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId4\" Type=\"http://x/officeDocument/2006/relationships/sharedStrings\" "
          "Target=\"sharedStrings.xml\"/>"
          "<Relationship Id=\"rId5\" Type=\"http://x/officeDocument/2006/relationships/worksheet\" "
          "Target=\"../../outside.xml\"/>"
          "</Relationships>";
    // The order of these sheet elements decides the result, not that of the relationships: rId1
    // comes before rId3. The name holds an entity that must arrive decoded.
    archive.members["xl/workbook.xml"] = kDecl
        + "<workbook xmlns:r=\"r\"><bookViews/><sheets>"
          "<sheet name=\"3\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Chart\" sheetId=\"2\" r:id=\"rId2\"/>"
          "<sheet name=\"A &amp; B\" sheetId=\"3\" r:id=\"rId3\"/></sheets><calcPr/></workbook>";
    XlsxWorkbookReader reader(archive, StringBuffer(u"/t.xlsx"));
    std::vector<XlsxWorkbookReader::Sheet> sheets;
    StringBuffer shared;
    ASSERT_TRUE(reader.ReadSheetList(sheets, shared)) << AsciiOf(reader.GetErrorText());
    // Three sheets are listed, but the relationship of "Chart" is not of the worksheet type. It is
    // left out, and "A & B" moves up to index 1.
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(AsciiOf(sheets[0].name), "3");
    EXPECT_EQ(AsciiOf(sheets[0].member), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(AsciiOf(sheets[1].name), "A & B");
    EXPECT_EQ(AsciiOf(sheets[1].member), "xl/worksheets/sheet2.xml");
    EXPECT_EQ(AsciiOf(shared), "xl/sharedStrings.xml");

    // The relationships remain, so the missing workbook alone causes the failure, and the
    // archive's own message must reach the caller.
    archive.members.erase("xl/workbook.xml");
    EXPECT_FALSE(reader.ReadSheetList(sheets, shared));
    EXPECT_EQ(AsciiOf(reader.GetErrorText()), "member missing");
}

// A workbook listing more sheets than any the program reads is refused
// before a sheet is read; each sheet finds its relationship by its id at
// once (a list of 100,000 sheets once scanned every relationship per sheet).
TEST(XlsxWorkbookReaderTest, SheetListOfTooManySheetsIsRefused)
{
    // Builds a matching pair of members in which sheet i has the name "S" + i, the id "rId" + i
    // and the target sheet + i, so that any entry can be checked by its number.
    const auto workbookOf = [](std::size_t count) {
        MemberMap archive;
        std::string relations = kDecl + "<Relationships>";
        std::string workbook = kDecl + "<workbook><sheets>";
        for (std::size_t i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            relations += "<Relationship Id=\"rId" + n
                + "\" Type=\"http://x/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n
                + ".xml\"/>";
            workbook += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        }
        // A second relationship of an id the sheets use does not add a sheet.
        relations += "<Relationship Id=\"rId1\" Type=\"http://x/officeDocument/2006/relationships/worksheet\" "
                     "Target=\"worksheets/other.xml\"/>";
        archive.members["xl/_rels/workbook.xml.rels"] = relations + "</Relationships>";
        archive.members["xl/workbook.xml"] = workbook + "</sheets></workbook>";
        return archive;
    };
    std::vector<XlsxWorkbookReader::Sheet> sheets;
    StringBuffer shared;
    MemberMap many = workbookOf(100000);
    XlsxWorkbookReader refused(many, StringBuffer(u"/many.xlsx"));
    EXPECT_FALSE(refused.ReadSheetList(sheets, shared));
    EXPECT_EQ(AsciiOf(refused.GetErrorText()), "more than 256 sheets");
    // The refusal must not leave part of the list behind.
    EXPECT_TRUE(sheets.empty());

    // Exactly the limit is still accepted; the refusal begins at 257 sheets.
    MemberMap limit = workbookOf(XlsxWorkbookReader::kMaxSheets);
    XlsxWorkbookReader read(limit, StringBuffer(u"/limit.xlsx"));
    ASSERT_TRUE(read.ReadSheetList(sheets, shared)) << AsciiOf(read.GetErrorText());
    ASSERT_EQ(sheets.size(), XlsxWorkbookReader::kMaxSheets);
    // rId1 occurs twice in the relationships and the first one counts, so the target is not
    // other.xml.
    EXPECT_EQ(AsciiOf(sheets[0].member), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(AsciiOf(sheets.back().name), "S256");
    EXPECT_EQ(AsciiOf(sheets.back().member), "xl/worksheets/sheet256.xml");
}

TEST(XlsxWorkbookReaderTest, CellsComeWithTheirPlaceKindAndValue)
{
    MemberMap archive;
    // A cell without a reference takes the column after the previous cell: after AB2, column 28,
    // comes 29. The second row has no number and follows row 2 as 3. D2 has a style but no value
    // and is not reported. XFE3 lies beyond the last column, so it arrives with column and row 0,
    // and the cell after it gets column 1.
    archive.members["s.xml"] = kDecl
        + "<worksheet><dimension ref=\"A1:AB12\"/><sheetData>"
          "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>1.5</v></c><c r=\"AB2\" t=\"s\"><v>0</v></c><c t=\"inlineStr\">"
          "<is><t>in</t><r><t>run</t></r></is></c><c r=\"D2\" s=\"3\"/></row>"
          "<row><c r=\"C3\" t=\"str\"><f>A1</f><v>text</v></c><c r=\"XFE3\"><v>1</v></c><c t=\"b\"><v>1</v></c>"
          "<c r=\"E3\" t=\"e\"><v>#N/A</v></c></row>"
          "</sheetData><pageMargins/></worksheet>";
    XlsxWorkbookReader reader(archive, StringBuffer(u"/t.xlsx"));
    std::vector<std::string> cells;
    // Packs each cell into "column,row,kind,r or -,value", so one comparison covers the order and
    // all fields. The kind is printed as its number, so reordering the enumerators breaks the
    // expected texts.
    ASSERT_TRUE(reader.ReadCells(StringBuffer(u"s.xml"), [&](const XlsxCell& cell) {
        cells.push_back(std::to_string(cell.column) + "," + std::to_string(cell.row) + ","
                        + std::to_string(static_cast<int>(cell.kind)) + (cell.referenced ? ",r," : ",-,")
                        + AsciiOf(cell.value));
    }));
    // A shared string cell delivers its index "0", not the text behind it. The inline string
    // delivers the direct text "in" without that of the run, and a formula cell delivers its
    // stored value.
    EXPECT_EQ(cells,
              (std::vector<std::string>{"1,2,0,r,1.5", "28,2,1,r,0", "29,2,2,-,in", "3,3,3,r,text", "0,0,0,r,1",
                                        "1,3,4,-,1", "5,3,5,r,#N/A"}));

    archive.members["bad.xml"] = kDecl + "<worksheet><sheetData><row><c><v>1</c></row></sheetData></worksheet>";
    // The v element is closed by the wrong tag. Malformed XML throws, unlike a missing member in
    // the sheet list, which returns false with an error text.
    EXPECT_THROW(reader.ReadCells(StringBuffer(u"bad.xml"), [](const XlsxCell&) {}), LineNumberError);
}

} // namespace
