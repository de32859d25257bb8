#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/FilteredValueBinding.h"

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The filtered glide for angles in degrees: the shorter way round, the
// output kept in [0, 360).
class FilteredAngleBinding : public FilteredValueBinding {
public:
    static const TypeDescriptor StaticType;

    FilteredAngleBinding() noexcept = default;
    FilteredAngleBinding(const FilteredAngleBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

protected:
    float Interpolate(float from, float to, int32_t step, int32_t steps) const override;
};

} // namespace Drawing::Windows
