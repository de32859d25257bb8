#pragma once

#include <vector>

namespace Drawing {

class Element;
class IPlayWindow;

// The play windows that show one page or frame, in the order they came.
// A window is listed once; adding shows the window to the root, removing
// tells the root first. GUI thread only.
class PlayWindowList {
public:
    // Asserts when the window is listed already. root may be null.
    void Add(IPlayWindow* window, Element* root);
    // Asserts when the window is not listed. root may be null.
    void Remove(IPlayWindow* window, Element* root);
    bool Contains(IPlayWindow* window) const;
    const std::vector<IPlayWindow*>& GetWindows() const noexcept { return _windows; }

private:
    std::vector<IPlayWindow*> _windows;
};

} // namespace Drawing
