/*
 * Works out the default names and folders for the activity tables from the user id and the
 * environment; the crash folder is only named here, not made.
 */
#include "SystemUtilities/ThreadActivityOptions.h"

#include "SystemUtilities/PrivateFolder.h"

#include <unistd.h>

#include <cstdlib>

ThreadActivityOptions ThreadActivityOptions::Defaults()
{
    ThreadActivityOptions options;
    options.namePrefix = "halvex-" + std::to_string(getuid()) + "-";
    options.lockFolder = PrivateFolder::UserRuntimeFolder("halvex");
    options.crashFolder = DefaultCrashFolder();
    return options;
}

std::filesystem::path ThreadActivityOptions::DefaultCrashFolder()
{
    std::filesystem::path state;
    // A variable set to an empty text counts as unset, so the next choice is tried; with neither
    // set the result is /tmp/halvex.
    if (const char* folder = std::getenv("XDG_STATE_HOME"); folder != nullptr && folder[0] != 0)
        state = folder;
    else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != 0)
        state = std::filesystem::path(home) / ".local" / "state";
    else
        state = "/tmp";
    return state / "halvex";
}
