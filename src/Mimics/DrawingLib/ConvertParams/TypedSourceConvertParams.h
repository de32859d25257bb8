/*
 * Gives converters the parts that depend on the source type alone: its type name and a matching
 * exported property.
 */
#pragma once

#include "Mimics/DrawingLib/ConvertParams/ConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "Mimics/DrawingLib/Properties/ExportedValuePropertyDescriptor.h"

#include <memory>

namespace Drawing {

// A converter taking source values of traits S.
template <class S>
class TypedSourceConvertParams : public ConvertParams, public ITypedSourceConvertParams<S> {
public:
    using ConvertParams::ConvertParams;

    // The caller owns the result. Using the same traits S keeps its values of the type the
    // converter takes.
    std::unique_ptr<ValuePropertyDescriptor> CreateExportedPD(const char16_t* name, Object* owner) const override
    {
        return std::make_unique<ExportedValuePropertyDescriptor<S>>(name, owner);
    }

    const char16_t* GetSourceTypeName() const override { return S::GetDataTypeName(); }
};

} // namespace Drawing
