#pragma once

#include <cstdint>
#include <exception>

namespace Drawing {

// A format error in an XML file (page, frame, colour table, workbook): its
// only value is the line that failed. Loaders catch it and show the line.
class LineNumberError : public std::exception {
public:
    explicit LineNumberError(uint32_t line) noexcept
        : _line(line)
    {}

    uint32_t GetLine() const noexcept { return _line; }
    const char* what() const noexcept override;

private:
    uint32_t _line;
};

} // namespace Drawing
