#pragma once

// What the frame does around a page change. GUI thread.
class IPageDisplayFrame {
public:
    virtual ~IPageDisplayFrame() = default;
    // The frame runs its layout.
    virtual void RunLayout() = 0;
    // Before every built-in page: the EAS-page-shown flag and the idle
    // counters are cleared.
    virtual void PrepareForPageChange() = 0;
};
