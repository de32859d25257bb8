/*
 * Keeps a window inside the usable area of a screen and clear of given widgets. Keep and KeepLike
 * create a placement object as a child of the window, which listens to the window and to those
 * widgets. Their events lead to Apply, which trims the screen area with AreaAbove, computes a
 * position with Place and Clamp, and sets the geometry when it differs.
 */
#include "app/desktop/ScreenPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QRect ScreenPlacement::Clamp(const QRect& window, const QRect& available)
{
    if (!available.isValid())
        return window;
    // The size is cut first so that the upper limit below never falls under the lower one, which
    // std::clamp requires. In an area from 0 to 1023, a window 300 wide at 900 moves to 1024 - 300
    // = 724.
    const QSize size = window.size().boundedTo(available.size());
    const int left = std::clamp(window.left(), available.left(), available.right() + 1 - size.width());
    const int top = std::clamp(window.top(), available.top(), available.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

QRect ScreenPlacement::Place(const QSize& size, const QRect& reference, const QRect& available, Anchor anchor)
{
    // An empty reference centres the window in the available area instead.
    const QRect over = reference.isValid() ? reference : available;
    QRect placed(QPoint(), size);
    if (anchor == Anchor::InPlace) {
        placed.moveTopLeft(reference.topLeft());
    } else if (anchor == Anchor::BottomCenter) {
        placed.moveLeft(available.left() + (available.width() - size.width()) / 2);
        placed.moveBottom(available.bottom());
    } else {
        placed.moveCenter(over.center());
    }
    return Clamp(placed, available);
}

QRect ScreenPlacement::AvailableGeometry(const QWidget* widget)
{
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

ScreenPlacement::ScreenPlacement(QWidget& window, const QWidget* reference, Anchor anchor)
    : QObject(&window)
    , _window(window)
    , _reference(const_cast<QWidget*>(reference))
    , _anchor(anchor)
{
    setObjectName(QStringLiteral("ScreenPlacement"));
    window.installEventFilter(this);
}

void ScreenPlacement::Keep(QWidget& window, const QWidget* reference, Anchor anchor,
                           std::initializer_list<QWidget*> keepClear)
{
    auto* placement = new ScreenPlacement(window, reference, anchor);
    for (QWidget* widget : keepClear) {
        if (widget == nullptr)
            continue;
        placement->_keepClear.emplace_back(widget);
        widget->installEventFilter(placement);
    }
    placement->Apply();
}

void ScreenPlacement::KeepLike(QWidget& window, const QWidget& owner)
{
    // The owner's placement is found among its children, and its widgets are watched by the new
    // placement directly. Later changes to the owner's list are not followed.
    auto* placement = new ScreenPlacement(window, &owner, Anchor::Center);
    for (QObject* child : owner.children()) {
        const auto* ownerPlacement = dynamic_cast<const ScreenPlacement*>(child);
        if (ownerPlacement == nullptr)
            continue;
        for (const QPointer<QWidget>& widget : ownerPlacement->_keepClear) {
            if (widget == nullptr)
                continue;
            placement->_keepClear.push_back(widget);
            widget->installEventFilter(placement);
        }
    }
    placement->Apply();
}

QRect ScreenPlacement::AreaAbove(const QRect& available, const std::vector<QRect>& keepClear)
{
    QRect area = available;
    for (const QRect& clear : keepClear) {
        // In an area from 0 to 1079, a bar whose top is 1040 moves the bottom to 1039. One
        // starting at the area's top edge is skipped, as nothing would be left above it.
        if (clear.isValid() && clear.intersects(available) && clear.top() > area.top())
            area.setBottom(std::min(area.bottom(), clear.top() - 1));
    }
    return area;
}

bool ScreenPlacement::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == &_window && (type == QEvent::Show || type == QEvent::Resize)) {
        Apply();
    } else if (watched != &_window
               && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize)) {
        // A hidden window need not follow the bars, because its own Show event places it again.
        if (_window.isVisible())
            Apply();
    }
    return QObject::eventFilter(watched, event);
}

void ScreenPlacement::Apply()
{
    // Setting the maximum size or geometry below can send a Resize that comes back here through
    // the event filter; the flag stops that recursion.
    if (_placing)
        return;
    _placing = true;
    const QWidget* reference = _reference.data();
    std::vector<QRect> clear;
    for (const QPointer<QWidget>& widget : _keepClear) {
        if (widget != nullptr && widget->isVisible())
            clear.emplace_back(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    const QRect available = AreaAbove(AvailableGeometry(reference != nullptr ? reference : &_window), clear);
    if (available.isValid()) {
        // The limit can only shrink: a smaller maximum set elsewhere is kept, and an area that
        // grows later does not raise it.
        _window.setMaximumSize(_window.maximumSize().boundedTo(available.size()));
        // The window manager's frame, when there is one, stays on screen too.
        const QRect frame = _window.frameGeometry();
        const QRect inner = _window.geometry();
        // Placement works on the outer frame, while setGeometry takes the inner rectangle. With
        // the frame at 100 and the content at 104, the left margin is 4 and is taken off again
        // below.
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                               frame.bottom() - inner.bottom());
        // In place, the window's own frame is the reference, so its corner stays unless clamping
        // moves it.
        const QRect over = _anchor == Anchor::InPlace ? frame
            : reference != nullptr                    ? reference->frameGeometry()
                                                      : QRect();
        const QRect placed = Place(frame.size(), over, available, _anchor);
        const QRect target = placed.marginsRemoved(margins);
        if (target != inner)
            _window.setGeometry(target);
    }
    _placing = false;
}
