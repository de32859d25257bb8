#pragma once

// What the first splash view of the process asks for: the start-up dialog
// that brings the servers up, after which the main frame's timers run. GUI
// thread.
class IStartupDialogOpener {
public:
    virtual ~IStartupDialogOpener() = default;
    virtual void OpenStartupDialog() = 0;
};
