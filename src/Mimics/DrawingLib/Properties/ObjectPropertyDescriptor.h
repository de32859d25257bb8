#pragma once

#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"

#include <vector>

namespace Drawing {

class TypeDescriptor;

// A property holding one child object, written as a child element.
class ObjectPropertyDescriptor : public PropertyDescriptor {
public:
    // The types an editor may offer as child.
    using AllowedTypesFunction = std::vector<const TypeDescriptor*> (*)(Object* object);

    ObjectPropertyDescriptor(const PropertyInfo& info, AllowedTypesFunction allowedTypes);

    ObjectPropertyDescriptor* AsObjectPropertyDescriptor() override;
    virtual Object* GetChild(Object* object) const = 0;
    virtual void SetChild(Object* object, Object* child) = 0;

    std::vector<const TypeDescriptor*> GetAllowedTypes(Object* object) const;

private:
    AllowedTypesFunction _allowedTypes;
};

} // namespace Drawing
