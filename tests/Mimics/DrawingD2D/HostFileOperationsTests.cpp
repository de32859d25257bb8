/*
 * Checks host file access against real files in a temporary folder: bounded reads, whole-file
 * writes, and reading one member out of a ZIP package. Helpers build packages with libzip and then
 * overwrite the sizes their headers declare, which gives members that lie about their length. The
 * same reader is also handed to the translation dictionary, to show that a good workbook loads and
 * that a read failure surfaces as a load error. Failed reads are expected to give a reason and,
 * where checked, to leave the caller's bytes untouched.
 */
#include "Mimics/DrawingD2D/HostFileOperations.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Drawing;
using Drawing::Windows::HostFileOperations;

namespace {

// Goes through UTF-16, the string's own encoding, so no character is lost; Assign takes a begin
// and an end pointer.
StringBuffer Path(const QString& path)
{
    const std::u16string text = path.toStdU16String();
    StringBuffer result;
    result.Assign(text.data(), text.data() + text.size());
    return result;
}

// Converts to UTF-8 so that messages can be searched and printed as ordinary strings.
std::string Narrow(const StringBuffer& text)
{
    return QString::fromStdU16String(std::u16string(text.View())).toStdString();
}

struct Member {
    const char* name;
    std::string content;
    bool deflated;
};

// Writes a ZIP package with each member stored or deflated.
void WritePackage(const QString& path, const std::vector<Member>& members)
{
    // The ASSERT macros return only from this helper, which is why it returns void; a caller
    // carries on after a failure here.
    int error = 0;
    // Truncating means a package of the same name starts empty, so a loop can rebuild it without
    // traces of the previous case.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The loop must bind by reference. With a last argument of 0 the buffer source neither copies
    // nor frees the content, and libzip reads it only in zip_close, so the caller's strings have
    // to live until then.
    for (const Member& member : members) {
        zip_source_t* source = zip_source_buffer(archive, member.content.data(), member.content.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, member.name, source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                           member.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0),
                  0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Rewrites the uncompressed size a member declares, in its local header and
// in the central directory, as a damaged or hostile package would.
void PatchDeclaredSize(const QString& path, const std::string& member, uint32_t declared)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray data = file.readAll();
    // Offsets count from the signature: a local header keeps the uncompressed size at byte 22 and
    // the name at 30, a central directory entry keeps them at 24 and 46.
    struct Header {
        const char* signature;
        qsizetype nameAt;
        qsizetype sizeAt;
    };
    int patched = 0;
    for (const Header header : {Header{"PK\x03\x04", 30, 22}, Header{"PK\x01\x02", 46, 24}}) {
        // A signature can also turn up by chance inside member data, so a hit counts only if the
        // member's name follows at the right distance. The search resumes 4 bytes on, just past
        // the signature.
        for (qsizetype at = data.indexOf(header.signature); at >= 0; at = data.indexOf(header.signature, at + 4)) {
            if (data.mid(at + header.nameAt, static_cast<qsizetype>(member.size())).toStdString() != member)
                continue;
            // ZIP fields are little-endian: a declared 1000 (0x3E8) is stored as E8 03 00 00. The
            // checksum and the compressed size stay as they were.
            for (int i = 0; i < 4; ++i)
                data[at + header.sizeAt + i] = static_cast<char>((declared >> (8 * i)) & 0xFFu);
            ++patched;
        }
    }
    // Exactly one local header and one directory entry must match; any other count means the
    // package isn't laid out as the test assumes.
    ASSERT_EQ(patched, 2);
    // The patch keeps the length, so writing from the start replaces the file completely without a
    // resize.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(data), data.size());
}

// A member of zeros made as it is compressed, so that a bomb needs no buffer
// of its inflated size.
struct ZeroSource {
    zip_uint64_t size = 0;
    zip_uint64_t offset = 0;
    zip_error_t error{};
};

// libzip calls this once per command, with the ZeroSource as state. It opens, reads until a read
// returns 0, and closes; no seek is offered, so the data can only be taken front to back.
zip_int64_t ReadZeros(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<ZeroSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // Rewinding on open lets libzip read the source more than once.
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // The last read is cut to what remains, and after that count is 0, which libzip takes as
        // the end of the data.
        const zip_uint64_t count = std::min(length, source->size - source->offset);
        std::memset(data, 0, static_cast<std::size_t>(count));
        source->offset += count;
        return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_STAT: {
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        // Only the size is known, and the valid mask has to say so or libzip would ignore the
        // field.
        stat->size = source->size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        // The list of supported commands is variadic and must end with -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Writes a translation workbook whose shared strings are zeroCount zeros,
// deflated (a few hundred kilobytes for the limit's worth).
void WriteZeroBomb(const QString& path, zip_uint64_t zeroCount)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The source keeps a pointer to this local, which works because zip_close below consumes the
    // source before the function returns.
    ZeroSource zeros;
    zeros.size = zeroCount;
    zip_error_init(&zeros.error);
    zip_source_t* source = zip_source_function(archive, ReadZeros, &zeros);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index = zip_file_add(archive, "xl/sharedStrings.xml", source, 0);
    ASSERT_GE(index, 0);
    // Level 1 is the fastest deflate setting; a run of equal bytes still shrinks to a tiny
    // fraction.
    ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1), 0);
    static const char sheet[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet/>";
    // The size leaves out the terminating NUL, which would otherwise become part of the XML.
    zip_source_t* sheetSource = zip_source_buffer(archive, sheet, sizeof sheet - 1, 0);
    ASSERT_GE(zip_file_add(archive, "xl/worksheets/sheet1.xml", sheetSource, 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
    zip_error_fini(&zeros.error);
}

// Each test gets its own fixture and so its own empty folder, which lets tests compare complete
// directory listings. The folder is deleted with the fixture.
class HostFileOperationsTest : public testing::Test {
protected:
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    HostFileOperations files;
};

TEST_F(HostFileOperationsTest, ReadRefusesWhatIsLargerThanItsBoundWithTheReason)
{
    // Sparse: its size costs no disk and, with the bound checked first, no read.
    const QString large = File("large.vemx");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(static_cast<qint64>(HostFileOperations::kMaxReadFileBytes) + 1));
    }
    struct Case {
        const char* name;
        QString path;
    };
    // The two cases need different guards. The file's size gives it away before reading, but the
    // device reports no useful size, so the read itself has to stop once it passes the bound.
    const Case cases[] = {
        {"a file one byte over", large},
        {"a device without end", QStringLiteral("/dev/zero")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with content, so that the check below can tell an untouched vector from a cleared
        // one.
        std::vector<uint8_t> bytes{1, 2};
        StringBuffer error;
        EXPECT_FALSE(files.ReadFileBytes(Path(c.path), bytes, &error));
        EXPECT_EQ(Narrow(error), "The file is larger than 67108864 bytes.");
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
    }
}

// A file that is there but does not read whole still exists: a frame shows
// its load error instead of falling back to the template page.
TEST_F(HostFileOperationsTest, AFileExistsWhenItOpensWhetherOrNotItReads)
{
    const QString large = File("large.vemx");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(static_cast<qint64>(HostFileOperations::kMaxReadFileBytes) + 1));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.vemx")));
    const QString small = File("small.vemx");
    {
        QFile file(small);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("x"), 1);
    }
    struct Case {
        const char* name;
        QString path;
        bool exists;
        bool reads;
    };
    // The two flags differ for the oversized file and the folder: both exist, yet neither reads.
    // Only the missing path fails both.
    const Case cases[] = {
        {"a page", small, true, true},
        {"a page too large to read", large, true, false},
        {"a folder of the page's name", File("folder.vemx"), true, false},
        {"no page", File("missing.vemx"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostFileOperations::FileExists(Path(c.path)), c.exists);
        std::vector<uint8_t> bytes;
        // Passing null for the error is allowed when the reason isn't wanted.
        EXPECT_EQ(files.ReadFileBytes(Path(c.path), bytes, nullptr), c.reads);
    }
}

TEST_F(HostFileOperationsTest, WriteReplacesWholeFileAndReadReturnsIt)
{
    const QString path = File("page.vemx");
    // The first text is longer on purpose: a write over the old bytes without truncating would
    // leave its tail behind.
    const std::string first = "first version, longer than the second";
    const std::string second = "second";
    StringBuffer error;
    ASSERT_TRUE(files.WriteFileBytes(Path(path), reinterpret_cast<const uint8_t*>(first.data()), first.size(), &error));
    ASSERT_TRUE(
        files.WriteFileBytes(Path(path), reinterpret_cast<const uint8_t*>(second.data()), second.size(), &error));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(files.ReadFileBytes(Path(path), bytes, &error));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), second);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.vemx")});

    // Null data is valid with length 0 and creates an empty file. Reading it succeeds and must
    // clear the old {1, 2}, unlike a failed read.
    ASSERT_TRUE(files.WriteFileBytes(Path(File("empty")), nullptr, 0, &error));
    bytes = {1, 2};
    ASSERT_TRUE(files.ReadFileBytes(Path(File("empty")), bytes, &error));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(HostFileOperationsTest, FailuresGiveAReason)
{
    std::vector<uint8_t> bytes;
    StringBuffer error;
    EXPECT_FALSE(files.ReadFileBytes(Path(File("missing")), bytes, &error));
    EXPECT_FALSE(error.IsEmpty());
    // Cleared so that the second check can't pass on the message left by the first failure.
    error.Clear();
    const uint8_t data[] = {1};
    // Writing doesn't create missing parent folders; it fails with a reason.
    EXPECT_FALSE(files.WriteFileBytes(Path(File("no/such/folder/file")), data, 1, &error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST_F(HostFileOperationsTest, ArchiveMembersStoredAndDeflated)
{
    const QString package = File("book.xlsx");
    const std::string big(5000, 'x');
    WritePackage(package, {{"xl/stored.xml", "stored text", false}, {"xl/deflated.xml", big, true}});
    struct Case {
        const char16_t* member;
        std::string expected;
    };
    // The second name uses a backslash although the package stores a forward slash, so the lookup
    // must treat both as the same separator.
    const Case cases[] = {{u"xl/stored.xml", "stored text"}, {u"xl\\deflated.xml", big}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        StringBuffer error;
        ASSERT_TRUE(files.ReadArchiveMember(Path(package), StringBuffer(c.member), bytes, &error)) << Narrow(error);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected);
    }

    std::vector<uint8_t> bytes;
    StringBuffer error;
    EXPECT_FALSE(files.ReadArchiveMember(Path(package), StringBuffer(u"xl/none.xml"), bytes, &error));
    EXPECT_NE(Narrow(error).find("xl/none.xml"), std::string::npos);
    // The listing below also shows that asking for a missing package doesn't create one.
    EXPECT_FALSE(files.ReadArchiveMember(Path(File("missing.xlsx")), StringBuffer(u"xl/stored.xml"), bytes, &error));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("book.xlsx")});
}

TEST_F(HostFileOperationsTest, WorkbookFromGeneratedPackage)
{
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const QString package = File("TranslationTable.xlsx");
    // Cells of type s hold indexes into the shared strings. Row 10 names the languages through 0
    // and 1, and row 11 pairs string 2, Start, with string 3, Begin.
    WritePackage(package,
                 {{"xl/sharedStrings.xml",
                   decl
                       + "<sst count=\"4\"><si><t>English</t></si><si><t>AltLanguage</t></si><si><t>Start</t></si>"
                         "<si><t>Begin</t></si></sst>",
                   true},
                  {"xl/worksheets/sheet1.xml",
                   decl
                       + "<worksheet><sheetData><row r=\"10\"><c r=\"B10\" t=\"s\"><v>0</v></c><c r=\"C10\" "
                         "t=\"s\"><v>1</v></c></row><row r=\"11\"><c r=\"B11\" t=\"s\"><v>2</v></c><c r=\"C11\" "
                         "t=\"s\"><v>3</v></c></row></sheetData></worksheet>",
                   false}});
    Dictionary dictionary;
    StringBuffer error;
    ASSERT_TRUE(dictionary.Load(Path(package), files, &error)) << Narrow(error);
    // Languages count from 0 in column order, so 1 selects column C, AltLanguage.
    dictionary.SetCurrentLanguage(1);
    const StringBuffer start(u"Start");
    EXPECT_EQ(Narrow(dictionary.Translate(start, HashTranslatablePhrase(start.View()).hash, true)), "Begin");
}

TEST_F(HostFileOperationsTest, WorkbookWrittenByACommonSpreadsheetWriter)
{
    // The data folder is a string literal supplied by the build, joined to the path at compile
    // time.
    const QString package = QStringLiteral(ZV_TEST_DATA_DIR "/translation/xlsxwriter.xlsx");
    Dictionary dictionary;
    StringBuffer error;
    ASSERT_TRUE(dictionary.Load(Path(package), files, &error)) << Narrow(error);
    ASSERT_EQ(dictionary.GetLanguages().size(), 2u);
    EXPECT_EQ(Narrow(dictionary.GetLanguages()[0]), "English");
    dictionary.SetCurrentLanguage(1);
    struct Case {
        const char16_t* text;
        const char* expected;
    };
    // The ampersand has to be escaped in the workbook's XML, so the second case covers entity
    // decoding. The third phrase comes back unchanged.
    const Case cases[] = {{u"Start", "Begin"}, {u"Stop", "Halt & hold"}, {u"Translation table", "Translation table"}};
    for (const Case& c : cases) {
        const StringBuffer text(c.text);
        EXPECT_EQ(Narrow(dictionary.Translate(text, HashTranslatablePhrase(text.View()).hash, true)), c.expected);
    }
}

TEST_F(HostFileOperationsTest, MemberTooLargeOrUnlikeItsDeclaredSizeIsAFailedRead)
{
    const std::string text = "stored text";
    const std::string big(5000, 'x');
    struct Case {
        const char* label;
        std::string content;
        bool deflated;
        uint32_t declared;
        const char* reason; // null: libzip's own reason
    };
    // Contents are only 11 or 5000 bytes, so the limit cases must be refused on the declared size
    // alone. The remaining cases declare an acceptable size that disagrees with the data: 100
    // against 5000 in one direction, 4000 against 11 in the other.
    const Case cases[] = {
        {"stored, declares 0xFFFFFFF0", text, false, 0xFFFFFFF0u, "larger than the limit"},
        {"deflated, declares 0xFFFFFFF0", big, true, 0xFFFFFFF0u, "larger than the limit"},
        {"deflated, declares just over the limit", big, true,
         static_cast<uint32_t>(HostFileOperations::kMaxArchiveMemberBytes + 1), "larger than the limit"},
        {"deflated, inflates to more", big, true, 100u, "declared size of 100 bytes"},
        {"stored, holds more", big, false, 100u, "declared size of 100 bytes"},
        {"deflated, inflates to less", text, true, 4000u, nullptr},
        {"stored, holds less", text, false, 4000u, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString package = File("book.xlsx");
        WritePackage(package, {{"xl/member.xml", c.content, c.deflated}});
        PatchDeclaredSize(package, "xl/member.xml", c.declared);
        std::vector<uint8_t> bytes{1, 2, 3};
        StringBuffer error;
        EXPECT_FALSE(files.ReadArchiveMember(Path(package), StringBuffer(u"xl/member.xml"), bytes, &error));
        const std::string reason = Narrow(error);
        // Whichever layer rejects the member, the reason must name it.
        EXPECT_NE(reason.find("xl/member.xml"), std::string::npos) << reason;
        if (c.reason != nullptr) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
        // The caller's vector is left as it was.
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST_F(HostFileOperationsTest, WorkbookWithAHugeDeclaredMemberIsALoadError)
{
    const QString package = QStringLiteral(ZV_TEST_DATA_DIR "/translation/declared-huge-member.xlsx");
    Dictionary dictionary;
    StringBuffer error;
    EXPECT_FALSE(dictionary.Load(Path(package), files, &error));
    EXPECT_NE(Narrow(error).find("larger than the limit"), std::string::npos) << Narrow(error);
    // A failed load must not leave the dictionary claiming that it holds this workbook.
    EXPECT_FALSE(dictionary.IsLoaded(Path(package)));
}

TEST_F(HostFileOperationsTest, ZipBombWorkbookIsALoadError)
{
    const QString package = File("bomb.xlsx");
    WriteZeroBomb(package, HostFileOperations::kMaxArchiveMemberBytes + 1);
    // 4 << 20 is 4 MiB; this confirms that the package on disk is small although its member
    // inflates past the limit.
    ASSERT_LT(QFileInfo(package).size(), 4 << 20);
    struct Case {
        const char* label;
        uint32_t declared; // 0: as written
        const char* reason;
    };
    // Order matters, because both cases share one package. The first needs the header as written,
    // and the second patches it in place for good. With 1000 declared the size check passes, so
    // the read has to notice that more data follows.
    const Case cases[] = {
        {"declares its inflated size", 0, "larger than the limit"},
        {"declares a small size", 1000, "declared size of 1000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.declared != 0)
            PatchDeclaredSize(package, "xl/sharedStrings.xml", c.declared);
        Dictionary dictionary;
        StringBuffer error;
        EXPECT_FALSE(dictionary.Load(Path(package), files, &error));
        EXPECT_NE(Narrow(error).find(c.reason), std::string::npos) << Narrow(error);
    }
}

} // namespace
