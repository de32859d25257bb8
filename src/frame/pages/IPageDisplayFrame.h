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
    // The child shown now is a text page (an alarm text page or the log
    // file page).
    virtual bool IsTextPageShown() const = 0;
    // A page shown takes the text page's place: the text page goes.
    virtual void CloseTextPage() = 0;
};
