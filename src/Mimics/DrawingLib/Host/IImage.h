#pragma once

#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/ObjectModel/IRefCounted.h"

#include <cstdint>

namespace Drawing {

// A loaded picture, one or more frames. Reference counted; made by the host
// (CreateBitmapFromFile, CreateBitmapFromResource).
class IImage : public IRefCounted {
public:
    // Width and height of the first frame in pixels.
    virtual Vector GetSize() const = 0;
    // At least 1.
    virtual uint32_t GetFrameCount() const = 0;

protected:
    ~IImage() = default;
};

} // namespace Drawing
