#pragma once

#include <cstdint>

// The shell's page display as a page's play window asks for it. GUI thread.
class IPageNavigation {
public:
    virtual ~IPageNavigation() = default;
    // startFlag: the page is shown as the start page.
    virtual bool DisplayPage(int32_t pageNumber, bool startFlag) = 0;
    virtual void ShowAlarmPage() = 0;
    virtual void ShowStartPage() = 0;
    // A page that refused to show itself gives way to the default page.
    virtual void GiveWayToDefaultPage() { DisplayPage(0, false); }
};
