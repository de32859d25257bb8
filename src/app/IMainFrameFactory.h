#pragma once

#include <memory>

class IMainFrame;

// Makes the program's main window when start-up reaches it. GUI thread.
class IMainFrameFactory {
public:
    virtual ~IMainFrameFactory() = default;
    // Null when no window can be made: start-up then fails.
    virtual std::unique_ptr<IMainFrame> CreateMainFrame() = 0;
};
