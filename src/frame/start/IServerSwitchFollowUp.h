#pragma once

#include <cstdint>

// What follows the choice of another preferred server. GUI thread.
class IServerSwitchFollowUp {
public:
    virtual ~IServerSwitchFollowUp() = default;
    // The desk keyboard's section of that server.
    virtual void ReadDeskKeyboardSection(int32_t server) = 0;
    // Timer 4's work, at once.
    virtual void RunTimerPart4() = 0;
    // The older page shown reads its channels from the server now chosen.
    virtual void RestartActiveOlderPage() = 0;
};
