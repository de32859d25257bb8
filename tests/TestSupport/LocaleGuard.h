#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace TestSupport {

// Switches the process locale for the lifetime of the guard.
class LocaleGuard {
public:
    explicit LocaleGuard(const char* name)
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        _previous = previous ? previous : "C";
        _active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, _previous.c_str()); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;
    bool IsActive() const { return _active; }

private:
    std::string _previous;
    bool _active = false;
};

// The locales every text-form case runs under: C, and one whose decimal
// separator is a comma.
inline const std::vector<const char*>& TextFormLocales()
{
    static const std::vector<const char*> locales = {"C", "de_DE.UTF-8"};
    return locales;
}

// Runs body once per locale; a missing German locale fails under CI and
// skips elsewhere.
template <class Body>
void ForEachTextFormLocale(Body&& body)
{
    for (const char* name : TextFormLocales()) {
        LocaleGuard guard(name);
        if (!guard.IsActive()) {
            if (std::getenv("CI") != nullptr)
                ADD_FAILURE() << "locale " << name << " is not installed";
            continue;
        }
        SCOPED_TRACE(name);
        body();
    }
}

} // namespace TestSupport
