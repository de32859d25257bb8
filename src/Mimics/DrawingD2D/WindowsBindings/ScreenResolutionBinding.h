#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/HostValueKinds.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The primary screen's width, height or aspect ratio, so that a page can
// adapt to the monitor it is shown on.
class ScreenResolutionBinding : public HostBinding<FloatPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ScreenResolutionPDTraits> ReturnTypePD; // "ReturnType"

    ScreenResolutionBinding() noexcept;
    ScreenResolutionBinding(const ScreenResolutionBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    ENUM_SCREEN_RES_BINDING GetReturnType() const noexcept { return _returnType; }
    void SetReturnType(ENUM_SCREEN_RES_BINDING value);

    // The value of returnType on a screen of width by height pixels; an
    // unknown kind gives the width.
    static float ValueFor(ENUM_SCREEN_RES_BINDING returnType, int32_t width, int32_t height) noexcept;

protected:
    float Compute(IEditorZentavialApplication& host) override;

private:
    ENUM_SCREEN_RES_BINDING _returnType;
};

} // namespace Drawing::Windows
