// An older page's window is the same frameless page frame as a current
// page's, titled with the page's name.

#include "frame/pages/MimicPageWindows.h"

#include "TestSupport/QtApplication.h"
#include "frame/PageDisplayFake.h"
#include "frame/windows/CChildD2DFrame.h"
#include "frame/windows/CMDIChildStack.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace {

// Qt needs an application object before the first widget is constructed, so the test creates this
// ahead of its QMdiArea.
struct OlderFrameApplication {
    OlderFrameApplication() { TestSupport::EnsureQtApplication(); }
};

TEST(OlderPageFrameTest, AnOlderPageHasThePageFrameWithItsName)
{
    const OlderFrameApplication application;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QMdiArea area;
    area.resize(800, 600);
    PageDisplayFake settings;
    // The page windows receive the addresses of the area and of this stack, so both are declared
    // before them and, as locals go in reverse order, destroyed after them.
    CMDIChildStack stack;
    MimicPageWindows windows{&area, nullptr, Drawing::ProjectServices{}, nullptr, nullptr, settings};
    windows.SetChildStack(&stack);
    const std::filesystem::path page = std::filesystem::path(dir.path().toStdString()) / "Tank.lxp";
    // The stream is a temporary that closes at the end of the full expression, so the page is
    // flushed to disk before Open reads it.
    std::ofstream(page) << R"(<LooxPage format="1"><layer index="0" name="800x600"/><layer index="2" name="Ver5"/>)"
                        << R"(<primitive><text name="T" string="Tank"/></primitive></LooxPage>)"
                        << "\n";
    ASSERT_TRUE(windows.Open(page, PageOpenSettings{18, true, 100, 0}));
    // The stack is searched by the full path string that was handed to Open, not by the title.
    QMdiSubWindow* frame = stack.Find(page.string());
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(dynamic_cast<CChildD2DFrame*>(frame), nullptr);
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tank"));
    EXPECT_TRUE(frame->isMaximized());
}

} // namespace
