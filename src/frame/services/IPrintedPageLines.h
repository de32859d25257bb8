#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
struct LogFont;
}

// The three header and the three footer lines of a printed page, width
// characters wide; none when there is nothing to print them from. GUI
// thread.
class IPrintedPageLines {
public:
    virtual ~IPrintedPageLines() = default;
    virtual std::vector<std::u16string> Header(std::u16string_view title, int32_t page, int32_t pages,
                                               int32_t width) const = 0;
    virtual std::vector<std::u16string> Footer(std::u16string_view title, int32_t page, int32_t pages,
                                               int32_t width) const = 0;
    // The printer's normal and bold fonts at its resolution; false when
    // there are none.
    virtual bool PrintFonts(platform::LogFont& normal, platform::LogFont& bold, int32_t horizontalPixelsPerInch,
                            int32_t verticalPixelsPerInch) const = 0;
};
