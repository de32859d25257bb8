#pragma once

#include <cstdint>

// What the main frame asks of a text page (the alarm text pages and the log
// file page): its page and line stepping and its acknowledge. GUI thread.
class ITextPageView {
public:
    virtual ~ITextPageView() = default;

    virtual void ShowNextPage() = 0;
    virtual void ShowPreviousPage() = 0;
    virtual void ShowNextLine() = 0;
    virtual void ShowPreviousLine() = 0;
    // The log file page has nothing to acknowledge.
    virtual void AcknowledgePage() {}
    // The flash phase flipped (1 on, 0 off); the log file page has nothing
    // that flashes.
    virtual void SetFlashState(int32_t /*state*/) {}
    // Escape: closes the page's floating filter panel; false when none is
    // shown (the log file page has none).
    virtual bool CloseFilterPanel() { return false; }
};
