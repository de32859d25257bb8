#pragma once

#include <array>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include <signal.h>

// The ends that skip the quit steps: a fatal error closed from its dialog or
// with nobody to show it to, an uncaught exception, SIGQUIT and SIGABRT. Each
// still ends the process at once as it would (no clean-up; its exit code, its
// signal), but first lets go of what the operator holds, for kLetGoLimit at
// most. An end that comes while one is under way (a fault inside the let-go)
// ends the process as it would without this, so nothing loops.
//
// The let-go runs where it is sound. An end in a plain call (a fatal error,
// std::terminate) runs it on the GUI thread, itself when it is that thread,
// else posted there and waited for. A signal handler only does
// async-signal-safe work: it writes the signal into a pipe, waits (poll) on a
// second pipe for the let-go thread, then ends with the signal's default
// action. The let-go thread posts the let-go to the GUI thread; when the
// signal came on the GUI thread, which waits in the handler and cannot run
// it, the let-go thread runs it itself while the GUI thread stands still.
// One per process; made on the GUI thread; what it replaced comes back when it
// goes.
class AbruptEnd {
public:
    static constexpr std::chrono::milliseconds kLetGoLimit{2000};
    static constexpr std::array<int, 2> kSignals{SIGQUIT, SIGABRT};

    explicit AbruptEnd(std::function<void()> letGo);
    ~AbruptEnd();
    AbruptEnd(const AbruptEnd&) = delete;
    AbruptEnd& operator=(const AbruptEnd&) = delete;

    // Lets go first where one is installed and no end is under way; then end
    // (which must not return) ends the process. why names the end in the
    // diagnostic log.
    [[noreturn]] static void EndAtOnce(const std::string& why, const std::function<void()>& end);

private:
    // Any thread; a failure inside it ends nothing and reports nothing more.
    void LetGo() noexcept;
    // From a thread other than the GUI thread: posted there, waited for.
    void LetGoOnGuiThread();
    // The let-go thread: one signal at most, then the process ends.
    void ServeSignals();

    std::function<void()> _letGo;
    int _wakeRead = -1;
    int _wakeWrite = -1;
    int _doneRead = -1;
    int _doneWrite = -1;
    std::thread _signalThread;
    std::array<struct sigaction, kSignals.size()> _previousActions{};
    std::terminate_handler _previousTerminate = nullptr;
    std::function<void(int)> _previousFatalEnd;
};
