/*
 * Implements the shared part of a single-child property; subclasses supply GetChild and SetChild.
 */
#include "Mimics/DrawingLib/Properties/ObjectPropertyDescriptor.h"

namespace Drawing {

ObjectPropertyDescriptor::ObjectPropertyDescriptor(const PropertyInfo& info, AllowedTypesFunction allowedTypes)
    : PropertyDescriptor(info)
    , _allowedTypes(allowedTypes)
{}

ObjectPropertyDescriptor* ObjectPropertyDescriptor::AsObjectPropertyDescriptor() { return this; }

std::vector<const TypeDescriptor*> ObjectPropertyDescriptor::GetAllowedTypes(Object* object) const
{
    // The constructor accepts a null function, which gives an empty list here.
    if (_allowedTypes == nullptr)
        return {};
    return _allowedTypes(object);
}

} // namespace Drawing
