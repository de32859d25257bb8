/*
 * Drives a mimic page view through its mouse, touch, key, refresh and print handlers and checks
 * what reaches the channels of a simulated server. A test writes a small page file, opens it in a
 * fresh document and view, calls the view's handlers directly, then reads a channel back or looks
 * at what the fake hosts recorded. Time stands still unless a test moves the input host's tick
 * count, and refreshes happen when a test calls OnTimer. Several tests swap process-wide state,
 * such as the drawing application pointer or the PDF output path, and put it back. The last groups
 * cover print geometry, printed pages and confirmation boxes built from templates.
 */
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOPushButton.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CPickActionDlg.h"
#include "MimicServer/CPrntScreen.h"
#include "MimicServer/CPushButton.h"
#include "MimicServer/IMimicInputHost.h"
#include "MimicServer/IPageViewShell.h"
#include "MimicServer/PickActionDialogFixture.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "app/ServerCallFakes.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/station/FunctionLibrary.h"
#include "app/station/PickTemplates.h"
#include "connection/ConfigurationRecords.h"
#include "connection/IoMethodTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each UTF-16 unit is cut down to one char, so the result matches the source just for ASCII text.
// The messages, names and captions compared through it are plain ASCII.
std::string InputNarrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// One object plays both the document's host and the view's host: OnOpenDocument takes it as the
// first and the CMimicView constructor as the second. Messages sent by either side land in the
// same list.
class InputShell : public IMimicDocHost, public IMimicViewHost {
public:
    std::u16string GetTextItem(int32_t id) const override
    {
        // The id becomes part of the text, so a test can tell which text was asked for without a
        // text table: id 10848 gives "item10848".
        const std::string text = "item" + std::to_string(id);
        return std::u16string(text.begin(), text.end());
    }
    // The flag is dropped, so a test that reads the list cannot tell which of the two overloads
    // was called.
    void ShowMessage(const std::u16string& text, bool) override { messages.push_back(InputNarrow(text)); }
    void ShowMessage(const std::u16string& text) override { messages.push_back(InputNarrow(text)); }
    void PostMimicCommand() override {}
    bool IsShowingEasMimic() const override { return false; }
    bool IsDimmingSchemeBeyondDefault() const override { return dimmed; }
    // Colours pass through unchanged, which lets the edge-line test compute its expected shades
    // straight from the colours written in the page.
    uint32_t GetSchemeColor(uint32_t color) const override { return color; }
    std::u16string GetCabinDescriptionText(int32_t) const override { return {}; }
    void LoadPickDialogTemplate(const std::u16string&, int32_t) override {}
    MimicFitSpace GetMainWindowSpace() const override { return space; }
    Drawing::ILoginSession* GetLoginSession() const override { return &session; }

    // Set it before the page is opened, as the edge-line test does; that test reads the replaced
    // edges right after opening, with no further step that would rebuild them.
    bool dimmed = false;
    std::vector<std::string> messages;
    // Left at its default by most tests, because OpenPage hands its own 800x600 space to the
    // document. The zoom test fills it in and passes it to both sides.
    MimicFitSpace space;
    // Mutable because GetLoginSession is const but hands out a writable pointer. Tests call Logout
    // on this same object, so the view sees the logout of the session it was given.
    mutable TestSupport::FakeLoginSession session;
};

// Stands in for the station around the view: clock, input settings, selection and page or group
// requests. Answers come from plain fields that a test sets beforehand, and requests are recorded
// for it to compare afterwards.
class FakeInputHost : public IMimicInputHost {
public:
    uint32_t GetTickCount() const override { return now; }
    MimicInputSettings GetInputSettings() const override { return settings; }
    double GetApplicationNumber() const override { return applicationNumber; }
    // The channel is stored whatever the flag says, so after a selection is dropped
    // selectedChannel may still hold a number. Ask selectionActive whether a selection exists.
    void SetChangeValueSelection(int32_t channel, bool active) override
    {
        selectedChannel = channel;
        selectionActive = active;
    }
    bool HasChangeValueSelection() const override { return selectionActive; }
    PickTemplates* GetPickTemplates() override { return templates; }
    IPickActionChoosers& GetPickActionChoosers() override { return choosers; }
    const IDlgMsgBoxScreen& GetDialogScreen() const override { return screen; }
    void ShowOrReloadMimic(int32_t) override {}
    int32_t CurrentPagePosition() const override { return 0; }
    void ShowMessage(const std::u16string& text) override { messages.push_back(InputNarrow(text)); }
    // The request is recorded before it is judged, so refused pages show up in the list as well.
    // Success is reported for knownPage alone; with 7 known, a request for 8 is logged and
    // answered false.
    bool ShowPageFromTable(int32_t page) override
    {
        pages.push_back(page);
        return page == knownPage;
    }
    // Works as the page request does, with its own list and its own known number.
    bool ShowGroupFromTable(int32_t group) override
    {
        groups.push_back(group);
        return group == knownGroup;
    }

    // Milliseconds. Nothing in the fake advances it, so a press and a release made in a row happen
    // at the same instant, and a test adds to it to let time pass.
    uint32_t now = 100000;
    // The view's input settings: touch, single-click picking, print background. Not to be confused
    // with the plain "settings" used in the tests, which comes from the base fixture and holds the
    // pick timer and language choices.
    MimicInputSettings settings;
    double applicationNumber = 1;
    int32_t selectedChannel = -1;
    bool selectionActive = false;
    // Borrowed: the base fixture keeps ownership, and SetUp fills this in after the templates have
    // been loaded.
    PickTemplates* templates = nullptr;
    FakePickActionChoosers choosers;
    FakeMsgBoxScreen screen;
    std::vector<std::string> messages;
    std::vector<int32_t> pages;
    std::vector<int32_t> groups;
    int32_t knownPage = 0;
    int32_t knownGroup = 0;
};

// Records what the context menu and the bar handling ask of the surrounding program. The calls go
// into one list as text, so a test can check their order across different methods.
class FakeViewShell : public IPageViewShell {
public:
    ChannelUtilMenu::Rights GetMenuRights() const override { return rights; }
    ChannelUtilMenu::Bars GetBars() const override { return bars; }
    // The pair is stored bottom first, then top: {false, true} means the top bar is on and the
    // bottom bar off.
    void WriteBarSettings(bool bottom, bool top) override { writes.emplace_back(bottom, top); }
    int GetMainClientHeight() const override { return 768; }
    void LaunchConfigTool(int32_t channel) override { calls.push_back("config " + std::to_string(channel)); }
    void RememberEditedPage(const std::filesystem::path& page) override
    {
        calls.push_back("remember " + page.string());
    }
    void AcknowledgeSelectedChannel() override {}
    void LaunchMimicEditor(const std::filesystem::path& page) override { calls.push_back("editor " + page.string()); }

    ChannelUtilMenu::Rights rights;
    ChannelUtilMenu::Bars bars;
    std::vector<std::pair<bool, bool>> writes;
    std::vector<std::string> calls;
};

// The root element is left open on purpose. A caller appends its layers and primitives and then
// the closing LooxPage tag; without that tag the text is not well-formed.
constexpr const char* kPageHead
    = R"(<LooxPage format="1"><layer index="0" name="800x600"/><layer index="2" name="Ver5"/>)";

// A push button at (100, 100) 80x30 with the given data source.
std::string Button(const std::string& source)
{
    // The source is a list of fields split by @. In "3@0@2001@1@0@0@2002" the 3 selects a channel
    // write, 2001 is the channel, the next 1 the write variant, then come access free, the
    // confirmation template and the target channel. Other first fields used below are 1 for a
    // page, 4 for a step, 5 for a function and 6 for a group, and their middle fields differ.
    return R"(<primitive x="100" y="100"><dynamic kind="plain" dataSource=")" + source
        + R"("/><rect name="MO:PB:0001" w="80" h="30" shadow="2" lineWidth="1"/></primitive>)";
}

// The button covers x 100 to 180 and y 100 to 130, so this point lies inside it with room on each
// side. Tests that place another object at the same spot use the point too.
const QPoint kOnButton(120, 110);
// Outside the button, and so the place for a release that must not count as a click. A press here
// hits nothing on the pages that use it.
const QPoint kOffButton(400, 400);

// An older page view over an application started on simulated servers with
// the pick-action channels and templates, its input host a fake.
class CMimicViewInputTest : public PickActionDialogFixture {
protected:
    // The order matters: the base fixture prepares the station, StartWithTemplates creates the
    // templates, and just then is there a pointer to lend to the input host.
    void SetUp() override
    {
        PickActionDialogFixture::SetUp();
        StartWithTemplates();
        input.templates = templates.get();
        ASSERT_TRUE(dir.isValid());
    }
    // The view goes before the base fixture takes the station down. Members are destroyed after
    // TearDown has returned, so without the reset the view would end with its station already
    // gone.
    void TearDown() override
    {
        pageView.reset();
        PickActionDialogFixture::TearDown();
    }

    // Writes the page, replaces the view, opens the document, applies the page settings, starts
    // the page and runs one refresh. The result is that of OnInitialUpdate, which tests compare
    // with Built. Each call destroys the former view and document, so buttons, boxes and dialogs
    // fetched from an earlier page must not be used afterwards.
    CMimicView::InitialUpdate OpenPage(const std::string& primitives, const std::string& layers = {})
    {
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "page.lxp";
        // The stream is a temporary and is closed at the end of this statement, so the whole text
        // is on disk before the document reads it.
        std::ofstream(path) << kPageHead << layers << primitives << "</LooxPage>\n";
        NewView();
        pageView->resize(800, 600);
        EXPECT_TRUE(pageDocument->OnOpenDocument(path, pageView.get(), 0, shell, MimicFitSpace{800, 600}));
        MimicPageSettings page;
        page.page = 5;
        page.allowControl = true;
        // Given before OnInitialUpdate, so the page starts with control allowed. Page number 5 is
        // also what the tests that open their pages by hand use.
        pageView->SetPageSettings(page);
        const CMimicView::InitialUpdate result = pageView->OnInitialUpdate();
        // One refresh, so that a test starts from a page that has already been through a tick and
        // not from one that was merely built.
        pageView->OnTimer();
        return result;
    }
    // The view owns its document, as in the frame: the objects go first.
    void NewView()
    {
        // Reset first, so two views never exist side by side. Assigning over the old pointer would
        // construct the new view while the old one still lived. From here until the next
        // assignment pageDocument points to a destroyed document.
        pageView.reset();
        auto document = std::make_unique<CMimicDoc>();
        // The plain pointer is taken before ownership moves into the view. It stays valid as long
        // as pageView holds this view.
        pageDocument = document.get();
        pageView = std::make_unique<CMimicView>(std::move(document), &shell);
        // The hosts are attached before the document is opened, so they are in place for whatever
        // opening and starting the page ask for.
        pageView->SetInputHost(&input);
        pageView->SetPageViewShell(&viewShell);
    }
    CMOPushButton* FirstButton() const
    {
        // Gives null if the object found under that name is of another type, which is why a test
        // asserts on it before use. The button belongs to the page, not to the caller.
        return dynamic_cast<CMOPushButton*>(pageDocument->Mimic().FindObjectByName(u"MO:PB:0001"));
    }
    void Click(QPoint down, QPoint up)
    {
        // Calls the handlers directly, past Qt's event delivery, so focus handling and modal
        // blocking play no part. Both points are in view pixels, and no time passes between press
        // and release.
        pageView->OnLButtonDown(down);
        pageView->OnLButtonUp(up);
    }

    // Declared ahead of pageView and therefore destroyed after it: the hosts below, to which the
    // view holds pointers, outlive the view even if a test leaves early.
    QTemporaryDir dir;
    InputShell shell;
    FakeInputHost input;
    FakeViewShell viewShell;
    // Not owned; follows pageView and is meaningless once that is reset.
    CMimicDoc* pageDocument = nullptr;
    std::unique_ptr<CMimicView> pageView;
};

// The table fixes what each write variant does and when. Variants 1 and 2 write 1 or 0 at a
// release over the button and nothing when the release falls elsewhere. Variant 3 writes 1 at the
// press and 0 at the release wherever that happens; 4 is its mirror image. The rows for 5 and 6
// show a 0 becoming 1 at a release over the button.
TEST_F(CMimicViewInputTest, PushButtonWriteVariants)
{
    struct Case {
        int variant;
        double before;
        bool releaseOver;
        // Separates the variants that act at the press from those that wait: starting from 0,
        // variant 3 reads 1 here while variant 1 still reads 0.
        double afterPress;
        double afterRelease;
    };
    const Case cases[] = {
        {1, 0, true, 0, 1}, {1, 0, false, 0, 0}, {2, 1, true, 1, 0}, {2, 1, false, 1, 1}, {3, 0, false, 1, 0},
        {3, 0, true, 1, 0}, {4, 1, false, 0, 1}, {5, 0, true, 0, 1}, {5, 1, false, 1, 1}, {6, 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        // Set before the page opens, so the page's first reading already sees the starting value.
        SetValue(2001, c.before);
        ASSERT_EQ(OpenPage(Button("3@0@2001@" + std::to_string(c.variant) + "@1@0@0")),
                  CMimicView::InitialUpdate::Built);
        ASSERT_NE(FirstButton(), nullptr);
        pageView->OnLButtonDown(kOnButton);
        EXPECT_EQ(Value(2001), c.afterPress) << "variant " << c.variant;
        pageView->OnLButtonUp(c.releaseOver ? kOnButton : kOffButton);
        EXPECT_EQ(Value(2001), c.afterRelease) << "variant " << c.variant << " over " << c.releaseOver;
    }
}

// Its page stopped or destroyed, or the operator logged out: the press is
// released elsewhere.
TEST_F(CMimicViewInputTest, AHeldButtonIsReleasedWhenItsPageGoes)
{
    // StationLetGo: a blocked window, a server switch, the exit or the
    // station's power-off, through the station's held controls.
    enum class Gone { Stopped, Destroyed, LoggedOut, StationLetGo };
    // afterPress is the value while the button is held and afterGone the one its release must
    // leave. For variant 3 that is 1, then 0; for variant 4 it is 0, then 1.
    struct Case {
        int variant;
        Gone gone;
        double afterPress;
        double afterGone;
    };
    const Case cases[] = {
        {3, Gone::Stopped, 1, 0},      {3, Gone::Destroyed, 1, 0},    {4, Gone::Stopped, 0, 1},
        {4, Gone::Destroyed, 0, 1},    {3, Gone::LoggedOut, 1, 0},    {4, Gone::LoggedOut, 0, 1},
        {3, Gone::StationLetGo, 1, 0}, {4, Gone::StationLetGo, 0, 1},
    };
    // Supplies the list of held controls. A press made while this object is the drawing
    // application enters the list, and the StationLetGo case ends the hold through it.
    TestSupport::FakeDrawingApplication station;
    Drawing::IDrawingApplication* const previous = Drawing::Application;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Starts from the opposite of the pressed value, so the press has to change the channel:
        // variant 3 starts at 0 and goes to 1.
        SetValue(2001, 1 - c.afterPress);
        ASSERT_EQ(OpenPage(Button("3@0@2001@" + std::to_string(c.variant) + "@1@0@0")),
                  CMimicView::InitialUpdate::Built);
        // Swapped in after the page was built and before the press, so that the hold is entered in
        // this station's list.
        Drawing::Application = &station;
        pageView->OnLButtonDown(kOnButton);
        ASSERT_EQ(Value(2001), c.afterPress);
        // Each branch ends the hold by a different route and none calls OnLButtonUp, so the write
        // of the released value must come from the way the page or station lets go.
        if (c.gone == Gone::Stopped)
            pageView->StopUpdates(true);
        else if (c.gone == Gone::LoggedOut)
            shell.session.Logout();
        else if (c.gone == Gone::StationLetGo)
            station.GetHeldControls().EndAll();
        else
            pageView.reset();
        // The pointer is process-wide and station is a local object, so the former application
        // goes back before the loop moves on.
        Drawing::Application = previous;
        EXPECT_FALSE(station.GetHeldControls().AnyHeld());
        EXPECT_EQ(Value(2001), c.afterGone);
        // In the Destroyed case there is no view left to receive a late release. In the others the
        // channel is first set back to the pressed value, so a second release write would show:
        // for variant 3 the 1 would turn into 0.
        if (pageView != nullptr) {
            // The release that comes later writes nothing more.
            SetValue(2001, c.afterPress);
            pageView->OnLButtonUp(kOnButton);
            EXPECT_EQ(Value(2001), c.afterPress);
        }
    }
}

// A modal window run to its end, as a message box or a password dialog is.
void RunModalBox()
{
    QDialog box;
    // Queued before exec starts and delivered by the dialog's own event loop. Without it exec
    // would wait for an operator and never return.
    QTimer::singleShot(0, &box, &QDialog::accept);
    box.exec();
}

// This client's lock, on a station that logs in by itself.
class OwnAutoLoginLock : public IMimicLockServer {
public:
    // Reports the lock as taken by "ME", the name IsOwnClientName accepts, so the view finds the
    // page locked by its own station.
    void GetMimicLock(int32_t, std::u16string& owner, bool& locked) override
    {
        owner = u"ME";
        locked = true;
    }
    // Requests to take or release the lock are ignored; the answer of GetMimicLock stays the same
    // however often they come.
    void SetMimicLock(int32_t, bool) override {}
    bool IsOwnClientName(const std::u16string& name) const override { return name == u"ME"; }
    bool IsShuttingDown() const override { return false; }
    bool IsAutoLoginMarked() const override { return true; }
};

// Accepts the password in a modal dialog of its own.
class ModalAcceptingPrompt final : public IPasswordPrompt {
public:
    // The box runs inside the call, so a modal window opens and closes before the press that asked
    // for the password has returned. The answer accepts with level 0.
    PasswordAnswer Ask(int32_t, PasswordMode) override
    {
        RunModalBox();
        PasswordAnswer answer;
        answer.accepted = true;
        answer.level = 0;
        return answer;
    }
    void ShowWrongPassword() override {}
};

// A release that went to another window never comes to the page: a modal
// window opening while the button is held, the page's own password box at
// the press, and the next press each end the hold.
TEST_F(CMimicViewInputTest, AHeldButtonWhoseReleaseWentElsewhereIsReleased)
{
    enum class Lost { NextPress, ModalBox, PasswordBoxAtThePress };
    // released is the value the channel must end on; the pressed value is its opposite, 1 -
    // released. Variant 3 ends on 0 and variant 4 on 1.
    struct Case {
        int variant;
        Lost lost;
        double released;
    };
    const Case cases[] = {
        {3, Lost::NextPress, 0},
        {4, Lost::NextPress, 1},
        {3, Lost::ModalBox, 0},
        {4, Lost::ModalBox, 1},
        {3, Lost::PasswordBoxAtThePress, 0},
        {4, Lost::PasswordBoxAtThePress, 1},
    };
    // Outliving the views, which release their locks when they go.
    static OwnAutoLoginLock lock;
    static ModalAcceptingPrompt prompt;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << " " << static_cast<int>(c.lost));
        // Begins on the released value, so a hold that ends properly brings the channel back to
        // where it started.
        SetValue(2001, c.released);
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "page.lxp";
        // Guarded by the page's lock and password: access free 0.
        std::ofstream(path) << kPageHead << Button("3@0@2001@" + std::to_string(c.variant) + "@0@0@0")
                            << "</LooxPage>\n";
        // Opened by hand and not through OpenPage, because the lock server and the password prompt
        // have to be attached before OnInitialUpdate runs.
        NewView();
        pageView->resize(800, 600);
        ASSERT_TRUE(pageDocument->OnOpenDocument(path, pageView.get(), 0, shell, MimicFitSpace{800, 600}));
        pageView->SetLockServer(&lock);
        pageView->SetPasswordPrompt(&prompt);
        MimicPageSettings page;
        page.page = 5;
        page.allowControl = true;
        // Level 2 makes the press ask for a password, while with 100 the press acts at once, so
        // the two other cases get their hold without a box.
        page.level = c.lost == Lost::PasswordBoxAtThePress ? 2 : 100;
        pageView->SetPageSettings(page);
        ASSERT_EQ(pageView->OnInitialUpdate(), CMimicView::InitialUpdate::Built);
        pageView->OnTimer();
        // Shown: a modal window blocks it.
        pageView->show();

        pageView->OnLButtonDown(kOnButton);
        // In the password case the box has come and gone inside OnLButtonDown and the hold has
        // ended with it, so there is no pressed value left to check. The other cases first confirm
        // the hold and then lose the release.
        if (c.lost != Lost::PasswordBoxAtThePress) {
            ASSERT_EQ(Value(2001), 1 - c.released);
            // The second press lands on empty page, which shows that it need not hit a button to
            // end the earlier hold.
            if (c.lost == Lost::NextPress)
                pageView->OnLButtonDown(kOffButton);
            else
                RunModalBox();
        }
        // Reached without any OnLButtonUp, so the value can have come back just through the end of
        // the hold.
        EXPECT_EQ(Value(2001), c.released);
        pageView.reset();
    }
}

// A held button's release the server does not take (every server lost, a
// write timed out) is reported, as the current pages report a failed write,
// and written again at each refresh until taken; the station letting go
// (a server switch, the exit) tries it once more at once.
TEST_F(CMimicViewInputTest, AReleaseTheServerDidNotTakeIsReportedAndWrittenAgain)
{
    // pressed is the value while held; the release must write 1 - pressed. stationLetsGo chooses
    // who makes the successful attempt: the station's held controls or the next refresh.
    struct Case {
        int variant;
        bool stationLetsGo;
        double pressed;
    };
    const Case cases[] = {{3, false, 1}, {4, false, 0}, {3, true, 1}};
    TestSupport::FakeDrawingApplication station;
    Drawing::IDrawingApplication* const previous = Drawing::Application;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << (c.stationLetsGo ? " let go" : ""));
        SetValue(2001, 1 - c.pressed);
        ASSERT_EQ(OpenPage(Button("3@0@2001@" + std::to_string(c.variant) + "@1@0@0")),
                  CMimicView::InitialUpdate::Built);
        Drawing::Application = &station;
        // Emptied so that the later comparison and count see the messages of this pass alone.
        input.messages.clear();
        pageView->OnLButtonDown(kOnButton);
        // Confirms that the press itself was written. The failure is forced after this point, so
        // it strikes the release and not the press.
        ASSERT_EQ(Value(2001), c.pressed);
        // The write reads the channel first: no read, no write.
        Server(1).SetForcedStatus(IoPosition::UpdateChannelData, E_FAIL, IoServerSimulator::ForcedMode::AfterApplying);
        pageView->OnLButtonUp(kOnButton);
        // Goes through int because std::to_string on a double gives "0.000000", while the message
        // holds "0" or "1".
        const std::string released = std::to_string(static_cast<int>(1 - c.pressed));
        EXPECT_EQ(input.messages, std::vector<std::string>{"Could not write value " + released + " to channel 2001."});
        // A refresh while the failure is still forced: the retry fails again, and the message
        // count at the end shows that this second failure is not reported.
        pageView->OnTimer();
        Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);
        // The pressed value is still there, so neither the release nor the refresh got through
        // while the failure was in force.
        EXPECT_EQ(Value(2001), c.pressed);
        // Both branches make the next attempt after the failure was lifted. With EndAll it comes
        // at once, without waiting for a tick.
        if (c.stationLetsGo)
            station.GetHeldControls().EndAll();
        else
            pageView->OnTimer();
        EXPECT_EQ(Value(2001), 1 - c.pressed);
        EXPECT_FALSE(station.GetHeldControls().AnyHeld());
        // Written once taken: another station's value stays.
        SetValue(2001, c.pressed);
        pageView->OnTimer();
        EXPECT_EQ(Value(2001), c.pressed);
        // One message for the whole pass, although the release was tried at the pointer, at the
        // failing refresh and once more successfully.
        EXPECT_EQ(input.messages.size(), 1u);
        Drawing::Application = previous;
    }
}

// The two flags after the channel select lowering and percent, and the 10 after them is the step.
// From 100 the value falls to 80; a drop of 20 for 10 percent corresponds to a channel range of
// 200, where a plain step of 10 would have given 90.
TEST_F(CMimicViewInputTest, StepModeWithBothFlagsLowersByPercentOfTheRange)
{
    SetValue(2002, 100);
    ASSERT_EQ(OpenPage(Button("4@0@2002@1@1@10@1@0@0")), CMimicView::InitialUpdate::Built);
    Click(kOnButton, kOnButton);
    EXPECT_DOUBLE_EQ(Value(2002), 80);
}

// A request the host refuses ends in a text: 10848 for a page, 10850 for a group. A request it
// accepts shows none. The texts arrive at the input host with the wording that the shell's
// GetTextItem produces.
TEST_F(CMimicViewInputTest, UnknownPageAndGroupShowTheirTexts)
{
    input.knownPage = 7;
    input.knownGroup = 3;
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"1@7@1@0@0", {}},
        {"1@8@1@0@0", {"item10848"}},
        {"6@3@1@0@0", {}},
        {"6@4@1@0@0", {"item10850"}},
    };
    // Each source is clicked twice, once released on the button and once beside it, with the list
    // emptied before both.
    for (const auto& [source, messages] : cases) {
        input.messages.clear();
        ASSERT_EQ(OpenPage(Button(source)), CMimicView::InitialUpdate::Built);
        Click(kOnButton, kOnButton);
        EXPECT_EQ(input.messages, messages) << source;
        // Released elsewhere: nothing.
        input.messages.clear();
        Click(kOnButton, kOffButton);
        EXPECT_TRUE(input.messages.empty()) << source;
    }
    // Two entries for four clicks: the clicks released elsewhere never asked for a page. The
    // refused 8 is present because the fake logs before it answers.
    EXPECT_EQ(input.pages, (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(input.groups, (std::vector<int32_t>{3, 4}));
}

// A button finds its edge lines by name, with the number taken from its own: MO:PB:0001 looks for
// LINES:0001. That line must be in a primitive holding four lines; with three, none is adopted.
TEST_F(CMimicViewInputTest, LinesNameAndShadowLines)
{
    EXPECT_EQ(InputNarrow(CPushButton::MakeLinesName(u"MO:PB:0007")), "LINES:0007");
    const std::string three
        = R"(<primitive><line name="LINES:0001" x="1" y="1" points="0,0 10,0"/><line name="L2" points="0,0 10,0"/><line name="L3" points="0,0 10,0"/></primitive>)";
    const std::string four
        = R"(<primitive><line name="LINES:0001" points="0,0 10,0"/><line name="L2" points="0,0 10,0"/><line name="L3" points="0,0 10,0"/><line name="L4" points="0,0 10,0"/></primitive>)";
    ASSERT_EQ(OpenPage(three + Button("3@0@2001@1@1@0@0")), CMimicView::InitialUpdate::Built);
    // Fetched again after each OpenPage, since the button goes with its page.
    CPushButton* button = FirstButton()->Button();
    ASSERT_NE(button, nullptr);
    // The first line carries the right name, yet it is not taken because the set is one short.
    EXPECT_EQ(button->ShadowLines()[0], nullptr);
    button->ConvertShadowToLines();
    // The rectangle starts with a shadow of 2 in the page text; the conversion takes it down to 0
    // even though no line set was found.
    EXPECT_EQ(FirstButton()->Primitive()->firstElement()->shadowThickness(), 0);

    ASSERT_EQ(OpenPage(four + Button("3@0@2001@1@1@0@0")), CMimicView::InitialUpdate::Built);
    // Index 3 is the last of the four, so a non-null entry there means that the whole set was
    // adopted.
    EXPECT_NE(FirstButton()->Button()->ShadowLines()[3], nullptr);
}

// Lines are compared in the order top, right, bottom, left. At rest the light shade is on top and
// left, {light, dark, dark, light}; while the button is held the shades trade places; and the
// release puts them back.
TEST_F(CMimicViewInputTest, EdgeLinesAreLitTopAndLeftAtRestAndShadedThereWhileHeld)
{
    // On a dimmed scheme lines stand in for every drawn edge: a button's own
    // set and the view's lines of any other shadowed rectangle.
    shell.dimmed = true;
    const std::string plain
        = R"(<primitive x="300" y="300"><rect name="PANEL" w="80" h="30" shadow="2" lineWidth="1" fg="#C0C0C0"/></primitive>)";
    const std::string button
        = R"(<primitive x="100" y="100"><dynamic kind="plain" dataSource="3@0@2001@1@1@0@0"/><rect name="MO:PB:0001" w="80" h="30" shadow="2" lineWidth="1" fg="#C0C0C0"/></primitive>)";
    ASSERT_EQ(OpenPage(button + plain), CMimicView::InitialUpdate::Built);
    const LxElement* rect = FirstButton()->Primitive()->firstElement();
    uint32_t light = 0;
    uint32_t dark = 0;
    CMOClientEditorInterface::MakeShadowColors(rect->foreground(), true, light, dark);
    // If both shades were equal, the raised and the held pattern would be the same and the
    // comparisons below would prove nothing.
    ASSERT_NE(light, dark);
    // Reads the colours afresh at each call, so the same lambda serves before, during and after
    // the press. A missing or hidden line yields 0xFFFFFFFF, which makes the comparison fail
    // instead of passing unnoticed.
    const auto buttonLines = [&] {
        std::array<uint32_t, 4> colors{};
        const auto& lines = FirstButton()->Button()->ShadowLines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            colors[i] = lines[i] != nullptr && lines[i]->show() != 0 ? lines[i]->foreground() : 0xFFFFFFFFu;
        return colors;
    };
    // The view's own lines: LINE1..LINE4 of the plain rectangle.
    std::array<uint32_t, 4> viewLines{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    LxGraph* graph = pageDocument->GetGraph();
    // Passing null starts the walk at the first primitive; passing the current one continues it
    // until null comes back.
    for (LxPrimitive* primitive = graph->nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph->nextPrimitive(primitive)) {
        const LxElement* line = primitive->firstElement();
        const std::string name = line != nullptr ? line->name() : "";
        // The length of five lets "LINE3" through and keeps out "LINES:0001". The position test
        // keeps lines from x 300 on, where the plain panel stands, and skips those of the button
        // at 100. The last character gives the slot, so LINE3 goes to index 2.
        if (name.size() == 5 && name.starts_with("LINE") && primitive->x() + line->rx() >= 300)
            viewLines[static_cast<std::size_t>(name[4] - '1')] = line->foreground();
    }
    uint32_t viewLight = 0;
    uint32_t viewDark = 0;
    // Computed from the panel's own fg colour in the page text, independently of the button's
    // shades.
    CMOClientEditorInterface::MakeShadowColors(0xC0C0C0, true, viewLight, viewDark);
    const std::array<uint32_t, 4> raised{light, dark, dark, light};
    const std::array<uint32_t, 4> held{dark, light, light, dark};
    EXPECT_EQ(viewLines, (std::array<uint32_t, 4>{viewLight, viewDark, viewDark, viewLight}))
        << "a shadowed rectangle's lines: top, right, bottom, left";
    EXPECT_EQ(buttonLines(), raised) << "a button at rest reads raised";
    pageView->OnLButtonDown(kOnButton);
    EXPECT_EQ(buttonLines(), held) << "a held button reads pressed";
    pageView->OnLButtonUp(kOnButton);
    EXPECT_EQ(buttonLines(), raised) << "a released button reads raised again";
}

// A click on a button with a confirmation opens the box, OK followed by a refresh arms the button,
// and a second click within the time limit writes. The limit here is 30 s, counted on the input
// host's clock.
TEST_F(CMimicViewInputTest, ConfirmedButtonActsWithinThePickTime)
{
    settings.usePickActionTimer = 1;
    settings.pickActionTimerSec = 30;
    SetValue(2001, 0);
    ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@7@0")), CMimicView::InitialUpdate::Built);
    CMOPushButton* button = FirstButton();
    Click(kOnButton, kOnButton);
    EXPECT_EQ(Value(2001), 0) << "the first press only asks";
    ASSERT_NE(button->ConfirmationBox(), nullptr);
    // A real Qt click on the box's OK button, unlike the page clicks, which call the view's
    // handlers.
    QTest::mouseClick(button->ConfirmationBox()->Button(CDlgMsgBox::kOkButton), Qt::LeftButton);
    pageView->OnTimer();
    EXPECT_TRUE(button->IsPickArmed());
    // 10 s into the 30 s limit, so the button is still armed for the second click.
    input.now += 10000;
    pageView->OnTimer();
    Click(kOnButton, kOnButton);
    EXPECT_EQ(Value(2001), 1);
    // 31 s more puts the clock 41 s after the arming and 31 s after the second click, so the limit
    // is exceeded counted from either.
    input.now += 31000;
    pageView->OnTimer();
    EXPECT_FALSE(button->IsPickArmed()) << "the pick time ran out";
}

// The counterpart of the timed case: with the pick timer off, 3600000 ms, one hour, pass on the
// clock and the refresh leaves the button armed.
TEST_F(CMimicViewInputTest, WithoutThePickTimerAnArmedButtonStaysArmed)
{
    settings.usePickActionTimer = 0;
    ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@7@0")), CMimicView::InitialUpdate::Built);
    CMOPushButton* button = FirstButton();
    Click(kOnButton, kOnButton);
    ASSERT_NE(button->ConfirmationBox(), nullptr);
    QTest::mouseClick(button->ConfirmationBox()->Button(CDlgMsgBox::kOkButton), Qt::LeftButton);
    pageView->OnTimer();
    input.now += 3600000;
    pageView->OnTimer();
    EXPECT_TRUE(button->IsPickArmed());
}

// A confirmation left open, or a pick armed, when its page stops or its
// operator logs out ends there: an answer given over the next page arms
// nothing, and the next press asks again.
TEST_F(CMimicViewInputTest, AConfirmationEndsWithItsPageAndTheLogin)
{
    enum class Gone { Stopped, LoggedOut };
    // Four passes: the page stops or the operator logs out, each with the box still open and with
    // OK already given.
    for (const Gone gone : {Gone::Stopped, Gone::LoggedOut}) {
        for (const bool answered : {false, true}) {
            SCOPED_TRACE(testing::Message() << (gone == Gone::Stopped ? "stopped" : "logged out") << " " << answered);
            settings.usePickActionTimer = 0;
            SetValue(2001, 0);
            ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@7@0")), CMimicView::InitialUpdate::Built);
            CMOPushButton* button = FirstButton();
            Click(kOnButton, kOnButton);
            // A QPointer, because ending the confirmation may delete the box. It then turns null,
            // where a plain pointer would dangle in the visibility check below.
            QPointer<CDlgMsgBox> box = button->ConfirmationBox();
            ASSERT_FALSE(box.isNull());
            if (answered) {
                QTest::mouseClick(box->Button(CDlgMsgBox::kOkButton), Qt::LeftButton);
                pageView->OnTimer();
                ASSERT_TRUE(button->IsPickArmed());
            }
            if (gone == Gone::Stopped)
                pageView->StopUpdates(true);
            else
                shell.session.Logout();
            // Accepts either outcome, a box already deleted or one that merely no longer shows.
            EXPECT_TRUE(box.isNull() || !box->isVisible()) << "the box outlived its page";
            EXPECT_FALSE(button->IsPickArmed());
            // A stopped page has to be restarted before it can take the next press; after a logout
            // the same page simply goes on.
            if (gone == Gone::Stopped)
                pageView->RestartUpdates();
            pageView->OnTimer();
            Click(kOnButton, kOnButton);
            // The click after the end must ask again, not write: the channel keeps its 0 and a new
            // confirmation box is there.
            EXPECT_EQ(Value(2001), 0) << "a press acted unasked";
            EXPECT_NE(button->ConfirmationBox(), nullptr);
        }
    }
}

TEST_F(CMimicViewInputTest, CaptionsSwitchWithTheLanguage)
{
    // The caption's script carries two texts, A and B. The first language shows A, "Close"; the
    // alternative one shows B, "Sluiten". The line breaks belong to the script inside the raw
    // string.
    const std::string page
        = R"(<primitive x="100" y="100"><dynamic kind="plain" dataSource="3@0@2001@1@1@0@0"/><rect name="MO:PB:0001" w="80" h="30"/><text name="CAPTION" string="Close"><script>object.string=VAL;
A=Close;
B=Sluiten;</script></text></primitive>)";
    servercalls_test::QuietLanguage language;
    // The services receive the address of a local object. That is why the test destroys the view
    // and stops the services itself before its end, and does not leave that to TearDown.
    services->language = &language.language;
    app->StartServices(services->Started());
    ASSERT_EQ(OpenPage(page), CMimicView::InitialUpdate::Built);
    LxElement* caption = FirstButton()->Primitive()->elementNamed("CAPTION");
    EXPECT_STREQ(caption->string(), "Close");
    // As the operator's language command switches it.
    settings.useAltLanguage = 1;
    language.language.SetUseAltLanguage(1);
    // The caption is checked after a refresh, which is the step that brings the new language onto
    // a page already open.
    pageView->OnTimer();
    EXPECT_STREQ(caption->string(), "Sluiten");
    // The language goes with this test.
    pageView.reset();
    app->StopServices();
}

// Follows the time base that filters touch presses. Within 500 ms of the base a press is dropped
// and the base stays; a little later the base moves on by 500 ms; after a long pause it jumps to
// the present. The page is empty, so no button interferes.
TEST_F(CMimicViewInputTest, TouchPressesKeepTheirWindow)
{
    input.settings.touchScreen = true;
    ASSERT_EQ(OpenPage(""), CMimicView::InitialUpdate::Built);
    const uint32_t first = input.now;
    pageView->OnLButtonDown(kOffButton);
    EXPECT_EQ(pageView->LastTouch(), first);
    input.now = first + 300;
    pageView->OnLButtonDown(kOffButton);
    EXPECT_EQ(pageView->LastTouch(), first) << "300 ms later: dropped";
    input.now = first + 600;
    pageView->OnLButtonDown(kOffButton);
    EXPECT_EQ(pageView->LastTouch(), first + 500) << "600 ms later: the time base moves by 500 ms";
    // The base is now first + 500, so 3100 ms have gone by, long enough for the base to be set to
    // the current time and not moved by another 500 ms.
    input.now = first + 3600;
    pageView->OnLButtonDown(kOffButton);
    EXPECT_EQ(pageView->LastTouch(), first + 3600) << "3 s later: now";
}

// On a touch screen the pointer's release is only noted as pending, and a later refresh carries it
// out. At 300 ms after the press the refresh leaves it waiting; at 300 + 200 = 500 ms it performs
// the release and variant 1 writes its 1.
TEST_F(CMimicViewInputTest, TouchReleaseComesFromTheRefreshTick)
{
    input.settings.touchScreen = true;
    SetValue(2001, 0);
    ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@0@0")), CMimicView::InitialUpdate::Built);
    Click(kOnButton, kOnButton);
    EXPECT_TRUE(pageView->IsTouchReleasePending());
    EXPECT_EQ(Value(2001), 0) << "no release from the pointer";
    input.now += 300;
    pageView->OnTimer();
    EXPECT_EQ(Value(2001), 0);
    input.now += 200;
    pageView->OnTimer();
    EXPECT_FALSE(pageView->IsTouchReleasePending());
    EXPECT_EQ(Value(2001), 1);
}

// Movement 100 ms after the press is refused, and at 200 ms it is handled. Both moves go to the
// press point itself, so time alone makes the difference.
TEST_F(CMimicViewInputTest, MotionSoonAfterAPressIsDropped)
{
    ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@0@0")), CMimicView::InitialUpdate::Built);
    pageView->OnLButtonDown(kOnButton);
    input.now += 100;
    EXPECT_FALSE(pageView->OnMouseMove(kOnButton));
    input.now += 100;
    EXPECT_TRUE(pageView->OnMouseMove(kOnButton));
}

// After the # the button's source carries a pick action that has a title and nothing to operate.
// The double-click then gives a message through the view's host instead of opening a dialog.
TEST_F(CMimicViewInputTest, PickWithoutOperationsSaysSo)
{
    const std::string page
        = R"(<primitive x="100" y="100"><dynamic kind="plain" dataSource="3@0@2001@1@1@0@0#PAKEYPAD SETPOINT@x$KEYPAD SETPOINT$BEGIN$TITLE=Only$END$;"/><rect name="MO:PB:0001" w="80" h="30"/></primitive>)";
    ASSERT_EQ(OpenPage(page), CMimicView::InitialUpdate::Built);
    pageView->OnLButtonDblClk(kOnButton);
    EXPECT_EQ(shell.messages, std::vector<std::string>{"Pick Action not completely defined"});
    // SETPOINT counts as an operation. A title, a CAA entry or an application number entry does
    // not, so a source made up of those alone is incomplete.
    EXPECT_TRUE(CMimicView::PickActionHasOperations(u"x$T$BEGIN$TITLE=a$SETPOINT=C2002$END$"));
    EXPECT_FALSE(CMimicView::PickActionHasOperations(u"x$T$BEGIN$CAA=1$ZENTAVIALAPPNR=4$END$"));
}

// A pick-action element with the keypad template; the channel 2003 holds the
// application number when the case asks for it.
std::string PickElement(const std::string& fields)
{
    // The fields are inserted directly in front of END$, so each must bring its own closing $, as
    // in "POS_XY=10,20$". An empty string leaves just the setpoint on channel 2002. The name
    // PA:SET is the key by which tests fetch the dialog.
    return R"(<primitive x="100" y="100"><dynamic kind="plain" dataSource="PAKEYPAD SETPOINT@x$KEYPAD SETPOINT$BEGIN$SETPOINT=C2002$)"
        + fields + R"(END$;"/><rect name="PA:SET" w="80" h="30"/></primitive>)";
}

// The element names channel 2003 as holder of the application number. The input host reports
// number 1, so a value of 1 opens the dialog and a value of 2 leaves it shut.
TEST_F(CMimicViewInputTest, ApplicationNumberChannelDecidesThePick)
{
    const std::pair<double, bool> cases[] = {{1, true}, {2, false}};
    for (const auto& [value, opens] : cases) {
        SetValue(2003, value);
        ASSERT_EQ(OpenPage(PickElement("ZENTAVIALAPPNR=2003$")), CMimicView::InitialUpdate::Built);
        pageView->OnTimer();
        pageView->OnLButtonDblClk(kOnButton);
        EXPECT_EQ(pageView->PickActionDialog(u"PA:SET") != nullptr, opens) << value;
    }
}

// Without the pick timer, a dialog the operator leaves alone closes at the
// close check after the one that saw its opening, also while this station
// holds the page's lock.
TEST_F(CMimicViewInputTest, AnIdlePickDialogClosesWhileThisStationHoldsTheLock)
{
    ASSERT_EQ(OpenPage(PickElement("")), CMimicView::InitialUpdate::Built);
    pageView->OnLButtonDblClk(kOnButton);
    // Held in a QPointer, since the test waits for the dialog to delete itself and then asks
    // whether it has gone.
    QPointer<CPickActionDlg> dialog = pageView->PickActionDialog(u"PA:SET");
    ASSERT_NE(dialog, nullptr);
    pageView->OnTimer();
    ASSERT_FALSE(pageView->IsLockNotHeld()) << "the pick took the lock";
    dialog->OnTimer(CPickActionDlg::kTimerCloseCheck);
    // No event loop runs here, so deferred deletions have to be delivered by hand. Without this
    // call a dialog closed by the check would still exist, and neither of the two checks would
    // tell anything.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dialog.isNull()) << "its opening counts as activity";
    dialog->OnTimer(CPickActionDlg::kTimerCloseCheck);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(pageView->PickActionDialog(u"PA:SET"), nullptr);
    EXPECT_TRUE(pageView->TakePendingFocus()) << "the page has the focus back";
}

// A position too close to the right or bottom edge is pulled back until the dialog ends 10 pixels
// inside the view. x = 790 becomes 800 - width - 10, while y = 10 already keeps its distance and
// stays.
TEST_F(CMimicViewInputTest, PositionedDialogKeepsOffTheEdges)
{
    ASSERT_EQ(OpenPage(PickElement("POS_XY=790,10$")), CMimicView::InitialUpdate::Built);
    pageView->OnLButtonDblClk(kOnButton);
    CPickActionDlg* dialog = pageView->PickActionDialog(u"PA:SET");
    ASSERT_NE(dialog, nullptr);
    // The dialog's position is in screen coordinates and is converted to the view's, where the
    // page's POS_XY can be compared.
    const QPoint at = pageView->mapFromGlobal(dialog->pos());
    EXPECT_EQ(at.x(), 800 - dialog->width() - 10);
    EXPECT_EQ(at.y(), 10);
    // A second pick brings the same dialog.
    pageView->OnLButtonDblClk(kOnButton);
    EXPECT_EQ(pageView->PickActionDialog(u"PA:SET"), dialog);

    ASSERT_EQ(OpenPage(PickElement("POS_XY=10,590$")), CMimicView::InitialUpdate::Built);
    pageView->OnLButtonDblClk(kOnButton);
    dialog = pageView->PickActionDialog(u"PA:SET");
    ASSERT_NE(dialog, nullptr);
    // The same rule for the bottom edge: y = 590 becomes 600 - height - 10.
    EXPECT_EQ(pageView->mapFromGlobal(dialog->pos()).y(), 600 - dialog->height() - 10);
}

TEST_F(CMimicViewInputTest, PickPositionsAndHitsGoThroughTheZoomsScaleFactors)
{
    // The main window's client area at (30, 20): the page is shown at zoom 2.
    shell.space = MimicFitSpace{1604, 1204};
    shell.space.left = 30;
    shell.space.top = 20;
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "page.lxp";
    std::ofstream(path) << kPageHead << PickElement("POS_XY=10,20$") << "</LooxPage>\n";
    // OpenPage always uses an 800x600 view and space, so the enlarged page is opened step by step
    // here.
    NewView();
    pageView->resize(1600, 1200);
    ASSERT_TRUE(pageDocument->OnOpenDocument(path, pageView.get(), 0, shell, shell.space));
    // The zoom comes out as exactly 2, although 1604 / 800 would be 2.005: it is not the plain
    // quotient of space and page width.
    ASSERT_DOUBLE_EQ(pageDocument->GetGraph()->zoom(), 2.0);
    pageView->SetPageSettings(MimicPageSettings{5, true, 100, 0});
    ASSERT_EQ(pageView->OnInitialUpdate(), CMimicView::InitialUpdate::Built);

    // At zoom 2 the element at (100, 100) covers x 200 to 360 and y 200 to 260. So (220, 220) hits
    // the first dynamic primitive, index 0, and (120, 110), which would hit it unscaled, gives -1
    // for nothing.
    EXPECT_EQ(pageView->FindDynamicPrimitiveAt(220, 220), 0);
    EXPECT_EQ(pageView->FindDynamicPrimitiveAt(120, 110), -1);
    EXPECT_DOUBLE_EQ(pageView->ScaleX(), 2.0);
    EXPECT_DOUBLE_EQ(pageView->ScaleY(), 2.0);
    pageView->OnLButtonDblClk(QPoint(220, 220));
    CPickActionDlg* dialog = pageView->PickActionDialog(u"PA:SET");
    ASSERT_NE(dialog, nullptr);
    // Page units times the scale, from the main window's corner.
    EXPECT_EQ(dialog->DefinedPosition(), QPoint(30 + 10 * 2, 20 + 20 * 2));
    // The template's font at the view's pixels per inch.
    PickTemplateDialogRecord record{};
    ASSERT_TRUE(templates->FindPickDialogTemplate(u"KEYPAD SETPOINT", 0, record));
    EXPECT_EQ(dialog->DialogFont().pixelSize(), MakePickDialogFont(record, pageView->logicalDpiY()).pixelSize());
}

// A template with a face and a size sets the font, its point size turned into pixels by dpi / 72:
// 10 at 96 dpi gives 13.3, so 13, and 9 at 120 dpi gives 15. An empty face or a size of 0 falls
// back to the default font with weight 400, whatever weight the record holds. A weight of 0 also
// shows as 400.
TEST_F(CMimicViewInputTest, PickDialogFontsComeFromTheTemplateOrTheDefault)
{
    struct Case {
        const char16_t* face;
        int16_t size;
        int16_t weight;
        int16_t pitchAndFamily;
        int dpi;
        QString family;
        int pixels;
        int weightShown;
        bool fixedPitch;
    };
    const Case cases[] = {
        {u"", 12, 700, 0, 96, QStringLiteral("MS Sans Serif"), 11, 400, false},
        {u"Arial", 0, 700, 0, 96, QStringLiteral("MS Sans Serif"), 11, 400, false},
        {u"Arial", 10, 700, 0, 96, QStringLiteral("Arial"), 13, 700, false},
        {u"Courier New", 9, 0, 0x31, 120, QStringLiteral("Courier New"), 15, 400, true},
    };
    for (const Case& c : cases) {
        PickTemplateDialogRecord record{};
        // copy writes no terminator. The record was zeroed above, so the characters after the face
        // name are already 0.
        std::u16string(c.face).copy(record.fontFace, 31);
        record.fontSize = c.size;
        record.fontWeight = c.weight;
        record.fontPitchAndFamily = c.pitchAndFamily;
        const QFont font = MakePickDialogFont(record, c.dpi);
        EXPECT_EQ(font.family(), c.family) << c.family.toStdString() << " " << c.size;
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.family.toStdString() << " " << c.size;
        EXPECT_EQ(static_cast<int>(font.weight()), c.weightShown) << c.family.toStdString() << " " << c.size;
        EXPECT_EQ(font.fixedPitch(), c.fixedPitch) << c.family.toStdString() << " " << c.size;
    }
}

// The menu depends on two things: without the editor right it offers nothing, even with a channel
// selected; with it, the configuration command comes in just when a channel is selected, ahead of
// the editor command.
TEST_F(CMimicViewInputTest, TheContextMenuOffersTheEditorAndTheConfigurationToolForTheSelectedChannel)
{
    ASSERT_EQ(OpenPage(""), CMimicView::InitialUpdate::Built);
    const std::string page = pageDocument->GetPathName().string();
    struct Case {
        bool editor;
        int32_t channel;
        std::vector<int32_t> commands;
    };
    const Case cases[] = {
        {false, 2002, {}},
        {true, 0, {ChannelUtilMenu::kCommandGraphicBuilder}},
        {true, 2002, {ChannelUtilMenu::kCommandConfig, ChannelUtilMenu::kCommandGraphicBuilder}},
    };
    for (const Case& c : cases) {
        viewShell.rights.editorAllowed = c.editor;
        viewShell.rights.selectedChannel = c.channel;
        const std::unique_ptr<QMenu> menu = pageView->CreateChannelUtilMenu();
        std::vector<int32_t> commands;
        // The menu may be null when there is nothing to offer. That counts as an empty command
        // list, and the pass then ends without triggering anything.
        if (menu != nullptr) {
            for (QAction* action : menu->actions())
                commands.push_back(action->data().toInt());
        }
        EXPECT_EQ(commands, c.commands) << c.editor << " " << c.channel;
        if (menu == nullptr)
            continue;
        viewShell.calls.clear();
        // Triggered in menu order, so the recorded calls must follow the same order: the page is
        // remembered before the configuration tool starts, and the editor comes last.
        for (QAction* action : menu->actions())
            action->trigger();
        // The configuration tool's page is read again once the tool is done.
        const std::vector<std::string> expected = c.channel != 0
            ? std::vector<std::string>{"remember " + page, "config 2002", "editor " + page}
            : std::vector<std::string>{"editor " + page};
        EXPECT_EQ(viewShell.calls, expected) << c.channel;
    }
}

// The page goes while its channel menu is open (a scheme's sync rebuilds
// it): the menu went with the page's window and is not freed again.
TEST_F(CMimicViewInputTest, APageThatGoesWhileItsChannelMenuIsOpenTakesTheMenuAlong)
{
    ASSERT_EQ(OpenPage(""), CMimicView::InitialUpdate::Built);
    viewShell.rights.editorAllowed = true;
    // Kept apart from pageView, because the callback resets that pointer while the call on this
    // object is still running.
    CMimicView* view = pageView.get();
    bool wentWhileOpen = false;
    // Runs from the event loop that the open menu spins inside OnContextMenu. With no menu open it
    // returns at once and the flag stays false, so the test fails visibly instead of destroying
    // the page at the wrong moment.
    QTimer::singleShot(0, [this, &wentWhileOpen] {
        if (QApplication::activePopupWidget() == nullptr)
            return;
        wentWhileOpen = true;
        pageView.reset();
    });
    EXPECT_TRUE(view->OnContextMenu(QPoint(100, 100), QPoint(100, 100)));
    EXPECT_TRUE(wentWhileOpen);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A focus request is remembered and honoured at the view's next pointer message, then forgotten.
// The first press comes without a request and leaves the focus on the other widget; the same press
// after a request moves it.
TEST_F(CMimicViewInputTest, AFocusRequestGivesTheViewTheFocusAtItsNextPointerMessage)
{
    ASSERT_EQ(OpenPage(""), CMimicView::InitialUpdate::Built);
    QWidget window;
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    pageView->setParent(&window);
    other->setFocus();
    // Works although the window is never shown: focusWidget names the child that last asked for
    // the focus within its window.
    ASSERT_EQ(window.focusWidget(), other);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    // Goes through Qt's event delivery, because the focus is handed over when the view receives a
    // pointer message. Calling a button handler directly would skip that step.
    QCoreApplication::sendEvent(pageView.get(), &press);
    EXPECT_EQ(window.focusWidget(), other) << "nothing asked";
    // The request is made on a temporary object and still found later through a static call, so it
    // is shared and not kept in the object.
    CMOClientEditorInterface().RequestMimicFocus();
    QCoreApplication::sendEvent(pageView.get(), &press);
    EXPECT_EQ(window.focusWidget(), pageView.get());
    EXPECT_FALSE(CMOClientEditorInterface::TakeMimicFocusRequest()) << "taken once";
    // The view is owned by pageView. Left as a child of the local window, it would be deleted with
    // the window and then a second time by its owner.
    pageView->setParent(nullptr);
}

// With single-click picking the roles change: the double-click opens nothing, and press and
// release on the element open the dialog.
TEST_F(CMimicViewInputTest, SingleClickModePicksOnRelease)
{
    input.settings.pickSingleClick = true;
    ASSERT_EQ(OpenPage(PickElement("")), CMimicView::InitialUpdate::Built);
    pageView->OnLButtonDblClk(kOnButton);
    EXPECT_EQ(pageView->PickActionDialog(u"PA:SET"), nullptr);
    Click(kOnButton, kOnButton);
    EXPECT_NE(pageView->PickActionDialog(u"PA:SET"), nullptr);
}

// The number after the N in the element's name is the channel. The area spans x 40 to 160 and y 60
// to 260, so a click at (60, 100) selects channel 2002 and draws a frame named FOCUS.
TEST_F(CMimicViewInputTest, FocusAreaSelectsItsChannelWithAFrame)
{
    const std::string page
        = R"(<primitive x="40" y="60"><rect name="FOCUS:N2002" w="120" h="200" lineWidth="6"/></primitive>)";
    ASSERT_EQ(OpenPage(page), CMimicView::InitialUpdate::Built);
    pageView->OnLButtonDown(QPoint(60, 100));
    pageView->OnLButtonUp(QPoint(60, 100));
    EXPECT_EQ(input.selectedChannel, 2002);
    EXPECT_TRUE(input.selectionActive);
    LxPrimitive* frame = pageView->FocusFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->firstElement()->name(), "FOCUS");
    EXPECT_EQ(frame->firstElement()->foreground(), 255u);
    EXPECT_EQ(frame->firstElement()->shadowThickness(), 2);
    // A press on nothing drops it.
    pageView->OnLButtonDown(QPoint(700, 500));
    EXPECT_EQ(pageView->FocusFrame(), nullptr);
    EXPECT_FALSE(input.selectionActive);
}

// The page's lock: this client's, or another's once taken.
class OtherClientLock : public IMimicLockServer {
public:
    // Says "ME" until a test sets taken, then "OTHER". The lock stays locked throughout and only
    // its owner changes, which is how the view learns that it has lost the page.
    void GetMimicLock(int32_t, std::u16string& owner, bool& locked) override
    {
        owner = taken ? u"OTHER" : u"ME";
        locked = true;
    }
    void SetMimicLock(int32_t, bool) override {}
    bool IsOwnClientName(const std::u16string& name) const override { return name == u"ME"; }
    bool IsShuttingDown() const override { return false; }
    bool IsAutoLoginMarked() const override { return false; }

    bool taken = false;
};

// A selection lives as long as this station holds the page's lock. The first refresh finds the
// lock unchanged and keeps the frame; the second finds another owner and drops both the frame and
// the host's selection.
TEST_F(CMimicViewInputTest, TheSelectionGoesWhenTheLockIsLost)
{
    const std::string page
        = R"(<primitive x="40" y="60"><rect name="FOCUS:N2002" w="120" h="200" lineWidth="6"/></primitive>)";
    ASSERT_EQ(OpenPage(page), CMimicView::InitialUpdate::Built);
    OtherClientLock lock;
    pageView->SetLockServer(&lock);
    pageView->OnLButtonDown(QPoint(60, 100));
    ASSERT_NE(pageView->FocusFrame(), nullptr);
    pageView->OnTimer();
    EXPECT_NE(pageView->FocusFrame(), nullptr) << "kept while the lock is held";
    lock.taken = true;
    pageView->OnTimer();
    EXPECT_EQ(pageView->FocusFrame(), nullptr);
    EXPECT_FALSE(input.selectionActive);
    // The lock is a local object and the view lives on until TearDown, so it is detached before
    // the lock goes out of scope.
    pageView->SetLockServer(nullptr);
}

class AcceptingLevelPrompt final : public IPasswordPrompt {
public:
    // Accepts at once with level 0 and opens no window, unlike the modal prompt, so a press is not
    // disturbed by a blocked page.
    PasswordAnswer Ask(int32_t, PasswordMode) override
    {
        PasswordAnswer answer;
        answer.accepted = true;
        answer.level = 0;
        return answer;
    }
    void ShowWrongPassword() override {}
};

TEST_F(CMimicViewInputTest, ARestartOfAPasswordPageDropsTheSelection)
{
    const std::string page
        = R"(<primitive x="40" y="60"><rect name="FOCUS:N2002" w="120" h="200" lineWidth="6"/></primitive>)";
    struct Case {
        int32_t level;
        bool kept;
    };
    // Level 100 keeps the selection over a restart and level 2, the page with a password, loses
    // it. Both get their selection in the same way first.
    for (const Case c : {Case{100, true}, Case{2, false}}) {
        SCOPED_TRACE(c.level);
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "page.lxp";
        std::ofstream(path) << kPageHead << page << "</LooxPage>\n";
        NewView();
        pageView->resize(800, 600);
        ASSERT_TRUE(pageDocument->OnOpenDocument(path, pageView.get(), 0, shell, MimicFitSpace{800, 600}));
        // Outliving the view, which releases its lock when it goes.
        static OwnAutoLoginLock lock;
        static AcceptingLevelPrompt prompt;
        pageView->SetLockServer(&lock);
        pageView->SetPasswordPrompt(&prompt);
        // Hides the fixture's settings of the same name inside this loop; these are the page's
        // own.
        MimicPageSettings settings;
        settings.page = 5;
        settings.allowControl = true;
        settings.level = c.level;
        pageView->SetPageSettings(settings);
        ASSERT_EQ(pageView->OnInitialUpdate(), CMimicView::InitialUpdate::Built);
        pageView->OnTimer();
        pageView->OnLButtonDown(QPoint(60, 100));
        pageView->OnLButtonUp(QPoint(60, 100));
        ASSERT_NE(pageView->FocusFrame(), nullptr);
        // As after a configuration change on the server.
        pageView->RestartUpdates();
        EXPECT_EQ(pageView->FocusFrame() != nullptr, c.kept);
        EXPECT_EQ(input.selectionActive, c.kept);
        pageView.reset();
    }
}

// The layer name ties a key to an action: 112 is the Windows virtual-key code of F1, and the
// action number is 32. OnKeyDown returns true when a function ran; F2 has none, and F1 with Alt
// does not count as F1.
TEST_F(CMimicViewInputTest, PageKeysAreConsumedWhenTheirFunctionRuns)
{
    ASSERT_EQ(OpenPage("", R"(<layer index="5" name="112,1,Action=32"/>)"), CMimicView::InitialUpdate::Built);
    int32_t action = 0;
    // The callback writes to a local variable, which is enough since the key is handled before
    // OnKeyDown returns.
    pageDocument->GetKeyAssign()->SetOperatorAction([&action](int32_t a) { action = a; });
    EXPECT_TRUE(pageView->OnKeyDown(Qt::Key_F1, Qt::NoModifier));
    EXPECT_EQ(action, 32);
    EXPECT_FALSE(pageView->OnKeyDown(Qt::Key_F2, Qt::NoModifier));
    EXPECT_FALSE(pageView->OnKeyDown(Qt::Key_F1, Qt::AltModifier));
}

// On a page whose size layer ends in -F, a right click within the top strip switches the top bar
// on. Row 46 still belongs to the strip and row 47 does not, where the click is refused and
// nothing is written.
TEST_F(CMimicViewInputTest, RightClickNearTheTopOfAFullScreenPageBringsTheTopBar)
{
    viewShell.bars.enabled = true;
    ASSERT_EQ(OpenPage("", R"(<layer index="1" name="x"/>)"), CMimicView::InitialUpdate::Built);
    std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "page.lxp";
    std::ofstream(path)
        << R"(<LooxPage format="1"><layer index="0" name="800x600-F"/><layer index="2" name="Ver5"/></LooxPage>)"
        << "\n";
    // A fresh view for the hand-written page, since OpenPage puts the plain size layer in front.
    // The page is opened but not started; the strip test needs no more.
    NewView();
    ASSERT_TRUE(pageDocument->OnOpenDocument(path, pageView.get(), 0, shell, MimicFitSpace{800, 600}));
    ASSERT_TRUE(pageDocument->Mimic().HasLayerFlagF());
    EXPECT_FALSE(pageView->OnContextMenu(QPoint(100, 47), QPoint(100, 47)));
    EXPECT_TRUE(viewShell.writes.empty());
    EXPECT_TRUE(pageView->OnContextMenu(QPoint(100, 46), QPoint(100, 46)));
    EXPECT_EQ(viewShell.writes, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

// The function's text "Kind=1;Group=3" is taken apart into the button's kind and group. The source
// has a 0 in the place for access free, yet the action reads 1, so that value comes from the
// button's handling and not from the page.
TEST_F(CMimicViewInputTest, NewrButtonReadsItsKindAndGroupThroughFunction5006)
{
    const std::string page
        = R"(<primitive x="100" y="100"><dynamic kind="plain" dataSource="5@5006@Kind=1;Group=3@0@0@0"/><rect name="MO:PB:0001" w="80" h="30"/><rect name="NEWR" w="10" h="10" bg="#000000"/></primitive>)";
    ASSERT_EQ(OpenPage(page), CMimicView::InitialUpdate::Built);
    CMOPushButton* button = FirstButton();
    EXPECT_EQ(button->NewrKind(), 1);
    EXPECT_EQ(button->NewrGroup(), 3);
    EXPECT_EQ(button->Action().accessFree, 1);
    // Refreshed: the indicator is yellow or grey, never left black.
    pageView->OnTimer();
    EXPECT_NE(button->Primitive()->elementNamed("NEWR")->background(), 0u);
    CQORParameterList none;
    // The global function can also be run directly with an empty parameter list and then reports
    // that it is done.
    EXPECT_EQ(CQORFunctionListGetGlobal().GetFunction(5006)->Run(none), CQORFunction::kDone);
}

// The scale is the one that fits the whole screen onto the paper, and a smaller capture uses the
// same scale. For 1600x900 on 1414x1000 it is the smaller of 0.88375 and 1.11, so an 800x450
// window prints as 707 by 397.7, cut to 397.
TEST(CPrntScreenTest, PrintedSizeKeepsTheScreensProportions)
{
    struct Case {
        QSize screen;
        QSize capture;
        QSize paper;
        QSize printed;
    };
    const Case cases[] = {
        {{1600, 900}, {1600, 900}, {1414, 1000}, {1414, 795}},
        {{1280, 1024}, {1280, 1024}, {1414, 1000}, {1250, 1000}},
        {{1600, 900}, {800, 900}, {1414, 1000}, {707, 795}},
        {{1600, 900}, {800, 450}, {1414, 1000}, {707, 397}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPrntScreen::PrintedSize(c.screen, c.capture, c.paper), c.printed) << c.capture.width();
    }
    // A window partly off the left and top edges is taken from the edge.
    EXPECT_EQ(CPrntScreen::CaptureSize(-100, -50, 700, 550, QSize(1600, 900)), QSize(700, 550));
    // The right edge at 2000 is cut to the screen's 1600, leaving 1600 - 1200 = 400 in width.
    EXPECT_EQ(CPrntScreen::CaptureSize(1200, 0, 2000, 600, QSize(1600, 900)), QSize(400, 600));
}

// Window and screen are given in desktop coordinates, the result relative to the window's own
// corner. A window at x 1820 on a screen that starts at 1920 loses its first 100 pixels, giving x
// 100 and width 700. One at 2920 ends at the screen's edge, 1920 + 1280 = 3200, so 280 remain.
TEST(CPrntScreenTest, TheCaptureIsTakenFromTheWindowsOwnScreen)
{
    const struct {
        const char* what;
        QRect window;
        QRect screen;
        QRect capture;
    } cases[] = {
        {"first screen", {100, 50, 800, 600}, {0, 0, 1920, 1080}, {0, 0, 800, 600}},
        {"second screen beside the first", {2020, 50, 800, 600}, {1920, 0, 1280, 1024}, {0, 0, 800, 600}},
        {"over its screen's left edge", {1820, 0, 800, 600}, {1920, 0, 1280, 1024}, {100, 0, 700, 600}},
        {"past its screen's right edge", {2920, 0, 800, 600}, {1920, 0, 1280, 1024}, {0, 0, 280, 600}},
        {"screen below another", {10, 1100, 800, 600}, {0, 1080, 1280, 1024}, {0, 0, 800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPrntScreen::CaptureRect(c.window, c.screen), c.capture) << c.what;
    CPrntScreen printer({}, {});
    EXPECT_EQ(InputNarrow(printer.ErrorText()), "Unable to print screen!");
    EXPECT_EQ(InputNarrow(printer.Caption()), "CPrntScreen");
}

class CMimicViewPrintTest : public CMimicViewInputTest {
protected:
    // A dark page with one red square from 10 to 60, so that background and drawing can be told
    // apart in a capture. No page settings are given and no refresh runs, as printing does not
    // need them here.
    void OpenDarkPage()
    {
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "dark.lxp";
        std::ofstream(path) << R"(<LooxPage format="1" background="#202020"><layer index="0" name="800x600"/>)"
                            << R"(<layer index="2" name="Ver5"/><primitive x="10" y="10"><rect name="R" w="50" )"
                            << R"(h="50" fill="2" bg="#FF0000"/></primitive></LooxPage>)"
                            << "\n";
        NewView();
        pageView->resize(400, 300);
        ASSERT_TRUE(pageDocument->OnOpenDocument(path, pageView.get(), 0, shell, MimicFitSpace{800, 600}));
        pageView->OnInitialUpdate();
    }
};

TEST_F(CMimicViewPrintTest, PrintsOnWhiteUnlessPrintBackgroundAndRestoresThePageColour)
{
    // The expected colours carry full opacity in the top byte, as QRgb does; the canvas colour
    // checked further down has no such byte.
    const std::pair<bool, QRgb> cases[] = {{false, 0xFFFFFFFFu}, {true, 0xFF202020u}};
    for (const auto& [printBackground, corner] : cases) {
        input.settings.printBackground = printBackground;
        OpenDarkPage();
        const QImage capture = pageView->CapturePrintImage();
        ASSERT_FALSE(capture.isNull());
        // The last pixel lies far from the square and shows the background alone: white, or the
        // page's dark grey when the background is printed too.
        EXPECT_EQ(capture.pixel(capture.width() - 1, capture.height() - 1), corner) << printBackground;
        EXPECT_EQ(capture.pixel(30, 30), 0xFFFF0000u);
        // The page's own colour is back after the capture, also in the case where the print was
        // made on white.
        EXPECT_EQ(pageDocument->GetGraph()->canvasBackground(), 0x202020u);
    }
}

TEST_F(CMimicViewPrintTest, PrintsIntoThePdfFileOnALandscapePage)
{
    const std::filesystem::path pdf = std::filesystem::path(dir.path().toStdString()) / "page.pdf";
    // The path is set for the whole class and not for one print, so it is cleared right after
    // printing and ahead of the assertion, which could leave the test early.
    CPrntScreen::SetPdfOutput(pdf);
    OpenDarkPage();
    const bool printed = pageView->OnFilePrint();
    CPrntScreen::SetPdfOutput({});
    ASSERT_TRUE(printed);
    std::ifstream file(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const std::size_t box = bytes.find("/MediaBox [");
    ASSERT_NE(box, std::string::npos);
    double x0 = 0, y0 = 0, width = 0, height = 0;
    // "/MediaBox [" is 11 characters long, so reading starts at the first number. A PDF box lists
    // two opposite corners; with the first at the origin, the third and fourth numbers are width
    // and height.
    std::istringstream(bytes.substr(box + 11, 60)) >> x0 >> y0 >> width >> height;
    EXPECT_GT(width, height) << bytes.substr(box, 60);
}

// A push button guarded by a target channel: only the station whose
// non-zero number the channel holds, as a whole number, acts, and it asks
// for neither the page's lock nor its password.
TEST_F(CMimicViewInputTest, TargetChannelButtonActsOnlyForThisStationsNumber)
{
    struct Case {
        double number;
        double target;
        bool acts;
    };
    // The channel's fraction is dropped before the comparison: 1.7 counts as 1 and matches station
    // 1, while 0.9 counts as 0 and does not. A station numbered 0 matches nothing, not even a
    // channel holding 0.
    const Case cases[] = {{1, 1, true}, {1, 1.7, true}, {1, 0.9, false}, {1, 2, false}, {0, 0, false}};
    for (const Case& c : cases) {
        settings.zentavialApplicationNumber = static_cast<int>(c.number);
        input.applicationNumber = c.number;
        SetValue(2001, 0);
        SetValue(2002, c.target);
        // Access free is 0 here and no lock server or prompt is attached, so a write shows that
        // the target channel alone let the press through.
        ASSERT_EQ(OpenPage(Button("3@0@2001@1@0@0@2002")), CMimicView::InitialUpdate::Built);
        Click(kOnButton, kOnButton);
        EXPECT_EQ(Value(2001), c.acts ? 1 : 0) << c.number << " " << c.target;
        EXPECT_EQ(CMOClientEditorInterface().IsPickTargetThisApplication(2002), c.acts) << c.number << " " << c.target;
    }
    // A channel the page does not read names nobody.
    EXPECT_FALSE(CMOClientEditorInterface().IsPickTargetThisApplication(2003));
}

// The target is looked up through the running page. After the stop the channel still holds 1, but
// no page reads it, so the answer changes to false.
TEST_F(CMimicViewInputTest, WithoutARunningPageNoChannelNamesThisStation)
{
    SetValue(2002, 1);
    ASSERT_EQ(OpenPage(Button("3@0@2001@1@0@0@2002")), CMimicView::InitialUpdate::Built);
    ASSERT_TRUE(CMOClientEditorInterface().IsPickTargetThisApplication(2002));
    pageView->StopUpdates(false);
    EXPECT_FALSE(CMOClientEditorInterface().IsPickTargetThisApplication(2002));
}

// The channel chosen for the configuration tool is kept by the application, beyond the page, and
// stopping the page sets it back to 0.
TEST_F(CMimicViewInputTest, StoppingThePageForgetsTheConfigurationToolsChannel)
{
    ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@0@0")), CMimicView::InitialUpdate::Built);
    CMOClientEditorInterface().SetConfigToolTarget(0, 2002);
    ASSERT_EQ(app->SelectedChannel(), 2002);
    pageView->StopUpdates(true);
    EXPECT_EQ(app->SelectedChannel(), 0);
}

TEST_F(CMimicViewInputTest, AClosedPickDialogGivesThePageTheFocusAtItsNextPointerMessage)
{
    ASSERT_EQ(OpenPage(PickElement("")), CMimicView::InitialUpdate::Built);
    // The request is shared between tests, so one left over from earlier is taken away first;
    // otherwise the check after the cancel could pass without the dialog having asked.
    CMOClientEditorInterface::TakeMimicFocusRequest();
    pageView->OnLButtonDblClk(kOnButton);
    CPickActionDlg* dialog = pageView->PickActionDialog(u"PA:SET");
    ASSERT_NE(dialog, nullptr);
    // Cancelled as the operator cancels it.
    static_cast<QDialog*>(dialog)->reject();
    EXPECT_TRUE(pageView->TakePendingFocus());
    EXPECT_FALSE(pageView->TakePendingFocus()) << "taken once";
}

// The confirmation templates: 20 with places, a size, a default Cancel and
// two more kind-4 items; 21 with OK as its default.
constexpr const char* kConfirmTemplates = R"(
[pick template 20]
name = CONFIRM CLOSE
title = Close the breaker
size = 300 150
item = 1
kind = 4
option = 2
place = 30 100 80 26
caption = Yes
item = 2
kind = 4
place = 150 100 80 26
caption = No
item = 3
kind = 4
caption = Three
item = 4
kind = 4
caption = Four
item = 5
kind = 1
place = 20 20 260 20
caption = Close the shore breaker?
item = 6
kind = 2
place = 20 50 260 20
caption = The ship goes on its own power.

[pick template 21]
name = CONFIRM OPEN
title = Open the breaker
item = 1
kind = 4
option = 1
caption = Open
)";

class CMimicViewConfirmTest : public CMimicViewInputTest {
protected:
    void SetUp() override
    {
        // Calls the base fixture's SetUp and not that of the class directly above, because the
        // latter would start the station with the default templates before this one starts it with
        // its own. TearDown is inherited unchanged.
        PickActionDialogFixture::SetUp();
        StartWithTemplates(kConfirmTemplates);
        input.templates = templates.get();
        ASSERT_TRUE(dir.isValid());
    }
};

// Buttons are the kind-4 items in their order: the first becomes OK, the second Cancel, and
// further ones are left out. The kind-1 and kind-2 items fill the two text lines. The option of
// the first button picks the default, 2 for Cancel and 1 for OK.
TEST_F(CMimicViewConfirmTest, TheBoxTakesItsTemplatesTextsPlacesSizeAndDefaultButton)
{
    ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@20@0")), CMimicView::InitialUpdate::Built);
    Click(kOnButton, kOnButton);
    CDlgMsgBox* box = FirstButton()->ConfirmationBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Close the breaker"));
    QAbstractButton* ok = box->Button(CDlgMsgBox::kOkButton);
    QAbstractButton* cancel = box->Button(CDlgMsgBox::kCancelButton);
    EXPECT_EQ(ok->text(), QStringLiteral("Yes"));
    EXPECT_EQ(cancel->text(), QStringLiteral("No")) << "items 3 and 4 have no button here";
    EXPECT_EQ(ok->geometry(), QRect(30, 100, 80, 26));
    EXPECT_EQ(cancel->geometry(), QRect(150, 100, 80, 26));
    EXPECT_EQ(box->Control(CDlgMsgBox::kLine1Control)->text(), QStringLiteral("Close the shore breaker?"));
    EXPECT_EQ(box->Control(CDlgMsgBox::kLine1Control)->geometry(), QRect(20, 20, 260, 20));
    EXPECT_EQ(box->Control(CDlgMsgBox::kLine2Control)->geometry(), QRect(20, 50, 260, 20));
    EXPECT_EQ(box->size(), QSize(300, 150));
    EXPECT_TRUE(qobject_cast<QPushButton*>(cancel)->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(ok)->isDefault());

    ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@21@0")), CMimicView::InitialUpdate::Built);
    Click(kOnButton, kOnButton);
    box = FirstButton()->ConfirmationBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Button(CDlgMsgBox::kOkButton)->text(), QStringLiteral("Open"));
    EXPECT_TRUE(qobject_cast<QPushButton*>(box->Button(CDlgMsgBox::kOkButton))->isDefault());
}

// The box opens with its corner at the press and is moved back if it would leave the view. At
// (715, 560) a 300x150 box would reach 1015 by 710, so it lands at (500, 450); from (120, 110) it
// ends at 420 by 260 and stays.
TEST_F(CMimicViewConfirmTest, TheBoxStaysInsideTheView)
{
    const std::string page
        = R"(<primitive x="700" y="550"><dynamic kind="plain" dataSource="3@0@2001@1@1@20@0"/><rect name="MO:PB:0001" w="80" h="30"/></primitive>)";
    ASSERT_EQ(OpenPage(page), CMimicView::InitialUpdate::Built);
    const QPoint press(715, 560);
    Click(press, press);
    CDlgMsgBox* box = FirstButton()->ConfirmationBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(pageView->mapFromGlobal(box->pos()), QPoint(800 - 300, 600 - 150));

    ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@20@0")), CMimicView::InitialUpdate::Built);
    Click(kOnButton, kOnButton);
    box = FirstButton()->ConfirmationBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(pageView->mapFromGlobal(box->pos()), kOnButton) << "room enough: at the press";
}

// Number 99 is not among the templates loaded for this class. The box still opens, with a built-in
// title and question, and Cancel as the default keeps an absent-minded Enter from confirming.
TEST_F(CMimicViewConfirmTest, WithoutItsTemplateTheBoxAsksTheBuiltInQuestionWithCancelAsDefault)
{
    ASSERT_EQ(OpenPage(Button("3@0@2001@1@1@99@0")), CMimicView::InitialUpdate::Built);
    Click(kOnButton, kOnButton);
    CDlgMsgBox* box = FirstButton()->ConfirmationBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Zentavial"));
    EXPECT_EQ(box->Control(CDlgMsgBox::kLine1Control)->text(), QStringLiteral("What are you doing?"));
    EXPECT_TRUE(qobject_cast<QPushButton*>(box->Button(CDlgMsgBox::kCancelButton))->isDefault());
}

} // namespace
