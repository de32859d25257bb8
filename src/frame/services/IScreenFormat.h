#pragma once

#include <cstdint>
#include <string>

// How this machine's screen and locale shape what a page shows. GUI thread.
class IScreenFormat {
public:
    virtual ~IScreenFormat() = default;
    // The screen's logical pixels per inch.
    virtual int32_t LogPixels() const = 0;
    // The system decimal separator.
    virtual std::u16string DecimalSeparator() const = 0;
};
