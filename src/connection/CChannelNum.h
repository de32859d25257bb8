#pragma once

#include <cstdint>

// How the installation numbers its channels: regular numbers are
// processor x 1000 + board x 100 + index, beside the extended range
// 100000..119999 and the two special numbers 998 and 999.
class CChannelNum {
public:
    CChannelNum() = default;
    virtual ~CChannelNum() = default;
    CChannelNum(const CChannelNum&) = default;
    CChannelNum& operator=(const CChannelNum&) = default;

    uint32_t GetNumber() const noexcept { return _number; }
    // 1 when n is valid and now stored; 0 keeps the current number.
    int SetNumber(uint32_t n) noexcept;
    int IsValid(uint32_t n) const noexcept;
    // Valid, and not one of the two special numbers.
    int IsValidChannel(uint32_t n) const noexcept;
    // Moves to the next number (an invalid successor leaves the number as
    // it is) and returns a copy.
    CChannelNum Next() noexcept;

private:
    uint32_t _maxProcessor = 99;
    uint32_t _maxBoard = 8;
    uint32_t _maxIndex = 99;
    uint32_t _number = 1000;
};

void SplitChannelNumber(uint32_t n, uint32_t& processor, uint32_t& board, uint32_t& index) noexcept;
