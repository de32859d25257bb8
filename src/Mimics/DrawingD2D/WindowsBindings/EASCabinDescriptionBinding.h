/*
 * Declares a text binding whose one setting is the panel number. The base's default event drives
 * it, and the static descriptor reads and writes the field through the inline accessors. Copies
 * take the number along but start inactive.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The description of one EAS cabin panel.
class EASCabinDescriptionBinding : public HostBinding<TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> CabinPanelNumberPD; // "CabinPanelNumber"

    EASCabinDescriptionBinding() noexcept;
    EASCabinDescriptionBinding(const EASCabinDescriptionBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    // The descriptor belongs to the class, so the pointer is the same for each instance.
    PropertyDescriptor* GetNumberPD() const noexcept { return &CabinPanelNumberPD; }

    // Counted from 0.
    uint32_t GetCabinPanelNumber() const noexcept { return _cabinPanelNumber; }
    // Neither notifies nor limits the value; the next Compute picks it up.
    void SetCabinPanelNumber(uint32_t value) noexcept { _cabinPanelNumber = value; }

protected:
    Value Compute(IEditorZentavialApplication& host) override;

private:
    uint32_t _cabinPanelNumber;
};

} // namespace Drawing::Windows
