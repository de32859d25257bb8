#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Drawing {

// Owning holder of one reference to an intrusively counted object (anything
// with AddRef and Release). Constructing from a raw pointer takes a new
// reference; Adopt takes over the reference the caller already has (the one
// a fresh object starts with).
template <class T>
class ObjectRef {
public:
    ObjectRef() noexcept = default;
    ObjectRef(std::nullptr_t) noexcept {} // NOLINT(google-explicit-constructor)
    explicit ObjectRef(T* object) noexcept
        : _object(object)
    {
        if (_object)
            _object->AddRef();
    }
    ObjectRef(const ObjectRef& other) noexcept
        : ObjectRef(other._object)
    {}
    ObjectRef(ObjectRef&& other) noexcept
        : _object(std::exchange(other._object, nullptr))
    {}
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    ObjectRef(const ObjectRef<U>& other) noexcept
        : ObjectRef(other.Get())
    {} // NOLINT
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    ObjectRef(ObjectRef<U>&& other) noexcept
        : _object(other.Detach())
    {} // NOLINT
    ~ObjectRef()
    {
        if (_object)
            _object->Release();
    }

    ObjectRef& operator=(const ObjectRef& other) noexcept
    {
        Reset(other._object);
        return *this;
    }
    ObjectRef& operator=(ObjectRef&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(_object, std::exchange(other._object, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }
    ObjectRef& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }

    static ObjectRef Adopt(T* object) noexcept
    {
        ObjectRef result;
        result._object = object;
        return result;
    }

    // Holds object (taking a reference) and drops the previous one; the new
    // reference is taken first so resetting to the same object is safe.
    void Reset(T* object = nullptr) noexcept
    {
        if (object)
            object->AddRef();
        T* old = std::exchange(_object, object);
        if (old)
            old->Release();
    }

    // Gives the reference to the caller.
    [[nodiscard]] T* Detach() noexcept { return std::exchange(_object, nullptr); }

    T* Get() const noexcept { return _object; }
    T* operator->() const noexcept { return _object; }
    T& operator*() const noexcept { return *_object; }
    explicit operator bool() const noexcept { return _object != nullptr; }

    template <class U>
    bool operator==(const ObjectRef<U>& other) const noexcept
    {
        return _object == other.Get();
    }
    bool operator==(const T* other) const noexcept { return _object == other; }
    bool operator==(std::nullptr_t) const noexcept { return _object == nullptr; }

private:
    T* _object = nullptr;
};

// A new object held by its first reference.
template <class T, class... Args>
ObjectRef<T> MakeObject(Args&&... args)
{
    return ObjectRef<T>::Adopt(new T(std::forward<Args>(args)...));
}

} // namespace Drawing
