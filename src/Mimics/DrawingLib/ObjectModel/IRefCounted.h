#pragma once

namespace Drawing {

// The engine's intrusive reference count. Counts are plain integers: every
// holder lives on the GUI thread.
class IRefCounted {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;

protected:
    ~IRefCounted() = default;
};

} // namespace Drawing
