#pragma once

#include <cstdint>

// What the choosers do to the main frame after an edit. GUI thread.
class IChooserFrame {
public:
    virtual ~IChooserFrame() = default;
    virtual int32_t CurrentPageKind() const = 0;
    virtual void DisplayPage(int32_t page) = 0;
    virtual void RunLayout() = 0;
};
