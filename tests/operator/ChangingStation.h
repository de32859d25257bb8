#pragma once

#include <cstdint>
#include <string>

// The changing station's run (--changing-station): the demo station with a
// back-up server, which lives through what changes while a station runs
// (its clock stepped by the time synchronisation, a daylight-saving change,
// settings saved, reloads the server refuses, a fail-over, pages left
// mid-action). After each change the steps read the station again. GUI
// thread.
namespace ChangingStation {

// Reads what the operator reads after a change and runs the screen checks
// on each screen read: the overview with the status bar's clock and the
// alarm line in the program clock's local time, a group page, the alarm
// page's history, the trend charts up to the program clock's now and an
// older page whose values and XY plot move. Each finding the known list
// does not name and each page that does not show what it should fails the
// running step, traced with after, which also names the screenshots
// ("changing-<after>-<screen>"). It ends on the overview and takes what
// the dialog watcher met (TakeMet).
void ReadTheStation(const std::string& after);
// A moment (seconds since 1970) in the station's local time, in a strftime
// pattern.
std::string LocalText(int64_t seconds, const std::string& pattern);

} // namespace ChangingStation
