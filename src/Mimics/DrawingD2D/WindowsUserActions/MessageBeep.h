#pragma once

#include <cstdint>

namespace Drawing::Windows {

// The system's warning sound; the timed actions beep when clicked while
// still running. GUI thread.
class IMessageBeep {
public:
    static constexpr uint32_t kExclamation = 0x30;

    virtual ~IMessageBeep() = default;
    virtual void Beep(uint32_t soundType) = 0;
};

// The process's beep: the desktop's bell unless a test put another in place.
IMessageBeep& CurrentMessageBeep();
// Puts beep in place (null: the desktop's bell again) and answers the one it replaced.
IMessageBeep* ReplaceMessageBeep(IMessageBeep* beep);

} // namespace Drawing::Windows
