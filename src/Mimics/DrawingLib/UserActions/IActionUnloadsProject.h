#pragma once

namespace Drawing {

// Marker of a user action that unloads the page it runs in, so it is never offered as a mouse-down action.
class IActionUnloadsProject {
public:
    virtual ~IActionUnloadsProject() = default;
};

} // namespace Drawing
