#pragma once

#include "SystemUtilities/ThreadActivityScope.h"

// A timer tick's record in the thread activity table, closed however the
// tick ends: a tick that returns early is no hung routine.
class TimerActivity {
public:
    // The routine name is copied into the record.
    explicit TimerActivity(const char* routine);
    ~TimerActivity();
    TimerActivity(const TimerActivity&) = delete;
    TimerActivity& operator=(const TimerActivity&) = delete;

private:
    ThreadActivityScope _scope;
};
