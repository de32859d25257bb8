#pragma once

#include <string_view>

// Logs the exception being handled as "context: text" under source, the text
// being its what() or "unknown exception". Call it from a catch block.
void LogCaughtException(std::string_view context, std::string_view source);
