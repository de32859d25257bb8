#pragma once

#include <QPointer>

#include <functional>
#include <string>
#include <unordered_map>

class QMdiSubWindow;

// The page windows kept open while hidden, by the full path of their page
// file, so that showing a page again re-activates its window. A window
// that went away by other means reads as absent. GUI thread.
class CMDIChildStack {
public:
    CMDIChildStack() = default;
    CMDIChildStack(const CMDIChildStack&) = delete;
    CMDIChildStack& operator=(const CMDIChildStack&) = delete;

    // The window for the path, or null.
    QMdiSubWindow* Find(const std::string& path) const;
    // Maps the path to the window; a window the path named before is
    // destroyed (unless it is the same one).
    void Add(const std::string& path, QMdiSubWindow* child);
    bool Contains(const QMdiSubWindow* child) const;
    // Hides the window when it is kept here; false when it is not.
    bool HideIfContained(QMdiSubWindow* child);
    // Destroys every kept window; the entries stay and read as absent.
    void DestroyAll();
    // A window that is not kept here is destroyed; a kept one is hidden.
    void HideOrDestroy(QMdiSubWindow* child);
    // Told of every kept window this stack hides, after it was hidden; the
    // page a window shows learns that it was left. Empty: nobody.
    void SetHideListener(std::function<void(QMdiSubWindow*)> listener) { _hideListener = std::move(listener); }

private:
    static void Destroy(QMdiSubWindow* child);

    std::unordered_map<std::string, QPointer<QMdiSubWindow>> _children;
    std::function<void(QMdiSubWindow*)> _hideListener;
};
