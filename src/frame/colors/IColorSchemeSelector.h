#pragma once

#include <string_view>

// Where a colour scheme selects itself: the store that holds the schemes and
// recolours the live items.
class IColorSchemeSelector {
public:
    virtual ~IColorSchemeSelector() = default;
    // Selects the first scheme whose primary name equals name (case-sensitive),
    // else scheme 0.
    virtual void SelectFirstNamed(std::u16string_view name) = 0;
};
