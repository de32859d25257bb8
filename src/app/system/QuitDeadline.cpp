/*
 * A watcher thread sleeps until the destructor reports the end or the limit passes, and calls
 * overdue only in the second case.
 */
#include "app/system/QuitDeadline.h"

#include "SystemUtilities/CQORLog.h"

#include <cstdlib>
#include <utility>

QuitDeadline::QuitDeadline(std::chrono::milliseconds limit, std::function<void()> overdue)
{
    _watch = std::thread([this, limit, overdue = std::move(overdue)] {
        std::unique_lock lock(_mutex);
        if (!_done.wait_for(lock, limit, [this] { return _finished; }) && overdue)
            overdue();
    });
}

QuitDeadline::~QuitDeadline()
{
    {
        // Set under the mutex, so the watcher cannot miss it between its check and its wait.
        std::lock_guard lock(_mutex);
        _finished = true;
    }
    _done.notify_all();
    _watch.join();
}

void QuitDeadline::EndProcessNow()
{
    CQORLog::AddLog("The quit steps did not end in time: the program ends where it stands", CQORLog::kReportError,
                    "ShellLifecycle::QuitApplication");
    // Runs no destructors or exit handlers, which could block too.
    std::_Exit(EXIT_FAILURE);
}
