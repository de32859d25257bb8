#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The caption of one of the client's top buttons, counted from 1.
class TOPButtonDescriptionBinding : public HostBinding<TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> TOPButtonNumberPD; // "TOPButtonNumber"
    static constexpr uint32_t kMaximumButtonNumber = 14;

    TOPButtonDescriptionBinding() noexcept;
    TOPButtonDescriptionBinding(const TOPButtonDescriptionBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    PropertyDescriptor* GetNumberPD() const noexcept { return &TOPButtonNumberPD; }
    uint32_t GetTOPButtonNumber() const noexcept { return _number; }
    // A number beyond the last button is not taken.
    void SetTOPButtonNumber(uint32_t value);

protected:
    StringBuffer Compute(IEditorZentavialApplication& host) override;

private:
    uint32_t _number;
};

} // namespace Drawing::Windows
