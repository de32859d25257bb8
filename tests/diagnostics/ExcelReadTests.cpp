// The workbook reader on .xlsx and .xls: folder, open failures and limits,
// the sheet list, column selection, reads down a column and the column
// count of the third row.

#include "SystemUtilities/CQORLog.h"
#include "diagnostics/CExcelRead_ADO.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const QString kData = QStringLiteral(ZV_TEST_DATA_DIR "/tanktables");

// The log entries made while it lives.
class LogCapture {
public:
    LogCapture() { CQORLog::SetLogPath(_dir.path().toStdString()); }
    ~LogCapture() { CQORLog::SetLogPath({}); }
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

class ExcelReadTest : public ::testing::TestWithParam<const char*> {
protected:
    QString File(const char* name) const { return QString::fromLatin1(name) + QString::fromLatin1(GetParam()); }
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
    const std::string missing = File("missing").toStdString();
    const Case cases[] = {
        {missing.c_str(), "file not found"},       {"../one-sheet.xlsx", "name leaves the folder"},
        {"/etc/passwd", "name leaves the folder"}, {"sub\\..\\..\\x.xls", "name leaves the folder"},
        {"make-workbooks.py", "not a workbook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        reader.SetFolder(kData + QStringLiteral("//"));
        Open("reader");
        EXPECT_FALSE(reader.OpenFile(QString::fromLatin1(c.name)));
        EXPECT_FALSE(reader.IsOpen());
        QString name;
        EXPECT_FALSE(reader.NextSheetName(name));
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
    EXPECT_EQ(names, (std::vector<QString>{"1", "3", "2"}));
    ASSERT_TRUE(reader.RewindSheets());
    ASSERT_TRUE(reader.NextSheetName(name));
    EXPECT_EQ(name, QStringLiteral("1"));
    EXPECT_EQ(reader.OpenSheet(QStringLiteral("none")), 0);
    reader.Close();
    EXPECT_FALSE(reader.RewindSheets());
}

TEST_P(ExcelReadTest, ColumnsOutsideTheSheetFailAndClearTheSelection)
{
    Open("reader");
    ASSERT_EQ(reader.OpenSheet(QStringLiteral("Data")), 8);
    for (int column : {0, 9, -1}) {
        SCOPED_TRACE(column);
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
    EXPECT_FALSE(reader.ReadNextNumber(number)) << "the heading is text";
    ASSERT_TRUE(reader.ReadNextNumber(number));
    EXPECT_EQ(number, 10.0);
    ASSERT_TRUE(reader.SelectColumn(2));
    EXPECT_EQ(ReadTexts(2), (std::vector<QString>{"Volume", "10"}));
}

TEST_P(ExcelReadTest, CountColumnsCountsTheThirdRowPlusOne)
{
    Open("reader");
    EXPECT_EQ(reader.CountColumns(8), 0) << "no sheet open";
    ASSERT_EQ(reader.OpenSheet(QStringLiteral("Data")), 8);
    EXPECT_EQ(reader.CountColumns(8), 7);
    EXPECT_EQ(reader.CountColumns(3), 4);
    Open("over-40-columns");
    ASSERT_EQ(reader.OpenSheet(QStringLiteral("Tank")), 45);
    EXPECT_EQ(reader.CountColumns(45), 7);
}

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExcelRead_ADO reader;
        reader.SetFolder(kData);
        EXPECT_FALSE(reader.OpenFile(QString::fromLatin1(c.name)));
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_NE(reader.LastErrorText().toStdString().find(c.reason), std::string::npos)
            << reader.LastErrorText().toStdString();
    }
}

} // namespace
