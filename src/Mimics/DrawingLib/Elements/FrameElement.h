#pragma once

#include "Mimics/DrawingLib/Elements/Frame.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"

namespace Drawing {

// The frame placed in pages (and used by navigation frames): its Path
// property loads the inner page at once.
class FrameElement : public Frame {
public:
    static const TypeDescriptor StaticType; // "Frame"
    static PathPropertyDescriptor PathPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> KeepHorizontalPD;

    static Object* Create();

    FrameElement() = default;

    const TypeDescriptor* GetType() const override;
    ValuePropertyDescriptor* GetKeepHorizontalPD() override;

    // Reloads when the text differs, between the property's change events.
    void SetPath(const StringBuffer& path);
};

} // namespace Drawing
