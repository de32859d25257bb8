#pragma once

#include <cstdint>

namespace Drawing {

// The client's extension of a play window, reached by a dynamic cast of the
// play window. GUI thread only.
class IEditorZentavialPlayWindow {
public:
    virtual ~IEditorZentavialPlayWindow() = default;
    // The main window displays the page; page 0 gives its default page.
    virtual void DisplayPage(int32_t pageNumber) = 0;
};

} // namespace Drawing
