/*
 * Lists, raises and places other programs' top-level windows on an X11 display. Each public call
 * that talks to the display opens its own short connection, reads window properties through it and
 * closes it on return. Changes go as requests to the window manager when one follows the desktop
 * hints, and otherwise straight to the window. For a newly started process, a timer looks for its
 * first window repeatedly until it is placed or the looks run out.
 */
#include "app/desktop/X11DesktopWindows.h"

#include <QString>
#include <QTimer>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Counted in 32-bit units, so at most 65536 bytes of a property are read; anything longer is cut.
constexpr long kMaxPropertyLongs = 16384;
constexpr int kTitleLength = 127;
// The requests come from a pager-like program: window managers follow those
// without their focus-stealing rules.
constexpr long kSourcePager = 2;
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;

// Xlib's default handler would end the whole program on such an error.
int IgnoreErrors(Display* /*display*/, XErrorEvent* /*error*/)
{
    // A window may go between listing and asking; its requests then fail.
    return 0;
}

// One connection for one call, with errors ignored while it lasts.
class Session {
public:
    // With an empty name Xlib takes the display from the DISPLAY environment variable. The
    // connection may fail, so callers check display() before using anything else here.
    explicit Session(const std::string& name)
        : _display(XOpenDisplay(name.empty() ? nullptr : name.c_str()))
    {
        // The handler is global to the process, not to this connection, so the previous one is
        // kept and put back.
        if (_display != nullptr)
            _previous = XSetErrorHandler(IgnoreErrors);
    }
    ~Session()
    {
        if (_display == nullptr)
            return;
        // Requests are buffered and their errors arrive later. Waiting for them here makes sure
        // they still meet the ignoring handler.
        XSync(_display, False);
        XSetErrorHandler(_previous);
        XCloseDisplay(_display);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Display* display() const { return _display; }
    ::Window Root() const { return DefaultRootWindow(_display); }
    Atom Intern(const char* name) const { return XInternAtom(_display, name, False); }

    // A 32-bit property as a list of values. A missing property, another type or a vanished window
    // gives an empty list, which callers treat as not set.
    std::vector<unsigned long> Longs(::Window window, const char* property, Atom type) const
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(_display, window, Intern(property), 0, kMaxPropertyLongs, False, type, &actualType,
                               &format, &count, &after, &data)
                == Success
            && data != nullptr && format == 32) {
            // Xlib hands out format 32 data as an array of C longs, also where a long has 64 bits,
            // so it must not be read as uint32_t.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
        }
        if (data != nullptr)
            XFree(data);
        return values;
    }

    // The same read for properties made of bytes; the result is empty on any failure.
    std::string Text(::Window window, const char* property, Atom type) const
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(_display, window, Intern(property), 0, kMaxPropertyLongs, False, type, &actualType,
                               &format, &count, &after, &data)
                == Success
            && data != nullptr && format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
        return text;
    }

    bool HasState(::Window window, const char* state) const
    {
        const std::vector<unsigned long> states = Longs(window, "_NET_WM_STATE", XA_ATOM);
        return std::find(states.begin(), states.end(), Intern(state)) != states.end();
    }

    // A window manager that follows the desktop hints runs.
    bool ManagerRuns() const { return !Longs(Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }

    // Asks the window manager to act on window by sending a client message to the root window, as
    // the desktop hints prescribe. Nothing is returned, so the caller does not learn whether it
    // was followed.
    void SendToRoot(::Window window, const char* message, const std::array<long, 5>& data) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = Intern(message);
        event.xclient.format = 32;
        for (std::size_t i = 0; i < data.size(); ++i)
            event.xclient.data.l[i] = data[i];
        // These two masks direct the event to the window manager, which selects them on the root
        // window.
        XSendEvent(_display, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

private:
    Display* _display;
    XErrorHandler _previous = nullptr;
};

bool TitleHasLetterOrDigit(const std::string& utf8)
{
    // Only the first 127 UTF-16 units count, so a title whose first letter comes later does not
    // qualify.
    const QString title = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).left(kTitleLength);
    return std::any_of(title.begin(), title.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Shown or minimised, a program's own window: no panel, tool or owned
// window, and a title an operator can read.
bool Qualifies(const Session& session, ::Window window)
{
    Display* display = session.display();
    XWindowAttributes attributes{};
    // Override-redirect windows, such as menus and tooltips, bypass the window manager. A window
    // that has gone fails here too.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.override_redirect != 0)
        return false;
    // A minimised window may be unmapped, so the hidden state is what tells it from one that was
    // never shown.
    const bool minimised = session.HasState(window, "_NET_WM_STATE_HIDDEN");
    if (attributes.map_state == IsUnmapped && !minimised)
        return false;
    const std::vector<unsigned long> types = session.Longs(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    // A window that names no type passes; one that does must list the normal type among them.
    if (!types.empty()
        && std::find(types.begin(), types.end(), session.Intern("_NET_WM_WINDOW_TYPE_NORMAL")) == types.end())
        return false;
    if (session.HasState(window, "_NET_WM_STATE_SKIP_TASKBAR"))
        return false;
    ::Window owner = 0;
    // A transient window belongs to another one, as a dialog does.
    if (XGetTransientForHint(display, window, &owner) != 0 && owner != 0)
        return false;
    // The UTF-8 name is preferred; the older WM_NAME serves programs that set only that.
    std::string title = session.Text(window, "_NET_WM_NAME", session.Intern("UTF8_STRING"));
    if (title.empty())
        title = session.Text(window, "WM_NAME", AnyPropertyType);
    return TitleHasLetterOrDigit(title);
}

IDesktopWindows::Rect CurrentRect(const Session& session, ::Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(session.display(), window, &attributes) == 0)
        return {};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, often the manager's frame, so the
    // content's corner is translated to root coordinates.
    XTranslateCoordinates(session.display(), window, session.Root(), 0, 0, &x, &y, &child);
    return {x, y, x + attributes.width, y + attributes.height};
}

void Activate(const Session& session, ::Window window)
{
    // Without a manager nobody would answer the message, so the window is mapped and raised
    // directly.
    if (session.ManagerRuns())
        session.SendToRoot(window, "_NET_ACTIVE_WINDOW", {kSourcePager, CurrentTime, 0, 0, 0});
    else
        XMapRaised(session.display(), window);
}

void SetMaximised(const Session& session, ::Window window, bool on)
{
    if (session.ManagerRuns()) {
        // One message can change two states, so both directions switch together.
        session.SendToRoot(window, "_NET_WM_STATE",
                           {on ? kStateAdd : kStateRemove,
                            static_cast<long>(session.Intern("_NET_WM_STATE_MAXIMIZED_VERT")),
                            static_cast<long>(session.Intern("_NET_WM_STATE_MAXIMIZED_HORZ")), kSourcePager, 0});
    } else if (on) {
        // Without a manager, maximised means covering the whole root window; switching it off then
        // does nothing.
        XWindowAttributes root{};
        XGetWindowAttributes(session.display(), session.Root(), &root);
        XMoveResizeWindow(session.display(), window, 0, 0, static_cast<unsigned>(root.width),
                          static_cast<unsigned>(root.height));
    }
}

void MoveResize(const Session& session, ::Window window, const IDesktopWindows::Rect& area)
{
    // X rejects a zero width or height, so an empty or inverted area becomes one pixel: left 50
    // and right 50 give 1.
    const int width = std::max(1, area.right - area.left);
    const int height = std::max(1, area.bottom - area.top);
    if (session.ManagerRuns()) {
        // North-west gravity, x, y, width and height given, from a pager.
        constexpr long kFlags = NorthWestGravity | (0xFL << 8) | (kSourcePager << 12);
        // The flags come to 0x2F01: gravity 1, the four bits 8 to 11 for the given fields, and
        // source 2 from bit 12.
        session.SendToRoot(window, "_NET_MOVERESIZE_WINDOW", {kFlags, area.left, area.top, width, height});
    } else {
        XMoveResizeWindow(session.display(), window, area.left, area.top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
    }
}

} // namespace

X11DesktopWindows::X11DesktopWindows(std::string displayName)
    : _displayName(std::move(displayName))
{}

X11DesktopWindows::~X11DesktopWindows() = default;

bool X11DesktopWindows::Available()
{
    const Session session(_displayName);
    return session.display() != nullptr;
}

std::vector<IDesktopWindows::Window> X11DesktopWindows::TopWindows()
{
    std::vector<Window> windows;
    const Session session(_displayName);
    if (session.display() == nullptr)
        return windows;
    for (const unsigned long client : session.Longs(session.Root(), "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto window = static_cast<::Window>(client);
        if (!Qualifies(session, window))
            continue;
        const std::vector<unsigned long> pid = session.Longs(window, "_NET_WM_PID", XA_CARDINAL);
        // Windows that do not state their process get 0, which PlaceFirstWindow never waits for.
        windows.push_back(Window{.id = client, .processId = pid.empty() ? 0 : static_cast<int32_t>(pid.front())});
    }
    return windows;
}

void X11DesktopWindows::SwitchTo(uint64_t id, int32_t placement, const Rect& area)
{
    const Session session(_displayName);
    if (session.display() == nullptr)
        return;
    const auto window = static_cast<::Window>(id);
    // Both directions are needed: a window maximised only in height does not count.
    const bool maximised = session.HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT")
        && session.HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
    // Raising through the window manager also restores a minimised window.
    Activate(session, window);
    switch (placement) {
    case kWorkingArea:
    case kRectangle:
        // Maximising is undone before the move, since a window manager may hold a maximised window
        // to its own size.
        if (maximised)
            SetMaximised(session, window, false);
        if (!(CurrentRect(session, window) == area))
            MoveResize(session, window, area);
        break;
    case kMaximized:
        SetMaximised(session, window, true);
        break;
    case kNormal:
        if (maximised)
            SetMaximised(session, window, false);
        break;
    default:
        break;
    }
}

void X11DesktopWindows::PlaceFirstWindow(int64_t processId, const Rect& area)
{
    if (processId <= 0)
        return;
    // Each call adds its own entry with a full number of looks, and entries wait independently of
    // each other.
    _started.push_back(Started{processId, area, kLooks});
    if (_timer == nullptr) {
        _timer = std::make_unique<QTimer>();
        _timer->setInterval(kLookIntervalMs);
        // The timer is also the context of the connection, so no call reaches this object once the
        // timer is destroyed.
        QObject::connect(_timer.get(), &QTimer::timeout, _timer.get(), [this] { PlaceStartedWindows(); });
    }
    if (!_timer->isActive())
        _timer->start();
}

void X11DesktopWindows::PlaceStartedWindows()
{
    // Listed once for all entries. That call's connection is closed before the next one opens, so
    // the error handlers are restored in order.
    const std::vector<Window> windows = TopWindows();
    const Session session(_displayName);
    for (Started& started : _started) {
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [&](const Window& window) { return window.processId == started.processId; });
        if (session.display() == nullptr || found == windows.end()) {
            // A failed connection uses up a look just as a missing window does, so waiting ends in
            // either case.
            --started.looksLeft;
            continue;
        }
        const auto window = static_cast<::Window>(found->id);
        if (session.HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT")
            && session.HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ"))
            SetMaximised(session, window, false);
        if (!(CurrentRect(session, window) == started.area))
            MoveResize(session, window, started.area);
        // Marks the entry as done; it is erased after the loop, because erasing within it would
        // invalidate the iteration.
        started.looksLeft = 0;
    }
    std::erase_if(_started, [](const Started& started) { return started.looksLeft <= 0; });
    // The timer is kept for reuse, and the next PlaceFirstWindow starts it again.
    if (_started.empty() && _timer != nullptr)
        _timer->stop();
}
