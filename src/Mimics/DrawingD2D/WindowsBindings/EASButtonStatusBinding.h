/*
 * Declares a bool binding on the base's default formula tick, with three settings open to the
 * property system. The static descriptors are shared by all instances and reach the private fields
 * through the getters and setters. Compute combines those fields with the host's flag. Copies
 * carry the settings but not the running state.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/EasButtonId.h"
#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The state of one button of one EAS cabin panel, inverted on request.
class EASButtonStatusBinding : public HostBinding<BoolPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> CabinPanelNumberPD; // "CabinPanelNumber"
    static StaticValuePropertyDescriptor<EasButtonIdPDTraits> ButtonTypePD;  // "ButtonType"
    static StaticValuePropertyDescriptor<BoolPDTraits> InvertConditionPD;    // "InvertCondition"

    EASButtonStatusBinding() noexcept;
    EASButtonStatusBinding(const EASButtonStatusBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    // Const, yet it hands out a mutable pointer: the descriptor is static and not part of this
    // object.
    PropertyDescriptor* GetNumberPD() const noexcept { return &CabinPanelNumberPD; }

    // Counted from 0.
    uint32_t GetCabinPanelNumber() const noexcept { return _cabinPanelNumber; }
    // Stores the number unchecked; Compute limits it before the host sees it.
    void SetCabinPanelNumber(uint32_t value) noexcept { _cabinPanelNumber = value; }
    _ENUM_EAS_BUTTON_ID GetButtonType() const noexcept { return _buttonType; }
    void SetButtonType(_ENUM_EAS_BUTTON_ID value) noexcept { _buttonType = value; }
    bool GetInvertCondition() const noexcept { return _invertCondition; }
    void SetInvertCondition(bool value);

protected:
    bool Compute(IEditorZentavialApplication& host) override;

private:
    // These fields have no initialisers here, so the default constructor has to set each of them.
    uint32_t _cabinPanelNumber;
    _ENUM_EAS_BUTTON_ID _buttonType;
    bool _invertCondition;
};

} // namespace Drawing::Windows
