#pragma once

#include <array>
#include <functional>
#include <memory>

#include <signal.h>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP, which end the program from outside (the
// service manager, a terminal, the desktop's log-out): the handler only
// writes the signal's number into a pipe, which the GUI thread's event loop
// reads and tells. One at a time per process (where the pipe cannot be made
// the signals end the program as they would without it); the handlers it
// replaced come back when it goes. GUI thread.
class ProgramEndSignals {
public:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

    explicit ProgramEndSignals(std::function<void(int signal)> told);
    ~ProgramEndSignals();
    ProgramEndSignals(const ProgramEndSignals&) = delete;
    ProgramEndSignals& operator=(const ProgramEndSignals&) = delete;

private:
    void ReadPipe();

    std::function<void(int)> _told;
    int _readEnd = -1;
    int _writeEnd = -1;
    std::array<struct sigaction, kSignals.size()> _previous{};
    std::unique_ptr<QSocketNotifier> _notifier;
};
