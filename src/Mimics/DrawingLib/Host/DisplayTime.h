#pragma once

#include <chrono>

namespace Drawing {

class IEditorZentavialApplication;

// The station's display zone, typed: the PC's zone while the station shows
// local time, UTC while it shows GMT. A reading of it is what an operator
// reads on the pages and lists; readings go out to the host as such and the
// host turns them into moments once. Without a host the display zone is the
// PC's.

// The display zone's reading of a moment (the host's ToDisplayTime).
std::chrono::local_seconds DisplayReading(IEditorZentavialApplication* host, std::chrono::sys_seconds moment);
// The display zone's reading of the host's current time (GetCurrentTime:
// the servers' replay clock while they replay, else the system clock), whose
// seconds the host counts so that the PC's calendar shows that reading.
std::chrono::local_seconds DisplayNow(IEditorZentavialApplication* host);

} // namespace Drawing
