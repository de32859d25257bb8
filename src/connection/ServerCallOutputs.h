#pragma once

#include "connection/BlockRead.h"
#include "connection/ChannelRecords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// How CServerConnection's operations hand a server's answer to their
// callers: texts cut to their blocks, counted arrays bounded by the caller's
// capacity, outputs cleared on failure.
namespace ServerCallOutputs {

// A text cut to its block and terminated.
template <std::size_t Units>
std::array<char16_t, Units> TextBlock(std::u16string_view text)
{
    std::array<char16_t, Units> block{};
    const std::size_t length = std::min(text.size(), Units - 1);
    std::copy_n(text.begin(), length, block.begin());
    return block;
}

// At most units - 1 units up to the source's terminator, then a terminator;
// the rest of the target is left.
inline void CopyBoundedText(char16_t* target, const char16_t* source, std::size_t units)
{
    std::size_t length = 0;
    while (length + 1 < units && source[length] != 0)
        ++length;
    std::copy_n(source, length, target);
    target[length] = 0;
}

// A text field of a record from the wire, cut to its block and terminated.
template <std::size_t N>
void Terminate(char16_t (&text)[N])
{
    text[N - 1] = 0;
}

inline void TerminateTexts(_CHANTEXTRECORD& record)
{
    Terminate(record.tagName);
    Terminate(record.shortName);
    Terminate(record.description);
    Terminate(record.valueFormat);
    Terminate(record.units);
    Terminate(record.limitText1);
    Terminate(record.limitText2);
    Terminate(record.stateText1);
    Terminate(record.stateText2);
    Terminate(record.stateText3);
    Terminate(record.stateText4);
}

template <class T>
void ZeroRecords(T* target, int64_t count)
{
    if (target != nullptr && count > 0)
        std::memset(static_cast<void*>(target), 0, sizeof(T) * static_cast<std::size_t>(count));
}

// A record read: the record is its default whenever the call failed.
template <class Record>
bool ClearUnless(bool ok, Record& record)
{
    if (!ok)
        record = Record{};
    return ok;
}

// Copies the answered items, never more than the capacity; answers the
// server's count bounded by the capacity.
template <class T>
int32_t CopyCounted(int32_t answerCount, const std::vector<T>& items, T* target, int32_t capacity)
{
    const int32_t count = std::clamp(answerCount, 0, std::max(0, capacity));
    const std::size_t copied = std::min(static_cast<std::size_t>(count), items.size());
    if (target != nullptr)
        std::copy_n(items.begin(), copied, target);
    return count;
}

// A block read's answer to its caller: copied only when every record asked
// for came; a failed or short answer leaves the target as it was.
template <class T>
BlockRead TakeWhole(bool ok, int32_t asked, int32_t answerCount, const std::vector<T>& items, T* target)
{
    if (!ok)
        return BlockRead::Refused(asked);
    const BlockRead read = BlockRead::Answered(asked, answerCount);
    if (read.IsWhole() && target != nullptr)
        std::copy_n(items.begin(), std::min(static_cast<std::size_t>(read.Came()), items.size()), target);
    return read;
}

// A list of a fixed capacity to its caller; on failure the count is 0 and
// the first entry cleared.
template <class T>
bool TakeList(bool ok, int32_t answerCount, const std::vector<T>& items, T* entries, int32_t capacity, int32_t& count)
{
    if (!ok) {
        entries[0] = T{};
        count = 0;
        return false;
    }
    count = CopyCounted(answerCount, items, entries, capacity);
    return true;
}

} // namespace ServerCallOutputs
