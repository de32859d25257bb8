#pragma once

#include <cstdint>
#include <string>

// The diagnostic log of the main frame's work. GUI thread.
class IFrameLog {
public:
    virtual ~IFrameLog() = default;
    virtual void LogInformation(const std::string& text) = 0;
    // A command the server refused or that could not reach it: an error.
    virtual void LogRefusedCommand(int32_t command, int32_t argument) = 0;
    // An error of the frame's own, under the routine that found it.
    virtual void LogError(const std::string& text, const char* source) = 0;
};
