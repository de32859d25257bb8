#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

// The client's extension of a play window, reached by a dynamic cast of the
// play window. GUI thread only.
class IEditorZentavialPlayWindow {
public:
    virtual ~IEditorZentavialPlayWindow() = default;
    // The main window displays the page; page 0 gives its default page,
    // negative numbers its built-in pages.
    virtual void DisplayPage(int32_t pageNumber) = 0;
    virtual void ShowAlarmPage() = 0;
    // A picture of the window into the folder (empty: the snapshot folder),
    // named after the page file and the UTC time, written at the next paint.
    // Throws Drawing::Exception "No current mimic filename." without a page
    // file.
    virtual void TakeScreenshot(const StringBuffer& folder) = 0;
};

} // namespace Drawing
