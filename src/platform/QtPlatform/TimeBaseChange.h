#pragma once

#include <QEvent>

namespace platform {

// What every window hears when the times it shows read otherwise: the station
// switched between local time and GMT, or the PC's zone or clock changed.
// Announced once to every widget of the program, shown or hidden, as Qt tells
// every widget of a language change; a view that shows a time paints all of
// its times anew when it hears it. GUI thread.
class TimeBaseChange : public QEvent {
public:
    TimeBaseChange();

    static QEvent::Type Type();
    // Sends the announcement to every widget of the application.
    static void Announce();
};

} // namespace platform
