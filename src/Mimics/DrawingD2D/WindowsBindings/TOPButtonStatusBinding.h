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

// One state bit of one of the client's top buttons, counted from 1.
class TOPButtonStatusBinding : public HostBinding<BoolPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> TOPButtonNumberPD;     // "TOPButtonNumber"
    static StaticValuePropertyDescriptor<TopButtonStatusPDTraits> ButtonTypePD; // "ButtonType"

    TOPButtonStatusBinding() noexcept;
    TOPButtonStatusBinding(const TOPButtonStatusBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    PropertyDescriptor* GetNumberPD() const noexcept { return &TOPButtonNumberPD; }
    uint32_t GetTOPButtonNumber() const noexcept { return _number; }
    // Any number is kept; the host answers false for a button it lacks.
    void SetTOPButtonNumber(uint32_t value) { _number = value; }
    _ENUM_TOPBUTTON_STATUS_ID GetButtonType() const noexcept { return _buttonType; }
    void SetButtonType(_ENUM_TOPBUTTON_STATUS_ID value) { _buttonType = value; }

protected:
    bool Compute(IEditorZentavialApplication& host) override;

private:
    uint32_t _number;
    _ENUM_TOPBUTTON_STATUS_ID _buttonType;
};

} // namespace Drawing::Windows
