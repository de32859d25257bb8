/*
 * Watches a value and a comperand, and triggers after a batch of binding writes that changed at
 * least one of them and left the chosen comparison true. The hook before the batch saves both
 * numbers, and the hook after it first looks for missing numbers, then for a change, and only then
 * compares. Both numbers pass through the same rounding when stored, so the comparison works on
 * the stored results.
 */
#include "Mimics/DrawingLib/Events/ValueCompareEvent.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <limits>

namespace Drawing {

namespace {

const char16_t kValueDescription[]
    = u"The value to be monitored for change. You would usually bind this to things such as a channel value. If "
      u"value is derived from binding leave the default to \"----\"";

PropertyDescriptor* const kValueCompareEventPDs[]
    = {&ValueCompareEvent::ValuePD, &ValueCompareEvent::ComperandPD, &ValueCompareEvent::ComparatorPD,
       &ValueCompareEvent::RoundToIntegerPD};

} // namespace

StaticValuePropertyDescriptor<FloatPDTraits> ValueCompareEvent::ValuePD(
    PropertyInfo{u"Value", kValueDescription, nullptr, true, true},
    MemberAccessors<FloatPDTraits, &ValueCompareEvent::GetValue, &ValueCompareEvent::SetValue>());

StaticValuePropertyDescriptor<FloatPDTraits> ValueCompareEvent::ComperandPD(
    PropertyInfo{u"Comperand",
                 u"The value that shall be compared against. If value is derived from binding leave the default to "
                 u"\"----\"",
                 nullptr, true, true},
    MemberAccessors<FloatPDTraits, &ValueCompareEvent::GetComperand, &ValueCompareEvent::SetComperand>());

// The default comparator here and the one set in the constructor are the same; keep them in step.
StaticValuePropertyDescriptor<ComparatorTypePDTraits> ValueCompareEvent::ComparatorPD(
    PropertyInfo{u"Comparator", nullptr, nullptr, true, true}, ComparatorType::EqualsTo,
    MemberAccessors<ComparatorTypePDTraits, &ValueCompareEvent::GetComparator, &ValueCompareEvent::SetComparator>());

StaticValuePropertyDescriptor<BoolPDTraits> ValueCompareEvent::RoundToIntegerPD(
    PropertyInfo{u"RoundToInteger", u"When True, the value is round to the nearest integer before comparison.", nullptr,
                 true, true},
    true,
    MemberAccessors<BoolPDTraits, &ValueCompareEvent::GetRoundToInteger, &ValueCompareEvent::SetRoundToInteger>());

const TypeDescriptor ValueCompareEvent::StaticType(u"ValueCompareEvent", nullptr, &AppEvent::StaticType,
                                                   CreateObject<ValueCompareEvent>, kValueCompareEventPDs);

// NaN marks a number that has not arrived yet. With all four starting that way, the batch that
// first supplies the value or the comperand cannot trigger.
ValueCompareEvent::ValueCompareEvent() noexcept
    : _value(std::numeric_limits<float>::quiet_NaN())
    , _comperand(std::numeric_limits<float>::quiet_NaN())
    , _roundToInteger(true)
    , _comparator(ComparatorType::EqualsTo)
    , _valueBeforeBatch(std::numeric_limits<float>::quiet_NaN())
    , _comperandBeforeBatch(std::numeric_limits<float>::quiet_NaN())
{}

const TypeDescriptor* ValueCompareEvent::GetType() const { return &StaticType; }

void ValueCompareEvent::AttachDataProvider(IDataProvider* provider) { AttachToBatches(provider); }

void ValueCompareEvent::DetachDataProvider(IDataProvider* provider) { DetachFromBatches(provider); }

// The comperand is saved too, since it can be bound like the value and a move of either one counts
// as a change.
void ValueCompareEvent::OnBeforeWriteToBindings()
{
    _valueBeforeBatch = _value;
    _comperandBeforeBatch = _comperand;
}

void ValueCompareEvent::OnAfterWriteToBindings()
{
    // All four numbers must be real. A value that drops to NaN and comes back therefore needs one
    // more batch with a change before it can trigger.
    if (std::isnan(_valueBeforeBatch) || std::isnan(_comperandBeforeBatch) || std::isnan(_value)
        || std::isnan(_comperand))
        return;
    // Changing only the comparator does not trigger. A comparison that stays true does trigger
    // again at each change: with GreaterThan and a comperand of 10, going from 11 to 12 fires
    // although 11 was already greater.
    if (_value == _valueBeforeBatch && _comperand == _comperandBeforeBatch)
        return;
    // Stays false for a comparator outside the three cases, so nothing is raised then.
    bool holds = false;
    switch (_comparator) {
    case ComparatorType::EqualsTo:
        // Exact float equality. With rounding on, 4.6 and 5.2 are both stored as 5 and match; with
        // it off they differ.
        holds = _value == _comperand;
        break;
    case ComparatorType::GreaterThan:
        holds = _value > _comperand;
        break;
    case ComparatorType::LessThan:
        holds = _value < _comperand;
        break;
    }
    if (holds)
        RaiseTriggeredEvent();
}

void ValueCompareEvent::SetValue(float value) { SetRounded(_value, value, _roundToInteger, &ValuePD); }

void ValueCompareEvent::SetComperand(float comperand)
{
    SetRounded(_comperand, comperand, _roundToInteger, &ComperandPD);
}

void ValueCompareEvent::SetComparator(ComparatorType comparator)
{
    SetNotified(_comparator, comparator, &ComparatorPD, InvalidationMode::None);
}

// The stored value and comperand are not rounded again; each follows the new setting when it is
// next set.
void ValueCompareEvent::SetRoundToInteger(bool roundToInteger)
{
    SetNotified(_roundToInteger, roundToInteger, &RoundToIntegerPD, InvalidationMode::None);
}

} // namespace Drawing
