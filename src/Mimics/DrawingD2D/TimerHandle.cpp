/*
 * Cancels the owned timer through Scheduler when the handle is destroyed.
 */
#include "Mimics/DrawingD2D/TimerHandle.h"

#include "Mimics/DrawingD2D/Scheduler.h"

namespace Drawing::Windows {

TimerHandle::~TimerHandle() { Scheduler::CancelTimer(win32TimerId); }

} // namespace Drawing::Windows
