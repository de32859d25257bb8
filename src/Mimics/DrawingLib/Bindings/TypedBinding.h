#pragma once

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Bindings/NonFrameBinding.h"
#include "Mimics/DrawingLib/ConvertParams/ITypedSourceConvertParams.h"

namespace Drawing {

// A source binding whose values are of traits T; deliver each value with
// WriteValueToBinding<T>(*this, value).
template <class T>
class TypedBinding : public NonFrameBinding {
public:
    using NonFrameBinding::NonFrameBinding;

    const char16_t* GetSourceTypeName() const override { return T::GetDataTypeName(); }

    bool IsCompatibleConvertParams(ConvertParams* cp) override
    {
        return dynamic_cast<ITypedSourceConvertParams<T>*>(cp) != nullptr;
    }

    bool CanWriteDirectly(PropertyDescriptor* targetPD) override { return Drawing::CanWriteDirectly<T>(targetPD); }
};

} // namespace Drawing
