#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
};
