#pragma once

#include <utility>

// A value read from an INI file (an absent key already given the reader's
// default), or the mark that the file is there and could not be read. It
// neither converts to the value nor compares with one: each reader says what
// stands for a failed read, in most cases the value it had before.
template <class T>
class IniValue {
public:
    static IniValue Unreadable() { return IniValue(); }
    explicit IniValue(T value)
        : _value(std::move(value))
        , _read(true)
    {}

    bool Read() const { return _read; }
    // The value; only where Read() answered true.
    const T& operator*() const { return _value; }
    const T* operator->() const { return &_value; }
    // The value read, or kept when the file could not be read.
    T Or(T kept) const { return _read ? _value : std::move(kept); }
    // Stores the value read in target; false leaves target as it was.
    bool Into(T& target) const
    {
        if (!_read)
            return false;
        target = _value;
        return true;
    }
    // The value read passed through convert; still unreadable when it was.
    template <class Convert>
    auto Map(Convert convert) const -> IniValue<decltype(convert(std::declval<const T&>()))>
    {
        using Result = IniValue<decltype(convert(std::declval<const T&>()))>;
        return _read ? Result(convert(_value)) : Result::Unreadable();
    }

private:
    IniValue() = default;

    T _value{};
    bool _read = false;
};
