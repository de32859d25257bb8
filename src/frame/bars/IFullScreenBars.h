#pragma once

#include <utility>

// The bars shown on a page shown full screen. GUI thread.
class IFullScreenBars {
public:
    virtual ~IFullScreenBars() = default;
    virtual bool PageFullScreen() const = 0;
    // The bars shown on such pages (bottom, top) as they are now.
    virtual std::pair<bool, bool> FullScreenBars() const = 0;
};
