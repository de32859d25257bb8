/*
 * Checks the message box dialog without a person at the screen: its texts, icon, placement,
 * notifications and modal answer. Most tests build a box through the fixture, set its public
 * fields, call LayoutAndShow and then read the Qt widgets or click a button. The fixture's fake
 * screen supplies the size and monitor offset that placement works with, and a recording target
 * keeps the commands a closing box sends. Fields have to be set before LayoutAndShow, because that
 * call carries them into the controls.
 */
#include "TestSupport/QtApplication.h"
#include "dialogs/CDlgMsgBox.h"
#include "dialogs/IDlgMsgBoxScreen.h"
#include "dialogs/IDlgMsgBoxTarget.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMetaObject>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Supplies a fixed 1000 x 800 screen unless a test changes it, so expected positions do not depend
// on the machine running the tests.
class FakeScreen : public IDlgMsgBoxScreen {
public:
    void GetScreenSize(int& w, int& h) const override
    {
        w = width;
        h = height;
    }
    // Without a monitor the result is false and rect keeps whatever the caller had in it, so
    // placement must not use rect after a false answer.
    bool GetScreenRect(Rect& rect) const override
    {
        if (!monitor)
            return false;
        rect = *monitor;
        return true;
    }

    int width = 1000;
    int height = 800;
    // Empty means no offset is known. When set, its left and top are added to the position worked
    // out from width and height.
    std::optional<Rect> monitor;
};

// Keeps each command with its result in order of arrival, so a test can tell a missing
// notification from a doubled one.
class RecordingTarget : public IDlgMsgBoxTarget {
public:
    void OnDlgMsgBoxCommand(int32_t commandId, int32_t result) override { commands.emplace_back(commandId, result); }
    std::vector<std::pair<int32_t, int32_t>> commands;
};

// Ordered by line, not by control id: entry i shows lines[i]. The first test indexes this array
// and its expected texts with the same i.
constexpr int kLineControls[]
    = {CDlgMsgBox::kLine1Control, CDlgMsgBox::kLine2Control, CDlgMsgBox::kLine3Control, CDlgMsgBox::kLine4Control};

class DlgMsgBoxTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is constructed, and every test here
    // creates boxes or runs in this fixture.
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    // Boxes start hidden, so LayoutAndShow fills and places them without opening a window. A test
    // that checks isVisible has to set hidden to false first.
    std::unique_ptr<CDlgMsgBox> MakeBox()
    {
        auto box = std::make_unique<CDlgMsgBox>(screen);
        box->hidden = true;
        return box;
    }

    static std::u16string LineText(const CDlgMsgBox& box, int controlId)
    {
        return box.Control(controlId)->text().toStdU16String();
    }
    // Asks for the control's own hidden state. isVisible would also be false for a line that is
    // merely inside a window not yet shown.
    static bool LineShown(const CDlgMsgBox& box, int controlId) { return !box.Control(controlId)->isHidden(); }

    FakeScreen screen;
};

// A message takes the second line and suppresses all four line texts, even filled ones. Without a
// message each line stands in its own control, and an empty one is hidden instead of moving the
// others up.
TEST_F(DlgMsgBoxTest, AMessageStandsAloneInTheSecondLineAndEmptyLinesAreHidden)
{
    struct Case {
        const char* name;
        std::u16string message;
        std::array<std::u16string, 4> lines;
        // Per line control 1265, 1262, 1264, 1266: the text shown, empty when hidden.
        std::array<std::u16string, 4> shown;
    };
    const Case cases[] = {
        {"message hides filled lines", u"Alarm", {u"one", u"two", u"three", u"four"}, {u"", u"Alarm", u"", u""}},
        {"message alone", u"Alarm", {}, {u"", u"Alarm", u"", u""}},
        {"all lines", u"", {u"one", u"two", u"three", u"four"}, {u"one", u"two", u"three", u"four"}},
        {"gaps stay hidden", u"", {u"", u"two", u"", u"four"}, {u"", u"two", u"", u"four"}},
        {"no text at all", u"", {}, {u"", u"", u"", u""}},
    };
    for (const Case& c : cases) {
        auto box = MakeBox();
        // The button and icon checks below use isVisible, which needs the window itself to be
        // shown.
        box->hidden = false;
        box->message = c.message;
        box->lines = c.lines;
        box->iconType = 1;
        box->LayoutAndShow();
        for (std::size_t i = 0; i < 4; ++i) {
            // The expected visibility follows from the expected text: a line is shown exactly when
            // its text is not empty.
            EXPECT_EQ(LineShown(*box, kLineControls[i]), !c.shown[i].empty()) << c.name << " line " << i + 1;
            EXPECT_EQ(LineText(*box, kLineControls[i]), c.shown[i]) << c.name << " line " << i + 1;
        }
        // Buttons and icon stay whatever the texts.
        EXPECT_TRUE(box->Button(CDlgMsgBox::kOkButton)->isVisible()) << c.name;
        EXPECT_TRUE(box->Button(CDlgMsgBox::kCancelButton)->isVisible()) << c.name;
        EXPECT_TRUE(box->Control(CDlgMsgBox::kIconControl)->isVisible()) << c.name;
    }
}

TEST_F(DlgMsgBoxTest, CaptionButtonTextsAndTextsShownAsTheyAre)
{
    auto box = MakeBox();
    box->caption = u"Zentavial";
    // Markup and an ampersand in the message would betray a label that interprets its text. The
    // plain text format checked below keeps the tags literal.
    box->message = u"<b>TT1001</b> & co";
    box->LayoutAndShow();
    EXPECT_EQ(box->windowTitle().toStdU16String(), u"Zentavial");
    EXPECT_EQ(box->Button(CDlgMsgBox::kOkButton)->text().toStdU16String(), u"OK");
    EXPECT_EQ(box->Button(CDlgMsgBox::kCancelButton)->text().toStdU16String(), u"Cancel");
    EXPECT_EQ(box->Control(CDlgMsgBox::kLine2Control)->textFormat(), Qt::PlainText);

    // The same box is laid out a second time, so the new button texts must replace the default OK
    // and Cancel, not only apply at the first layout.
    box->okText = u"&Yes";
    box->cancelText = u"&No";
    box->LayoutAndShow();
    EXPECT_EQ(box->Button(CDlgMsgBox::kOkButton)->text().toStdU16String(), u"&Yes");
    EXPECT_EQ(box->Button(CDlgMsgBox::kCancelButton)->text().toStdU16String(), u"&No");
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(DlgMsgBoxTest, IconTypesZeroToFourShowAnIconOthersNone)
{
    const struct {
        int32_t type;
        bool icon;
    } cases[] = {{-1, false}, {0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {100, false}};
    for (const auto& c : cases) {
        // The static lookup is checked first, then the control, so a failure shows whether the
        // choice of icon or its display went wrong.
        EXPECT_EQ(!CDlgMsgBox::IconOf(c.type).isNull(), c.icon) << c.type;
        auto box = MakeBox();
        box->hidden = false;
        box->iconType = c.type;
        box->LayoutAndShow();
        const QLabel* icon = box->Control(CDlgMsgBox::kIconControl);
        EXPECT_EQ(icon->isVisible(), c.icon) << c.type;
        EXPECT_EQ(!icon->pixmap().isNull(), c.icon) << c.type;
    }
}

// Unplaced boxes go to 30 % of the screen: 1000 gives 300 and 800 gives 240. A wanted position is
// pulled back until the box fits: x 900 plus width 200 passes 1000, so x becomes 800. The
// monitor's corner is added last: 950 becomes 800, then 800 + 1920 = 2720.
TEST_F(DlgMsgBoxTest, PlacementStaysOnThisClientsScreen)
{
    struct Case {
        const char* name;
        bool positionGiven;
        int wantedX;
        int wantedY;
        std::optional<IDlgMsgBoxScreen::Rect> monitor;
        int x;
        int y;
    };
    // Screen 1000 x 800, box 200 x 100.
    const Case cases[] = {
        {"default 30 %", false, 0, 0, std::nullopt, 300, 240},
        {"default ignores the wanted position", false, 900, 750, std::nullopt, 300, 240},
        {"near right and bottom pulled back", true, 900, 750, std::nullopt, 800, 700},
        {"right edge exactly fits", true, 800, 700, std::nullopt, 800, 700},
        {"left and top edge kept", true, 0, 0, std::nullopt, 0, 0},
        {"inside kept", true, 123, 456, std::nullopt, 123, 456},
        {"monitor offset on the default", false, 0, 0, IDlgMsgBoxScreen::Rect{1920, 10, 2920, 810}, 2220, 250},
        {"monitor offset after the pull-back", true, 950, 0, IDlgMsgBoxScreen::Rect{1920, 10, 2920, 810}, 2720, 10},
        {"monitor without a screen instance", false, 0, 0, std::nullopt, 300, 240},
    };
    for (const Case& c : cases) {
        screen.monitor = c.monitor;
        // No case expects -1, so an output that Place failed to write would show up.
        int x = -1;
        int y = -1;
        CDlgMsgBox::Place(screen, c.positionGiven, c.wantedX, c.wantedY, 200, 100, x, y);
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
}

// 30 % of 1001 is 300.3 and of 803 is 240.9. The second tells truncation from rounding, which
// would give 241. The 10 x 10 box is small enough that no pull-back interferes.
TEST_F(DlgMsgBoxTest, ThirtyPercentTruncates)
{
    screen.width = 1001;
    screen.height = 803;
    int x = 0;
    int y = 0;
    CDlgMsgBox::Place(screen, false, 0, 0, 10, 10, x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 240);
}

TEST_F(DlgMsgBoxTest, LayoutMovesTheBoxWhereItsSizeFits)
{
    screen.monitor = IDlgMsgBoxScreen::Rect{1000, 0, 2000, 800};
    auto box = MakeBox();
    box->message = u"A message";
    // The wanted corner lies 10 units from the right and bottom edges, so a box larger than that
    // must be pulled back.
    box->positionGiven = true;
    box->x = 990;
    box->y = 790;
    box->LayoutAndShow();
    // The real size depends on fonts and style, so the expected position is computed from it. On x
    // the first 1000 is the monitor's left edge, the second the screen width.
    const QSize size = box->frameGeometry().size();
    ASSERT_GT(size.width(), 10);
    EXPECT_EQ(box->pos(), QPoint(1000 + 1000 - size.width(), 800 - size.height()));
    // Hidden: laid out, not shown.
    EXPECT_FALSE(box->isVisible());
}

// Modes 0 and 1 send command 54324 or 54325 to the target with 1 for OK and 0 for Cancel. Mode 2
// sends nothing and fills the record with 1, the result and 54326. Other modes leave both
// untouched.
TEST_F(DlgMsgBoxTest, NotificationsCarryTheResultByMode)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool ok;
        std::vector<std::pair<int32_t, int32_t>> commands;
        DlgMsgBoxRecord record;
    };
    const Case cases[] = {
        {"mode 0 OK", 0, true, {{54324, 1}}, {0, 0, 0}}, {"mode 0 cancel", 0, false, {{54324, 0}}, {0, 0, 0}},
        {"mode 1 OK", 1, true, {{54325, 1}}, {0, 0, 0}}, {"mode 1 cancel", 1, false, {{54325, 0}}, {0, 0, 0}},
        {"mode 2 OK", 2, true, {}, {1, 1, 54326}},       {"mode 2 cancel", 2, false, {}, {1, 0, 54326}},
        {"other mode", 3, true, {}, {0, 0, 0}},          {"no mode", -1, false, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto target = std::make_shared<RecordingTarget>();
        auto record = std::make_shared<DlgMsgBoxRecord>();
        auto box = MakeBox();
        // The record is attached for every mode, so modes 0 and 1 also prove that they do not
        // write to it.
        box->notifyRecord = record;
        box->SetNotifyTarget(target, c.mode);
        EXPECT_TRUE(box->notify) << c.name;
        box->LayoutAndShow();
        box->Button(c.ok ? CDlgMsgBox::kOkButton : CDlgMsgBox::kCancelButton)->click();
        // The dialog result is set in every mode, including those that notify nobody.
        EXPECT_EQ(box->result(), c.ok ? CDlgMsgBox::kIdOk : CDlgMsgBox::kIdCancel) << c.name;
        EXPECT_EQ(target->commands, c.commands) << c.name;
        EXPECT_EQ(*record, c.record) << c.name;
    }
}

TEST_F(DlgMsgBoxTest, WithoutTheFlagOrARecordNothingIsNotified)
{
    auto target = std::make_shared<RecordingTarget>();
    auto record = std::make_shared<DlgMsgBoxRecord>();

    auto unflagged = MakeBox();
    // Assigning the fields directly bypasses SetNotifyTarget, which is what raises the notify
    // flag. With target, mode and record all present, the missing flag alone must keep the box
    // silent.
    unflagged->notifyTarget = target;
    unflagged->notifyMode = 0;
    unflagged->notifyRecord = record;
    unflagged->LayoutAndShow();
    unflagged->Button(CDlgMsgBox::kOkButton)->click();
    EXPECT_TRUE(target->commands.empty());

    // Mode 2 without a record writes nothing and tells no target.
    auto noRecord = MakeBox();
    noRecord->SetNotifyTarget(target, 2);
    noRecord->LayoutAndShow();
    noRecord->Button(CDlgMsgBox::kOkButton)->click();
    EXPECT_TRUE(target->commands.empty());
    EXPECT_EQ(*record, (DlgMsgBoxRecord{0, 0, 0}));
}

TEST_F(DlgMsgBoxTest, ARecordOrTargetWhoseOwnerIsGoneIsLeftAlone)
{
    // The words stay readable after the owner let go, so a write would show.
    DlgMsgBoxRecord words{};
    // The empty deleter lets the shared pointer expire while the object on the stack lives on. A
    // box that wrote through a stale pointer would then change words visibly instead of touching
    // freed memory.
    auto owner = std::shared_ptr<DlgMsgBoxRecord>(&words, [](DlgMsgBoxRecord*) {});
    auto box = MakeBox();
    box->notifyRecord = owner;
    box->SetNotifyTarget({}, 2);
    // Dropping the last owner before the click is the point: the box must not keep the record
    // alive or write to it afterwards.
    owner.reset();
    box->LayoutAndShow();
    box->Button(CDlgMsgBox::kOkButton)->click();
    EXPECT_EQ(words, (DlgMsgBoxRecord{0, 0, 0}));

    RecordingTarget target;
    // The same arrangement for the target, with mode 1, which would otherwise send a command on
    // Cancel.
    auto targetOwner = std::shared_ptr<IDlgMsgBoxTarget>(&target, [](IDlgMsgBoxTarget*) {});
    auto second = MakeBox();
    second->SetNotifyTarget(targetOwner, 1);
    targetOwner.reset();
    second->LayoutAndShow();
    second->Button(CDlgMsgBox::kCancelButton)->click();
    EXPECT_TRUE(target.commands.empty());
}

TEST_F(DlgMsgBoxTest, DismissCancelsWithTheNotificationEndDialogOkWithout)
{
    auto target = std::make_shared<RecordingTarget>();
    auto box = MakeBox();
    box->hidden = false;
    box->SetNotifyTarget(target, 0);
    box->LayoutAndShow();
    ASSERT_TRUE(box->isVisible());
    // Dismiss behaves like Cancel: it closes the box, sets the cancel result and sends command
    // 54324 with 0.
    box->Dismiss();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), CDlgMsgBox::kIdCancel);
    EXPECT_EQ(target->commands, (std::vector<std::pair<int32_t, int32_t>>{{54324, 0}}));

    auto owned = MakeBox();
    owned->hidden = false;
    owned->SetNotifyTarget(target, 0);
    owned->LayoutAndShow();
    owned->EndDialogOk();
    EXPECT_FALSE(owned->isVisible());
    EXPECT_EQ(owned->result(), CDlgMsgBox::kIdOk);
    // The count stays at the one command from Dismiss, since EndDialogOk closes with the OK result
    // but tells no one.
    EXPECT_EQ(target->commands.size(), 1u);

    // A caller that wants no word of it clears the flag first.
    auto quiet = MakeBox();
    quiet->SetNotifyTarget(target, 0);
    quiet->notify = false;
    quiet->Dismiss();
    EXPECT_EQ(target->commands.size(), 1u);
}

TEST_F(DlgMsgBoxTest, DoModalAnswersFromTheButtons)
{
    const struct {
        int button;
        int answer;
    } cases[] = {{CDlgMsgBox::kOkButton, CDlgMsgBox::kIdOk}, {CDlgMsgBox::kCancelButton, CDlgMsgBox::kIdCancel}};
    for (const auto& c : cases) {
        auto target = std::make_shared<RecordingTarget>();
        // Built directly instead of through MakeBox, so the hidden field keeps its default and
        // DoModal really shows the box.
        CDlgMsgBox box(screen);
        box.message = u"Question";
        box.SetNotifyTarget(target, 1);
        bool wasShown = false;
        // DoModal blocks until the box closes, so the click has to be queued beforehand and runs
        // once its event loop is turning. A direct call would click before the box was open.
        QMetaObject::invokeMethod(
            &box,
            [&box, &wasShown, button = c.button] {
                // Noted before the click, because the click closes the box and both properties
                // would be lost by the time DoModal returns.
                wasShown = box.isVisible() && box.isModal();
                box.Button(button)->click();
            },
            Qt::QueuedConnection);
        EXPECT_EQ(box.DoModal(), c.answer);
        EXPECT_TRUE(wasShown);
        EXPECT_EQ(target->commands,
                  (std::vector<std::pair<int32_t, int32_t>>{{54325, c.answer == CDlgMsgBox::kIdOk ? 1 : 0}}));
    }
}

TEST_F(DlgMsgBoxTest, DoModalLeavesTheLayoutToACallerWhoLaysOut)
{
    CDlgMsgBox box(screen);
    box.message = u"Not laid out";
    // With this flag DoModal skips the layout, so the message does not reach the second line and
    // its label is still empty at the end.
    box.callerLaysOut = true;
    QMetaObject::invokeMethod(
        &box, [&box] { box.Dismiss(); }, Qt::QueuedConnection);
    EXPECT_EQ(box.DoModal(), CDlgMsgBox::kIdCancel);
    EXPECT_TRUE(box.Control(CDlgMsgBox::kLine2Control)->text().isEmpty());
}

} // namespace
