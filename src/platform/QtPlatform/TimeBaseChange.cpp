#include "platform/QtPlatform/TimeBaseChange.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform {

TimeBaseChange::TimeBaseChange()
    : QEvent(Type())
{}

QEvent::Type TimeBaseChange::Type()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void TimeBaseChange::Announce()
{
    // A handler may close windows: each widget is asked only while it lives.
    std::vector<QPointer<QWidget>> widgets;
    for (QWidget* widget : QApplication::allWidgets())
        widgets.emplace_back(widget);
    for (const QPointer<QWidget>& widget : widgets) {
        if (widget != nullptr) {
            TimeBaseChange change;
            QCoreApplication::sendEvent(widget, &change);
        }
    }
}

} // namespace platform
