/*
 * Defines the type descriptor of the abstract text list, linked to BindableObject's descriptor,
 * and returns it where no derived class overrides GetType.
 */
#include "Mimics/DrawingD2D/WindowsBindings/IPropertyCollectionObject.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor IPropertyCollectionObject::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr,
                                                           nullptr, 0);

const TypeDescriptor* IPropertyCollectionObject::GetType() const { return &StaticType; }

} // namespace Drawing::Windows
