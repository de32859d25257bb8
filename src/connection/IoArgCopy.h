#pragma once

#include "connection/IoMethodTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// A remote call's own copy of one argument (IoCallFrame): a value as it is,
// an in block or text copied from the caller, an out block made zeroed (an
// in-out one copied in), count elements each.
template <class Param>
class IoArgCopy {
public:
    IoArgCopy(const IoParamSpec&, Param value, int64_t)
        : _value(value)
    {
    }
    Param Get() const { return _value; }
    void CopyBack(Param) const {}

private:
    Param _value;
};

template <class T>
class IoArgCopy<const T*> {
public:
    IoArgCopy(const IoParamSpec& param, const T* caller, int64_t count)
        : _missing(caller == nullptr)
        , _items(static_cast<std::size_t>(count))
    {
        if (_missing)
            return;
        std::size_t length = _items.size();
        // A text ends at its terminator: the caller's may be shorter than the block.
        if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, char>) {
            if (param.kind == IoParamKind::Text16 || param.kind == IoParamKind::Text8) {
                length = 0;
                while (length + 1 < _items.size() && caller[length] != 0)
                    ++length;
            }
        }
        std::copy_n(caller, length, _items.begin());
    }
    const T* Get() const { return _missing ? nullptr : _items.data(); }
    void CopyBack(const T*) const {}

private:
    bool _missing;
    std::vector<T> _items;
};

template <class T>
class IoArgCopy<T*> {
public:
    IoArgCopy(const IoParamSpec& param, T* caller, int64_t count)
        : _items(static_cast<std::size_t>(count))
    {
        if (param.direction == IoParamDirection::InOut && caller != nullptr)
            std::copy_n(caller, _items.size(), _items.begin());
    }
    T* Get() { return _items.data(); }
    // The whole block, as the server left it; nothing for a missing one.
    void CopyBack(T* caller) const
    {
        if (caller != nullptr)
            std::copy(_items.begin(), _items.end(), caller);
    }

private:
    std::vector<T> _items;
};
