#include "SystemUtilities/ThreadActivityOptions.h"

#include <unistd.h>

#include <cstdlib>

ThreadActivityOptions ThreadActivityOptions::Defaults()
{
    ThreadActivityOptions options;
    options.namePrefix = "halvex-" + std::to_string(getuid()) + "-";
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    options.lockFolder = runtimeFolder != nullptr && runtimeFolder[0] != 0 ? runtimeFolder : "/tmp";
    return options;
}
