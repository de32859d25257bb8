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
// each one-second tick carries, and the host's time again when a refresh
// tick finds the clock's second turned since the last write, so the page's
// clock turns with the status bar's, not up to a second after it.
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
    // The host's time at once, in the new base, not at the next tick.
    void OnTimeBaseChanged() override;

private:
    void Write(int64_t seconds);
    int64_t HostNow() const;
    void OnRefresh(int64_t nowSeconds);

    bool _addedHandler = false;
    EventConnection _tick;
    EventConnection _refresh;
    // The clock's second at the last write.
    int64_t _writtenAtSecond = 0;
};

} // namespace Drawing::Windows
