#include "Mimics/DrawingD2D/HostFileOperations.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <string>
#include <vector>

using namespace Drawing;
using Drawing::Windows::HostFileOperations;

namespace {

StringBuffer Path(const QString& path)
{
    const std::u16string text = path.toStdU16String();
    StringBuffer result;
    result.Assign(text.data(), text.data() + text.size());
    return result;
}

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
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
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
    const Case cases[] = {
        {"a file one byte over", large},
        {"a device without end", QStringLiteral("/dev/zero")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes{1, 2};
        StringBuffer error;
        EXPECT_FALSE(files.ReadFileBytes(Path(c.path), bytes, &error));
        EXPECT_EQ(Narrow(error), "The file is larger than 67108864 bytes.");
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
    }
}

TEST_F(HostFileOperationsTest, WriteReplacesWholeFileAndReadReturnsIt)
{
    const QString path = File("page.vemx");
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
    error.Clear();
    const uint8_t data[] = {1};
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
    EXPECT_FALSE(files.ReadArchiveMember(Path(File("missing.xlsx")), StringBuffer(u"xl/stored.xml"), bytes, &error));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("book.xlsx")});
}

TEST_F(HostFileOperationsTest, WorkbookFromGeneratedPackage)
{
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const QString package = File("TranslationTable.xlsx");
    WritePackage(package,
                 {{"xl/sharedStrings.xml",
                   decl + "<sst count=\"4\"><si><t>English</t></si><si><t>AltLanguage</t></si><si><t>Start</t></si>"
                          "<si><t>Begin</t></si></sst>",
                   true},
                  {"xl/worksheets/sheet1.xml",
                   decl + "<worksheet><sheetData><row r=\"10\"><c r=\"B10\" t=\"s\"><v>0</v></c><c r=\"C10\" "
                          "t=\"s\"><v>1</v></c></row><row r=\"11\"><c r=\"B11\" t=\"s\"><v>2</v></c><c r=\"C11\" "
                          "t=\"s\"><v>3</v></c></row></sheetData></worksheet>",
                   false}});
    Dictionary dictionary;
    StringBuffer error;
    ASSERT_TRUE(dictionary.Load(Path(package), files, &error)) << Narrow(error);
    dictionary.SetCurrentLanguage(1);
    const StringBuffer start(u"Start");
    EXPECT_EQ(Narrow(dictionary.Translate(start, HashTranslatablePhrase(start.View()).hash, true)), "Begin");
}

TEST_F(HostFileOperationsTest, WorkbookWrittenByACommonSpreadsheetWriter)
{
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
    const Case cases[] = {{u"Start", "Begin"}, {u"Stop", "Halt & hold"}, {u"Translation table", "Translation table"}};
    for (const Case& c : cases) {
        const StringBuffer text(c.text);
        EXPECT_EQ(Narrow(dictionary.Translate(text, HashTranslatablePhrase(text.View()).hash, true)), c.expected);
    }
}

} // namespace
