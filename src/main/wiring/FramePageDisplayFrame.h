#pragma once

#include "frame/pages/IPageDisplayFrame.h"

class CMainFrame;

// What the main frame does around the page display's page changes. The
// display the frame owns holds it, so it must outlive the frame's display.
// GUI thread.
class FramePageDisplayFrame : public IPageDisplayFrame {
public:
    explicit FramePageDisplayFrame(CMainFrame& frame);

    void RunLayout() override;
    // A page asked for ends the count towards forgetting the page kind.
    void PrepareForPageChange() override;
    bool IsTextPageShown() const override;
    // Text pages are never kept in the child stack: it closes them.
    void CloseTextPage() override;

private:
    CMainFrame& _frame;
};
