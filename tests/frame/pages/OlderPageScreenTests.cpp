// An older page's dialogs and messages go on the screen the page windows
// are given, as the station's other boxes do.

#include "MimicServer/CMimicView.h"
#include "MimicServer/IMimicInputHost.h"
#include "TestSupport/QtApplication.h"
#include "dialogs/IDlgMsgBoxScreen.h"
#include "frame/PageDisplayFake.h"
#include "frame/pages/MimicPageWindows.h"
#include "frame/windows/CMDIChildStack.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace OlderPageScreen {
namespace {

// The second of two 1000 x 800 monitors side by side.
class SecondMonitor : public IDlgMsgBoxScreen {
public:
    void GetScreenSize(int& width, int& height) const override
    {
        width = 1000;
        height = 800;
    }
    bool GetScreenRect(Rect& rect) const override
    {
        // The values are edges, not a size: 2000 - 1000 gives the width of 1000. The left edge of
        // 1000 lets the position check below tell the monitors apart: 30 % in from it is x = 1000
        // + 300 = 1300, while a box placed from the desktop's origin would land at 300.
        rect = Rect{1000, 0, 2000, 800};
        return true;
    }
};

TEST(OlderPageScreen, AnOlderPagesBoxesGoOnTheStationsScreen)
{
    TestSupport::EnsureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QMdiArea area;
    area.resize(800, 600);
    PageDisplayFake settings;
    CMDIChildStack stack;
    // The page windows are given this object's address, so it is declared before them and outlives
    // them.
    const SecondMonitor screen;
    MimicPageWindows windows{&area, nullptr, Drawing::ProjectServices{}, nullptr, nullptr, settings};
    windows.SetChildStack(&stack);
    windows.SetDialogScreen(&screen);
    const std::filesystem::path page = std::filesystem::path(dir.path().toStdString()) / "Tank.lxp";
    std::ofstream(page) << R"(<LooxPage format="1"><layer index="0" name="800x600"/><layer index="2" name="Ver5"/>)"
                        << R"(<primitive><text name="T" string="Tank"/></primitive></LooxPage>)"
                        << "\n";
    ASSERT_TRUE(windows.Open(page, PageOpenSettings{18, true, 100, 0}));
    CMimicView* view = windows.GetActiveOlderView();
    ASSERT_NE(view, nullptr);
    // Compares addresses: the host has to hand out the very object that was set, not an equal
    // copy.
    EXPECT_EQ(&view->InputHost().GetDialogScreen(), &screen);

    view->InputHost().ShowMessage(u"Group not found");
    QMessageBox* shown = nullptr;
    // The test takes no pointer to the box from ShowMessage, so it looks for the box among the
    // top-level widgets by visibility and text.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box != nullptr && box->isVisible() && box->text() == QStringLiteral("Group not found"))
            shown = box;
    }
    ASSERT_NE(shown, nullptr);
    // At 30 % of the monitor's size from its corner.
    EXPECT_EQ(shown->pos(), QPoint(1300, 240));
    shown->close();
    // Runs deletions queued by deleteLater now, while the area and the page windows still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace OlderPageScreen
