#pragma once

#include <cstdint>
#include <string_view>

// The colour scheme's named, live colour items as older pages reach them:
// an item handed out stays valid until it is released. GUI thread.
class IColorItemSource {
public:
    // What the source hands out; only the source looks inside.
    struct Item;

    virtual ~IColorItemSource() = default;
    // An unknown name gives the source's fallback item, or null.
    virtual const Item* GetColorItem(std::u16string_view name) = 0;
    // Anything not handed out changes nothing.
    virtual void ReleaseColorItem(const Item* item) = 0;
    // The item's colour in the current scheme (0x00BBGGRR).
    virtual uint32_t GetColorItemValue(const Item* item) const = 0;
};
