#pragma once

#include <string_view>

// Whether another process on this PC runs a program, by its file name, as
// the process list shows it. Any thread.
class IRunningPrograms {
public:
    virtual ~IRunningPrograms() = default;
    virtual bool IsRunning(std::string_view programFile) const = 0;
};
