/*
 * Keeps page windows by path and decides whether a window being left is hidden or destroyed. The
 * map holds QPointers, so a window deleted elsewhere leaves a null entry behind.
 */
#include "frame/windows/CMDIChildStack.h"

#include <QMdiSubWindow>

QMdiSubWindow* CMDIChildStack::Find(const std::string& path) const
{
    const auto it = _children.find(path);
    return it != _children.end() ? it->second.data() : nullptr;
}

void CMDIChildStack::Add(const std::string& path, QMdiSubWindow* child)
{
    // A new path gets a null entry here, so nothing is destroyed for it.
    QPointer<QMdiSubWindow>& entry = _children[path];
    if (entry != nullptr && entry.data() != child)
        Destroy(entry.data());
    entry = child;
}

bool CMDIChildStack::Contains(const QMdiSubWindow* child) const
{
    if (child == nullptr)
        return false;
    for (const auto& [path, kept] : _children) {
        if (kept.data() == child)
            return true;
    }
    return false;
}

bool CMDIChildStack::HideIfContained(QMdiSubWindow* child)
{
    if (!Contains(child))
        return false;
    child->hide();
    if (_hideListener)
        _hideListener(child);
    return true;
}

void CMDIChildStack::DestroyAll()
{
    // Destroy only schedules the deletion, so the entries turn null later, once the event loop has
    // deleted the windows.
    for (auto& [path, kept] : _children) {
        if (kept != nullptr)
            Destroy(kept.data());
    }
}

void CMDIChildStack::HideOrDestroy(QMdiSubWindow* child)
{
    if (child != nullptr && !HideIfContained(child))
        Destroy(child);
}

void CMDIChildStack::Destroy(QMdiSubWindow* child)
{
    // The window may be the one whose event is being handled.
    child->hide();
    child->deleteLater();
}
