#pragma once

#include <cstdint>
#include <span>

// The display colours of the shell: sets each element (Windows display
// element numbers) to its COLORREF, all in one step. The real implementation
// changes only this program's own palette. GUI thread.
class ISystemColors {
public:
    virtual ~ISystemColors() = default;
    // elements and colors have the same length.
    virtual void SetSysColors(std::span<const int32_t> elements, std::span<const uint32_t> colors) = 0;
    // The desktop's own colour of the element, as it stands before any is
    // set: false for an element the desktop has none for.
    virtual bool GetSysColor(int32_t element, uint32_t& color) const = 0;
};
