/*
 * Runs the clipboard wrapper against the application's own Qt clipboard, from the GUI thread and
 * from worker threads. Text can be set from both, but is read only on the GUI thread.
 */
#include "platform/QtPlatform/QtClipboard.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QEventLoop>

#include <thread>

namespace {

TEST(QtClipboard, SetsTextFromTheGuiThreadAndFromWorkers)
{
    TestSupport::EnsureQtApplication();
    platform::QtClipboard clipboard;
    const std::u16string text = u"Assertion Failed.\r\nExpression: \u00C4 < \U0001F600\r\n";
    ASSERT_TRUE(clipboard.SetText(text));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdU16String(text));

    bool set = false;
    std::thread worker([&] { set = clipboard.SetText(u"from a worker"); });
    worker.join();
    EXPECT_TRUE(set);
    // The join held up the GUI thread, so the worker's call had to return without waiting for it.
    // Text handed over that way arrives once events are processed.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "from a worker");
}

TEST(QtClipboard, ReadsTextOnlyOnTheGuiThread)
{
    TestSupport::EnsureQtApplication();
    platform::QtClipboard clipboard;
    const std::u16string text = u"line 1\r\nline \u00C4";
    ASSERT_TRUE(clipboard.SetText(text));
    std::u16string read;
    ASSERT_TRUE(clipboard.GetText(read));
    EXPECT_EQ(read, text);

    bool readOnWorker = true;
    std::thread worker([&] {
        std::u16string ignored;
        readOnWorker = clipboard.GetText(ignored);
    });
    worker.join();
    EXPECT_FALSE(readOnWorker);

    // With no text on the clipboard the read fails even on the GUI thread.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(clipboard.GetText(read));
}

} // namespace
