#pragma once

#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// A colour of the page's colour table composed from four numbers (each
// usually fed by a binding of its own), written on every animation tick.
class ColorBinding : public TypedBinding<ColorPDTraits>, public IFormulaBinding {
public:
    static constexpr uint32_t kMaxComponent = 255;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> AlphaValuePD; // "AlphaValue"
    static StaticValuePropertyDescriptor<UInt32PDTraits> RedValuePD;   // "RedValue"
    static StaticValuePropertyDescriptor<UInt32PDTraits> GreenValuePD; // "GreenValue"
    static StaticValuePropertyDescriptor<UInt32PDTraits> BlueValuePD;  // "BlueValue"

    ColorBinding() noexcept;
    // A clone is not started, whatever the original is.
    ColorBinding(const ColorBinding& other);

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    // Writes nothing: the first tick does.
    void Activate() override;
    void Deactivate() override;

    // Stored as given; the tick limits them to 255.
    uint32_t GetAlphaValue() const noexcept { return _alpha; }
    void SetAlphaValue(uint32_t value) noexcept { _alpha = value; }
    uint32_t GetRedValue() const noexcept { return _red; }
    void SetRedValue(uint32_t value) noexcept { _red = value; }
    uint32_t GetGreenValue() const noexcept { return _green; }
    void SetGreenValue(uint32_t value) noexcept { _green = value; }
    uint32_t GetBlueValue() const noexcept { return _blue; }
    void SetBlueValue(uint32_t value) noexcept { _blue = value; }

private:
    void OnTick();

    uint32_t _alpha;
    uint32_t _red;
    uint32_t _green;
    uint32_t _blue;
    bool _addedHandler = false;
    EventConnection _tick;
};

} // namespace Drawing::Windows
