#pragma once

// What the operator's work on the bars tells the station. GUI thread.
class IBarActivity {
public:
    virtual ~IBarActivity() = default;
    // An operator action on the bars (the full-screen bars' time-out starts
    // again).
    virtual void MarkUserActivity() = 0;
    // Ends a running screen saver or restarts its idle time.
    virtual void WakeScreenSaver() = 0;
    // Keeps the bars of full-screen pages, and writes them to the settings
    // unless their time-out runs.
    virtual void WriteBarSettings(bool bottom, bool top) = 0;
};
