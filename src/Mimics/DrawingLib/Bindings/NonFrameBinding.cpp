/*
 * Answers whether a write can reach the target and which converter types would let it, both from
 * the two tests a derived class supplies.
 */
#include "Mimics/DrawingLib/Bindings/NonFrameBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

bool NonFrameBinding::CanWrite()
{
    PropertyDescriptor* pd = GetTargetPropertyDescriptor();
    ConvertParams* cp = GetConvertParams();
    if (cp == nullptr)
        return CanWriteDirectly(pd);
    return IsCompatibleConvertParams(cp) && cp->CanConvertTo(pd);
}

std::vector<const TypeDescriptor*> NonFrameBinding::GetCompatibleConvertParams(PropertyDescriptor* targetPD)
{
    std::vector<const TypeDescriptor*> result;
    // A null entry stands for writing without a converter.
    if (CanWriteDirectly(targetPD))
        result.push_back(nullptr);
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&ConvertParams::StaticType)) {
        // The tests need a converter object, so each type is instantiated once just to be asked.
        const ObjectRef<Object> instance = type->CreateInstance();
        auto* cp = dynamic_cast<ConvertParams*>(instance.Get());
        if (cp != nullptr && IsCompatibleConvertParams(cp) && cp->CanConvertTo(targetPD))
            result.push_back(type);
    }
    return result;
}

} // namespace Drawing
