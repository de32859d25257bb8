#pragma once

#include "Mimics/DrawingLib/ConvertParams/TypedSourceConvertParams.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

// A converter from source traits S to target traits T. Concrete converters
// supply Convert and ConvertBack; the target must be a property of exactly T.
template <class S, class T>
class TypedConvertParams : public TypedSourceConvertParams<S> {
public:
    using SourceValue = typename S::ValueType;
    using TargetValue = typename T::ValueType;

    using TypedSourceConvertParams<S>::TypedSourceConvertParams;

    virtual void Convert(const SourceValue& value, TargetValue& result) = 0;
    // Leaves result as given, or sets a fixed value, where there is no inverse.
    virtual void ConvertBack(const TargetValue& value, SourceValue& result) = 0;

    bool CanConvertTo(PropertyDescriptor* targetPD) const override
    {
        return dynamic_cast<TypedValuePropertyDescriptor<T>*>(targetPD) != nullptr;
    }

    void WriteConverted(PropertyDescriptor* targetPD, Object* targetObject, const SourceValue& value) override
    {
        auto* typedPD = dynamic_cast<TypedValuePropertyDescriptor<T>*>(targetPD);
        if (typedPD == nullptr) {
            DRAWING_ASSERT_TEXT("typedPD != nullptr");
            return;
        }
        TargetValue converted = T::Zero();
        Convert(value, converted);
        typedPD->SetValue(targetObject, converted);
    }

    void ReadBack(PropertyDescriptor* targetPD, Object* targetObject, SourceValue& value) override
    {
        auto* typedPD = dynamic_cast<TypedValuePropertyDescriptor<T>*>(targetPD);
        if (typedPD == nullptr) {
            DRAWING_ASSERT_TEXT("typedPD != nullptr");
            return;
        }
        const TargetValue current = typedPD->GetValue(targetObject);
        ConvertBack(current, value);
    }
};

} // namespace Drawing
