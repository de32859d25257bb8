/*
 * Glides between angles by replacing just the Interpolate step of FilteredValueBinding. The base
 * keeps the settings, counts the ticks and writes the last step itself, without calling
 * Interpolate.
 */
#include "Mimics/DrawingD2D/WindowsBindings/FilteredAngleBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &FilteredValueBinding::ValuePD,
    &FilteredValueBinding::TransitionTimePD,
    &FilteredValueBinding::DisabledPD,
};

} // namespace

const TypeDescriptor FilteredAngleBinding::StaticType(u"FilteredAngleBinding", u"Filtered Angle Transition",
                                                      &Binding::StaticType, &CreateObject<FilteredAngleBinding>,
                                                      kPropertyDescriptors);

const TypeDescriptor* FilteredAngleBinding::GetType() const { return &StaticType; }

StringBuffer FilteredAngleBinding::GetDisplayName() const { return StringBuffer(u"Filtered Angle"); }

const char16_t* FilteredAngleBinding::GetDescription() const
{
    return u"Takes an input value and binds the output value to a linear interpolated angle over the transition "
           u"time You can use this binding for smooth transitions for rotating animations.";
}

ObjectRef<Object> FilteredAngleBinding::Clone() const { return MakeObject<FilteredAngleBinding>(*this); }

float FilteredAngleBinding::Interpolate(float from, float to, int32_t step, int32_t steps) const
{
    // Finds the shorter way between angles within one turn: from 350 to 10, -340 + 540 = 200, less
    // 180 gives +20. An exact half turn goes downwards.
    const float turn = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    const float angle = turn / static_cast<float>(steps) * static_cast<float>(step) + from;
    // std::fmod keeps the sign of its dividend, so -10 stays -10 until 360 is added; the outer
    // call brings 370 back to 10.
    return std::fmod(std::fmod(angle, 360.0f) + 360.0f, 360.0f);
}

} // namespace Drawing::Windows
