#pragma once

#include "app/system/ITickSource.h"

// Milliseconds of the program clock's steady clock, cut to 32 bits like
// the system's tick count. Any thread.
class SystemTickSource : public ITickSource {
public:
    uint32_t GetTickCount() const override;
};
