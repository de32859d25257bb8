#pragma once

#include "platform/CriticalSection.h"

namespace platform {

// Holds a CriticalSection for its own lifetime, also when left by an exception.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section)
        : _section(section)
    {
        _section.Enter();
    }
    ~CriticalSectionLock() { _section.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& _section;
};

} // namespace platform
