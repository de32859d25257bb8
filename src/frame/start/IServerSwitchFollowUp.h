#pragma once

#include <cstdint>

// What follows the choice of another preferred server. GUI thread.
class IServerSwitchFollowUp {
public:
    virtual ~IServerSwitchFollowUp() = default;
    // Before the switch: what the operator holds ends on the server that
    // took its press, which may still keep an output on.
    virtual void EndHeldControls() = 0;
    // The desk keyboard's section of that server.
    virtual void ReadDeskKeyboardSection(int32_t server) = 0;
    // Timer 4's work, at once.
    virtual void RunTimerPart4() = 0;
    // The older page shown reads its channels from the server now chosen.
    virtual void RestartActiveOlderPage() = 0;
};
