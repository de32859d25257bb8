#pragma once

#include <string>

// The changing station's run (--changing-station): the demo station with a
// back-up server, which lives through what changes while a station runs
// (its clock stepped by the time synchronisation, a daylight-saving change,
// settings saved, reloads the server refuses, a fail-over, pages left
// mid-action). After each change the steps read the station again. GUI
// thread.
namespace ChangingStation {

// Reads what the operator reads after a change (pages, the alarm line,
// charts, the log) and runs the screen checks on them; each finding and
// each page that does not show what it should fails the running step,
// traced with after, which also names its screenshots.
void ReadTheStation(const std::string& after);

} // namespace ChangingStation
