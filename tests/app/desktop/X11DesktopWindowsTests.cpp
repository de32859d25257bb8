/*
 * Drives X11DesktopWindows against a virtual X server started for each fixture test and reads the
 * outcome back over the test's own connection. The test creates the windows and writes the
 * properties a window manager would write, so it decides what the class finds. Two connections are
 * in play, so the test syncs its own before the other side has to see a change. Listing, switching
 * with and without a window manager and the later placing of a started program's first window are
 * covered. Without Xvfb the fixture's tests are skipped.
 */
#include "app/desktop/X11DesktopWindows.h"

#include "TestSupport/QtApplication.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A virtual X server of the test's own, with the test as the program whose
// windows are listed and, where asked, as the window manager.
class X11DesktopWindowsTest : public ::testing::Test {
protected:
    // A skip in here keeps the test body from running, but TearDown still runs and must cope with
    // a display that was never opened.
    void SetUp() override
    {
        // The started programs' looks run on a Qt timer.
        TestSupport::EnsureQtApplication();
        // Gives numbers from 70 to 269, so that test processes running side by side seldom meet.
        // Process 12345, for example, gets 12345 % 200 = 145 and so display :215.
        displayName = ":" + std::to_string(70 + ::getpid() % 200);
        server.start(QStringLiteral("Xvfb"),
                     {QString::fromStdString(displayName), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(10000))
            GTEST_SKIP() << "no Xvfb here";
        // A started process does not yet accept connections, so opening is tried every 50 ms for
        // up to 30 seconds. The loop ends early when the server is no longer running, for instance
        // because its display number was taken.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((display = XOpenDisplay(displayName.c_str())) == nullptr && std::chrono::steady_clock::now() < deadline
               && server.state() == QProcess::Running)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (display == nullptr)
            GTEST_SKIP() << "Xvfb did not come up on " << displayName;
        root = DefaultRootWindow(display);
    }
    void TearDown() override
    {
        // Closed while the server still runs, since Xlib by default ends the whole program when it
        // finds its connection broken.
        if (display != nullptr)
            XCloseDisplay(display);
        server.terminate();
        server.waitForFinished(10000);
    }

    // False creates the atom if the server does not know it yet, which a fresh server needs for
    // most of these names.
    Atom Intern(const char* name) const { return XInternAtom(display, name, False); }

    // A mapped top-level window with a process id and a title.
    ::Window MakeWindow(long pid, const char* title, int x = 100, int y = 100)
    {
        const ::Window window = XCreateSimpleWindow(display, root, x, y, 200, 150, 0, 0, 0);
        // Xlib takes 32-bit property data as an array of long, even where long has 64 bits. A
        // 32-bit variable here would be read past its end. The id lists below are built from
        // unsigned long for the same reason.
        const unsigned long processId = static_cast<unsigned long>(pid);
        XChangeProperty(display, window, Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&processId), 1);
        XChangeProperty(display, window, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
        XMapWindow(display, window);
        return window;
    }
    void SetAtoms(::Window window, const char* property, const std::vector<const char*>& names)
    {
        std::vector<unsigned long> atoms;
        for (const char* name : names)
            atoms.push_back(Intern(name));
        XChangeProperty(display, window, Intern(property), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    }
    // Does a window manager's part: the list on the root names the windows and their order. The
    // sync makes the server handle this and all earlier requests before the class reads over its
    // own connection.
    void SetClientList(const std::vector<::Window>& windows)
    {
        std::vector<unsigned long> ids(windows.begin(), windows.end());
        XChangeProperty(display, root, Intern("_NET_CLIENT_LIST"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(ids.data()), static_cast<int>(ids.size()));
        XSync(display, False);
    }
    // Right and bottom are position plus size, so a 200 by 150 window at 300,200 gives
    // 300,200,500,350. The position is relative to the parent, which is the root here.
    IDesktopWindows::Rect Geometry(::Window window) const
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        return {attributes.x, attributes.y, attributes.x + attributes.width, attributes.y + attributes.height};
    }

    QProcess server;
    std::string displayName;
    Display* display = nullptr;
    ::Window root = 0;
};

TEST_F(X11DesktopWindowsTest, ListsTheSwitchableWindowsOfTheClientListWithTheirProcesses)
{
    const ::Window viewer = MakeWindow(4242, "Viewer 1");
    const ::Window tool = MakeWindow(4242, "Tools");
    SetAtoms(tool, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_UTILITY"});
    const ::Window owned = MakeWindow(4242, "Owned");
    XSetTransientForHint(display, owned, viewer);
    // A title of dashes, a blank and dots only is not enough to be listed.
    const ::Window untitled = MakeWindow(4243, "-- ..");
    const ::Window hidden = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0); // never shown
    const ::Window minimised = MakeWindow(4244, "Minimised");
    // Unmapped like a window that was never shown, but the hidden state set next marks it as
    // minimised, and that keeps it in the list.
    XUnmapWindow(display, minimised);
    SetAtoms(minimised, "_NET_WM_STATE", {"_NET_WM_STATE_HIDDEN"});
    const ::Window skipped = MakeWindow(4245, "Panel");
    SetAtoms(skipped, "_NET_WM_STATE", {"_NET_WM_STATE_SKIP_TASKBAR"});
    const ::Window other = MakeWindow(5000, "Other");
    SetAtoms(other, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_NORMAL"});
    SetClientList({viewer, tool, owned, untitled, hidden, minimised, skipped, other});

    X11DesktopWindows desktop(displayName);
    ASSERT_TRUE(desktop.Available());
    const std::vector<IDesktopWindows::Window> windows = desktop.TopWindows();
    // Three of the eight windows are left, in the order of the client list. A window without a
    // type is taken like one whose type is normal.
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].id, viewer);
    EXPECT_EQ(windows[0].processId, 4242);
    EXPECT_EQ(windows[1].id, minimised);
    EXPECT_EQ(windows[1].processId, 4244);
    EXPECT_EQ(windows[2].id, other);
    EXPECT_EQ(windows[2].processId, 5000);

    // Without a client list there is nothing to switch to.
    XDeleteProperty(display, root, Intern("_NET_CLIENT_LIST"));
    XSync(display, False);
    EXPECT_TRUE(desktop.TopWindows().empty());
}

TEST_F(X11DesktopWindowsTest, WithoutAWindowManagerTheWindowIsRaisedAndPlacedDirectly)
{
    // Created first and therefore lower in the stack than the second window at the same place, so
    // a raise can be seen.
    const ::Window below = MakeWindow(4242, "Viewer", 300, 200);
    const ::Window above = MakeWindow(5000, "Other", 300, 200);
    SetClientList({below, above});
    X11DesktopWindows desktop(displayName);
    const IDesktopWindows::Rect area{20, 10, 420, 310};
    desktop.SwitchTo(below, IDesktopWindows::kRectangle, area);
    XSync(display, False);
    EXPECT_EQ(Geometry(below), area);
    ::Window rootReturn = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_NE(XQueryTree(display, root, &rootReturn, &parent, &children, &count), 0);
    ASSERT_GE(count, 2u);
    // XQueryTree lists the children from bottom to top, so the last one is the topmost.
    EXPECT_EQ(children[count - 1], below) << "raised to the top";
    XFree(children);

    // Already there: the window keeps its place; keep-state moves nothing.
    desktop.SwitchTo(below, IDesktopWindows::kWorkingArea, area);
    // The area is handed over here too, but this placement must ignore it: the window stays at its
    // 300,200 and keeps its size.
    desktop.SwitchTo(above, IDesktopWindows::kKeepState, area);
    XSync(display, False);
    EXPECT_EQ(Geometry(below), area);
    EXPECT_EQ(Geometry(above), (IDesktopWindows::Rect{300, 200, 500, 350}));
}

TEST_F(X11DesktopWindowsTest, UnderAWindowManagerTheRequestsGoToIt)
{
    // The test is the window manager: it announces itself and takes the
    // root's redirected requests.
    const ::Window viewer = MakeWindow(4242, "Viewer", 300, 200);
    // Maximised beforehand, so that placing it must first take this state away.
    SetAtoms(viewer, "_NET_WM_STATE", {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
    SetClientList({viewer});
    const ::Window check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const unsigned long checkId = check;
    // This property on the root is how a running window manager is recognised. Without it the
    // class would move the window itself, as in the test before.
    XChangeProperty(display, root, Intern("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&checkId), 1);
    // With the redirect mask, requests of other clients to map, move or restack top-level windows
    // come here as events instead of being carried out, and so do the messages sent to the root
    // for the manager.
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    XEvent event{};
    // Drops what the preparation caused, so that only the events of SwitchTo are counted.
    while (XPending(display) > 0)
        XNextEvent(display, &event);

    X11DesktopWindows desktop(displayName);
    desktop.SwitchTo(viewer, IDesktopWindows::kRectangle, {20, 10, 420, 310});
    XSync(display, False);
    std::vector<XClientMessageEvent> messages;
    while (XPending(display) > 0) {
        XNextEvent(display, &event);
        if (event.type == ClientMessage)
            messages.push_back(event.xclient);
    }
    // The order matters: activate, remove the maximised state, then move and resize.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message_type, Intern("_NET_ACTIVE_WINDOW"));
    EXPECT_EQ(messages[0].window, viewer);
    EXPECT_EQ(messages[0].data.l[0], 2) << "asked as a pager asks";
    EXPECT_EQ(messages[1].message_type, Intern("_NET_WM_STATE"));
    EXPECT_EQ(messages[1].data.l[0], 0) << "the maximised state is removed";
    EXPECT_EQ(static_cast<Atom>(messages[1].data.l[1]), Intern("_NET_WM_STATE_MAXIMIZED_VERT"));
    EXPECT_EQ(static_cast<Atom>(messages[1].data.l[2]), Intern("_NET_WM_STATE_MAXIMIZED_HORZ"));
    EXPECT_EQ(messages[2].message_type, Intern("_NET_MOVERESIZE_WINDOW"));
    EXPECT_EQ(messages[2].window, viewer);
    EXPECT_EQ(messages[2].data.l[1], 20);
    EXPECT_EQ(messages[2].data.l[2], 10);
    // Width and height are sent, not the right and bottom edges: 420 - 20 = 400 and 310 - 10 =
    // 300.
    EXPECT_EQ(messages[2].data.l[3], 400);
    EXPECT_EQ(messages[2].data.l[4], 300);
    EXPECT_EQ(Geometry(viewer), (IDesktopWindows::Rect{300, 200, 500, 350})) << "the manager places it, not we";

    // Maximised on request.
    desktop.SwitchTo(viewer, IDesktopWindows::kMaximized, {});
    XSync(display, False);
    messages.clear();
    while (XPending(display) > 0) {
        XNextEvent(display, &event);
        if (event.type == ClientMessage)
            messages.push_back(event.xclient);
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].message_type, Intern("_NET_WM_STATE"));
    // One adds the state, where zero removed it above.
    EXPECT_EQ(messages[1].data.l[0], 1);
}

// A program just started has no window yet: its first one is placed when a
// look finds it, and the look after that has nothing left to do.
TEST_F(X11DesktopWindowsTest, AStartedProgramsFirstWindowIsPlacedOnceItShows)
{
    X11DesktopWindows desktop(displayName);
    const IDesktopWindows::Rect area{20, 10, 420, 310};
    // Only notes the request, since process 4242 has no window yet.
    desktop.PlaceFirstWindow(4242, area);
    const ::Window other = MakeWindow(5000, "Other", 300, 200);
    SetClientList({other});
    // The look is called directly instead of waiting for the timer. A window of another process is
    // left alone and does not use up the request.
    desktop.PlaceStartedWindows();
    EXPECT_TRUE(desktop.HasStartedWindowsPending());
    EXPECT_EQ(Geometry(other), (IDesktopWindows::Rect{300, 200, 500, 350}));

    const ::Window started = MakeWindow(4242, "Viewer", 300, 200);
    SetClientList({other, started});
    desktop.PlaceStartedWindows();
    XSync(display, False);
    EXPECT_EQ(Geometry(started), area);
    EXPECT_FALSE(desktop.HasStartedWindowsPending());

    // Placed once: the operator may move it afterwards.
    XMoveWindow(display, started, 500, 400);
    XSync(display, False);
    desktop.PlaceStartedWindows();
    XSync(display, False);
    // The size is still the 400 by 300 from the placing, so the edges are 500 + 400 and 400 + 300.
    // Another placing would have moved it back to 20,10.
    EXPECT_EQ(Geometry(started), (IDesktopWindows::Rect{500, 400, 900, 700}));
}

TEST_F(X11DesktopWindowsTest, AProgramWhoseWindowNeverShowsIsGivenUp)
{
    X11DesktopWindows desktop(displayName);
    desktop.PlaceFirstWindow(4242, {20, 10, 420, 310});
    // One look short of the limit the request is still kept; the next look drops it.
    for (int look = 0; look < X11DesktopWindows::kLooks - 1; ++look)
        desktop.PlaceStartedWindows();
    EXPECT_TRUE(desktop.HasStartedWindowsPending());
    desktop.PlaceStartedWindows();
    EXPECT_FALSE(desktop.HasStartedWindowsPending());
}

TEST(X11DesktopWindowsWithoutServer, IsNotAvailable)
{
    // Outside the 70 to 269 the fixture uses, so no server of these tests answers here.
    X11DesktopWindows desktop(":999");
    EXPECT_FALSE(desktop.Available());
    EXPECT_TRUE(desktop.TopWindows().empty());
    // There is nothing to compare; the call only has to return without a connection.
    desktop.SwitchTo(1, IDesktopWindows::kMaximized, {});
}

} // namespace
