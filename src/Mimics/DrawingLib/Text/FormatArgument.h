#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Drawing {

// One argument of the engine's printf-style formatter, kept with its kind so
// the formatter can refuse a mismatch instead of reading garbage.
class FormatArgument {
public:
    enum class Kind { None, Signed, Unsigned, Floating, Text, Pointer };

    FormatArgument() noexcept
        : _kind(Kind::None)
    {
        _value.s = 0;
    }
    FormatArgument(const char16_t* text) noexcept
        : _kind(Kind::Text)
    {
        _value.text = text;
    } // NOLINT
    FormatArgument(std::u16string_view text) noexcept
        : _kind(Kind::Text)
        , _length(text.size())
        , _hasLength(true)
    {
        _value.text = text.data();
    } // NOLINT
    FormatArgument(const void* pointer) noexcept
        : _kind(Kind::Pointer)
    {
        _value.pointer = pointer;
    } // NOLINT
    // A null text: "%s" prints "(null)", "%p" zeros.
    FormatArgument(std::nullptr_t) noexcept
        : _kind(Kind::Text)
    {
        _value.text = nullptr;
    } // NOLINT

    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    FormatArgument(T value) noexcept // NOLINT
        : _integerBytes(static_cast<uint8_t>(sizeof(T)))
    {
        if constexpr (std::is_enum_v<T>) {
            _kind = Kind::Signed;
            _value.s = static_cast<int64_t>(value);
        } else if constexpr (std::is_signed_v<T>) {
            _kind = Kind::Signed;
            _value.s = value;
        } else {
            _kind = Kind::Unsigned;
            _value.u = value;
        }
    }
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    FormatArgument(T value) noexcept
        : _kind(Kind::Floating) // NOLINT
    {
        _value.d = static_cast<double>(value);
    }

    Kind GetKind() const noexcept { return _kind; }
    int64_t AsSigned() const noexcept { return _value.s; }
    uint64_t AsUnsigned() const noexcept { return _value.u; }
    double AsDouble() const noexcept { return _value.d; }
    const char16_t* AsText() const noexcept { return _value.text; }
    // Length of a text argument given as a view; otherwise the text runs to its NUL.
    bool HasTextLength() const noexcept { return _hasLength; }
    std::size_t TextLength() const noexcept { return _length; }
    const void* AsPointer() const noexcept { return _value.pointer; }
    // Size of an integer argument's own type: "%x" of a negative int prints
    // its 32-bit pattern, as the platform printf does.
    uint8_t IntegerBytes() const noexcept { return _integerBytes; }

private:
    Kind _kind;
    union {
        int64_t s;
        uint64_t u;
        double d;
        const char16_t* text;
        const void* pointer;
    } _value;
    std::size_t _length = 0;
    bool _hasLength = false;
    uint8_t _integerBytes = 8;
};

template <class T>
FormatArgument MakeFormatArgument(const T& value)
{
    return FormatArgument(value);
}

} // namespace Drawing
