/*
 * Passes texts between the program's UTF-16 strings and Qt's clipboard. Setting works from any
 * thread, at once on the GUI thread and queued from others, while reading is refused off the GUI
 * thread.
 */
#include "platform/QtPlatform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QThread>

namespace platform {

bool QtClipboard::SetText(std::u16string_view text)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    // Makes an owned copy, because the caller's view may be gone when a queued call runs.
    QString value = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    if (QThread::currentThread() == app->thread()) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        clipboard->setText(value);
        return true;
    }
    // QClipboard belongs to the GUI thread.
    return QMetaObject::invokeMethod(
        app,
        [value = std::move(value)] {
            // Runs after SetText has returned, so true from another thread means the text was
            // queued, not yet set.
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(value);
        },
        Qt::QueuedConnection);
}

bool QtClipboard::GetText(std::u16string& text)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QString value = clipboard->text();
    // Empty text counts as none, and the caller's string stays untouched.
    if (value.isEmpty())
        return false;
    text.assign(reinterpret_cast<const char16_t*>(value.utf16()), static_cast<size_t>(value.size()));
    return true;
}

} // namespace platform
