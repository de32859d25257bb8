#pragma once

#include <string>

// What the start-up dialog asks of the application. GUI thread, except
// LogStartup.
class IStartupShell {
public:
    virtual ~IStartupShell() = default;
    // The application's second start-up phase.
    virtual void CompleteStartup() = 0;
    // Ends the program with the exit code (the operator's quit, a too small
    // screen).
    virtual void QuitStartup(int exitCode) = 0;
    // Each status line, for the log; called from the sequence's thread.
    virtual void LogStartup(const std::string& line) = 0;
};
