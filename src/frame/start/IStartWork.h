#pragma once

#include <string>

// What the start work's adapters call back into it. GUI thread.
class IStartWork {
public:
    virtual ~IStartWork() = default;
    // Start-up is over and the connection messages may raise alarms.
    virtual bool ServicesEnabled() const noexcept = 0;
    virtual bool RunStartSwitches(const std::string& text) = 0;
    // A page was edited: the redisplay waits its countdown.
    virtual void StartEditedPageCountdown() noexcept = 0;
};
