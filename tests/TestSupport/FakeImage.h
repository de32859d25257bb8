/*
 * Reports a size and frame count fixed at construction, and ends its own life when its reference
 * count reaches zero.
 */
#pragma once

#include "Mimics/DrawingLib/Host/IImage.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

namespace TestSupport {

// A picture of a given size and frame count, without pixels. A new one
// holds one reference.
class FakeImage final : public Drawing::IImage {
public:
    FakeImage(float width, float height, uint32_t frameCount = 1)
        : _size(width, height)
        , _frameCount(frameCount)
    {}

    static Drawing::ObjectRef<FakeImage> Make(float width, float height, uint32_t frameCount = 1)
    {
        return Drawing::ObjectRef<FakeImage>::Adopt(new FakeImage(width, height, frameCount));
    }

    void AddRef() override { ++_refCount; }
    void Release() override
    {
        // From the initial count of 1, one AddRef makes 2, so the second Release deletes the
        // object; no member may be touched after that.
        if (--_refCount == 0)
            delete this;
    }
    int RefCount() const { return _refCount; }

    Drawing::Vector GetSize() const override { return _size; }
    uint32_t GetFrameCount() const override { return _frameCount; }

private:
    // Private, so stack instances don't compile and Release stays the way to destroy one.
    ~FakeImage() = default;

    int _refCount = 1;
    Drawing::Vector _size;
    uint32_t _frameCount;
};

} // namespace TestSupport
