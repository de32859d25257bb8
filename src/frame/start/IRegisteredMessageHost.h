#pragma once

#include <cstdint>
#include <string>

// What the command channel's messages start in the frame's start work. GUI
// thread.
class IRegisteredMessageHost {
public:
    virtual ~IRegisteredMessageHost() = default;
    // Parses the start switches as the command line's.
    virtual void RunStartSwitches(const std::string& text) = 0;
    // The edited-page countdown starts (timer 1 touches the page file).
    virtual void StartEditedPageCountdown() = 0;
    // CHECKMOUSEMOVECHANNEL; 0 for none.
    virtual int32_t MouseMoveChannel() const = 0;
};
