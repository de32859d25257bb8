/*
 * Moves one value between a binding and its target property. WriteValueToBinding and
 * ReadValueFromBinding first ask the binding whether it can write, then go through its converter
 * if it has one, else through DirectValueTransfer for the source's traits. The direct transfer
 * tries the typed descriptors it supports one after the other and converts the value for the first
 * that matches. CanWrite, Write and Read of one transfer must list the same target kinds, or a
 * target accepted by the first ends in an assertion in the others.
 */
#pragma once

#include "Mimics/DrawingLib/Bindings/IBinding.h"
#include "Mimics/DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// The typed write of a source value into a binding's target property, and
// the read-back of the target's value into the source's value kind. Only
// Bool, UInt32, Float and Double sources convert; every other kind needs a
// target of its own traits.

namespace Drawing {

namespace ValueTransferDetail {

// Gives null for a null descriptor as well as for one of another kind, so the callers need only
// one test.
template <class T>
TypedValuePropertyDescriptor<T>* AsTyped(PropertyDescriptor* pd)
{
    return dynamic_cast<TypedValuePropertyDescriptor<T>*>(pd);
}

// floor(v + 0.5); not-a-number gives 0 and values beyond the 64-bit range
// saturate instead of being undefined.
inline int64_t RoundHalfUp(double value)
{
    // Halves go up, also below zero: 2.5 gives 3, -2.5 gives -2 and -2.6 gives -3.
    const double rounded = std::floor(value + 0.5);
    // This test has to come first: both comparisons below are false for not-a-number, which would
    // then reach the cast, where it is undefined.
    if (std::isnan(rounded))
        return 0;
    // The literal is not exact as a double and becomes 2^63, the first value that no longer fits,
    // hence >= rather than >.
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

// As a 64-bit conversion truncated to 32 bits: -2 becomes 4294967294.
inline uint32_t RoundToUInt32(double value) { return static_cast<uint32_t>(static_cast<uint64_t>(RoundHalfUp(value))); }

// Saturates where the unsigned version wraps: 3000000000 gives 2147483647 here, while
// RoundToUInt32 turns 4294967301 into 5.
inline int32_t RoundToInt32(double value)
{
    const int64_t rounded = RoundHalfUp(value);
    if (rounded > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (rounded < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

} // namespace ValueTransferDetail

// Exact-only kinds: the target must be a typed descriptor of T.
template <class T>
struct DirectValueTransfer {
    using Value = typename T::ValueType;

    // Nothing is converted here, so a descriptor of a related kind is refused as well, such as an
    // Int32 target for a source of another integer-valued traits type.
    static bool CanWrite(PropertyDescriptor* targetPD) { return ValueTransferDetail::AsTyped<T>(targetPD) != nullptr; }

    static void Write(PropertyDescriptor* targetPD, Object* object, const Value& value)
    {
        auto* typedTargetPD = ValueTransferDetail::AsTyped<T>(targetPD);
        if (typedTargetPD == nullptr) {
            DRAWING_ASSERT_TEXT("typedTargetPD != nullptr");
            return;
        }
        typedTargetPD->SetValue(object, value);
    }

    // On a target of another kind the value is left as the caller set it.
    static void Read(PropertyDescriptor* targetPD, Object* object, Value& value)
    {
        auto* typedTargetPD = ValueTransferDetail::AsTyped<T>(targetPD);
        if (typedTargetPD == nullptr) {
            DRAWING_ASSERT_TEXT("typedTargetPD != nullptr");
            return;
        }
        value = typedTargetPD->GetValue(object);
    }
};

// A Bool source also drives integer targets, as 1 or 0. Reading back takes every number except 0
// as true, so a target holding 5 reads as true and would be written back as 1.
template <>
struct DirectValueTransfer<BoolPDTraits> {
    static bool CanWrite(PropertyDescriptor* targetPD)
    {
        using namespace ValueTransferDetail;
        return AsTyped<BoolPDTraits>(targetPD) || AsTyped<UInt32PDTraits>(targetPD) || AsTyped<Int32PDTraits>(targetPD);
    }

    static void Write(PropertyDescriptor* targetPD, Object* object, bool value)
    {
        using namespace ValueTransferDetail;
        if (auto* pd = AsTyped<BoolPDTraits>(targetPD))
            pd->SetValue(object, value);
        else if (auto* pd = AsTyped<UInt32PDTraits>(targetPD))
            pd->SetValue(object, value ? 1u : 0u);
        else if (auto* pd = AsTyped<Int32PDTraits>(targetPD))
            pd->SetValue(object, value ? 1 : 0);
        else
            DRAWING_ASSERT_TEXT("false");
    }

    static void Read(PropertyDescriptor* targetPD, Object* object, bool& value)
    {
        using namespace ValueTransferDetail;
        if (auto* pd = AsTyped<BoolPDTraits>(targetPD))
            value = pd->GetValue(object);
        else if (auto* pd = AsTyped<UInt32PDTraits>(targetPD))
            value = pd->GetValue(object) != 0;
        else if (auto* pd = AsTyped<Int32PDTraits>(targetPD))
            value = pd->GetValue(object) != 0;
        else
            DRAWING_ASSERT_TEXT("false");
    }
};

// Unsigned sources reach both integer kinds and the two float-valued kinds, Float and Coord. Bool
// targets are not among them and need a converter.
template <>
struct DirectValueTransfer<UInt32PDTraits> {
    static bool CanWrite(PropertyDescriptor* targetPD)
    {
        using namespace ValueTransferDetail;
        return AsTyped<UInt32PDTraits>(targetPD) || AsTyped<Int32PDTraits>(targetPD) || AsTyped<FloatPDTraits>(targetPD)
            || AsTyped<CoordPDTraits>(targetPD);
    }

    static void Write(PropertyDescriptor* targetPD, Object* object, uint32_t value)
    {
        using namespace ValueTransferDetail;
        // The signed target receives the same 32 bits: 4294967295 is stored as -1, and Read turns
        // it back into 4294967295. The float targets hold whole numbers exactly only up to 2^24,
        // so 16777217 is stored as 16777216.
        if (auto* pd = AsTyped<UInt32PDTraits>(targetPD))
            pd->SetValue(object, value);
        else if (auto* pd = AsTyped<Int32PDTraits>(targetPD))
            pd->SetValue(object, static_cast<int32_t>(value));
        else if (auto* pd = AsTyped<FloatPDTraits>(targetPD))
            pd->SetValue(object, static_cast<float>(value));
        else if (auto* pd = AsTyped<CoordPDTraits>(targetPD))
            pd->SetValue(object, static_cast<float>(value));
        else
            DRAWING_ASSERT_TEXT("Not implemented.");
    }

    static void Read(PropertyDescriptor* targetPD, Object* object, uint32_t& value)
    {
        using namespace ValueTransferDetail;
        // Float targets are rounded on the way back, so 3.7 reads as 4.
        if (auto* pd = AsTyped<UInt32PDTraits>(targetPD))
            value = pd->GetValue(object);
        else if (auto* pd = AsTyped<Int32PDTraits>(targetPD))
            value = static_cast<uint32_t>(pd->GetValue(object));
        else if (auto* pd = AsTyped<FloatPDTraits>(targetPD))
            value = RoundToUInt32(pd->GetValue(object));
        else if (auto* pd = AsTyped<CoordPDTraits>(targetPD))
            value = RoundToUInt32(pd->GetValue(object));
        else
            DRAWING_ASSERT_TEXT("Not implemented.");
    }
};

// Float and Double sources share one table; only a Double source also
// writes Double targets. Integers read back pass through a 32-bit float:
// above 2^24 the last digits go.
template <class V>
struct FloatingValueTransfer {
    // Keeps Double targets from a Float source, in CanWrite as well as in the two transfers.
    static constexpr bool kWritesDouble = std::is_same_v<V, double>;

    static bool CanWrite(PropertyDescriptor* targetPD)
    {
        using namespace ValueTransferDetail;
        return (kWritesDouble && AsTyped<DoublePDTraits>(targetPD)) || AsTyped<FloatPDTraits>(targetPD)
            || AsTyped<CoordPDTraits>(targetPD) || AsTyped<UInt32PDTraits>(targetPD) || AsTyped<Int32PDTraits>(targetPD)
            || AsTyped<BoolPDTraits>(targetPD);
    }

    static void Write(PropertyDescriptor* targetPD, Object* object, V value)
    {
        using namespace ValueTransferDetail;
        // Double is tried before the others and without a cast, so the value keeps its full
        // precision; the targets below narrow or round it.
        if constexpr (kWritesDouble) {
            if (auto* pd = AsTyped<DoublePDTraits>(targetPD)) {
                pd->SetValue(object, value);
                return;
            }
        }
        // For integer targets the sign of the target decides what happens out of range: -2 is
        // stored as 4294967294 in a UInt32 target and as -2 in an Int32 target. A Bool target
        // turns true at 0.5, the same point at which rounding gives 1, and stays false for
        // not-a-number.
        if (auto* pd = AsTyped<FloatPDTraits>(targetPD))
            pd->SetValue(object, static_cast<float>(value));
        else if (auto* pd = AsTyped<CoordPDTraits>(targetPD))
            pd->SetValue(object, static_cast<float>(value));
        else if (auto* pd = AsTyped<UInt32PDTraits>(targetPD))
            pd->SetValue(object, RoundToUInt32(value));
        else if (auto* pd = AsTyped<Int32PDTraits>(targetPD))
            pd->SetValue(object, RoundToInt32(value));
        else if (auto* pd = AsTyped<BoolPDTraits>(targetPD))
            pd->SetValue(object, value >= V(0.5));
        else
            DRAWING_ASSERT_TEXT("false");
    }

    static void Read(PropertyDescriptor* targetPD, Object* object, V& value)
    {
        using namespace ValueTransferDetail;
        // Mirrors Write: a Double target is read without passing through a float.
        if constexpr (kWritesDouble) {
            if (auto* pd = AsTyped<DoublePDTraits>(targetPD)) {
                value = pd->GetValue(object);
                return;
            }
        }
        // A Bool target gives back only 0 or 1, so a source that wrote 0.7 reads 1.
        if (auto* pd = AsTyped<FloatPDTraits>(targetPD))
            value = pd->GetValue(object);
        else if (auto* pd = AsTyped<CoordPDTraits>(targetPD))
            value = pd->GetValue(object);
        else if (auto* pd = AsTyped<UInt32PDTraits>(targetPD))
            value = static_cast<float>(pd->GetValue(object));
        else if (auto* pd = AsTyped<Int32PDTraits>(targetPD))
            value = static_cast<float>(pd->GetValue(object));
        else if (auto* pd = AsTyped<BoolPDTraits>(targetPD))
            value = pd->GetValue(object) ? V(1) : V(0);
        else
            DRAWING_ASSERT_TEXT("false");
    }
};

// The transfer is chosen by traits but the table is written for the plain value type, so these two
// specialisations only join one to the other.
template <>
struct DirectValueTransfer<FloatPDTraits> : FloatingValueTransfer<float> {};

template <>
struct DirectValueTransfer<DoublePDTraits> : FloatingValueTransfer<double> {};

// Whether a value of T can be stored into targetPD without a converter.
template <class T>
bool CanWriteDirectly(PropertyDescriptor* targetPD)
{
    // Tests the kind of the target alone; whether a particular binding may write is asked through
    // its own CanWrite.
    return DirectValueTransfer<T>::CanWrite(targetPD);
}

// The traits T can't be deduced from the value and have to be named by the caller, since several
// traits may share one value type.
template <class T>
void WriteValueToBinding(IBinding& binding, const typename T::ValueType& value)
{
    // This comes before any use of the target, so a binding that refuses is skipped without an
    // assertion here.
    if (!binding.CanWrite())
        return;
    Object* cp = binding.GetConvertParams();
    if (cp == nullptr) {
        DirectValueTransfer<T>::Write(binding.GetTargetPropertyDescriptor(), binding.GetTargetObject(), value);
        return;
    }
    // A converter takes only the source kinds whose interface it implements. With a converter for
    // another kind nothing is written; there is no fallback to the direct transfer, which would
    // store an unconverted value.
    auto* tscp = dynamic_cast<ITypedSourceConvertParams<T>*>(cp);
    if (tscp == nullptr) {
        DRAWING_ASSERT_TEXT("tscp != nullptr");
        return;
    }
    tscp->WriteConverted(binding.GetTargetPropertyDescriptor(), binding.GetTargetObject(), value);
}

// Follows the same route as the write. Where the binding refuses or the converter doesn't take T,
// the value is left untouched, so the caller should set it beforehand.
template <class T>
void ReadValueFromBinding(IBinding& binding, typename T::ValueType& value)
{
    if (!binding.CanWrite())
        return;
    Object* cp = binding.GetConvertParams();
    if (cp == nullptr) {
        DirectValueTransfer<T>::Read(binding.GetTargetPropertyDescriptor(), binding.GetTargetObject(), value);
        return;
    }
    auto* tscp = dynamic_cast<ITypedSourceConvertParams<T>*>(cp);
    if (tscp == nullptr) {
        DRAWING_ASSERT_TEXT("tscp != nullptr");
        return;
    }
    tscp->ReadBack(binding.GetTargetPropertyDescriptor(), binding.GetTargetObject(), value);
}

} // namespace Drawing
