#pragma once

#include "Mimics/DrawingLib/Bindings/Binding.h"

#include <vector>

namespace Drawing {

// Base of every source binding except the frame binding: whether a write can
// reach the target follows from the source type and the converter.
class NonFrameBinding : public Binding {
public:
    using Binding::Binding;

    // Without a converter: CanWriteDirectly; with one: the converter takes
    // this source type and produces the target property's type.
    bool CanWrite() override;
    std::vector<const TypeDescriptor*> GetCompatibleConvertParams(PropertyDescriptor* targetPD) override;

    // Whether cp takes values of this binding's source type.
    virtual bool IsCompatibleConvertParams(ConvertParams* cp) = 0;
    // Whether a source value can be stored into targetPD without a converter.
    virtual bool CanWriteDirectly(PropertyDescriptor* targetPD) = 0;
};

} // namespace Drawing
