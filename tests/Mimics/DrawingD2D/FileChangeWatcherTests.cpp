#include "Mimics/DrawingD2D/FileChangeWatcher.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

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

// A page written in place by a slow writer is told of once, with the file
// whole, whether or not its watch waits for readability.
TEST_F(FileChangeWatcherTest, AFileWrittenInPlaceIsToldOnceItsWriterIsDone)
{
    for (const bool waitUntilReadable : {false, true}) {
        SCOPED_TRACE(waitUntilReadable ? "waiting for readability" : "not waiting for readability");
        struct Reader {
            QString path;
            QByteArray seen;
            int told = 0;
        } reader{page, {}, 0};
        auto token = watcher.WatchFile(
            page,
            [](void* context) {
                auto* r = static_cast<Reader*>(context);
                QFile file(r->path);
                if (file.open(QIODevice::ReadOnly))
                    r->seen = file.readAll();
                ++r->told;
            },
            &reader, waitUntilReadable);
        ASSERT_NE(token, nullptr);

        QByteArray whole;
        {
            QFile file(page);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Well past the settle delay in all, a piece every tenth of a second.
            for (int piece = 0; piece < 20; ++piece) {
                const QByteArray text = QByteArray("<piece ") + QByteArray::number(piece) + "/>\n";
                ASSERT_EQ(file.write(text), text.size());
                ASSERT_TRUE(file.flush());
                whole += text;
                QDeadlineTimer pause(100);
                while (!pause.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
        }
        ASSERT_TRUE(RunUntil([&] { return reader.told > 0; }));
        EXPECT_EQ(reader.seen, whole);
        EXPECT_EQ(reader.told, 1);
    }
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

} // namespace
