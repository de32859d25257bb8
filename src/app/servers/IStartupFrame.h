#pragma once

#include <cstdint>

// What the server initialisation asks of the main frame. The sequence calls
// from its thread; the start-up dialog hands each call to the GUI thread.
class IStartupFrame {
public:
    virtual ~IStartupFrame() = default;
    // The main frame's periodic work starts (called once).
    virtual void StartOperation() = 0;
    // The main frame sizes its bottom alarm line.
    virtual void SetLastAlarmLines() = 0;
    // The slot (1..3) of the server on this PC.
    virtual void OwnServer(int32_t slot) = 0;
};
