#include "app/desktop/DesktopQuitWatch.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

DesktopQuitWatch::DesktopQuitWatch(std::function<void(const std::string&)> told)
    : _told(std::move(told))
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    application->installEventFilter(this);
    QObject::connect(application, &QCoreApplication::aboutToQuit, this, [this] { _told("the event loop ends"); });
}

DesktopQuitWatch::~DesktopQuitWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool DesktopQuitWatch::eventFilter(QObject* watched, QEvent* event)
{
    // The program ends its loop with an exit code, never with this event: it
    // comes from the desktop (the session manager's end at the log-out) or
    // from the last window gone.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        _told("the desktop ends the session");
    return false;
}
