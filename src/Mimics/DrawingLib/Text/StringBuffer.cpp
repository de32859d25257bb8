/*
 * Implements a string that keeps up to 15 units inside the object and longer text in an array it
 * owns. Unit 15 tells the two modes apart, and SetLength and SetHeap keep length, terminator and
 * mode consistent. Operations that outgrow the capacity allocate a new array, fill it, and only
 * then free the old one, so a failed allocation leaves the text intact. Shortening the text keeps
 * the array for reuse. Direct writes go through GetBuffer, followed by ReleaseBuffer to set the
 * length.
 */
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include "Mimics/DrawingLib/Text/WideFormatter.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <functional>
#include <new>
#include <stdexcept>

namespace Drawing {

namespace {

constexpr uint32_t kInline = StringBuffer::kInlineCapacity;
constexpr uint32_t kMax = StringBuffer::kMaxCapacity;

uint32_t TextLength(const char16_t* text) noexcept
{
    return text ? static_cast<uint32_t>(std::char_traits<char16_t>::length(text)) : 0;
}

uint32_t CheckedSum(uint32_t a, uint32_t b)
{
    // Added in 64 bits, since a wrapped 32-bit sum could pass the limit test.
    const uint64_t sum = uint64_t{a} + b;
    if (sum > kMax)
        throw std::length_error("StringBuffer: text too long");
    return static_cast<uint32_t>(sum);
}

// Setting the low four bits makes the array, terminator included, a multiple of 16 units: a count
// of 20 gives capacity 31 and an array of 32.
uint32_t NewHeapCapacity(uint32_t count) noexcept { return std::min(count | 15u, kMax); }

// Grows by half, rounded up, or to the rounded count if that is more, so repeated appends do not
// reallocate each time. From 47 with count 48 the candidates are 63 and 71, and 71 wins.
uint32_t GrownCapacity(uint32_t oldCapacity, uint32_t count) noexcept
{
    const uint64_t rounded = count | 15u;
    const uint64_t grown = uint64_t{oldCapacity} + (uint64_t{oldCapacity} + 1) / 2;
    if (rounded > kMax || grown > kMax)
        return kMax;
    return static_cast<uint32_t>(std::max(rounded, grown));
}

// The extra unit holds the terminator, which no capacity value counts.
char16_t* Allocate(uint32_t capacity) { return new char16_t[std::size_t{capacity} + 1]; }

void CopyUnits(char16_t* destination, const char16_t* source, uint32_t count) noexcept
{
    // A count of 0 may come with a null source, which memcpy must not be given even for no bytes.
    if (count != 0)
        std::memcpy(destination, source, std::size_t{count} * sizeof(char16_t));
}

void MoveUnits(char16_t* destination, const char16_t* source, uint32_t count) noexcept
{
    if (count != 0)
        std::memmove(destination, source, std::size_t{count} * sizeof(char16_t));
}

} // namespace

// Starts as an empty inline string, so the object is valid to destroy if the allocation throws. A
// capacity of 15 or less needs no array.
StringBuffer::StringBuffer(uint32_t capacity)
    : StringBuffer()
{
    if (capacity > kInline) {
        const uint32_t heapCapacity = NewHeapCapacity(capacity);
        char16_t* text = Allocate(heapCapacity);
        text[0] = 0;
        SetHeap(text, 0, heapCapacity);
    }
}

StringBuffer::StringBuffer(const char16_t* text, uint32_t count)
    : StringBuffer()
{
    AssignChars(text, count);
}

StringBuffer::StringBuffer(const char16_t* begin, const char16_t* end)
    : StringBuffer(begin, static_cast<uint32_t>(end - begin))
{}

StringBuffer::StringBuffer(const char16_t* text)
    : StringBuffer(text, TextLength(text))
{}

StringBuffer::StringBuffer(std::u16string_view text)
    : StringBuffer()
{
    // Tested before the cast, which would cut a larger size down to 32 bits.
    if (text.size() > kMax)
        throw std::length_error("StringBuffer: text too long");
    AssignChars(text.data(), static_cast<uint32_t>(text.size()));
}

void StringBuffer::CopyHeapText()
{
    // Both are read before SetEmptyInline, which overwrites the first unit and with it part of the
    // stored pointer. Being inline also matters for SetLength, which would otherwise write into
    // the source's array.
    const char16_t* const source = HeapText();
    const uint32_t length = HeapLength();
    // The copied bytes still point at the source's array: start inline.
    SetEmptyInline();
    if (length <= kInline) {
        CopyUnits(_units, source, length);
        SetLength(length);
        return;
    }
    const uint32_t capacity = NewHeapCapacity(length);
    char16_t* text = Allocate(capacity);
    CopyUnits(text, source, length);
    text[length] = 0;
    SetHeap(text, length, capacity);
}

// A copy picks its mode from the length alone; the source's spare capacity is
// not copied. The new array is filled before the old one goes, so a failed
// allocation leaves this string as it was.
void StringBuffer::CopyFrom(const StringBuffer& other)
{
    const uint32_t length = other.GetStrLen();
    // Short text returns to inline storage even if the source holds it in an array. The old array
    // is freed before the copy, so other must not be this string; the assignment operator sees to
    // that.
    if (length <= kInline) {
        FreeHeap();
        CopyUnits(_units, other.c_str(), length);
        _units[15] = 0;
        SetLength(length);
        return;
    }
    const uint32_t capacity = NewHeapCapacity(length);
    char16_t* text = Allocate(capacity);
    CopyUnits(text, other.c_str(), length);
    text[length] = 0;
    FreeHeap();
    SetHeap(text, length, capacity);
}

void StringBuffer::AssignCString(const char16_t* text) { AssignChars(text, TextLength(text)); }

void StringBuffer::AssignChars(const char16_t* text, uint32_t count)
{
    const bool heap = IsHeap();
    if (count <= kInline && (!heap || count <= HeapCapacity())) {
        // Short text (inline, or into a reused array) in fixed-size pieces
        // the compiler turns into plain moves, cheaper than a library call
        // for a handful of units. Forwards, since a source in this text
        // never starts before its first unit; each piece is read whole
        // before it is stored.
        char16_t* const units = heap ? HeapText() : _units;
        // A count of 7 moves four units, then two, then one, leaving nothing past the count
        // written before SetLength.
        uint32_t i = 0;
        for (; i + 4 <= count; i += 4)
            std::memmove(units + i, text + i, 4 * sizeof(char16_t));
        if ((count & 2) != 0) {
            std::memmove(units + i, text + i, 2 * sizeof(char16_t));
            i += 2;
        }
        if ((count & 1) != 0)
            units[i] = text[i];
        SetLength(count);
        return;
    }
    if (count > kMax)
        throw std::length_error("StringBuffer: text too long");
    if (count <= GetCapacity()) {
        // The source may be part of this text: move, not copy.
        MoveUnits(Data(), text, count);
        SetLength(count);
        return;
    }
    const uint32_t capacity = IsHeap() ? GrownCapacity(HeapCapacity(), count) : NewHeapCapacity(count);
    // If this throws, the old text is still in place, because nothing has been freed or changed
    // yet.
    char16_t* fresh = Allocate(capacity);
    CopyUnits(fresh, text, count);
    fresh[count] = 0;
    FreeHeap();
    SetHeap(fresh, count, capacity);
}

void StringBuffer::Clear() noexcept { SetLength(0); }

void StringBuffer::Append(const char16_t* text, uint32_t count) { Insert(GetStrLen(), text, count); }

// index must be at most the length, since length - index is unsigned. The text may be part of this
// string, in either the growing or the in-place case.
void StringBuffer::Insert(uint32_t index, const char16_t* text, uint32_t count)
{
    // A caller with an empty piece that has no NUL must skip the call, as Append does for an empty
    // StringBuffer.
    if (count == 0)
        count = TextLength(text);
    if (count == 0)
        return;
    const uint32_t length = GetStrLen();
    const uint32_t total = CheckedSum(length, count);
    if (total > GetCapacity()) {
        const uint32_t capacity = IsHeap() ? GrownCapacity(HeapCapacity(), total) : NewHeapCapacity(total);
        char16_t* fresh = Allocate(capacity);
        const char16_t* old = c_str();
        // The old text, and perhaps the inserted piece, lies in storage that FreeHeap or SetHeap
        // gives up, so all three copies come first.
        CopyUnits(fresh, old, index);
        CopyUnits(fresh + index, text, count);
        CopyUnits(fresh + index + count, old + index, length - index);
        fresh[total] = 0;
        FreeHeap();
        SetHeap(fresh, total, capacity);
        return;
    }
    char16_t* data = Data();
    if (!OwnsMemory(text)) {
        MoveUnits(data + index + count, data + index, length - index);
        CopyUnits(data + index, text, count);
        SetLength(total);
        return;
    }
    // The piece is our own text: what lies before the insertion point stays
    // put, what lies at or after it is read from where the shift moved it.
    const uint32_t start = static_cast<uint32_t>(text - data);
    const uint32_t end = start + count;
    MoveUnits(data + index + count, data + index, length - index);
    // Counts the units of the piece that lie before the insertion point. Inserting "bcd" from
    // within "abcdef" at 2 has start 1 and end 4, so before is 1: "b" is read in place and "cd"
    // from three units further on, giving "abbcdcdef".
    const uint32_t before = start < index ? std::min(end, index) - start : 0;
    CopyUnits(data + index, data + start, before);
    CopyUnits(data + index + before, data + std::max(start, index) + count, count - before);
    SetLength(total);
}

// index + count must be at most the length, or the unsigned differences wrap. The array is kept,
// however short the text becomes.
void StringBuffer::Erase(uint32_t index, uint32_t count)
{
    const uint32_t length = GetStrLen();
    char16_t* data = Data();
    MoveUnits(data + index, data + index + count, length - index - count);
    SetLength(length - count);
}

void StringBuffer::SetAt(uint32_t index, char16_t c)
{
    // A NUL ends the text there: position 3 of "abcdef" set to 0 leaves "abc".
    if (c == 0) {
        SetLength(index);
        return;
    }
    Data()[index] = c;
}

// Drops the old text and hands out room for count units. The length reads 0 until ReleaseBuffer is
// called, and the pointer holds only until the storage next changes.
char16_t* StringBuffer::GetBuffer(uint32_t count)
{
    Reserve(count, false);
    SetLength(0);
    return Data();
}

void StringBuffer::ReleaseBuffer(int32_t count)
{
    // Bounds the search for the end of an unterminated write.
    char16_t* data = Data();
    data[GetCapacity()] = 0;
    // A negative count measures up to the first NUL. GetBuffer put one at the start, so a buffer
    // nobody wrote to gives an empty string.
    const uint32_t length = count < 0 ? TextLength(data) : static_cast<uint32_t>(count);
    SetLength(length);
}

// Works in two passes: measure, then write into a buffer of known size. A failed measurement
// returns before GetBuffer empties the text, so the old text survives.
bool StringBuffer::FormatList(const char16_t* format, const FormatArgument* args, std::size_t count)
{
    if (format == nullptr)
        return false;
    // Catches calls such as s.Format(u"[%s]", s), where an argument points into the string being
    // rewritten.
    bool aliased = OwnsMemory(format);
    for (std::size_t i = 0; i < count && !aliased; ++i)
        aliased = args[i].GetKind() == FormatArgument::Kind::Text && OwnsMemory(args[i].AsText());
    if (aliased) {
        // Emptying this string first would destroy the arguments.
        StringBuffer result;
        // The temporary's storage is new, so the inner call finds no overlap and does not recurse
        // again.
        if (!result.FormatList(format, args, count))
            return false;
        AssignChars(result.c_str(), result.GetStrLen());
        return true;
    }
    const int64_t measured = WideFormatter::Measure(format, args, count);
    if (measured < 0 || measured > int64_t{kMax})
        return false;
    const auto length = static_cast<uint32_t>(measured);
    char16_t* buffer = GetBuffer(length);
    WideFormatter::Write(format, args, count, buffer, std::size_t{GetCapacity()} + 1);
    SetLength(length);
    return true;
}

bool StringBuffer::IsBlank() const
{
    // Empty text counts as blank. The classification follows the process locale.
    for (const char16_t c : View()) {
        const auto wide = static_cast<std::wint_t>(c);
        if (!std::iswspace(wide) && !std::iswblank(wide))
            return false;
    }
    return true;
}

int32_t StringBuffer::Find(char16_t c) const noexcept
{
    const std::u16string_view text = View();
    const std::size_t at = text.find(c);
    // The cast fits, since kMaxCapacity lies below the int32_t limit.
    return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}

void StringBuffer::CopyTo(char16_t* destination, uint32_t size) const
{
    // size is the room in units including the NUL and must be at least 1, as size - 1 would wrap.
    // "abcdef" with size 4 gives "abc".
    const uint32_t count = std::min(GetStrLen(), size - 1);
    CopyUnits(destination, c_str(), count);
    destination[count] = 0;
}

bool StringBuffer::Equals(const StringBuffer& other) const noexcept
{
    const uint32_t length = GetStrLen();
    // Compares the counted length, so units after an embedded NUL take part too.
    return length == other.GetStrLen() && std::memcmp(c_str(), other.c_str(), length * sizeof(char16_t)) == 0;
}

bool StringBuffer::EqualsCString(const char16_t* text) const noexcept
{
    if (text == nullptr)
        return IsEmpty();
    const char16_t* own = c_str();
    const uint32_t length = GetStrLen();
    // Includes the terminator at length: "abc" against "abcd" differs at 3, where 0 meets "d".
    for (uint32_t i = 0; i <= length; ++i) {
        if (own[i] != text[i])
            return false;
    }
    return true;
}

bool operator<(const StringBuffer& a, const StringBuffer& b) noexcept { return a.View() < b.View(); }

// Does nothing when the capacity suffices, even with keepText false; GetBuffer therefore empties
// the text itself.
void StringBuffer::Reserve(uint32_t count, bool keepText)
{
    if (count > kMax)
        throw std::length_error("StringBuffer: text too long");
    if (count <= GetCapacity())
        return;
    const uint32_t capacity = IsHeap() ? GrownCapacity(HeapCapacity(), count) : NewHeapCapacity(count);
    char16_t* fresh = Allocate(capacity);
    const uint32_t length = keepText ? GetStrLen() : 0;
    CopyUnits(fresh, c_str(), length);
    fresh[length] = 0;
    FreeHeap();
    SetHeap(fresh, length, capacity);
}

// length must fit the capacity. Inline, a length of 5 stores 2 * (15 - 5) = 20 in unit 15, and
// GetStrLen gets back 15 - 20 / 2 = 5.
void StringBuffer::SetLength(uint32_t length) noexcept
{
    if (IsHeap()) {
        HeapText()[length] = 0;
        std::memcpy(reinterpret_cast<unsigned char*>(_units) + sizeof(char16_t*), &length, sizeof length);
        return;
    }
    // At 15 characters the free-count unit itself is the terminator.
    _units[15] = static_cast<char16_t>(2 * (kInline - length));
    _units[length] = 0;
}

// Takes ownership of text, which must come from Allocate, because FreeHeap uses delete[], and must
// already be terminated. An array held before has to be freed first, since its pointer is
// overwritten here.
void StringBuffer::SetHeap(char16_t* text, uint32_t length, uint32_t capacity) noexcept
{
    auto* bytes = reinterpret_cast<unsigned char*>(_units);
    std::memcpy(bytes, &text, sizeof text);
    std::memcpy(bytes + sizeof text, &length, sizeof length);
    std::memcpy(bytes + sizeof text + sizeof length, &capacity, sizeof capacity);
    _units[15] = kHeapMark;
}

bool StringBuffer::OwnsMemory(const char16_t* text) const noexcept
{
    const char16_t* begin = c_str();
    const char16_t* end = begin + GetCapacity() + 1;
    // std::less orders pointers into unrelated arrays, where a plain < has no specified result.
    // The range spans the whole capacity and the terminator, not just the current text.
    return !std::less<const char16_t*>()(text, begin) && std::less<const char16_t*>()(text, end);
}

} // namespace Drawing
