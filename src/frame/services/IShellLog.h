#pragma once

#include <string>

// The shell's information log. GUI thread.
class IShellLog {
public:
    virtual ~IShellLog() = default;
    virtual void Log(const std::string& text) = 0;
};
