/*
 * The constructor puts a filter on the application object, eventFilter swallows and remembers Quit
 * events, and the destructor removes the filter before it asks again.
 */
#include "platform/QtPlatform/QuitRequestDeferral.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {

QuitRequestDeferral::QuitRequestDeferral()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QuitRequestDeferral::~QuitRequestDeferral()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    app->removeEventFilter(this);
    // Several held-back requests end up as one. It is queued, so the quit runs from the event
    // loop, not inside this destructor.
    if (_heldBack)
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

bool QuitRequestDeferral::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        _heldBack = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
