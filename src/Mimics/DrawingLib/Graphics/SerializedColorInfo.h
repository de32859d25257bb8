#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Drawing {

// One entry of a colour table: a colour name and its ARGB per theme number,
// kept in the order the themes were set (the order they are written in).
struct SerializedColorInfo {
    StringBuffer name;
    std::vector<std::pair<int32_t, uint32_t>> themeValues;

    // A theme set again keeps its place and takes the new value.
    void SetThemeValue(int32_t theme, uint32_t argb)
    {
        for (auto& entry : themeValues) {
            if (entry.first == theme) {
                entry.second = argb;
                return;
            }
        }
        themeValues.emplace_back(theme, argb);
    }

    friend bool operator==(const SerializedColorInfo& a, const SerializedColorInfo& b)
    {
        return a.name == b.name && a.themeValues == b.themeValues;
    }
};

} // namespace Drawing
