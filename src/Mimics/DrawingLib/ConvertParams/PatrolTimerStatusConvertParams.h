/*
 * Maps the four patrol-timer states to values of a property type and back, with one template
 * serving colours, texts and booleans. The constructor fills a four-slot array from the defaults
 * of the static descriptors; those descriptors later read and write the slots through Get and Set,
 * and Convert and ConvertBack look values up in the same array. The state's number, the slot, the
 * descriptor and the template index therefore have to agree throughout. The specialised statics
 * are declared at the end and defined in the matching source file.
 */
#pragma once

#include "Mimics/DrawingLib/ConvertParams/PatrolTimerStatus.h"
#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <array>

namespace Drawing {

// One value of traits T per patrol-timer state; unknown states show the Off
// value. Reading back takes the first state whose value equals the target's,
// in the order Off, Running, Warning, Alarm, and leaves the status alone
// when none does. NotifySame: setting a value it already has still notifies.
template <class T, bool NotifySame>
class PatrolTimerStatusConvertParams : public TypedConvertParams<PatrolTimerStatusPDTraits, T> {
public:
    using Value = typename T::ValueType;

    // One set of statics per instantiation, so the colour, text and boolean converters have
    // separate names and defaults.
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<T> WhenOffPD;
    static StaticValuePropertyDescriptor<T> WhenRunningPD;
    static StaticValuePropertyDescriptor<T> WhenWarningPD;
    static StaticValuePropertyDescriptor<T> WhenAlarmPD;

    PatrolTimerStatusConvertParams()
        : _values{WhenOffPD.GetDefaultValue(), WhenRunningPD.GetDefaultValue(), WhenWarningPD.GetDefaultValue(),
                  WhenAlarmPD.GetDefaultValue()}
    {}
    PatrolTimerStatusConvertParams(const PatrolTimerStatusConvertParams& other) = default;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    // The copy constructor carries over all four values, so a clone keeps edited settings rather
    // than the defaults.
    ObjectRef<Object> Clone() const override { return MakeObject<PatrolTimerStatusConvertParams>(*this); }

    void Convert(const PatrolTimerStatus& value, Value& result) override
    {
        const auto index = static_cast<int32_t>(value);
        // Status 2 takes slot 2, while 7 or -1 falls outside 1 to 3 and takes slot 0, so the array
        // is not read out of bounds.
        result = _values[index >= 1 && index <= 3 ? index : 0];
    }

    void ConvertBack(const Value& value, PatrolTimerStatus& result) override
    {
        // Ascending order decides between equal values: if Warning and Alarm are both yellow,
        // yellow gives index 2, Warning.
        for (int32_t index = 0; index < 4; ++index) {
            if (T::Equals(_values[static_cast<std::size_t>(index)], value)) {
                result = static_cast<PatrolTimerStatus>(index);
                return;
            }
        }
    }

    template <int Index>
    Value Get() const
    {
        return _values[Index];
    }
    template <int Index>
    void Set(Value value)
    {
        // Raises both events around the write without comparing old and new. The changing event
        // must come before the assignment, so that its handlers still find the old value.
        if constexpr (NotifySame) {
            const PropertyChange change = PropertyChange::ValueChange(Descriptor<Index>());
            this->RaisePropertyChangingEvent(change);
            _values[Index] = value;
            this->RaisePropertyChangedEvent(change);
        } else {
            this->SetNotified(_values[Index], value, Descriptor<Index>(), InvalidationMode::None);
        }
    }

private:
    template <int Index>
    static PropertyDescriptor* Descriptor()
    {
        // Same order as _values, or a change to one state would be reported as a change to
        // another. Addresses of statics are constants, which allows constexpr.
        constexpr std::array<StaticValuePropertyDescriptor<T>*, 4> pds{&WhenOffPD, &WhenRunningPD, &WhenWarningPD,
                                                                       &WhenAlarmPD};
        return pds[Index];
    }

    std::array<Value, 4> _values;
};

using PatrolTimerStatusToColorConvertParams = PatrolTimerStatusConvertParams<ColorPDTraits, false>;
using PatrolTimerStatusToStringConvertParams = PatrolTimerStatusConvertParams<TranslatableStringPDTraits, false>;
using PatrolTimerStatusToBoolConvertParams = PatrolTimerStatusConvertParams<BoolPDTraits, true>;

// An explicit specialisation must be declared before anything would instantiate it implicitly.
// Without an initialiser these lines are declarations, not definitions.
#define PATROL_TIMER_CPS_DECLARE(Class, Traits)                                                                        \
    template <>                                                                                                        \
    const TypeDescriptor Class::StaticType;                                                                            \
    template <>                                                                                                        \
    StaticValuePropertyDescriptor<Traits> Class::WhenOffPD;                                                            \
    template <>                                                                                                        \
    StaticValuePropertyDescriptor<Traits> Class::WhenRunningPD;                                                        \
    template <>                                                                                                        \
    StaticValuePropertyDescriptor<Traits> Class::WhenWarningPD;                                                        \
    template <>                                                                                                        \
    StaticValuePropertyDescriptor<Traits> Class::WhenAlarmPD;

PATROL_TIMER_CPS_DECLARE(PatrolTimerStatusToColorConvertParams, ColorPDTraits)
PATROL_TIMER_CPS_DECLARE(PatrolTimerStatusToStringConvertParams, TranslatableStringPDTraits)
PATROL_TIMER_CPS_DECLARE(PatrolTimerStatusToBoolConvertParams, BoolPDTraits)
#undef PATROL_TIMER_CPS_DECLARE

} // namespace Drawing
