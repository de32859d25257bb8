#pragma once

#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The host's current date and time: at once when started, then the time
// each one-second tick carries.
class DateTimeBinding : public TypedBinding<DateTimePDTraits>, public IFormulaBinding {
public:
    static const TypeDescriptor StaticType;

    DateTimeBinding() noexcept = default;
    // A clone is not started, whatever the original is.
    DateTimeBinding(const DateTimeBinding& other);

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    void Activate() override;
    void Deactivate() override;

private:
    void Write(int64_t seconds);

    bool _addedHandler = false;
    EventConnection _tick;
};

} // namespace Drawing::Windows
