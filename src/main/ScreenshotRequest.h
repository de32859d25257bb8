#pragma once

#include <string>
#include <vector>

class MimicPageWindows;
class QWidget;

// "--screenshot FILE --after SECONDS [--page-texts FILE] [--until-text TEXT]",
// a test aid: the main window as PNG after the time (and the shown page's
// texts, a line each), then the program ends. With a text, as soon as the
// shown page shows it, so a test waits only as long as the program needs.
struct ScreenshotRequest {
    std::string file;
    int afterMs = 0;
    std::string pageTextsFile;
    std::string untilText;

    // Takes the screenshot options out of the arguments; false on a
    // malformed one.
    static bool TakeFrom(std::vector<std::string>& arguments, ScreenshotRequest& request);

    bool IsRequested() const { return !file.empty(); }
    // Once the time has passed, writes the files and ends the event loop
    // with result: 0, or 1 when either could not be written. window, pages
    // and result must outlive the event loop; window and pages may be null.
    void Schedule(QWidget* window, const MimicPageWindows* pages, int& result) const;
};
