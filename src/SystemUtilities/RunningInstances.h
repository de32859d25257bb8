#pragma once

#include <string_view>

// True when at least n other processes run an executable whose file name
// equals moduleBaseName without regard to case. Processes whose executable
// cannot be read (another user's) are not counted.
bool CountRunningInstances(std::string_view moduleBaseName, int n);
