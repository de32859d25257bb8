#pragma once

#include "connection/IoMethodTable.h"

#include <cstdint>
#include <cstring>

// The arguments of one call of the method table, as one address per
// parameter: the caller's block for pointers, the argument itself for values.
// Null stands for a missing block (sent as zeros, not copied back). Only
// valid during the call that made it.
class IoCallArgs {
public:
    IoCallArgs(const IoMethodSpec& method, void* const* pointers)
        : _method(&method)
        , _pointers(pointers)
    {}

    const IoMethodSpec& Method() const { return *_method; }
    const IoParamSpec& Param(int32_t index) const { return _method->params[static_cast<size_t>(index)]; }
    void* Pointer(int32_t index) const { return _pointers[index]; }

    template <class T>
    T* Block(int32_t index) const
    {
        return static_cast<T*>(_pointers[index]);
    }

    // A copy of an in value or block; zero when missing.
    template <class T>
    T Value(int32_t index) const
    {
        T value{};
        if (_pointers[index] != nullptr)
            std::memcpy(&value, _pointers[index], sizeof(T));
        return value;
    }

    // The element count of a parameter as the call states it (its size
    // parameter's value, which may be out of bounds; callers check).
    int64_t ElementCount(int32_t index) const
    {
        const IoParamSpec& param = Param(index);
        if (param.sizeParam < 0)
            return param.fixedCount;
        return Value<int32_t>(param.sizeParam);
    }

private:
    const IoMethodSpec* _method;
    void* const* _pointers;
};
