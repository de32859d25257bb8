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
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "from a worker");
}

} // namespace
