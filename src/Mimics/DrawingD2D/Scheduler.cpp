#include "Mimics/DrawingD2D/Scheduler.h"

#include "Mimics/DrawingD2D/TimerHandle.h"
#include "platform/FatalErrorReporter.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <limits>

namespace Drawing::Windows {

std::unordered_map<uint32_t, Scheduler::TimerEntry> Scheduler::_timers;

namespace {

// Receives the ticks of every scheduler timer. It hangs off the application
// object, so it goes away with it and a later application gets a new one.
class TimerDispatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    void timerEvent(QTimerEvent* event) override { Scheduler::TimerProc(static_cast<uint32_t>(event->timerId())); }
};

// Never destroyed: the quit steps cancel timers from the process's exit
// handler, after the statics built later than its registration are gone.
QPointer<TimerDispatcher>& DispatcherSlot()
{
    static auto* const dispatcher = new QPointer<TimerDispatcher>;
    return *dispatcher;
}

TimerDispatcher* Dispatcher()
{
    QPointer<TimerDispatcher>& slot = DispatcherSlot();
    if (slot.isNull()) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr)
            return nullptr;
        slot = new TimerDispatcher(application); // owned by the application object
    }
    return slot.data();
}

uint32_t StartPlatformTimer(uint32_t intervalMs)
{
    TimerDispatcher* dispatcher = Dispatcher();
    if (dispatcher == nullptr)
        return 0;
    const uint32_t limited = std::min<uint32_t>(intervalMs, std::numeric_limits<int>::max());
    const int id = dispatcher->startTimer(static_cast<int>(limited));
    return id > 0 ? static_cast<uint32_t>(id) : 0;
}

void KillPlatformTimer(uint32_t timerId)
{
    TimerDispatcher* dispatcher = DispatcherSlot().data();
    if (dispatcher != nullptr)
        dispatcher->killTimer(static_cast<int>(timerId));
}

} // namespace

Scheduler::~Scheduler()
{
    while (!_timers.empty()) {
        const auto first = _timers.begin();
        const uint32_t win32TimerId = first->first;
        const TimerEntry entry = first->second;
        entry.callback(entry.context, true);
        DRAWING_ASSERT(_timers.count(win32TimerId) == 0);
        // A callback that kept its handle must never be called again.
        if (_timers.erase(win32TimerId) != 0)
            KillPlatformTimer(win32TimerId);
    }
}

std::unique_ptr<ITimerHandle> Scheduler::CreateTimer(TimerCallback callback, void* context, uint32_t intervalMs,
                                                     bool flag)
{
    const auto existing = std::find_if(_timers.begin(), _timers.end(), [&](const auto& item) {
        return item.second.callback == callback && item.second.context == context;
    });
    DRAWING_ASSERT(existing == _timers.end());

    const uint32_t timerId = StartPlatformTimer(intervalMs);
    if (timerId == 0) {
        // Qt gives no error code for a refused timer.
        ReportFatalError(u"timerId != 0", ZV_WIDEN(__FILE__), __LINE__, kFatalErrorSystemCode, 0);
    }
    _timers.emplace(timerId, TimerEntry{callback, context, flag});
    return std::make_unique<TimerHandle>(timerId);
}

std::size_t Scheduler::GetTimerCount() const { return _timers.size(); }

void Scheduler::TimerProc(uint32_t win32TimerId)
{
    if (FatalReportActive.load())
        return;
    const auto it = _timers.find(win32TimerId);
    if (it == _timers.end())
        return;
    // Copy first: the callback may destroy its own handle or create timers.
    const TimerEntry entry = it->second;
    entry.callback(entry.context, false);
}

void Scheduler::CancelTimer(uint32_t win32TimerId)
{
    const auto it = _timers.find(win32TimerId);
    // Without an entry the platform timer is gone already.
    DRAWING_CHECK_OR_RETURN(it != Scheduler::_timers.end());
    KillPlatformTimer(win32TimerId);
    _timers.erase(it);
}

} // namespace Drawing::Windows
