#pragma once

#include <string>

// The diagnostic log of the main frame's work. GUI thread.
class IFrameLog {
public:
    virtual ~IFrameLog() = default;
    virtual void LogInformation(const std::string& text) = 0;
};
