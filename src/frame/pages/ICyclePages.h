#pragma once

#include <cstdint>

// The pages the page cycle shows: the page display's index, kind and group
// page. GUI thread.
class ICyclePages {
public:
    virtual ~ICyclePages() = default;
    // The current page-cycle index.
    virtual int32_t PageIndex() const = 0;
    virtual void SetPageIndex(int32_t index) = 0;
    // Shows a page by number (no start flag).
    virtual void DisplayPage(int32_t page) = 0;
    virtual int32_t CurrentPageKind() const = 0;
    virtual bool EasPageShown() const = 0;
    // The group page of a group.
    virtual void ShowGroupPage(int32_t group) = 0;
    // The group of the group page shown, 0 for none.
    virtual int32_t GroupPageGroup() const = 0;
};
