#pragma once

#include "Mimics/DrawingLib/Text/FormatArgument.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace Drawing {

// The page engine's string: UTF-16 code units, 15 of them inline, longer
// texts on the heap. Lengths, indices and searches count code units.
// A plain value: no locking, use from one thread at a time.
class StringBuffer {
public:
    static constexpr uint32_t kInlineCapacity = 15;
    static constexpr uint32_t kMaxCapacity = 1073741822u; // 2^30 - 2

    StringBuffer() noexcept { SetEmptyInline(); }
    explicit StringBuffer(uint32_t capacity);
    StringBuffer(const char16_t* text, uint32_t count);
    StringBuffer(const char16_t* begin, const char16_t* end);
    // NUL-terminated text; null gives an empty string.
    StringBuffer(const char16_t* text); // NOLINT(google-explicit-constructor)
    explicit StringBuffer(std::u16string_view text);
    // Copies, moves and the destructor are inline: a page holds many short
    // texts, copied whole in their 32 bytes.
    StringBuffer(const StringBuffer& other)
    {
        std::memcpy(_units, other._units, sizeof _units);
        if (IsHeap())
            CopyHeapText();
    }
    StringBuffer(StringBuffer&& other) noexcept
    {
        std::memcpy(_units, other._units, sizeof _units);
        other.SetEmptyInline();
    }
    ~StringBuffer() { FreeHeap(); }

    StringBuffer& operator=(const StringBuffer& other)
    {
        if (this == &other)
            return *this;
        if (other.IsHeap()) {
            CopyFrom(other);
            return *this;
        }
        FreeHeap();
        std::memcpy(_units, other._units, sizeof _units);
        return *this;
    }
    StringBuffer& operator=(StringBuffer&& other) noexcept
    {
        if (this != &other) {
            FreeHeap();
            std::memcpy(_units, other._units, sizeof _units);
            other.SetEmptyInline();
        }
        return *this;
    }
    StringBuffer& operator=(const char16_t* text)
    {
        AssignCString(text);
        return *this;
    }

    template <class... Args>
    static StringBuffer MakeFormatted(const char16_t* format, const Args&... args)
    {
        StringBuffer result;
        result.Format(format, args...);
        return result;
    }

    void AssignCString(const char16_t* text);
    void AssignChars(const char16_t* text, uint32_t count);
    void Assign(const char16_t* first, const char16_t* last)
    {
        AssignChars(first, static_cast<uint32_t>(last - first));
    }
    void Clear() noexcept;

    // count 0 means: up to the NUL at text.
    void Append(const char16_t* text, uint32_t count = 0);
    void Append(const StringBuffer& other)
    {
        if (!other.IsEmpty())
            Append(other.c_str(), other.GetStrLen());
    }
    void AppendChar(char16_t c) { Append(&c, 1); }

    template <class... Args>
    void AppendFormat(const char16_t* format, const Args&... args)
    {
        StringBuffer piece;
        if (piece.Format(format, args...))
            Append(piece);
    }

    // count 0 means: up to the NUL at text.
    void Insert(uint32_t index, const char16_t* text, uint32_t count = 0);
    void Erase(uint32_t index, uint32_t count);
    void SetAt(uint32_t index, char16_t c);
    char16_t* GetBuffer(uint32_t count);
    void ReleaseBuffer(int32_t count = -1);

    // Formats with the Windows wide printf conventions ("%s" a UTF-16 text,
    // "%c" a UTF-16 unit), independent of the process locale. An invalid
    // format leaves the text unchanged and answers false.
    template <class... Args>
    bool Format(const char16_t* format, const Args&... args)
    {
        const FormatArgument list[] = {FormatArgument(), MakeFormatArgument(args)...};
        return FormatList(format, list + 1, sizeof...(Args));
    }
    bool FormatList(const char16_t* format, const FormatArgument* args, std::size_t count);

    const char16_t* c_str() const noexcept { return IsHeap() ? HeapText() : _units; }
    uint32_t GetStrLen() const noexcept { return IsHeap() ? HeapLength() : kInlineCapacity - _units[15] / 2u; }
    uint32_t GetCapacity() const noexcept { return IsHeap() ? HeapCapacity() : kInlineCapacity; }
    bool IsInline() const noexcept { return !IsHeap(); }
    bool IsEmpty() const noexcept { return GetStrLen() == 0; }
    bool IsBlank() const;
    char16_t GetAt(uint32_t index) const noexcept { return c_str()[index]; }
    int32_t Find(char16_t c) const noexcept;
    std::pair<const char16_t*, const char16_t*> GetRange() const noexcept { return {c_str(), c_str() + GetStrLen()}; }
    std::u16string_view View() const noexcept { return {c_str(), GetStrLen()}; }
    void CopyTo(char16_t* destination, uint32_t size) const;

    bool Equals(const StringBuffer& other) const noexcept;
    bool NotEquals(const StringBuffer& other) const noexcept { return !Equals(other); }
    bool EqualsCString(const char16_t* text) const noexcept;
    bool NotEqualsCString(const char16_t* text) const noexcept { return !EqualsCString(text); }

    friend bool operator==(const StringBuffer& a, const StringBuffer& b) noexcept { return a.Equals(b); }
    friend bool operator==(const StringBuffer& a, const char16_t* b) noexcept { return a.EqualsCString(b); }
    friend bool operator<(const StringBuffer& a, const StringBuffer& b) noexcept;

private:
    // Unit 15 in heap mode: its high byte carries the mode bit. Inline it
    // holds twice the free inline characters, so its high byte stays 0.
    static constexpr char16_t kHeapMark = 0x0100;

    // Room for count characters by the capacity rule; keepText copies the
    // current text into a new array.
    void Reserve(uint32_t count, bool keepText);
    // Stores the length and the terminator at length.
    void SetLength(uint32_t length) noexcept;
    char16_t* Data() noexcept { return const_cast<char16_t*>(c_str()); }
    bool IsHeap() const noexcept { return (_units[15] & kHeapMark) != 0; }
    // Empty, inline, whatever the units held.
    void SetEmptyInline() noexcept
    {
        _units[0] = 0;
        _units[15] = 2 * kInlineCapacity;
    }
    void FreeHeap() noexcept
    {
        if (IsHeap()) {
            delete[] HeapText();
            SetEmptyInline();
        }
    }
    // Switches to (or stays in) heap mode on a new array, freeing no array.
    void SetHeap(char16_t* text, uint32_t length, uint32_t capacity) noexcept;
    char16_t* HeapText() const noexcept;
    uint32_t HeapLength() const noexcept;
    uint32_t HeapCapacity() const noexcept;
    bool OwnsMemory(const char16_t* text) const noexcept;
    void CopyFrom(const StringBuffer& other);
    // A copy's own array of the text that the copied bytes point at.
    void CopyHeapText();

    // Inline: the text and its free-count unit. Heap: pointer, length and
    // capacity in the first 16 bytes (read and written with memcpy), mode
    // bit in unit 15.
    alignas(void*) char16_t _units[16];
};

static_assert(sizeof(StringBuffer) == 32);

inline FormatArgument MakeFormatArgument(const StringBuffer& value) { return FormatArgument(value.View()); }

inline char16_t* StringBuffer::HeapText() const noexcept
{
    char16_t* text;
    std::memcpy(&text, _units, sizeof text);
    return text;
}

inline uint32_t StringBuffer::HeapLength() const noexcept
{
    uint32_t length;
    std::memcpy(&length, reinterpret_cast<const unsigned char*>(_units) + sizeof(char16_t*), sizeof length);
    return length;
}

inline uint32_t StringBuffer::HeapCapacity() const noexcept
{
    uint32_t capacity;
    std::memcpy(&capacity, reinterpret_cast<const unsigned char*>(_units) + sizeof(char16_t*) + sizeof(uint32_t),
                sizeof capacity);
    return capacity;
}

// The hash of every unordered container keyed by a StringBuffer: the
// standard library's hash of the same UTF-16 units, well spread over every
// unit of the text.
struct StringBufferHash {
    std::size_t operator()(const StringBuffer& text) const noexcept
    {
        return std::hash<std::u16string_view>()(text.View());
    }
};

// The same hash and an equality that also take a view, so that a name read
// from a file is looked up in a StringBuffer-keyed container without a copy.
struct StringBufferViewHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const noexcept { return std::hash<std::u16string_view>()(text); }
    std::size_t operator()(const StringBuffer& text) const noexcept { return (*this)(text.View()); }
};

struct StringBufferViewEqual {
    using is_transparent = void;
    static std::u16string_view ViewOf(std::u16string_view text) noexcept { return text; }
    static std::u16string_view ViewOf(const StringBuffer& text) noexcept { return text.View(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept
    {
        return ViewOf(a) == ViewOf(b);
    }
};

} // namespace Drawing
