#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <initializer_list>
#include <vector>

// Keeps a top-level window on the screen of the window it belongs to: placed
// once its size is known and again whenever it changes size, never larger
// than the screen's available area and never reaching past it. GUI thread.
class ScreenPlacement : public QObject {
public:
    enum class Anchor {
        // Centred over the reference window.
        Center,
        // Centred along the bottom edge of the screen.
        BottomCenter,
        // Where the window put itself (a pop-up menu), only moved into the area.
        InPlace,
    };

    // window moved, and cut to available's size when larger, so that it lies
    // inside available.
    static QRect Clamp(const QRect& window, const QRect& available);
    // Where a window of size goes: by the anchor over reference (the
    // available area when reference is empty; in place: at reference's
    // corner), then clamped.
    static QRect Place(const QSize& size, const QRect& reference, const QRect& available, Anchor anchor);
    // The available area of the screen showing widget (the primary screen's
    // without one).
    static QRect AvailableGeometry(const QWidget* widget);

    // Places window now and whenever it is shown or resized; the placement
    // lives as a child of window. reference may be null. The window's bottom
    // is kept above the top of every shown one of keepClear (the bars an
    // operator needs below it), and it is placed again too whenever one of
    // them is shown, hidden, moved or resized.
    static void Keep(QWidget& window, const QWidget* reference, Anchor anchor,
                     std::initializer_list<QWidget*> keepClear = {});
    // Keeps window centred over owner, clear of what owner's own placement
    // keeps it clear of (nothing when owner has none): a dialog opened from
    // a placed window stays off the same bars.
    static void KeepLike(QWidget& window, const QWidget& owner);
    // The available area with its bottom above the top of every shown one
    // of keepClear that reaches into it.
    static QRect AreaAbove(const QRect& available, const std::vector<QRect>& keepClear);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScreenPlacement(QWidget& window, const QWidget* reference, Anchor anchor);
    void Apply();

    QWidget& _window;
    QPointer<QWidget> _reference;
    Anchor _anchor;
    std::vector<QPointer<QWidget>> _keepClear;
    bool _placing = false;
};
