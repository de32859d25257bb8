#pragma once

#include <cstdint>

// Binds the process to a set of processors, so that tests can watch it.
class IProcessAffinity {
public:
    virtual ~IProcessAffinity() = default;
    // Bit n: processor n. False when the mask was refused.
    virtual bool SetProcessAffinity(uint32_t mask) = 0;
};
