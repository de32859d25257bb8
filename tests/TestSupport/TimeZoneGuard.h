/*
 * Moves the whole process to another time zone for one scope by replacing TZ, and puts the earlier
 * state back at the end; tzset follows each change so that the C library's local-time functions
 * take it up.
 */
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace TestSupport {

// Sets TZ for the lifetime of the guard and restores it afterwards.
class TimeZoneGuard {
public:
    explicit TimeZoneGuard(const char* zone)
    {
        const char* previous = std::getenv("TZ");
        // An unset TZ differs from an empty one, so this flag decides between restoring and
        // unsetting.
        _hadPrevious = previous != nullptr;
        if (_hadPrevious)
            _previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneGuard()
    {
        if (_hadPrevious)
            setenv("TZ", _previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZoneGuard(const TimeZoneGuard&) = delete;
    TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

private:
    bool _hadPrevious = false;
    std::string _previous;
};

} // namespace TestSupport
