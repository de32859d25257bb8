#pragma once

// A run that dies of a fault leaves the failing thread's frames on stderr,
// where a CI log keeps them: std::terminate (an uncaught exception, a pure
// virtual call on an object on its way out) and the fatal signals (abort,
// segmentation fault, bus error, illegal instruction, arithmetic error)
// write the thread's name and its backtrace, then end the process as they
// would have. The signal path writes with write(2) only; the names come from
// the executable's dynamic symbols.
namespace FailingThreadTrace {

// Once, on the main thread, before other threads start.
void Install();

} // namespace FailingThreadTrace
