#pragma once

#include "Mimics/DrawingLib/Elements/RootElement.h"

namespace Drawing {

// The root of the page shown inside a frame; created by its frame.
class FrameRootElement : public RootElement {
public:
    static const TypeDescriptor StaticType;

    FrameRootElement() = default;

    const TypeDescriptor* GetType() const override;
};

} // namespace Drawing
