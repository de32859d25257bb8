#pragma once

// The suite run once more as a station that dies of a fault.
namespace SuiteProcesses {

// Prepares a station with its servers, tells their process ids and its
// scratch folder on stdout ("server <id>", "work <path>") and aborts;
// returns only when the station could not be prepared.
int AbortWithServersRunning();

} // namespace SuiteProcesses
