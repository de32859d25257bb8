#pragma once

// What the frame does around a page change. GUI thread.
class IPageDisplayFrame {
public:
    virtual ~IPageDisplayFrame() = default;
    // The frame runs its layout.
    virtual void RunLayout() = 0;
    // Before every page change (each built-in page and every page shown by
    // number): the frame's idle counts start anew. The display clears its
    // EAS-page-shown flag itself.
    virtual void PrepareForPageChange() = 0;
};
