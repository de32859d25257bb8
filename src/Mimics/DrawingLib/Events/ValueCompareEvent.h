/*
 * Declares an event that compares two bindable floats around each batch of binding writes. The
 * setters keep the current numbers, the hook before the batch copies them into the snapshot
 * fields, and the hook after it decides from both pairs whether to trigger.
 */
#pragma once

#include "Mimics/DrawingLib/Events/ComparatorType.h"
#include "Mimics/DrawingLib/Events/TypedAppEvent.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// Fires after a batch that changed its value or its comperand when the
// comparison between them holds.
class ValueCompareEvent : public TypedAppEvent {
public:
    static const TypeDescriptor StaticType;                                    // "ValueCompareEvent"
    static StaticValuePropertyDescriptor<FloatPDTraits> ValuePD;               // "Value"
    static StaticValuePropertyDescriptor<FloatPDTraits> ComperandPD;           // "Comperand"
    static StaticValuePropertyDescriptor<ComparatorTypePDTraits> ComparatorPD; // "Comparator"
    static StaticValuePropertyDescriptor<BoolPDTraits> RoundToIntegerPD;       // "RoundToInteger"

    ValueCompareEvent() noexcept;
    // Takes over the snapshots together with the current numbers and settings.
    ValueCompareEvent(const ValueCompareEvent& other) = default;

    const TypeDescriptor* GetType() const override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void OnBeforeWriteToBindings() override;
    void OnAfterWriteToBindings() override;

    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    float GetComperand() const noexcept { return _comperand; }
    void SetComperand(float comperand);
    ComparatorType GetComparator() const noexcept { return _comparator; }
    void SetComparator(ComparatorType comparator);
    bool GetRoundToInteger() const noexcept { return _roundToInteger; }
    void SetRoundToInteger(bool roundToInteger);

private:
    float _value;
    float _comperand;
    // Applied while a number is being stored, not while it is compared, so it must be set before
    // the numbers it should affect.
    bool _roundToInteger;
    ComparatorType _comparator;
    // Both snapshots are overwritten before each batch and read only by OnAfterWriteToBindings.
    float _valueBeforeBatch;
    float _comperandBeforeBatch;
};

} // namespace Drawing
