// The workbook reader on .xlsx and .xls: folder, open failures and limits,
// the sheet list, column selection, reads down a column and the column
// count of the third row.

#include "SystemUtilities/CQORLog.h"
#include "TestSupport/QtApplication.h"
#include "diagnostics/CExcelRead_ADO.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <zip.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The macro must expand to a string literal, since it is joined to the suffix at compile time.
// There is no trailing separator; the reader adds its own.
const QString kData = QStringLiteral(ZV_TEST_DATA_DIR "/tanktables");

// The log entries made while it lives.
class LogCapture {
public:
    // The log path is process-wide, so two captures must not overlap.
    LogCapture() { CQORLog::SetLogPath(_dir.path().toStdString()); }
    // The path is reset before the member directory is deleted, so later entries do not go to a
    // folder that is gone.
    ~LogCapture() { CQORLog::SetLogPath({}); }
    // Joins the contents of the files in the folder. Directory iteration has no fixed order, so
    // callers search for a substring instead of comparing the whole text.
    std::string Text() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(_dir.path().toStdString())) {
            std::ifstream file(entry.path());
            std::stringstream content;
            content << file.rdbuf();
            text += content.str();
        }
        return text;
    }

private:
    QTemporaryDir _dir;
};

// The .xls reader beside the binary with a wall limit wide enough for a
// loaded machine while it lives, for tests of the reader's own refusals.
class WideXlsReaderLimit {
public:
    // The limit is a static setting of the reader class, in milliseconds, and applies to readers
    // opened while this object lives.
    WideXlsReaderLimit() { CExcelRead_ADO::SetXlsReaderPath({}, 120000); }
    // Leaving the second argument out brings back the program's own limit.
    ~WideXlsReaderLimit() { CExcelRead_ADO::SetXlsReaderPath({}); }
    // A copy would reset the limit when it was destroyed, while the first object was still in use.
    WideXlsReaderLimit(const WideXlsReaderLimit&) = delete;
    WideXlsReaderLimit& operator=(const WideXlsReaderLimit&) = delete;
};

// Runs each test once per workbook format. The parameter is the file extension, and File appends
// it, so "reader" stands for reader.xlsx in one run and reader.xls in the other; the expectations
// are the same for both.
class ExcelReadTest : public ::testing::TestWithParam<const char*> {
protected:
    QString File(const char* name) const { return QString::fromLatin1(name) + QString::fromLatin1(GetParam()); }
    // Returns void because the ASSERT macros leave the function without a value. It sets the
    // folder itself, replacing one set earlier.
    void Open(const char* name)
    {
        reader.SetFolder(kData);
        ASSERT_TRUE(reader.OpenFile(File(name))) << reader.LastErrorText().toStdString();
    }
    std::vector<QString> ReadTexts(int count)
    {
        std::vector<QString> texts;
        for (int i = 0; i < count; ++i) {
            QString text;
            texts.push_back(reader.ReadNextText(text) ? text : QStringLiteral("<none>"));
        }
        return texts;
    }

    CExcelRead_ADO reader;
};

TEST_P(ExcelReadTest, FolderKeepsOneTrailingSeparator)
{
    // Two separators shrink to one, a missing one is added, and a single one stays.
    for (const char* folder : {"/data/Tank Tables//", "/data/Tank Tables", "/data/Tank Tables/"}) {
        reader.SetFolder(QString::fromLatin1(folder));
        EXPECT_EQ(reader.Folder(), QStringLiteral("/data/Tank Tables/")) << folder;
    }
}

TEST_P(ExcelReadTest, OpenFailuresAreLoggedAndLeaveItClosed)
{
    struct Case {
        const char* name;
        const char* reason;
    };
    // The table keeps a pointer into this string, so it has to be a named object that outlives the
    // loop.
    const std::string missing = File("missing").toStdString();
    // The names that leave the folder cover a parent step, an absolute path and backslashes. They
    // are refused for the name itself, whether or not a file is there.
    const Case cases[] = {
        {missing.c_str(), "file not found"},       {"../one-sheet.xlsx", "name leaves the folder"},
        {"/etc/passwd", "name leaves the folder"}, {"sub\\..\\..\\x.xls", "name leaves the folder"},
        {"make-workbooks.py", "not a workbook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case, so an entry from an earlier name cannot satisfy the search.
        LogCapture log;
        reader.SetFolder(kData + QStringLiteral("//"));
        // A good workbook is opened first, so the checks below show that a failed open also closes
        // the one before it and drops its sheet list.
        Open("reader");
        EXPECT_FALSE(reader.OpenFile(QString::fromLatin1(c.name)));
        EXPECT_FALSE(reader.IsOpen());
        QString name;
        EXPECT_FALSE(reader.NextSheetName(name));
        // The message joins folder and name with one separator and ends with the reason in
        // brackets, for instance "/make-workbooks.py (not a workbook)". The same text must reach
        // LastErrorText and the log.
        const std::string expected = "Failed Open " + kData.toStdString() + "/" + c.name + " (" + c.reason + ")";
        EXPECT_EQ(reader.LastErrorText().toStdString(), expected);
        EXPECT_NE(log.Text().find(expected), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("CExcelRead_ADO::OpenFile"), std::string::npos);
    }
}

TEST_P(ExcelReadTest, SheetsComeInTheWorkbooksOrder)
{
    Open("sheets-132");
    std::vector<QString> names;
    QString name;
    while (reader.NextSheetName(name))
        names.push_back(name);
    // The order 1, 3, 2 matches neither an ascending nor a descending sort, so it can only come
    // from the workbook.
    EXPECT_EQ(names, (std::vector<QString>{"1", "3", "2"}));
    // After the list has run out, rewinding makes the next call give the first sheet again.
    ASSERT_TRUE(reader.RewindSheets());
    ASSERT_TRUE(reader.NextSheetName(name));
    EXPECT_EQ(name, QStringLiteral("1"));
    // An unknown sheet gives 0, where a sheet that opens gives its number of columns.
    EXPECT_EQ(reader.OpenSheet(QStringLiteral("none")), 0);
    reader.Close();
    EXPECT_FALSE(reader.RewindSheets());
}

TEST_P(ExcelReadTest, ColumnsOutsideTheSheetFailAndClearTheSelection)
{
    Open("reader");
    ASSERT_EQ(reader.OpenSheet(QStringLiteral("Data")), 8);
    // Columns count from 1. The sheet has 8, so 9 is the first one past the end and 0 is already
    // outside.
    for (int column : {0, 9, -1}) {
        SCOPED_TRACE(column);
        // A valid column is selected before each bad one; without it the failing reads would prove
        // nothing about the selection being cleared.
        ASSERT_TRUE(reader.SelectColumn(1));
        EXPECT_FALSE(reader.SelectColumn(column));
        QString text;
        double number = 0;
        EXPECT_FALSE(reader.ReadNextText(text));
        EXPECT_FALSE(reader.ReadNextNumber(number));
    }
}

TEST_P(ExcelReadTest, ColumnReadsHeaderFirstAndGoesOnBelowAnEmptyCell)
{
    Open("reader");
    ASSERT_EQ(reader.OpenSheet(QStringLiteral("Data")), 8);
    ASSERT_TRUE(reader.SelectColumn(1));
    EXPECT_EQ(ReadTexts(6), (std::vector<QString>{"Level", "1", "2", "<none>", "5", "<none>"}));

    ASSERT_TRUE(reader.SelectColumn(2));
    double number = 0;
    // The failed read still moves past the heading, which is why the next one gives 10.
    EXPECT_FALSE(reader.ReadNextNumber(number)) << "the heading is text";
    ASSERT_TRUE(reader.ReadNextNumber(number));
    EXPECT_EQ(number, 10.0);
    // Selecting the same column again starts over at its heading.
    ASSERT_TRUE(reader.SelectColumn(2));
    EXPECT_EQ(ReadTexts(2), (std::vector<QString>{"Volume", "10"}));
}

TEST_P(ExcelReadTest, CountColumnsCountsTheThirdRowPlusOne)
{
    Open("reader");
    EXPECT_EQ(reader.CountColumns(8), 0) << "no sheet open";
    ASSERT_EQ(reader.OpenSheet(QStringLiteral("Data")), 8);
    // Of the third row's first 8 columns 6 count, and one is added.
    EXPECT_EQ(reader.CountColumns(8), 7);
    // The argument bounds the count: 3 columns looked at, plus one, give 4.
    EXPECT_EQ(reader.CountColumns(3), 4);
    Open("over-40-columns");
    ASSERT_EQ(reader.OpenSheet(QStringLiteral("Tank")), 45);
    // The sheet is 45 columns wide, but the third row alone decides, so the result is again 6 + 1.
    EXPECT_EQ(reader.CountColumns(45), 7);
}

// Adding 1 to the parameter skips its dot, since test names may hold only letters, digits and
// underscores: ".xlsx" becomes "xlsx".
INSTANTIATE_TEST_SUITE_P(Formats, ExcelReadTest, ::testing::Values(".xlsx", ".xls"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(ExcelReadLimitsTest, WorkbooksPastTheLimitsFailToOpen)
{
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"large-member.xlsx", "larger than the limit"},
        {"far-cell.xlsx", "sheet larger than 1000000 cells"},
        {"far-cell.xls", "sheet larger than 1000000 cells"},
    };
    // The library takes a second or more over the far cell's sheet before
    // the .xls reader can refuse it, past the program's wall limit: the
    // reader's own refusal is seen with a wide one.
    {
        // The scope ends the wide limit before the last check, which needs the program's own.
        const WideXlsReaderLimit wide;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CExcelRead_ADO reader;
            reader.SetFolder(kData);
            EXPECT_FALSE(reader.OpenFile(QString::fromLatin1(c.name)));
            EXPECT_FALSE(reader.IsOpen());
            // Only part of the message is compared, as it also carries the path.
            EXPECT_NE(reader.LastErrorText().toStdString().find(c.reason), std::string::npos)
                << reader.LastErrorText().toStdString();
        }
    }
    // With the program's own it is refused too, by whichever limit comes first.
    CExcelRead_ADO reader;
    reader.SetFolder(kData);
    EXPECT_FALSE(reader.OpenFile(QStringLiteral("far-cell.xls")));
    const std::string reason = reader.LastErrorText().toStdString();
    EXPECT_TRUE(reason.find("took longer than") != std::string::npos
                || reason.find("sheet larger than 1000000 cells") != std::string::npos)
        << reason;
}

// Workbooks made by the test, too large to keep beside the others.
class MadeWorkbooks {
public:
    // The folder and its workbooks are deleted with this object, so it must outlive the readers
    // that use them.
    QString Folder() const { return _dir.path(); }

    // An .xlsx whose members are given by name (stored uncompressed or
    // deflated as libzip likes).
    void WriteXlsx(const QString& name, const std::vector<std::pair<std::string, std::string>>& members)
    {
        int error = 0;
        // An existing archive of that name is emptied first, so no members of an earlier one are
        // left in it.
        zip_t* archive
            = zip_open(QFile::encodeName(_dir.filePath(name)).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const auto& [member, content] : members) {
            // The source made from this buffer does not copy it, and libzip reads it only in
            // zip_close. The text therefore has to stay in place until then.
            _kept.push_back(content);
            // The final 0 tells libzip not to free the buffer, which belongs to _kept. Once
            // zip_file_add succeeds, the archive owns the source.
            zip_source_t* source = zip_source_buffer(archive, _kept.back().data(), _kept.back().size(), 0);
            ASSERT_NE(source, nullptr);
            ASSERT_GE(zip_file_add(archive, member.c_str(), source, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
        // Only now, with the archive written, may the buffers go.
        _kept.clear();
    }

    // An .xlsx of the given sheet entries, each naming the worksheet member
    // memberOf(i), and those members' texts.
    void WriteXlsxSheets(const QString& name, std::size_t sheets,
                         const std::function<std::size_t(std::size_t)>& memberOf, const std::string& worksheet)
    {
        const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
        std::string workbook = decl + "<workbook><sheets>";
        std::string relations = decl + "<Relationships>";
        std::vector<std::pair<std::string, std::string>> members;
        // Marks the member numbers already written, so sheets that share a member add it once.
        // With memberOf giving 1 for 200 sheets, the workbook lists 200 sheets and holds a single
        // sheet1.xml.
        std::vector<bool> made;
        for (std::size_t i = 0; i < sheets; ++i) {
            const std::string n = std::to_string(i + 1);
            const std::size_t member = memberOf(i);
            // Sheet names, sheet ids and relationship ids count from 1, while memberOf gets the
            // index from 0. With the identity function S1 therefore names sheet0.xml. The rId is
            // what links this entry to its relationship below.
            workbook += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            relations += "<Relationship Id=\"rId" + n
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                  "Target=\"worksheets/sheet"
                + std::to_string(member) + ".xml\"/>";
            // The table grows to the highest member number seen, so the numbers need not come in
            // order.
            if (made.size() <= member)
                made.resize(member + 1, false);
            if (!made[member]) {
                made[member] = true;
                members.emplace_back("xl/worksheets/sheet" + std::to_string(member) + ".xml", worksheet);
            }
        }
        workbook += "</sheets></workbook>";
        relations += "</Relationships>";
        members.emplace_back("xl/workbook.xml", workbook);
        members.emplace_back("xl/_rels/workbook.xml.rels", relations);
        WriteXlsx(name, members);
    }

    // A binary workbook in a compound file: the workbook globals with one
    // BOUNDSHEET per sheet, then each sheet's own BOF, DIMENSIONS and EOF.
    void WriteXls(const QString& name, uint32_t sheets)
    {
        std::string globals;
        std::string substreams;
        // Writes one record: a 16-bit type, the 16-bit length of the body, then the body. A body
        // must stay below 65536 bytes, or the length would be cut.
        const auto record = [](std::string& out, uint16_t type, const std::string& body) {
            Put16(out, type);
            Put16(out, static_cast<uint16_t>(body.size()));
            out += body;
        };
        // The globals and the sheets open with the same record but for its kind, 0x0005 for the
        // globals and 0x0010 for a worksheet.
        const auto bof = [](uint16_t kind) {
            std::string body;
            Put16(body, 0x0600);
            Put16(body, kind);
            Put16(body, 0x0DBB);
            Put16(body, 0x07CC);
            Put32(body, 0);
            Put32(body, 0x06);
            return body;
        };
        record(globals, 0x0809, bof(0x0005));
        std::string codepage;
        Put16(codepage, 1200);
        record(globals, 0x0042, codepage);
        // One sheet's substream is built once and repeated for each sheet. It takes 20 + 18 + 4 =
        // 42 bytes.
        std::string sheet;
        record(sheet, 0x0809, bof(0x0010));
        // Rows and columns 0 to 1, with the end not included: an extent of one cell.
        std::string dimensions;
        Put32(dimensions, 0);
        Put32(dimensions, 1);
        Put16(dimensions, 0);
        Put16(dimensions, 1);
        Put16(dimensions, 0);
        record(sheet, 0x0200, dimensions);
        record(sheet, 0x000A, "");
        // The globals' size is known before the offsets are written.
        std::size_t globalsSize = globals.size() + 4; // and its EOF
        // The first pass only adds up sizes. A sheet's offset depends on the length of all the
        // BOUNDSHEET records, so none can be written before the names are known.
        std::vector<std::string> names;
        for (uint32_t i = 0; i < sheets; ++i) {
            names.push_back("S" + std::to_string(i + 1));
            // A record header of 4 bytes, 8 fixed bytes (the offset and four single bytes) and the
            // name. This must match the body built below, or every offset is wrong.
            globalsSize += 4 + 8 + names.back().size();
        }
        for (uint32_t i = 0; i < sheets; ++i) {
            std::string body;
            // The offset of the sheet's BOF from the start of the stream. With two sheets the
            // globals take 30 + 2 * 14 = 58 bytes, so S1 starts at 58 and S2 at 58 + 42 = 100. It
            // has to be taken before this sheet's bytes are appended.
            Put32(body, static_cast<uint32_t>(globalsSize + substreams.size()));
            body += '\0'; // visible
            body += '\0'; // worksheet
            body += static_cast<char>(names[i].size());
            body += '\0'; // 8-bit characters
            body += names[i];
            record(globals, 0x0085, body);
            substreams += sheet;
        }
        record(globals, 0x000A, "");
        WriteCompoundFile(name, globals + substreams);
    }

private:
    // Low byte first, whatever the machine's own byte order: 0x0809 is written as 09 08.
    static void Put16(std::string& out, uint16_t value)
    {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    }
    // The low half goes first, which keeps the whole value little-endian.
    static void Put32(std::string& out, uint32_t value)
    {
        Put16(out, static_cast<uint16_t>(value & 0xFFFF));
        Put16(out, static_cast<uint16_t>(value >> 16));
    }

    // Version 3 (512-byte sectors): the stream, the directory, the FAT.
    void WriteCompoundFile(const QString& name, std::string stream)
    {
        constexpr uint32_t kSector = 512;
        constexpr uint32_t kEnd = 0xFFFFFFFE;
        constexpr uint32_t kFree = 0xFFFFFFFF;
        constexpr uint32_t kFatSector = 0xFFFFFFFD;
        // The directory entry needs the true length, so it is taken before the padding.
        const auto streamSize = static_cast<uint32_t>(stream.size());
        // Rounds up to whole sectors: 600 bytes become 1024.
        stream.resize((stream.size() + kSector - 1) / kSector * kSector, '\0');
        const uint32_t streamSectors = static_cast<uint32_t>(stream.size() / kSector);
        // Sectors are numbered from 0 after the header. The stream takes the first ones, the
        // directory the next and the FAT the rest. For 256 sheets the stream is 14770 bytes, or
        // sectors 0 to 28, with the directory in 29 and the FAT in 30.
        const uint32_t directorySector = streamSectors;
        uint32_t fatSectors = 1;
        // A FAT sector holds 128 entries of 4 bytes and must also cover the directory and the FAT
        // itself. With 126 stream sectors one is enough (126 + 1 + 1 = 128); with 127 a second is
        // needed.
        while (fatSectors * (kSector / 4) < streamSectors + 1 + fatSectors)
            ++fatSectors;
        // The header has room for 109 FAT sectors, and no further list of them is written.
        ASSERT_LE(fatSectors, 109u);
        std::string header;
        header += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        header += std::string(16, '\0');
        Put16(header, 0x003E);
        Put16(header, 0x0003);
        Put16(header, 0xFFFE);
        // Sector sizes are given as powers of two: 9 means 512 bytes and must agree with kSector.
        Put16(header, 9);
        Put16(header, 6);
        header += std::string(6, '\0');
        Put32(header, 0);
        Put32(header, fatSectors);
        Put32(header, directorySector);
        Put32(header, 0);
        // Streams shorter than 4096 bytes belong in the mini stream, which is not written here, so
        // the workbook stream must be at least that long. The 256 sheets of the smallest one made
        // here are well past it.
        Put32(header, 0x1000);
        Put32(header, kEnd);
        Put32(header, 0);
        Put32(header, kEnd);
        Put32(header, 0);
        // The table fills the header up to exactly 512 bytes, so sector 0 starts right behind it.
        // Slots without a FAT sector are marked free.
        for (uint32_t i = 0; i < 109; ++i)
            Put32(header, i < fatSectors ? directorySector + 1 + i : kFree);

        std::string directory;
        // Appends one directory entry of 128 bytes; fields not set stay zero. The name has 64
        // bytes as UTF-16, which leaves room for 31 characters and the terminator.
        const auto entry = [&directory](const std::u16string& entryName, uint8_t type, uint32_t child, uint32_t start,
                                        uint32_t size) {
            std::string e(128, '\0');
            for (std::size_t i = 0; i < entryName.size(); ++i) {
                e[2 * i] = static_cast<char>(entryName[i] & 0xFF);
                e[2 * i + 1] = static_cast<char>(entryName[i] >> 8);
            }
            // The length is in bytes and includes the terminator: "Workbook" gives (8 + 1) * 2 =
            // 18, an unused entry 0.
            const auto nameBytes = static_cast<uint16_t>(entryName.empty() ? 0 : (entryName.size() + 1) * 2);
            e[64] = static_cast<char>(nameBytes & 0xFF);
            e[65] = static_cast<char>(nameBytes >> 8);
            e[66] = static_cast<char>(type);
            e[67] = 1; // black
            std::string links;
            // No left or right sibling; only the child link is used.
            Put32(links, 0xFFFFFFFF);
            Put32(links, 0xFFFFFFFF);
            Put32(links, child);
            e.replace(68, 12, links);
            std::string place;
            Put32(place, start);
            Put32(place, size);
            e.replace(116, 8, place);
            directory += e;
        };
        // The root's child is entry 1, the workbook stream, so the order of these calls matters.
        // The root has no sectors of its own.
        entry(u"Root Entry", 5, 1, kEnd, 0);
        entry(u"Workbook", 2, 0xFFFFFFFF, 0, streamSize);
        // Two unused entries bring the directory to 4 * 128 bytes, one full sector.
        entry(u"", 0, 0xFFFFFFFF, 0, 0);
        entry(u"", 0, 0xFFFFFFFF, 0, 0);

        std::string fat;
        // Each stream sector names the one after it, and the last one ends the chain.
        for (uint32_t i = 0; i < streamSectors; ++i)
            Put32(fat, i + 1 < streamSectors ? i + 1 : kEnd);
        Put32(fat, kEnd); // the directory
        for (uint32_t i = 0; i < fatSectors; ++i)
            Put32(fat, kFatSector);
        // Fills the last FAT sector, as the file must end on a whole one.
        while (fat.size() < fatSectors * kSector)
            Put32(fat, kFree);

        std::ofstream out(QFile::encodeName(_dir.filePath(name)).toStdString(), std::ios::binary);
        // The order must match the sector numbers given out above.
        out << header << stream << directory << fat;
    }

    QTemporaryDir _dir;
    // A deque, because push_back leaves the strings already in it where they are. In a vector they
    // could move, and the pointers held by libzip would dangle.
    std::deque<std::string> _kept;
};

// A workbook of very many sheets is refused before any sheet is read: an
// .xls of 65,537 sheets once wrapped the sheet index and never ended, an
// .xlsx of 100,000 empty sheets took minutes.
TEST(ExcelReadLimitsTest, WorkbooksOfTooManySheetsAreRefusedBeforeAnySheetIsRead)
{
    // The reader's own refusal is what is looked at, with a wall limit wide
    // enough for a loaded machine.
    const WideXlsReaderLimit wide;
    MadeWorkbooks made;
    made.WriteXls(QStringLiteral("many.xls"), 65537);
    // The sheet entries all name member 1, so the archive stays small and only the list of sheets
    // is long.
    made.WriteXlsxSheets(
        QStringLiteral("many.xlsx"), 100000, [](std::size_t) { return 1; },
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet><sheetData/></worksheet>");
    for (const char* name : {"many.xls", "many.xlsx"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        CExcelRead_ADO reader;
        reader.SetFolder(made.Folder());
        EXPECT_FALSE(reader.OpenFile(QString::fromLatin1(name)));
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_NE(reader.LastErrorText().toStdString().find("more than 256 sheets"), std::string::npos)
            << reader.LastErrorText().toStdString();
        EXPECT_NE(log.Text().find("more than 256 sheets"), std::string::npos);
    }
    // At the limit both are read.
    made.WriteXls(QStringLiteral("limit.xls"), 256);
    // Here each sheet has its own member, so 256 members are read as well.
    made.WriteXlsxSheets(
        QStringLiteral("limit.xlsx"), 256, [](std::size_t i) { return i; },
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet><sheetData/></worksheet>");
    for (const char* name : {"limit.xls", "limit.xlsx"}) {
        SCOPED_TRACE(name);
        CExcelRead_ADO reader;
        reader.SetFolder(made.Folder());
        ASSERT_TRUE(reader.OpenFile(QString::fromLatin1(name))) << reader.LastErrorText().toStdString();
        int count = 0;
        QString sheet;
        while (reader.NextSheetName(sheet))
            ++count;
        EXPECT_EQ(count, 256);
        // The call that ends the loop leaves the name as it was, so it still holds the last sheet.
        EXPECT_EQ(sheet, QStringLiteral("S256"));
    }
}

// Sheets that name one worksheet member read it once: 200 sheets over one
// member of 1 MiB stay far below the budget of all members' bytes, which
// reading it per sheet would pass.
TEST(ExcelReadLimitsTest, EachWorksheetMemberIsReadOnce)
{
    MadeWorkbooks made;
    std::string worksheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet><sheetData>"
                            "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>";
    // The spaces add 1 MiB to the member without adding a cell.
    worksheet += std::string(1 << 20, ' ') + "</worksheet>";
    made.WriteXlsxSheets(
        QStringLiteral("shared.xlsx"), 200, [](std::size_t) { return 1; }, worksheet);
    made.WriteXlsxSheets(
        QStringLiteral("distinct.xlsx"), 100, [](std::size_t i) { return i; }, worksheet);
    CExcelRead_ADO reader;
    reader.SetFolder(made.Folder());
    ASSERT_TRUE(reader.OpenFile(QStringLiteral("shared.xlsx"))) << reader.LastErrorText().toStdString();
    // The last sheet is opened to show that sharing a member still gives each sheet its content:
    // one column with the value 7.
    ASSERT_EQ(reader.OpenSheet(QStringLiteral("S200")), 1);
    ASSERT_TRUE(reader.SelectColumn(1));
    double number = 0;
    EXPECT_TRUE(reader.ReadNextNumber(number));
    EXPECT_EQ(number, 7);
    // A hundred members of 1 MiB each pass the budget.
    EXPECT_FALSE(reader.OpenFile(QStringLiteral("distinct.xlsx")));
    EXPECT_NE(reader.LastErrorText().toStdString().find("limit of its members' bytes"), std::string::npos)
        << reader.LastErrorText().toStdString();
}

// The .xls reader runs as a child: one that crashes, hangs or floods its
// output costs that child, and the workbook fails to open with a reason.
TEST(ExcelReadLimitsTest, AFailingXlsReaderCostsOnlyItsChild)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* script;
        int timeoutMs;
        const char* reason;
    };
    // Wide time-outs but for the reader that never ends.
    const Case cases[] = {
        {"crash", "kill -SEGV $$\n", 120000, "failed on this file"},
        {"hang", "exec sleep 600\n", 2000, "took longer than"},
        {"flood", "exec yes\n", 120000, "larger than the reader's limit"},
        {"cut off", "echo 'zentavial-xlsread 1'; printf 'sheet\\tA\\nn\\t1\\t1\\t5'\n", 120000, "no readable answer"},
        {"refusal", "printf 'error\\tworkbook is protected\\n'; exit 1\n", 120000, "workbook is protected"},
    };
    // A real workbook has to be there, or the open would fail before any child is started.
    QFile::copy(kData + QStringLiteral("/one-sheet.xls"), dir.filePath(QStringLiteral("one-sheet.xls")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString script = dir.filePath(QStringLiteral("reader.sh"));
        {
            // The inner scope closes the script before it is run; an open file might be incomplete
            // or refused as busy.
            std::ofstream out(script.toStdString());
            out << "#!/bin/sh\n" << c.script;
        }
        // A new file is not executable, so the right to run it is added.
        std::filesystem::permissions(script.toStdString(), std::filesystem::perms::owner_all);
        CExcelRead_ADO::SetXlsReaderPath(script, c.timeoutMs);
        CExcelRead_ADO reader;
        reader.SetFolder(dir.path());
        EXPECT_FALSE(reader.OpenFile(QStringLiteral("one-sheet.xls")));
        EXPECT_NE(reader.LastErrorText().toStdString().find(c.reason), std::string::npos)
            << reader.LastErrorText().toStdString();
    }
    // With the usual reader back, the same workbook opens, so the failures left nothing behind
    // that matters to a later open.
    CExcelRead_ADO::SetXlsReaderPath({});
    CExcelRead_ADO reader;
    reader.SetFolder(dir.path());
    EXPECT_TRUE(reader.OpenFile(QStringLiteral("one-sheet.xls"))) << reader.LastErrorText().toStdString();
}

// The GUI thread waits for the .xls reader, so a reader that sleeps or spins
// is stopped by its wall limit, well under a second, and the GUI's events
// waiting meanwhile run right after: the workbook is refused, the program
// goes on.
TEST(ExcelReadLimitsTest, ASlowXlsReaderHoldsTheGuiThreadWellUnderASecond)
{
    EXPECT_LT(CExcelRead_ADO::kXlsReaderTimeoutMs, 1000);
    TestSupport::EnsureQtApplication();
    QTemporaryDir dir;
    QFile::copy(kData + QStringLiteral("/one-sheet.xls"), dir.filePath(QStringLiteral("one-sheet.xls")));
    const QString script = dir.filePath(QStringLiteral("reader.sh"));
    // One body idles and the other uses the processor throughout; a limit on processor time would
    // miss the first.
    for (const char* body : {"exec sleep 600\n", "while :; do :; done\n"}) {
        SCOPED_TRACE(body);
        {
            std::ofstream out(script.toStdString());
            out << "#!/bin/sh\n" << body;
        }
        std::filesystem::permissions(script.toStdString(), std::filesystem::perms::owner_all);
        CExcelRead_ADO::SetXlsReaderPath(script); // the program's own wall limit
        CExcelRead_ADO reader;
        reader.SetFolder(dir.path());
        bool ran = false;
        // The timer is due at once but can fire only when events are processed, so it stands for
        // GUI work held up by OpenFile.
        QTimer::singleShot(0, [&ran] { ran = true; });
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(reader.OpenFile(QStringLiteral("one-sheet.xls")));
        // Stops as soon as the timer has fired; the turns are bounded so that a lost event fails
        // the test instead of hanging it.
        for (int turn = 0; turn < 100 && !ran; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        // Wide, for a loaded machine: the limit before was 30 s.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_TRUE(ran);
        EXPECT_NE(reader.LastErrorText().toStdString().find("took longer than 500 ms"), std::string::npos)
            << reader.LastErrorText().toStdString();
        EXPECT_FALSE(reader.IsOpen());
    }
    // The path is static and would otherwise point later tests at a deleted script.
    CExcelRead_ADO::SetXlsReaderPath({});
}

} // namespace
