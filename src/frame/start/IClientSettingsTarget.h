#pragma once

#include <cstdint>

// What the operator's settings commands apply to the frame: its captions,
// bars and the page shown. GUI thread.
class IClientSettingsTarget {
public:
    enum class ActiveView { Other, CurrentPage, OlderPage };

    virtual ~IClientSettingsTarget() = default;
    virtual ActiveView CurrentView() const = 0;
    virtual int32_t LastPage() const = 0;
    virtual void DisplayPage(int32_t page) = 0;
    // The caption texts again: 0 when the built-in texts stood in.
    virtual int32_t LoadCaptionTexts() = 0;
    // Timer 4 loads the text tables from the server on its next tick.
    virtual void RetryTextTables() = 0;
    // Timer 4 reads the groups and their tables on its next tick.
    virtual void RetryGroupTables() = 0;
    virtual void RefreshBarsAndView() = 0;
    virtual void RedrawActiveView() = 0;
    // The time base changed: every window that shows a time, shown or
    // hidden, hears it once and writes its times anew.
    virtual void AnnounceTimeBaseChange() = 0;
    // The operator chose a colour scheme: the next dimming check leaves it.
    virtual void SkipNextDimmingSync() = 0;
    virtual void RecolourBars() = 0;
    // The older page shown again: the page the current page kind and
    // page-cycle position name; 0 for none.
    virtual int32_t OlderPageToRedisplay() const = 0;
};
