#pragma once

#include "connection/TextRecords.h"

#include <array>
#include <cstdint>
#include <string>

// What the bars show of the IO servers: the active one, its inverse mode
// and the bottom bar's button descriptions. GUI thread.
class IServerState {
public:
    // The active server as the status bar shows it.
    struct ActiveServer {
        bool active = false;
        // 1 main, 2 back-up, 3 local.
        int32_t index = 1;
        std::u16string name = u"X";
        int32_t state = 0;
        bool inverseMode = false;
    };

    virtual ~IServerState() = default;
    // The defaults above when it cannot be read.
    virtual ActiveServer ReadActiveServer() const = 0;
    // Ends the inverse mode, if it is on.
    virtual void ClearInverseMode() = 0;
    // The bottom buttons in the user's language; false when no server answered.
    virtual bool ReadBottomButtons(std::array<BottomButtonDescription, kBottomButtonCount>& buttons) = 0;
};
