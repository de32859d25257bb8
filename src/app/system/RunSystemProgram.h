#pragma once

#include <string>
#include <vector>

// Runs a program found on PATH with these arguments (the first is its
// name), no shell in between, and waits for it; true when it exited with 0.
bool RunSystemProgram(const std::vector<std::string>& arguments);
