#pragma once

#include "app/system/IRunningPrograms.h"

// The process list of this PC: another process runs the program file. Any
// thread.
class SystemRunningPrograms final : public IRunningPrograms {
public:
    bool IsRunning(std::string_view programFile) const override;
};
