/*
 * Reads a channel number as processor, board and index from its decimal digits, checks it against
 * the object's limits and steps to a following number. Next picks the successor by the range the
 * number lies in and stores it through SetNumber, so a successor that fails the check leaves the
 * old number in place.
 */
#include "connection/CChannelNum.h"

namespace {

constexpr uint32_t kExtendedFirst = 100000;
constexpr uint32_t kExtendedLast = 119999;
constexpr uint32_t kSpecialFirst = 998;
constexpr uint32_t kSpecialSecond = 999;
constexpr uint32_t kRegularFirst = 1000;
constexpr uint32_t kRegularLast = 99899;

} // namespace

void SplitChannelNumber(uint32_t n, uint32_t& processor, uint32_t& board, uint32_t& index) noexcept
{
    // 12345 gives processor 12, board 3 and index 45.
    processor = (n % 100000) / 1000;
    board = (n % 1000) / 100;
    index = n % 100;
}

int CChannelNum::IsValid(uint32_t n) const noexcept
{
    // Extended numbers and the two special ones are valid whatever the limits are.
    if (n >= kExtendedFirst && n <= kExtendedLast) {
        return 1;
    }
    if (n == kSpecialFirst || n == kSpecialSecond) {
        return 1;
    }
    // Above the extended range the split would alias a regular number
    // (120000 would read as processor 20).
    if (n > kExtendedLast) {
        return 0;
    }
    uint32_t processor = 0;
    uint32_t board = 0;
    uint32_t index = 0;
    SplitChannelNumber(n, processor, board, index);
    // Processor 0 is refused, so below 1000 only 998 and 999 are valid.
    return (processor != 0 && processor <= _maxProcessor && board <= _maxBoard && index <= _maxIndex) ? 1 : 0;
}

int CChannelNum::IsValidChannel(uint32_t n) const noexcept
{
    return (IsValid(n) != 0 && n != kSpecialFirst && n != kSpecialSecond) ? 1 : 0;
}

int CChannelNum::SetNumber(uint32_t n) noexcept
{
    if (IsValid(n) == 0) {
        return 0;
    }
    _number = n;
    return 1;
}

CChannelNum CChannelNum::Next() noexcept
{
    const uint32_t n = _number;
    uint32_t next = n;
    if (n < kSpecialFirst) {
        next = kRegularFirst;
    } else if (n == kSpecialFirst) {
        next = kSpecialSecond;
    } else if (n == kSpecialSecond) {
        next = kRegularFirst;
    } else if (n < kRegularLast) {
        uint32_t processor = 0;
        uint32_t board = 0;
        uint32_t index = 0;
        SplitChannelNumber(n, processor, board, index);
        // Counts up with carry: with limits of 8 for the board and 99 for the index, 12899 becomes
        // 13000 if processor 13 is allowed.
        if (index < _maxIndex) {
            ++index;
        } else if (board < _maxBoard) {
            ++board;
            index = 0;
        } else if (processor < _maxProcessor) {
            ++processor;
            board = 0;
            index = 0;
        }
        next = processor * 1000 + board * 100 + index;
    } else if (n < kExtendedFirst) {
        next = kExtendedFirst;
    } else if (n < kExtendedLast) {
        next = n + 1;
    } else {
        // From 119999 on it starts over at 1000, passing over 998 and 999.
        next = kRegularFirst;
    }
    SetNumber(next);
    // The object itself has moved on; the caller gets a copy of the new state.
    return *this;
}
