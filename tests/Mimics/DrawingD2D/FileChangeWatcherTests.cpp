#include "Mimics/DrawingD2D/FileChangeWatcher.h"
#include "Mimics/DrawingD2D/HostFileOperations.h"
#include "Mimics/DrawingD2D/TranslationTableWatch.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <functional>
#include <string>
#include <vector>

using Drawing::Windows::FileChangeNotificationToken;
using Drawing::Windows::FileChangeWatcher;

namespace {

// Generous: a loaded machine must never miss the one-second settle delay.
constexpr int kEventWaitMs = 30000;

struct Log {
    std::vector<std::string> calls;
};

struct Watcher {
    Log* log;
    std::string name;
};

void OnChanged(void* context)
{
    auto* watcher = static_cast<Watcher*>(context);
    watcher->log->calls.push_back(watcher->name);
}

// Runs the event loop until done() or the bound passes.
bool RunUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(kEventWaitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Saves as editors do: a temporary file renamed over the old one.
void ReplaceByRename(const QString& path, const QByteArray& content)
{
    const QString temporary = path + QStringLiteral(".tmp");
    WriteFile(temporary, content);
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
}

// Comes first, so the application exists before the watcher is made.
struct WithQtApplication {
    WithQtApplication() { TestSupport::EnsureQtApplication(); }
};

class FileChangeWatcherTest : public testing::Test, private WithQtApplication {
protected:
    FileChangeWatcherTest()
    {
        page = dir.filePath(QStringLiteral("page.vemx"));
        other = dir.filePath(QStringLiteral("other.vemx"));
        WriteFile(page, "one");
        WriteFile(other, "one");
    }

    QTemporaryDir dir;
    QString page;
    QString other;
    FileChangeWatcher watcher;
    Log log;
    Watcher first{&log, "first"};
    Watcher second{&log, "second"};
    Watcher third{&log, "third"};
};

TEST_F(FileChangeWatcherTest, ChangeAndReplaceByRenameReachEveryWatcherInOrder)
{
    auto a = watcher.WatchFile(page, &OnChanged, &first, true);
    auto b = watcher.WatchFile(page, &OnChanged, &second, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    WriteFile(page, "two");
    ASSERT_TRUE(RunUntil([&] { return log.calls.size() >= 2; }));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"first", "second"}));

    // Twice, to show the watch follows the file that took the old one's place.
    for (const char* content : {"three", "four"}) {
        log.calls.clear();
        ReplaceByRename(page, content);
        ASSERT_TRUE(RunUntil([&] { return log.calls.size() >= 2; })) << content;
        EXPECT_EQ(log.calls, (std::vector<std::string>{"first", "second"}));
    }

    // Releasing one token keeps the other.
    a.reset();
    log.calls.clear();
    WriteFile(page, "five");
    ASSERT_TRUE(RunUntil([&] { return !log.calls.empty(); }));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"second"}));
}

TEST_F(FileChangeWatcherTest, DeletedWhileWaitedForIsNotTold)
{
    auto a = watcher.WatchFile(page, &OnChanged, &first, true);
    auto b = watcher.WatchFile(other, &OnChanged, &second, true);
    WriteFile(page, "two");
    ASSERT_TRUE(QFile::remove(page));
    // The other file's later change is the barrier: by then the deleted
    // file's delivery has run.
    WriteFile(other, "two");
    ASSERT_TRUE(RunUntil([&] { return !log.calls.empty(); }));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"second"}));
}

TEST_F(FileChangeWatcherTest, MisuseIsReported)
{
    TestSupport::RecordingFatalReporter reports;
    EXPECT_EQ(watcher.WatchFile(QStringLiteral("relative/page.vemx"), &OnChanged, &first, true), nullptr);
    EXPECT_TRUE(reports.HasExpression(u"!PathIsRelative(filePath)"));
    auto a = watcher.WatchFile(page, &OnChanged, &first, true);
    EXPECT_EQ(watcher.WatchFile(page, &OnChanged, &first, true), nullptr);
    EXPECT_TRUE(reports.HasExpression(u"existing == fileInfo->_callbacks.end()"));
    EXPECT_EQ(watcher.WatchFile(dir.filePath(QStringLiteral("none/x.vemx")), &OnChanged, &second, true), nullptr);
}

void WriteWorkbook(const QString& path, const std::string& translation)
{
    static std::string sst;
    static std::string sheet;
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    sst = decl + "<sst><si><t>English</t></si><si><t>AltLanguage</t></si><si><t>Start</t></si><si><t>" + translation
        + "</t></si></sst>";
    sheet = decl
        + "<worksheet><sheetData><row><c r=\"B10\" t=\"s\"><v>0</v></c><c r=\"C10\" t=\"s\"><v>1</v></c></row>"
          "<row><c r=\"B11\" t=\"s\"><v>2</v></c><c r=\"C11\" t=\"s\"><v>3</v></c></row></sheetData></worksheet>";
    const QString temporary = path + QStringLiteral(".new");
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    zip_file_add(archive, "xl/sharedStrings.xml", zip_source_buffer(archive, sst.data(), sst.size(), 0), 0);
    zip_file_add(archive, "xl/worksheets/sheet1.xml", zip_source_buffer(archive, sheet.data(), sheet.size(), 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()), 0);
}

TEST_F(FileChangeWatcherTest, ChangedWorkbookIsReloadedThroughTheWatch)
{
    const QString workbook = dir.filePath(QStringLiteral("TranslationTable.xlsx"));
    WriteWorkbook(workbook, "Begin");
    Drawing::Dictionary dictionary;
    Drawing::Windows::TranslationTableWatch table(dictionary, watcher);
    const std::u16string path16 = workbook.toStdU16String();
    Drawing::StringBuffer path;
    path.Assign(path16.data(), path16.data() + path16.size());
    ASSERT_TRUE(table.Load(path));
    dictionary.SetCurrentLanguage(1);
    const Drawing::StringBuffer start(u"Start");
    const uint32_t hash = Drawing::HashTranslatablePhrase(start.View()).hash;
    EXPECT_EQ(dictionary.Translate(start, hash, true).View(), u"Begin");

    WriteWorkbook(workbook, "Go");
    ASSERT_TRUE(RunUntil([&] { return table.GetReloadCount() > 0; }));
    EXPECT_EQ(dictionary.Translate(start, hash, true).View(), u"Go");
}

} // namespace
