/*
 * Passes the question to CountRunningInstances and returns its answer as a bool.
 */
#include "app/system/SystemRunningPrograms.h"

#include "SystemUtilities/RunningInstances.h"

bool SystemRunningPrograms::IsRunning(std::string_view programFile) const
{
    return CountRunningInstances(programFile, 1);
}
