#include "MimicServer/CMOTrendDlg.h"
#include "MimicServer/CPrntScreen.h"
#include "MimicServer/MimicTrendTypes.h"
#include "MimicServer/PageBoxes.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(PageBoxes, AHoldRunsItsCloserWhenTheOwnerGoesAndNotAfterItIsDropped)
{
    auto boxes = std::make_unique<PageBoxes>();
    const PageBoxes::Watch watch = boxes->Watched();
    int closed = 0;
    const std::shared_ptr<void> held = watch.OnGone([&closed] { ++closed; });
    static_cast<void>(watch.OnGone([&closed] { closed += 10; }));
    EXPECT_FALSE(watch.Gone());
    boxes.reset();
    EXPECT_TRUE(watch.Gone());
    EXPECT_EQ(closed, 1);
    // A box opened for an owner already gone closes at once.
    static_cast<void>(watch.OnGone([&closed] { ++closed; }));
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(PageBoxes::Watch().Gone());
}

// The owner goes while the box is open (its page rebuilt inside the box's
// loop): the box closes with it and gives no answer.
TEST(PageBoxes, TheAreasBoxesCloseWhenTheirOwnerGoes)
{
    TestSupport::EnsureQtApplication();
    struct Box {
        const char* name;
        // True: an answer came back.
        std::function<bool(const PageBoxes::Watch&)> run;
    };
    TrendWindowRequest request;
    request.mode = 1;
    request.labelText = 10419;
    request.dateFormat = "%d-%m-%Y";
    request.timeFormat = "%H:%M:%S";
    const TrendAreaMessage notice{};
    TrendAreaMessage question{};
    question.yesNo = true;
    const std::vector<Box> boxes = {
        {"window dialog",
         [&request](const PageBoxes::Watch& owner) { return RunTrendWindowDialog(request, owner).has_value(); }},
        {"window message",
         [](const PageBoxes::Watch& owner) {
             ShowTrendWindowMessage(10829, owner);
             return false;
         }},
        {"file notice", [&notice](const PageBoxes::Watch& owner) { return ShowTrendAreaPrompt(notice, u"x", owner); }},
        {"file question",
         [&question](const PageBoxes::Watch& owner) { return ShowTrendAreaPrompt(question, u"x", owner); }},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        auto owner = std::make_unique<PageBoxes>();
        const PageBoxes::Watch watch = owner->Watched();
        bool stillOpen = false;
        QTimer::singleShot(0, [&owner, &stillOpen] {
            owner.reset();
            // A box left open is answered, so that the test ends.
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                stillOpen = true;
                open->done(open->inherits("QMessageBox") ? static_cast<int>(QMessageBox::Yes)
                                                         : static_cast<int>(QDialog::Accepted));
            }
        });
        EXPECT_FALSE(box.run(watch));
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The page's view goes while its print dialog is open: the dialog went with
// it, nothing is printed and nothing freed twice.
TEST(PageBoxes, APrintDialogWhoseViewGoesPrintsNothing)
{
    TestSupport::EnsureQtApplication();
    CPrntScreen::SetPdfOutput({});
    const QPointer<QWidget> view = new QWidget();
    QImage capture(40, 30, QImage::Format_RGB32);
    capture.fill(Qt::white);
    QTimer::singleShot(0, [view] {
        if (QApplication::activeModalWidget() != nullptr)
            delete view.data();
    });
    CPrntScreen printer({}, {});
    EXPECT_FALSE(printer.Print(capture, QSize(1280, 1024), view));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(view, nullptr);
    delete view.data();
}

} // namespace
