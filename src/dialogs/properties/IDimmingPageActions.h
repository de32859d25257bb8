#pragma once

// What the Dimming page asks of the running program. GUI thread.
class IDimmingPageActions {
public:
    virtual ~IDimmingPageActions() = default;
    // The program runs as one of the screen instances of this PC.
    virtual bool IsScreenInstance() const = 0;
    // Colour-table dimming switched on: the client's colour-table rows are
    // read into the application; switched off: the rows are emptied.
    virtual void LoadColorTable() = 0;
    virtual void ClearColorTable() = 0;
};
