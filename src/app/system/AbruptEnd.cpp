/*
 * Runs a let-go function before the process is ended by a fatal error, an uncaught exception or
 * one of the kSignals. The first two go through EndAtOnce, which has it run on the GUI thread and
 * then calls the given end. A signal handler can do little itself, so it sends a byte through a
 * pipe to the thread in ServeSignals and waits a limited time for the answering byte before the
 * signal takes its default course. g_abruptEndUnderWay admits one of these roads; the object
 * installs them when built and puts the former handlers back when destroyed.
 */
#include "app/system/AbruptEnd.h"

#include "SystemUtilities/CQORLog.h"
#include "app/system/QuitDeadline.h"
#include "platform/FatalErrorReporter.h"
#include "platform/FatalErrorServices.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr std::string_view kAbruptEndSource = "AbruptEnd";
// A signal's message to the let-go thread: its number, and this bit when it
// came on the GUI thread. 0 stops the thread.
constexpr unsigned char kOnGuiThreadBit = 0x80;
constexpr unsigned char kStopServing = 0;

// What the signal handler and the terminate handler read: lock-free.
std::atomic<AbruptEnd*> g_abruptEnd{nullptr};
// Not cleared once set, so a failure during the let-go goes straight to its own end instead of
// starting it again.
std::atomic<bool> g_abruptEndUnderWay{false};
std::atomic<int> g_abruptWakeWrite{-1};
std::atomic<int> g_abruptDoneRead{-1};
std::atomic<pid_t> g_abruptGuiThread{0};
std::atomic<std::terminate_handler> g_abruptPreviousTerminate{nullptr};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free
              && std::atomic<pid_t>::is_always_lock_free);

// The GUI thread here is the one that built the installed AbruptEnd.
bool OnGuiThread() { return ::gettid() == g_abruptGuiThread.load(); }

extern "C" void LetGoOnAbruptSignal(int signal)
{
    const int saved = errno;
    const int wake = g_abruptWakeWrite.load();
    if (wake >= 0 && !g_abruptEndUnderWay.exchange(true)) {
        // Signal 11 goes as 11, or as 11 + 128 = 139 from the GUI thread. That thread then stands
        // in this handler and cannot serve posted calls, which is why the other side has to know.
        unsigned char message = static_cast<unsigned char>(signal);
        if (OnGuiThread())
            message |= kOnGuiThreadBit;
        if (::write(wake, &message, 1) == 1) {
            pollfd done{g_abruptDoneRead.load(), POLLIN, 0};
            ::poll(&done, 1, static_cast<int>(AbruptEnd::kLetGoLimit.count()));
        }
    }
    // The signal's own end: blocked while the handler runs, it comes as the
    // handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = saved;
}

[[noreturn]] void EndOnUncaughtException()
{
    std::string why = "an uncaught exception";
    try {
        // Thrown again only to read its text. terminate can also be called with no exception in
        // flight, and then the general words stay.
        if (std::current_exception() != nullptr)
            std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        why += std::string(": ") + error.what();
    } catch (...) {
    }
    // The previous handler says what was thrown and aborts.
    AbruptEnd::EndAtOnce(why, [] {
        if (const std::terminate_handler previous = g_abruptPreviousTerminate.load())
            previous();
        std::abort();
    });
}

} // namespace

AbruptEnd::AbruptEnd(std::function<void()> letGo)
    : _letGo(std::move(letGo))
{
    // Only one object at a time is installed; a further one changes nothing, and its destructor
    // sees that it is not the installed one.
    AbruptEnd* none = nullptr;
    if (!g_abruptEnd.compare_exchange_strong(none, this))
        return;
    g_abruptGuiThread.store(::gettid());

    FatalErrorReporterConfig reporting = GetFatalErrorReporterConfig();
    _previousFatalEnd = std::exchange(
        reporting.endAtOnce, [](int exitCode) { EndAtOnce("a fatal error", [exitCode] { std::_Exit(exitCode); }); });
    SetFatalErrorReporterConfig(std::move(reporting));
    _previousTerminate = std::set_terminate(&EndOnUncaughtException);
    g_abruptPreviousTerminate.store(_previousTerminate);

    // Without the pipes the signals end the program as they would without this.
    int wake[2] = {-1, -1};
    int done[2] = {-1, -1};
    if (::pipe2(wake, O_CLOEXEC) != 0)
        return;
    if (::pipe2(done, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(wake[0]);
        ::close(wake[1]);
        return;
    }
    // The handler never blocks on its write; the let-go thread waits on its read.
    ::fcntl(wake[1], F_SETFL, O_NONBLOCK);
    _wakeRead = wake[0];
    _wakeWrite = wake[1];
    _doneRead = done[0];
    _doneWrite = done[1];
    // The thread reads _wakeRead and _doneWrite, so it starts after they are set. The signal
    // handlers go in last, when the pipe ends they use are published.
    _signalThread = std::thread([this] { ServeSignals(); });
    g_abruptDoneRead.store(_doneRead);
    g_abruptWakeWrite.store(_wakeWrite);
    struct sigaction action {};
    action.sa_handler = &LetGoOnAbruptSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &_previousActions[i]);
}

AbruptEnd::~AbruptEnd()
{
    if (g_abruptEnd.load() != this)
        return;
    // The signals get their old actions first, then the pipe ends are withdrawn, then the thread
    // is stopped and joined; the pipes are closed after that, so the thread does not read a closed
    // descriptor.
    if (_signalThread.joinable()) {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &_previousActions[i], nullptr);
        g_abruptWakeWrite.store(-1);
        g_abruptDoneRead.store(-1);
        const unsigned char stop = kStopServing;
        [[maybe_unused]] const ssize_t written = ::write(_wakeWrite, &stop, 1);
        _signalThread.join();
        for (const int end : {_wakeRead, _wakeWrite, _doneRead, _doneWrite})
            ::close(end);
    }
    std::set_terminate(_previousTerminate);
    g_abruptPreviousTerminate.store(nullptr);
    FatalErrorReporterConfig reporting = GetFatalErrorReporterConfig();
    reporting.endAtOnce = std::move(_previousFatalEnd);
    SetFatalErrorReporterConfig(std::move(reporting));
    g_abruptEnd.store(nullptr);
}

void AbruptEnd::EndAtOnce(const std::string& why, const std::function<void()>& end)
{
    AbruptEnd* installed = g_abruptEnd.load();
    if (installed != nullptr && !g_abruptEndUnderWay.exchange(true)) {
        if (OnGuiThread()) {
            // Past the limit the road's own end ends the process where the
            // let-go stands.
            const QuitDeadline deadline(kLetGoLimit, end);
            installed->LetGo();
        } else {
            installed->LetGoOnGuiThread();
        }
        CQORLog::AddLog("The program ends at once: " + why, CQORLog::kReportError, kAbruptEndSource);
    }
    end();
    std::_Exit(EXIT_FAILURE);
}

void AbruptEnd::LetGo() noexcept
{
    // A failed check inside shows nothing and ends nothing: the end is under way.
    FatalReportActive.store(true);
    // LetGo is noexcept, so an exception that left it would call terminate in the middle of the
    // end; it is logged instead.
    try {
        _letGo();
    } catch (const std::exception& error) {
        CQORLog::AddLog(std::string("Letting go before the end failed: ") + error.what(), CQORLog::kReportError,
                        kAbruptEndSource);
    } catch (...) {
        CQORLog::AddLog("Letting go before the end failed", CQORLog::kReportError, kAbruptEndSource);
    }
}

// Posts the let-go to the Qt event loop and waits for it up to kLetGoLimit. It must not be called
// on the GUI thread, which would wait for a call that only it can run. With no application object
// or a failed post nothing is let go.
void AbruptEnd::LetGoOnGuiThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    struct Finished {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    // Shared: a GUI thread that comes to it late finds it still there.
    const auto finished = std::make_shared<Finished>();
    const bool posted = QMetaObject::invokeMethod(
        application,
        [this, finished] {
            LetGo();
            {
                std::lock_guard lock(finished->mutex);
                finished->done = true;
            }
            finished->changed.notify_all();
        },
        Qt::QueuedConnection);
    if (!posted)
        return;
    std::unique_lock lock(finished->mutex);
    // The flag, not the notification, decides: the call may have finished before the wait begins,
    // and a wait can wake without cause.
    finished->changed.wait_for(lock, kLetGoLimit, [&finished] { return finished->done; });
}

void AbruptEnd::ServeSignals()
{
    // Never the target of the signals it serves: it would wait on itself.
    sigset_t served;
    sigemptyset(&served);
    for (const int signal : kSignals)
        sigaddset(&served, signal);
    pthread_sigmask(SIG_BLOCK, &served, nullptr);
    for (;;) {
        unsigned char message = kStopServing;
        const ssize_t count = ::read(_wakeRead, &message, 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count != 1 || message == kStopServing)
            return;
        if ((message & kOnGuiThreadBit) != 0)
            LetGo();
        else
            LetGoOnGuiThread();
        CQORLog::AddLog("The program ends at once: signal " + std::to_string(message & ~kOnGuiThreadBit),
                        CQORLog::kReportError, kAbruptEndSource);
        // Sent last: it wakes the handler, which then lets the signal end the process, and a line
        // logged after that could be lost.
        const unsigned char done = 1;
        [[maybe_unused]] const ssize_t written = ::write(_doneWrite, &done, 1);
    }
}
