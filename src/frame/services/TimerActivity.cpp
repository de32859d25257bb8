/*
 * Opens a thread-activity record on construction and finishes it on destruction.
 */
#include "frame/services/TimerActivity.h"

TimerActivity::TimerActivity(const char* routine)
    : _scope(routine)
{}

TimerActivity::~TimerActivity() { _scope.Finish(); }
