/*
 * Gives converters their common base: an abstract type registered without a factory or properties,
 * whose copies start with a null owner binding, so a clone never points at the binding of its
 * source.
 */
#include "Mimics/DrawingLib/ConvertParams/ConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

const TypeDescriptor ConvertParams::StaticType(u"ConvertParams", nullptr, &BindableObject::StaticType, nullptr, nullptr,
                                               0);

ConvertParams::ConvertParams() noexcept
    : _ownerBinding(nullptr)
{}

ConvertParams::ConvertParams(const ConvertParams& other)
    : BindableObject(other)
    , IClonable()
    , _ownerBinding(nullptr)
{}

ConvertParams::~ConvertParams() = default;

const TypeDescriptor* ConvertParams::GetType() const { return &StaticType; }

} // namespace Drawing
