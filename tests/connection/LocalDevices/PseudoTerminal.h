#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace NmeaTest {

// The master side of a pseudo-terminal pair; the input opens the slave.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        _master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (_master < 0 || ::grantpt(_master) != 0 || ::unlockpt(_master) != 0)
            return;
        _slavePath = ::ptsname(_master);
        // Raw from the start, so nothing written before the input opens the
        // line is turned by the line discipline.
        const int slave = ::open(_slavePath.c_str(), O_RDWR | O_NOCTTY);
        termios settings{};
        if (slave >= 0 && ::tcgetattr(slave, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(slave, TCSANOW, &settings);
        }
        if (slave >= 0)
            ::close(slave);
    }
    ~PseudoTerminal() { HangUp(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsOpen() const { return _master >= 0 && !_slavePath.empty(); }
    const std::string& SlavePath() const { return _slavePath; }
    bool Write(const std::string& bytes) const
    {
        return ::write(_master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    void HangUp()
    {
        if (_master >= 0)
            ::close(_master);
        _master = -1;
    }

private:
    int _master = -1;
    std::string _slavePath;
};

} // namespace NmeaTest
