#pragma once

#include "app/station/IColorItemSource.h"

// The process colour schemes' live items as older pages ask for them: a name
// the store does not know gives its fallback item, as for every other
// holder. The store is looked up at each call; it must outlive the items
// handed out. GUI thread.
class AppColorItemSource : public IColorItemSource {
public:
    const Item* GetColorItem(std::u16string_view name) override;
    void ReleaseColorItem(const Item* item) override;
    uint32_t GetColorItemValue(const Item* item) const override;
};
